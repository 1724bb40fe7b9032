// The optional sphere at the origin, and the picture wrapped around it.
#include "app/Unit1.h"

#include "app/CommandLine.h"
#include "platform/GL.h"

void TForm1::DrawSphere(float Radius)
{
    // Opaque white: it stays the current colour for the figure.
    glColor4ub(255, 255, 255, 255);

    // A quadric for this call alone.
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);

    // The texture image is given afresh on every textured frame; no
    // texture object keeps it between frames.
    const bool textured = SphereTextured;
    if (textured) {
        gluQuadricTexture(q, GL_TRUE);
        glEnable(GL_TEXTURE_2D);
        if (TexturePixels.empty())
            LoadTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // GLU's mipmap builder, unlike OpenGL itself, crashes without a current
        // context (after the window has closed, or when none could be made).
        if (!TexturePixels.empty() && wglGetCurrentContext() != HGLRC{})
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureWidth, TextureHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                              TexturePixels.data());
    }

    gluSphere(q, Radius, 30, 30);
    gluDeleteQuadric(q);

    // Also when the load has just switched texturing off.
    if (textured)
        glDisable(GL_TEXTURE_2D);
}

void TForm1::LoadTexture()
{
    // The whole file is read and its header parsed; nothing is decoded yet.
    // "tekstura.jpg" from the current folder, or the picture the command line named.
    TJPEGImage image;
    try {
        image.LoadFromFile(TextureFileName);
    } catch (const EJPEGLoadError&) {
        // Every cause takes this one path, with this one message. The switch
        // goes first: frames drawn while the message is open must not load again.
        SphereTextured = false;
        ShowMessage("Brak pliku tekstury");
        return;
    }

    // Decode at full size: R, G, B, 255 in memory, row 0 the top row.
    std::vector<std::uint32_t> pixels;
    try {
        pixels = image.DecodeRGBA();
    } catch (const EJPEGDecodeError& e) {
        SphereTextured = false;
        ShowMessage(e.what());
        return;
    }

    TextureWidth = image.Width();
    TextureHeight = image.Height();
    TexturePixels = std::move(pixels);
}
