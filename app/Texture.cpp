// The sphere's picture: its file, its load and decode, GLU's levels of it, and the one failure path.
#include "app/Texture.h"

#include <cstdio>
#include <exception>
#include <new>

#include "app/Unit1.h"
#include "platform/process/StandardStreams.h"
#include "platform/toolkit/Cursor.h"
#include "platform/toolkit/GL.h"

std::string TextureFileName = "tekstura.jpg";

namespace {

// From about this size on, a load and GLU's build take a tenth of a second
// or more: the pointer shows that the program is busy meanwhile.
constexpr long long BusyCursorPixels = 1600 * 1200;

}  // namespace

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
        TextureFailed(UnreadablePicture("za mało pamięci"));
    } else if (built != 0) {
        const auto* text = reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(built)));
        TextureFailed(UnreadablePicture(std::string("błąd biblioteki GLU (") + (text ? text : "?") + ")"));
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
        WriteErrorLine(std::string("glviewer: ") + e.what());
        TextureFailed("Brak pliku tekstury");
    } catch (const EJPEGDecodeError& e) {
        TextureFailed(e.what());
    } catch (const std::bad_alloc&) {
        TextureFailed(UnreadablePicture("za mało pamięci"));
    } catch (const std::exception& e) {
        TextureFailed(UnreadablePicture(std::string("nieoczekiwany błąd (") + e.what() + ")"));
    } catch (...) {
        TextureFailed(UnreadablePicture("nieznany błąd"));
    }
}
