// Test pictures made on the spot: a pattern written as PPM, compressed with
// cjpeg or ImageMagick, and the independent decoding of djpeg to compare with.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempFolder.h"

namespace fixtures {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

inline bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// A smooth pattern with some detail, colour by position: a fair test of the
// inverse DCT, the upsampling and the colour conversion.
inline Picture Pattern(int width, int height, std::function<void(int, int, std::uint8_t*)> colour = {})
{
    Picture p{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
            if (colour) {
                colour(x, y, px);
            } else {
                px[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
                px[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
                px[2] = static_cast<std::uint8_t>(((x / 4 + y / 4) % 2) ? 200 : 40);
            }
        }
    return p;
}

inline void WritePpm(const Picture& p, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
}

// Reads djpeg's PPM (colour) or PGM (grey) output as RGB.
inline Picture ReadPnm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> maxval;
    in.get();
    const int channels = magic == "P6" ? 3 : 1;
    std::vector<std::uint8_t> raw(static_cast<size_t>(p.width) * p.height * channels);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i)
        for (int c = 0; c < 3; ++c)
            p.rgb[i * 3 + c] = raw[i * channels + (channels == 3 ? c : 0)];
    return p;
}

// What djpeg makes of a file with the floating-point DCT and its defaults
// (fancy upsampling and block smoothing on).
inline Picture DecodeWithDjpeg(const std::string& jpeg, const std::string& dir)
{
    const std::string out = dir + "/djpeg.pnm";
    std::remove(out.c_str());
    // Exit status 2 means warnings only (a file cut short), with the picture written.
    const int status = std::system(("djpeg -dct float -outfile '" + out + "' '" + jpeg + "' 2>/dev/null").c_str());
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2))
        return {};
    return ReadPnm(out);
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a command that makes a fixture; a fixture that could not be made is
// the test's failure, not a file that happens to be missing.
inline void Make(const std::string& command)
{
    if (!Run(command))
        throw std::runtime_error("could not make a test picture: " + command);
}

// Compresses a picture with cjpeg and the given options; the path of the file.
inline std::string Jpeg(const Picture& p, const std::string& dir, const std::string& name,
                        const std::string& cjpegOptions)
{
    const std::string ppm = dir + "/" + name + ".ppm", jpg = dir + "/" + name + ".jpg";
    WritePpm(p, ppm);
    Make("cjpeg " + cjpegOptions + " -outfile '" + jpg + "' '" + ppm + "'");
    return jpg;
}

// A picture of one grey all over, compressed by cjpeg straight from a pipe:
// cheap to make even at 8192 x 8192. Greyscale, or with `colour` three
// components (cjpeg's options then choose their sampling).
inline std::string FlatGreyJpeg(int width, int height, int grey, const std::string& dir, const std::string& name,
                                const std::string& cjpegOptions, bool colour = false)
{
    const std::string jpg = dir + "/" + name + ".jpg";
    const std::string octal = std::to_string(grey / 64) + std::to_string(grey / 8 % 8) + std::to_string(grey % 8);
    const long long bytes = static_cast<long long>(width) * height * (colour ? 3 : 1);
    Make(std::string("{ printf '") + (colour ? "P6" : "P5") + "\\n%d %d\\n255\\n' " + std::to_string(width) +
         " " + std::to_string(height) + "; head -c " + std::to_string(bytes) + " /dev/zero | tr '\\0' '\\" + octal +
         "'; } | cjpeg " + (colour ? "" : "-grayscale ") + cjpegOptions + " -outfile '" + jpg + "'");
    return jpg;
}

// The file with its frame header claiming another size.
inline std::vector<std::uint8_t> WithClaimedSize(std::vector<std::uint8_t> jpeg, int width, int height)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        // Any start-of-frame marker: 0xC0 to 0xCF less DHT, JPG and DAC.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] & 0xF0) == 0xC0 && jpeg[i + 1] != 0xC4 && jpeg[i + 1] != 0xC8 &&
            jpeg[i + 1] != 0xCC) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return jpeg;
}

// The file with its first frame header's marker replaced by `marker` (0xC3
// lossless, 0xC5 a differential frame of a hierarchical file) and its
// sample precision by `bits`: the header a file of that kind starts with.
inline std::vector<std::uint8_t> WithFrame(std::vector<std::uint8_t> jpeg, std::uint8_t marker, std::uint8_t bits)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 1] = marker;
            jpeg[i + 4] = bits;
            return jpeg;
        }
    throw std::runtime_error("no frame header to change");
}

// The file with a hierarchical progression's DHP segment (the frame's own
// header, as the standard has it) before its frame.
inline std::vector<std::uint8_t> WithHierarchyMarker(std::vector<std::uint8_t> jpeg)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            const size_t length = static_cast<size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3];
            std::vector<std::uint8_t> dhp(jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                                          jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
            dhp[1] = 0xDE;
            jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(i), dhp.begin(), dhp.end());
            return jpeg;
        }
    throw std::runtime_error("no frame header to copy");
}

// A progressive file with `copies` more copies of its last scan before the
// end marker: libjpeg only warns about them, and each walks the whole picture.
inline std::vector<std::uint8_t> WithRepeatedLastScan(const std::vector<std::uint8_t>& jpeg, int copies)
{
    size_t last = jpeg.size();
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            last = i;
    const size_t end = jpeg.size() - 2;  // the end marker
    if (last >= end)
        throw std::runtime_error("no scan to repeat");
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    for (int c = 0; c < copies; ++c)
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// How many scans a file has.
inline int Scans(const std::vector<std::uint8_t>& jpeg)
{
    int n = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        n += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    return n;
}

// Where the first scan starts: everything before it is the header.
inline size_t ScanStart(const std::vector<std::uint8_t>& jpeg)
{
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i;
    return jpeg.size();
}

}  // namespace fixtures
