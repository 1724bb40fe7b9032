// Peak memory of one texture load against what it must hold: the file's
// bytes and the decoded picture (4 x W x H). Usage: load_peak [PICTURE]
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "bench/Summary.h"
#include "platform/JpegImage.h"

namespace {

long PeakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string picture = argc > 1 ? argv[1] : GLVIEWER_SAMPLE_PICTURE;
    struct stat st {};
    if (stat(picture.c_str(), &st) != 0) {
        std::fprintf(stderr, "load_peak: no picture %s\n", picture.c_str());
        return 1;
    }
    const long before = PeakKiB();
    TJPEGImage image;
    image.LoadFromFile(picture);
    const auto pixels = image.DecodeRGBA();
    const long grown = PeakKiB() - before;
    const double needed = (static_cast<double>(st.st_size) + 4.0 * image.Width() * image.Height()) / 1024;
    std::printf("%s: %d x %d, file %ld KiB\n", picture.c_str(), image.Width(), image.Height(),
                static_cast<long>(st.st_size / 1024));
    std::printf("peak memory grew by %ld KiB; file + 4 x W x H = %.0f KiB\n", grown, needed);
    Summary("load peak memory / (file + 4 x W x H): %.3f", grown / needed);
    return pixels.empty() ? 1 : 0;
}
