// The files a texture load meets that are not a good picture, each with what
// it must come to at every layer: the decoder's error (or a decoded picture),
// the viewer's message box and the line on stderr.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pictures/JpegImage.h"
#include "tests/support/JpegFixtures.h"

namespace fixtures {

// Where the load gives up: reading the file and its header (EJPEGLoadError),
// decoding (EJPEGDecodeError), or nowhere (a picture comes out).
enum class FailsAt { Load, Decode, Nowhere };

struct BadJpeg {
    const char* what;
    std::string name;                               // the file's name in its folder
    std::function<void(const std::string&)> make;   // puts the file at that path
    FailsAt failsAt;
    std::string box;    // the viewer's message box; empty for a picture that loads
    std::string cause;  // in the load error and on the viewer's stderr line (Load only)
    int width = 0, height = 0;  // the picture that loads (Nowhere only)
};

inline const std::string MissingBox = "Brak pliku tekstury";
inline const std::string UnreadablePrefix = "Nie można odczytać pliku tekstury: ";

// Made from one good 48 x 32 picture, compressed in `scratch`.
inline std::vector<BadJpeg> BadJpegs(const std::string& scratch)
{
    const std::vector<std::uint8_t> good = ReadFile(Jpeg(Pattern(48, 32), scratch, "good", "-quality 80"));
    const size_t scan = ScanStart(good);
    if (scan >= good.size())
        throw std::runtime_error("the good picture has no scan");
    auto bytes = [](std::vector<std::uint8_t> content) {
        return [content](const std::string& path) { WriteFile(path, content); };
    };
    auto fails = [](const std::string& why) { return UnreadablePrefix + why; };
    // A file that ends before the size fstat gives it: sysfs files all claim a page.
    const std::string shrinking = "/sys/devices/system/cpu/online";
    return {
        {"missing file", "tekstura.jpg", [](const std::string&) {}, FailsAt::Load, MissingBox,
         "cannot open tekstura.jpg: No such file or directory"},
        {"a directory of that name", "tekstura.jpg",
         [](const std::string& path) { ::mkdir(path.c_str(), 0700); }, FailsAt::Load, MissingBox,
         "tekstura.jpg is a directory"},
        // Opening a pipe for reading waits for a writer; the load must not.
        {"a named pipe of that name", "tekstura.jpg",
         [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, FailsAt::Load, MissingBox,
         "tekstura.jpg is a named pipe"},
        {"not a JPEG", "tekstura.jpg", bytes({'G', 'I', 'F', '8', '9', 'a'}), FailsAt::Load, MissingBox,
         "tekstura.jpg is not a JPEG file"},
        {"cut inside the header", "tekstura.jpg", bytes({good.begin(), good.begin() + scan / 2}), FailsAt::Load,
         MissingBox, "tekstura.jpg is not a JPEG file"},
        {"shorter than its size says", "tekstura.jpg",
         [shrinking](const std::string& path) {
             struct stat st {};
             if (::stat(shrinking.c_str(), &st) != 0 || st.st_size <= 16 ||
                 ::symlink(shrinking.c_str(), path.c_str()) != 0)
                 throw std::runtime_error("no file shorter than its size at " + shrinking);
         },
         FailsAt::Load, MissingBox, "cannot read tekstura.jpg: the file became shorter while it was read"},
        // A name that would forge a line of its own and set the terminal's title.
        {"a missing file whose name holds control characters", "tekstura\n\x1b]0;forged\a.jpg",
         [](const std::string&) {}, FailsAt::Load, MissingBox,
         "cannot open tekstura\\n\\x1b]0;forged\\x07.jpg: No such file or directory"},
        {"empty file", "tekstura.jpg", bytes({}), FailsAt::Decode, fails("plik jest pusty"), ""},
        {"CMYK picture", "tekstura.jpg",
         [](const std::string& path) { Make("convert -size 8x8 xc:blue -colorspace CMYK '" + path + "'"); },
         FailsAt::Decode, fails("obrazy CMYK nie są obsługiwane"), ""},
        // What libjpeg 6b's interface cannot decode, with the reason the user gets.
        {"12-bit samples", "tekstura.jpg", bytes(WithFrame(good, 0xC1, 12)), FailsAt::Decode,
         fails("obrazy o próbkach 12-bitowych nie są obsługiwane, tylko 8-bitowe"), ""},
        {"16-bit progressive samples", "tekstura.jpg", bytes(WithFrame(good, 0xC2, 16)), FailsAt::Decode,
         fails("obrazy o próbkach 16-bitowych nie są obsługiwane, tylko 8-bitowe"), ""},
        {"lossless", "tekstura.jpg", bytes(WithFrame(good, 0xC3, 8)), FailsAt::Decode,
         fails("obrazy JPEG bezstratne (lossless) nie są obsługiwane"), ""},
        {"lossless, 12-bit", "tekstura.jpg", bytes(WithFrame(good, 0xC3, 12)), FailsAt::Decode,
         fails("obrazy JPEG bezstratne (lossless) nie są obsługiwane"), ""},
        {"lossless, arithmetic-coded", "tekstura.jpg", bytes(WithFrame(good, 0xCB, 8)), FailsAt::Decode,
         fails("obrazy JPEG bezstratne (lossless) nie są obsługiwane"), ""},
        {"hierarchical (its DHP marker)", "tekstura.jpg", bytes(WithHierarchyMarker(good)), FailsAt::Decode,
         fails("obrazy JPEG hierarchiczne nie są obsługiwane"), ""},
        {"hierarchical (a differential frame)", "tekstura.jpg", bytes(WithFrame(good, 0xC5, 8)), FailsAt::Decode,
         fails("obrazy JPEG hierarchiczne nie są obsługiwane"), ""},
        {"hierarchical, differential lossless", "tekstura.jpg", bytes(WithFrame(good, 0xCF, 8)), FailsAt::Decode,
         fails("obrazy JPEG hierarchiczne nie są obsługiwane"), ""},
        {"a side of 65501 pixels", "tekstura.jpg", bytes(WithClaimedSize(good, 65501, 16)), FailsAt::Decode,
         fails("obraz 65501 x 16 jest za duży: bok jest dłuższy niż 65500 pikseli"), ""},
        {"65535 x 65535", "tekstura.jpg", bytes(WithClaimedSize(good, 65535, 65535)), FailsAt::Decode,
         fails("obraz 65535 x 65535 jest za duży: bok jest dłuższy niż 65500 pikseli"), ""},
        {"header claiming 65500 x 65500", "tekstura.jpg", bytes(WithClaimedSize(good, 65500, 65500)),
         FailsAt::Decode, fails("obraz 65500 x 65500 jest za duży"), ""},
        // Larger than any picture the load takes: refused without being read,
        // so a sparse file of that size costs nothing.
        {"a file larger than the size bound", "tekstura.jpg",
         [good](const std::string& path) {
             WriteFile(path, good);
             if (::truncate(path.c_str(), static_cast<off_t>(TJPEGImage::MaxPictureBytes) + 1) != 0)
                 throw std::runtime_error("cannot make the sparse file " + path);
         },
         FailsAt::Decode, fails("plik jest za duży"), ""},
        {"cut short after the header", "tekstura.jpg", bytes({good.begin(), good.begin() + scan + 30}),
         FailsAt::Nowhere, "", "", 48, 32},
    };
}

}  // namespace fixtures
