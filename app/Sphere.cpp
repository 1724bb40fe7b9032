// The optional sphere at the origin.
#include "Unit1.h"

#include "../platform/GL.h"

void TForm1::DrawSphere(float Radius)
{
    glColor4ub(255, 255, 255, 255);  // stays the current colour for the figure
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluSphere(q, Radius, 30, 30);
    gluDeleteQuadric(q);
}
