// The optional sphere at the origin, and the picture wrapped around it.
#include "app/Unit1.h"

#include "app/CommandLine.h"
#include "platform/Cursor.h"
#include "platform/GL.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

// From about this size on, a load and GLU's build take a tenth of a second
// or more: the pointer shows that the program is busy meanwhile.
constexpr long long BusyCursorPixels = 1600 * 1200;

const char* const Unreadable = "Nie można odczytać pliku tekstury: ";

}  // namespace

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

void TForm1::BuildTextureLevels()
{
    // GLU rescales and filters the whole picture in software, far too slowly
    // to run on every animation tick with a large picture; OpenGL keeps what
    // it builds, and the decoded picture is not needed any more.
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureWidth, TextureHeight, GL_RGBA,
                                          GL_UNSIGNED_BYTE, TexturePixels.data());
    // GLU does not look whether OpenGL could store a level.
    const bool stored = glGetError() != GL_OUT_OF_MEMORY;
    TPicturePixels().swap(TexturePixels);
    if (built == GLU_OUT_OF_MEMORY || !stored) {
        TextureFailed(std::string(Unreadable) + "za mało pamięci");
    } else if (built != 0) {
        const auto* text = reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(built)));
        TextureFailed(std::string(Unreadable) + "błąd biblioteki GLU (" + (text ? text : "?") + ")");
    } else {
        TextureHeld = true;
    }
}

// The one failure path of the picture: texturing off first, so that neither
// the next frame nor one drawn behind the message tries again, the fields as
// before the load, and one message.
void TForm1::TextureFailed(const std::string& message)
{
    SphereTextured = false;
    TPicturePixels().swap(TexturePixels);
    TextureWidth = TextureHeight = 0;
    SetBusyCursor(false);
    ShowMessage(message);
}

void TForm1::LoadTexture()
{
    try {
        // The whole file is read and its header parsed; nothing is decoded yet.
        // "tekstura.jpg" from the current folder, or the picture the command line named.
        TJPEGImage image;
        image.LoadFromFile(TextureFileName);
        if (static_cast<long long>(image.Width()) * image.Height() >= BusyCursorPixels)
            SetBusyCursor(true);
        // Decode at full size: R, G, B, 255 in memory, row 0 the top row.
        TexturePixels = image.DecodeRGBA();
        TextureWidth = image.Width();
        TextureHeight = image.Height();
    } catch (const EJPEGLoadError& e) {
        // Every file that cannot be loaded gets this one message; stderr names
        // the real cause.
        std::fprintf(stderr, "glviewer: %s\n", e.what());
        TextureFailed("Brak pliku tekstury");
    } catch (const EJPEGDecodeError& e) {
        TextureFailed(e.what());
    } catch (const std::bad_alloc&) {
        TextureFailed(std::string(Unreadable) + "za mało pamięci");
    } catch (const std::exception& e) {
        TextureFailed(std::string(Unreadable) + "nieoczekiwany błąd (" + e.what() + ")");
    } catch (...) {
        TextureFailed(std::string(Unreadable) + "nieznany błąd");
    }
}
