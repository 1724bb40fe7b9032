// One complete frame: axes, the optional sphere and the four-faced figure.
#include "app/Unit1.h"

#include "platform/toolkit/GL.h"

void TForm1::FormPaint(TObject*)
{
    RenderScene();
}

void TForm1::RenderScene()
{
    // A frame asked for while no context is current (after the close, or
    // when none could be made) draws nothing.
    if (!GLContextCurrent())
        return;
    const std::uint32_t frame = ++FramesBegun;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(CameraPos.x, CameraPos.y, CameraPos.z, 0, 0, 0, 0, 1, 0);
    DrawAxes(1.0f);
    if (SphereVisible) {
        DrawSphere(0.5f);
        // A frame that opened a message box goes no further once another
        // frame was drawn behind it (docs/design.md): the sphere's picture
        // load can open one, and the last frame behind it already shows the
        // present state. Going on would draw the figure on that frame's
        // transform into its shown buffer; this frame ends unpresented.
        if (FramesBegun != frame)
            return;
    }
    glRotatef(AngleY, 0, 1, 0);
    glRotatef(AngleX, 1, 0, 0);
    glTranslatef(OffsetX, OffsetY, OffsetZ);
    DrawFigure(1.0f, 1.5f, 1.0f);
    // The device context to present is found through the current context.
    SwapBuffers(wglGetCurrentDC());
}

void TForm1::DrawAxes(float AxisLength)
{
    glBegin(GL_LINES);
    glColor3ub(255, 255, 255);
    glVertex3f(0, 0, 0);
    glVertex3f(AxisLength, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, AxisLength, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, AxisLength);
    glEnd();
}

void TForm1::DrawFigure(float HalfWidth, float HalfHeight, float Depth)
{
    const Vector3 P{-HalfWidth, -HalfHeight, Depth};
    const Vector3 Q{HalfWidth, -HalfHeight, Depth};
    const Vector3 R{0, HalfHeight, Depth};
    const Vector3 S{0, -HalfHeight, 2.0f * Depth};
    static const GLfloat whiteSpecular[] = {1, 1, 1, 1};
    static const GLfloat blackSpecular[] = {0, 0, 0, 1};

    glBegin(GL_TRIANGLES);

    // Face 1, the base: the only one with a highlight.
    if (FaceColours)
        glColor3ub(255, 255, 0);
    glMaterialfv(GL_FRONT, GL_SPECULAR, whiteSpecular);
    glMateriali(GL_FRONT, GL_SHININESS, 100);
    glNormal3f(0, 0, -1);
    glVertex3f(P.x, P.y, P.z);
    glVertex3f(Q.x, Q.y, Q.z);
    glVertex3f(R.x, R.y, R.z);

    // Face 2, the bottom.
    glMaterialfv(GL_FRONT, GL_SPECULAR, blackSpecular);
    glMateriali(GL_FRONT, GL_SHININESS, 0);
    if (FaceColours)
        glColor3ub(0, 255, 0);
    glNormal3f(0, -1, 0);
    glVertex3f(P.x, P.y, P.z);
    glVertex3f(Q.x, Q.y, Q.z);
    glVertex3f(S.x, S.y, S.z);

    // Face 3, slanted to the right.
    if (FaceColours)
        glColor3ub(0, 0, 255);
    const Vector3 n3 = TriangleNormal(Q, R, S);
    glNormal3fv(&n3.x);
    glVertex3fv(&Q.x);
    glVertex3fv(&R.x);
    glVertex3fv(&S.x);

    // Face 4, slanted to the left, translucent: drawn last so that it blends
    // over everything else in the frame.
    if (FaceColours)
        glColor4ub(255, 0, 0, 128);
    else
        glColor4ub(255, 255, 255, 128);
    const Vector3 n4 = TriangleNormal(P, S, R);
    glNormal3fv(&n4.x);
    glVertex3fv(&P.x);
    glVertex3fv(&S.x);
    glVertex3fv(&R.x);

    glEnd();
}
