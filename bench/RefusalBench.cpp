// How long the texture load takes to refuse (or decode) each file made to
// keep it busy, and each that fuzzing kept, against the decoding of a genuine
// picture of the size and kind it claims (its components, their sampling,
// its coding): a flat one, the quickest of that kind to decode. The goal is
// at most twice that for every file. The made files
// go to a private temporary folder, made by the same fixture functions the
// corpus tool uses.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/Summary.h"
#include "platform/pictures/JpegImage.h"
#include "tests/support/HostileJpegs.h"

namespace {

void Load(benchmark::State& state, const std::string& path)
{
    std::string outcome;
    for (auto _ : state) {
        TJPEGImage image;
        try {
            image.LoadFromFile(path);
            benchmark::DoNotOptimize(image.DecodeRGBA());
            outcome = "decoded " + std::to_string(image.Width()) + " x " + std::to_string(image.Height());
        } catch (const std::exception& e) {
            outcome = e.what();
        }
    }
    state.SetLabel(outcome);
}

void Register(const std::string& name, const std::string& path)
{
    benchmark::RegisterBenchmark(name.c_str(), Load, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// Each file, the size it claims and the cjpeg options for a genuine
// picture of its kind.
struct Timed {
    std::string name;
    int width = 0, height = 0;
    bool colour = false;
    std::string kind;  // cjpeg's options
    std::string Genuine() const { return "genuine " + std::to_string(width) + "x" + std::to_string(height) + " " + kind; }
};

// What the first frame header of a file says.
Timed Claimed(const std::string& name, const std::vector<std::uint8_t>& jpeg)
{
    Timed t;
    t.name = name;
    for (size_t i = 0; i + 10 < jpeg.size(); ++i) {
        const std::uint8_t m = jpeg[i + 1];
        if (jpeg[i] != 0xFF || (m & 0xF0) != 0xC0 || m == 0xC4 || m == 0xC8 || m == 0xCC)
            continue;
        t.height = jpeg[i + 5] << 8 | jpeg[i + 6];
        t.width = jpeg[i + 7] << 8 | jpeg[i + 8];
        const int components = jpeg[i + 9];
        t.colour = components == 3;
        if ((m & 3) == 2)
            t.kind += "-progressive ";
        if (m >= 0xC9)
            t.kind += "-arithmetic ";
        if (t.colour && i + 10 + 3 * components <= jpeg.size()) {
            t.kind += "-sample ";
            for (int c = 0; c < components; ++c) {
                const std::uint8_t f = jpeg[i + 11 + 3 * c];
                t.kind += (c ? "," : "") + std::to_string(f >> 4) + "x" + std::to_string(f & 15);
            }
        }
        break;
    }
    return t;
}

// A genuine picture of that size and kind beside it.
void Genuine(const std::string& dir, const Timed& t, int& made)
{
    static std::vector<std::string> registered;
    const std::string name = t.Genuine();
    for (const std::string& r : registered)
        if (r == name)
            return;
    registered.push_back(name);
    const std::string file = "genuine-" + std::to_string(made++);
    fixtures::FlatGreyJpeg(t.width, t.height, 128, dir, file, t.kind, t.colour);
    Register(name, dir + "/" + file + ".jpg");
}

// Noise, the costliest picture of its size to decode (every coefficient of
// every scan is there), with 20 more copies of its last scan (all AC
// coefficients of the luminance), against the same picture as cjpeg wrote it.
void NoisePair(const std::string& dir)
{
    const std::string genuine = dir + "/noise-8192.jpg", hostile = dir + "/noise-8192-20-scans.jpg";
    fixtures::Make("{ printf 'P6\\n8192 8192\\n255\\n'; head -c 201326592 /dev/urandom; } | cjpeg -progressive -outfile '" +
                   genuine + "'");
    fixtures::WriteFile(hostile, fixtures::WithRepeatedLastScan(fixtures::ReadFile(genuine), 20));
    Register("noise 8192x8192 progressive", genuine);
    Register("noise 8192x8192 with 20 copies of its last scan", hostile);
}

void Add(std::vector<Timed>& timed, const std::string& name, const std::string& path)
{
    Register(name, path);
    timed.push_back(Claimed(name, fixtures::ReadFile(path)));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string dir = fixtures::TempDir();
    std::vector<Timed> timed;
    try {
        for (const fixtures::NamedFile& f : fixtures::HostileJpegs(dir)) {
            const std::string path = dir + "/" + f.name;
            fixtures::WriteFile(path, f.bytes);
            Add(timed, f.name, path);
        }
        if (DIR* d = ::opendir(GLVIEWER_FUZZ_FINDINGS)) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.' && std::string(e->d_name) != "README")
                    Add(timed, std::string("found/") + e->d_name,
                        std::string(GLVIEWER_FUZZ_FINDINGS) + "/" + e->d_name);
            ::closedir(d);
        }
        NoisePair(dir);
        int made = 0;
        for (const Timed& t : timed)
            if (t.width > 0 && static_cast<std::uint64_t>(t.width) * t.height * 4 <= TJPEGImage::MaxPictureBytes)
                Genuine(dir, t, made);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "refusal_bench: %s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Timed& t : timed) {
        if (t.width <= 0)
            continue;
        const double g = reporter.Median(t.Genuine()), h = reporter.Median(t.name);
        if (g > 0 && h > 0)
            Summary("%s / a genuine %d x %d picture of its kind (%s; medians): %.3f x (%.0f ms / %.0f ms)",
                    t.name.c_str(), t.width, t.height, t.kind.empty() ? "greyscale" : t.kind.c_str(), h / g, h, g);
    }
    const double noise = reporter.Median("noise 8192x8192 progressive"),
                 noisier = reporter.Median("noise 8192x8192 with 20 copies of its last scan");
    if (noise > 0 && noisier > 0)
        Summary("noise 8192 x 8192 with 20 copies of its last scan / the same noise as written (medians): %.3f x "
                "(%.0f ms / %.0f ms)",
                noisier / noise, noisier, noise);
    benchmark::Shutdown();
    fixtures::RemoveTree(dir);
    return 0;
}
