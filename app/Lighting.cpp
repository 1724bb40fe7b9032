// The fixed lighting, set once at start-up in eye coordinates.
#include "app/Unit1.h"

#include "platform/toolkit/GL.h"

namespace {

// A spot light with a cone of 60 degrees either side of its direction:
// where it stands, its two colours and where it shines, in this order.
void SetSpotLight(GLenum light, const GLfloat* position, const GLfloat* diffuse, const GLfloat* specular,
                  const GLfloat* direction)
{
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLightf(light, GL_SPOT_CUTOFF, 60.0f);
}

}  // namespace

void TForm1::SetupLighting()
{
    static const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 0.5f};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    SetupLight0();
    SetupLight1();
    SetupLight2();
    SetupLight3();
}

// A head-light: OpenGL's default direction, along the line of sight.
void TForm1::SetupLight0()
{
    static const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
}

// Below the eye, shining up.
void TForm1::SetupLight1()
{
    static const GLfloat position[] = {0, -10, 0, 1};
    static const GLfloat diffuse[] = {0.3f, 0.3f, 0.3f, 1};
    static const GLfloat specular[] = {1, 1, 1, 1};
    static const GLfloat direction[] = {0, 1, 0};
    SetSpotLight(GL_LIGHT1, position, diffuse, specular, direction);
    glEnable(GL_LIGHT1);
}

// Right of the eye, shining left. The red of 10 saturates any surface with red
// in it that faces the light even slightly; it starts switched off.
void TForm1::SetupLight2()
{
    static const GLfloat position[] = {10, 0, 0, 1};
    static const GLfloat colour[] = {10, 0, 0, 1};
    static const GLfloat direction[] = {-1, 0, 0};
    SetSpotLight(GL_LIGHT2, position, colour, colour, direction);
}

// Left of the eye, shining right, in green; starts switched off.
void TForm1::SetupLight3()
{
    static const GLfloat position[] = {-10, 0, 0, 1};
    static const GLfloat colour[] = {0, 10, 0, 1};
    static const GLfloat direction[] = {1, 0, 0};
    SetSpotLight(GL_LIGHT3, position, colour, colour, direction);
}
