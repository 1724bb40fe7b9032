// The optional sphere at the origin, drawn with the picture's levels when textured.
#include "app/Unit1.h"

#include "platform/toolkit/Cursor.h"
#include "platform/toolkit/GL.h"

void TForm1::DrawSphere(float Radius)
{
    // Opaque white: it stays the current colour for the figure.
    glColor4ub(255, 255, 255, 255);

    // A quadric for this call alone.
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);

    // The default texture keeps the picture's levels between frames: it is
    // given them once, on the first textured frame after the load.
    const bool textured = SphereTextured;
    if (textured) {
        gluQuadricTexture(q, GL_TRUE);
        glEnable(GL_TEXTURE_2D);
        // A failure's message box draws frames of its own while it is open.
        // When one was drawn, this frame goes no further, and RenderScene
        // ends without presenting anything (docs/design.md).
        const std::uint32_t frame = FramesBegun;
        if (!TextureHeld && TexturePixels.empty())
            LoadTexture();
        if (FramesBegun == frame) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            // GLU's mipmap builder crashes without a current context.
            if (!TexturePixels.empty() && GLContextCurrent())
                BuildTextureLevels();
        }
        // Back to normal before the picture's first frame is shown.
        SetBusyCursor(false);
        if (FramesBegun != frame) {
            gluDeleteQuadric(q);
            glDisable(GL_TEXTURE_2D);
            return;
        }
    }

    gluSphere(q, Radius, 30, 30);
    gluDeleteQuadric(q);

    // Also when the load has just switched texturing off.
    if (textured)
        glDisable(GL_TEXTURE_2D);
}
