// The optional sphere at the origin, and the picture wrapped around it.
#include "app/Unit1.h"

#include "app/CommandLine.h"
#include "platform/GL.h"

#include <cstdio>
#include <exception>
#include <new>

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
        if (TexturePixels.empty()) {
            TextureLevels.clear();
            const std::uint32_t frame = FramesBegun;
            LoadTexture();
            // A failed load's message box draws frames of its own while it is
            // open. When one was drawn, this frame goes no further, and
            // RenderScene ends without presenting anything (docs/design.md).
            if (FramesBegun != frame) {
                gluDeleteQuadric(q);
                glDisable(GL_TEXTURE_2D);
                return;
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // GLU's mipmap builder, unlike OpenGL itself, crashes without a current
        // context (after the window has closed, or when none could be made).
        if (!TexturePixels.empty() && wglGetCurrentContext() != HGLRC{})
            SpecifyTextureLevels();
    }

    gluSphere(q, Radius, 30, 30);
    gluDeleteQuadric(q);

    // Also when the load has just switched texturing off.
    if (textured)
        glDisable(GL_TEXTURE_2D);
}

void TForm1::SpecifyTextureLevels()
{
    // GLU's builder rescales and filters the whole picture in software, far
    // too slowly to run on every animation tick with a large picture. It runs
    // on the first textured frame of a picture; OpenGL then holds exactly the
    // levels it made, and they are read back once and handed over again, level
    // by level, on every later frame.
    if (TextureLevels.empty()) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureWidth, TextureHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                          TexturePixels.data());
        KeepTextureLevels();
        return;
    }
    for (std::size_t level = 0; level < TextureLevels.size(); ++level) {
        const TTextureLevel& l = TextureLevels[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 3, l.Width, l.Height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, l.Pixels.data());
    }
}

void TForm1::KeepTextureLevels()
{
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return;  // GLU built nothing: it is asked again on the next frame
    // GLU halves its largest level down to 1 x 1. Deeper levels that OpenGL
    // may still hold belong to an earlier picture and are not read.
    std::vector<TTextureLevel> levels;
    for (;;) {
        TTextureLevel l;
        l.Width = width;
        l.Height = height;
        l.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Whole RGBA pixels: rows are packed whatever the pack alignment.
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(levels.size()), GL_RGBA, GL_UNSIGNED_BYTE,
                      l.Pixels.data());
        levels.push_back(std::move(l));
        if (width == 1 && height == 1)
            break;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    TextureLevels = std::move(levels);
}

namespace {

// The message for a picture that was found but cannot be had.
std::string UnreadableTexture(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EJPEGDecodeError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "Nie można odczytać pliku tekstury: za mało pamięci";
    } catch (const std::exception& e) {
        return std::string("Nie można odczytać pliku tekstury: nieoczekiwany błąd (") + e.what() + ")";
    } catch (...) {
        return "Nie można odczytać pliku tekstury: nieznany błąd";
    }
}

}  // namespace

void TForm1::LoadTexture()
{
    // The whole file is read and its header parsed; nothing is decoded yet.
    // "tekstura.jpg" from the current folder, or the picture the command line named.
    TJPEGImage image;
    std::string failure;
    try {
        image.LoadFromFile(TextureFileName);
    } catch (const EJPEGLoadError& e) {
        // Every file that cannot be loaded gets this one message; stderr names
        // the real cause. The switch goes first: frames drawn while the
        // message is open must not load again.
        std::fprintf(stderr, "glviewer: %s\n", e.what());
        SphereTextured = false;
        ShowMessage("Brak pliku tekstury");
        return;
    } catch (...) {
        failure = UnreadableTexture(std::current_exception());
    }

    // Decode at full size: R, G, B, 255 in memory, row 0 the top row.
    std::vector<std::uint32_t> pixels;
    if (failure.empty()) {
        try {
            pixels = image.DecodeRGBA();
        } catch (...) {
            failure = UnreadableTexture(std::current_exception());
        }
    }
    // Whatever went wrong (memory included), texturing off first and one
    // message, so that neither the next frame nor one behind the message
    // tries again.
    if (!failure.empty()) {
        SphereTextured = false;
        ShowMessage(failure);
        return;
    }

    TextureWidth = image.Width();
    TextureHeight = image.Height();
    TexturePixels = std::move(pixels);
}
