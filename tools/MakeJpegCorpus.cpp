// Writes the fuzzing seeds and a JPEG dictionary for libFuzzer:
//   jpeg_corpus DIR  ->  DIR/seeds/*.jpg, DIR/hostile/*.jpg, DIR/jpeg.dict
// The seeds are small files of every kind the decoder meets, and a few at
// the decoder's size bound; the hostile files are the large ones that once
// kept it busy for minutes.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pictures/JpegImage.h"
#include "tests/support/HostileJpegs.h"
#include "tests/support/JpegFixtures.h"

using namespace fixtures;

namespace {

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFile(path, bytes);
    std::printf("%8zu  %s\n", bytes.size(), path.c_str());
}

std::vector<std::uint8_t> Cjpeg(const std::string& scratch, const Picture& p, const std::string& options)
{
    return ReadFile(Jpeg(p, scratch, "seed", options));
}

void Dictionary(const std::string& path)
{
    std::ofstream out(path);
    out << "# JPEG markers and the texts of common segments\n";
    auto hex = [](unsigned b) {
        char s[8];
        std::snprintf(s, sizeof s, "\\x%02X", b);
        return std::string(s);
    };
    const unsigned markers[] = {0xD8, 0xD9, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC9, 0xCA, 0xCC, 0xDA, 0xDB, 0xDD,
                                0xDC, 0xD0, 0xD1, 0xD7, 0xE0, 0xE1, 0xE2, 0xEE, 0xFE, 0x00, 0xFF};
    for (unsigned m : markers)
        out << "marker_" << hex(m).substr(2) << "=\"\\xFF" << hex(m) << "\"\n";
    out << "jfif=\"JFIF\\x00\"\nadobe=\"Adobe\"\nexif=\"Exif\\x00\\x00\"\nicc=\"ICC_PROFILE\\x00\"\n";
    out << "sof_8bit_1comp=\"\\x00\\x0B\\x08\"\nsof_8bit_3comp=\"\\x00\\x11\\x08\"\n";
    out << "sos_1comp=\"\\x00\\x08\\x01\"\nsos_3comp=\"\\x00\\x0C\\x03\"\n";
    out << "sampling_2x2=\"\\x22\"\nsampling_1x1=\"\\x11\"\neob_run=\"\\xFF\\x00\"\n";
    std::printf("          %s\n", path.c_str());
}

// The side of the largest square picture the decoder takes.
int LargestSquareSide()
{
    int side = 1;
    while (static_cast<std::uint64_t>(side + 1) * static_cast<std::uint64_t>(side + 1) * 4 <=
           TJPEGImage::MaxPictureBytes)
        ++side;
    return side;
}

// Small files of every kind the decoder meets, and the hostile shapes at the
// size bound of this build's decoder.
void Seeds(const std::string& seeds, const std::string& scratch)
{
    const Picture p = Pattern(32, 24), odd = Pattern(13, 7);
    struct Seed {
        const char* name;
        const Picture& picture;
        const char* options;
    };
    const Seed made[] = {
        {"baseline-420", p, "-quality 75"},
        {"baseline-444", p, "-sample 1x1"},
        {"baseline-422-odd", odd, "-sample 2x1"},
        {"optimized", p, "-optimize"},
        {"progressive", p, "-progressive"},
        {"greyscale", p, "-grayscale"},
        {"greyscale-progressive", p, "-grayscale -progressive"},
        {"restart-markers", p, "-restart 1B"},
        {"arithmetic", p, "-arithmetic"},
        {"arithmetic-progressive", p, "-arithmetic -progressive"},
        {"rgb", p, "-rgb"},
        {"one-pixel", Pattern(1, 1), ""},
    };
    for (const Seed& s : made)
        Write(seeds + "/" + s.name + ".jpg", Cjpeg(scratch, s.picture, s.options));

    Make("convert -size 16x8 xc:red -colorspace CMYK '" + seeds + "/cmyk.jpg'");
    std::printf("%8s  %s/cmyk.jpg\n", "", seeds.c_str());

    const std::vector<std::uint8_t> baseline = Cjpeg(scratch, p, "-quality 75");
    const std::vector<std::uint8_t> progressive = Cjpeg(scratch, p, "-progressive");
    const size_t scan = ScanStart(baseline);
    Write(seeds + "/cut-inside-header.jpg", {baseline.begin(), baseline.begin() + scan / 2});
    Write(seeds + "/cut-after-header.jpg", {baseline.begin(), baseline.begin() + scan + 20});
    Write(seeds + "/cut-progressive.jpg", {progressive.begin(), progressive.begin() + progressive.size() / 2});
    Write(seeds + "/many-scans.jpg",
          WithRepeatedLastScan(ReadFile(FlatGreyJpeg(32, 32, 128, scratch, "small", "-progressive")), 200));
    Write(seeds + "/claims-1024x65276.jpg", WithClaimedSize(baseline, 1024, 65276));
    Write(seeds + "/claims-65500x65500.jpg", WithClaimedSize(baseline, 65500, 65500));

    // The hostile shapes at the size bound of this build's decoder (the
    // fuzz build's is far below the viewer's), where its refusals begin:
    // made-up pixels beyond a quarter of the largest picture, and repeated
    // scans that walk more than twice what the picture's usual progression does.
    const int side = LargestSquareSide();
    const std::vector<std::uint8_t> arithmetic = Cjpeg(scratch, p, "-arithmetic -progressive");
    Write(seeds + "/claims-largest-square.jpg", WithClaimedSize(baseline, side, side));
    Write(seeds + "/claims-a-quarter.jpg", WithClaimedSize(baseline, side / 2, side / 2));
    Write(seeds + "/arithmetic-many-scans-largest-square.jpg",
          WithClaimedSize(WithRepeatedLastScan(arithmetic, 20), side, side));
}

// The large files that once kept the decoder busy for minutes.
void Hostile(const std::string& hostile, const std::string& scratch)
{
    for (const NamedFile& f : HostileJpegs(scratch))
        Write(hostile + "/" + f.name, f.bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: jpeg_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1], seeds = dir + "/seeds", hostile = dir + "/hostile", scratch = dir + "/scratch";
    for (const std::string& d : {dir, seeds, hostile, scratch})
        ::mkdir(d.c_str(), 0755);
    try {
        Seeds(seeds, scratch);
        Hostile(hostile, scratch);
        Dictionary(dir + "/jpeg.dict");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jpeg_corpus: %s\n", e.what());
        return 1;
    }
    RemoveTree(scratch);
    return 0;
}
