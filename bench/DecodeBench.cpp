// Decoding the sample picture, and large photos as cameras and the web make
// them (progressive with full-size colour planes above all): our load
// against djpeg's decoding of the same file with the same settings (-dct
// float), timed in the same run. djpeg runs as a process writing to
// /dev/null; its start-up is measured on a 1 x 1 picture and taken off.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/Summary.h"
#include "platform/pictures/JpegImage.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

const std::string picture = GLVIEWER_SAMPLE_PICTURE;
std::string tiny;  // a 1 x 1 picture in a private folder

// A refused picture is an error of the benchmark: it has no time.
void LoadAndDecode(benchmark::State& state, const std::string& file)
{
    for (auto _ : state) {
        TJPEGImage image;
        image.LoadFromFile(file);
        try {
            benchmark::DoNotOptimize(image.DecodeRGBA());
        } catch (const EJPEGDecodeError& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

void BM_LoadAndDecode(benchmark::State& state) { LoadAndDecode(state, picture); }

void Djpeg(benchmark::State& state, const std::string& file)
{
    const char* argv[] = {"djpeg", "-dct", "float", "-outfile", "/dev/null", file.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("djpeg could not be started (package libjpeg-turbo-progs)");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void BM_Djpeg(benchmark::State& state) { Djpeg(state, picture); }
void BM_DjpegStartUp(benchmark::State& state) { Djpeg(state, tiny); }

BENCHMARK(BM_LoadAndDecode)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
// djpeg's work is done in a child process, which this process's CPU clock
// does not see: by that clock each repetition would run for tens of seconds.
BENCHMARK(BM_Djpeg)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DjpegStartUp)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string folder;
    try {
        folder = fixtures::TempDir();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "decode_bench: %s\n", e.what());
        return 1;
    }
    tiny = folder + "/1x1.jpg";
    if (std::system(("printf 'P6 1 1 255\\n\\200\\200\\200' | cjpeg -outfile " + tiny).c_str()) != 0)
        std::fprintf(stderr, "cjpeg could not make the 1 x 1 picture\n");
    // The photos that a bound of so many blocks for every picture once refused.
    struct Photo {
        int width, height;
        std::string encoder;  // the command before the input's name, writing to stdout
    };
    const Photo photos[] = {
        {8000, 6000, "cjpeg -progressive -sample 1x1 -quality 90"},
        {8000, 6000, "convert -quality 92 -interlace JPEG"},
        {8688, 5792, "cjpeg -progressive -sample 1x1 -quality 95"},
        {7000, 7000, "cjpeg -progressive -sample 1x1 -quality 90"},
        {8192, 8192, "cjpeg -progressive -sample 1x1 -quality 90"},
        {8192, 8192, "cjpeg -progressive -quality 90"},
    };
    std::vector<std::string> photoNames;
    if (!std::getenv("GLVIEWER_BENCH_SAMPLE_ONLY")) {
        int n = 0;
        for (const Photo& p : photos) {
            const std::string ppm = std::string(folder) + "/photo.ppm",
                              jpg = std::string(folder) + "/photo" + std::to_string(n++) + ".jpg";
            fixtures::WritePpm(fixtures::Pattern(p.width, p.height), ppm);
            const bool magick = p.encoder.rfind("convert", 0) == 0;
            const std::string command = magick ? p.encoder.substr(0, 7) + " '" + ppm + "'" + p.encoder.substr(7) + " jpeg:-"
                                               : p.encoder + " '" + ppm + "'";
            if (std::system((command + " > '" + jpg + "'").c_str()) != 0) {
                std::fprintf(stderr, "could not make %s\n", jpg.c_str());
                continue;
            }
            const std::string name = std::to_string(p.width) + "x" + std::to_string(p.height) + " " + p.encoder;
            photoNames.push_back(name);
            benchmark::RegisterBenchmark(("load " + name).c_str(), LoadAndDecode, jpg)
                ->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(("djpeg " + name).c_str(), Djpeg, jpg)
                ->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
        }
        ::unlink((std::string(folder) + "/photo.ppm").c_str());
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixtures::RemoveTree(folder);
    const double ours = reporter.Median("BM_LoadAndDecode"), djpeg = reporter.Median("BM_Djpeg"),
                 startUp = reporter.Median("BM_DjpegStartUp");
    if (djpeg > startUp && startUp > 0)
        Summary("load and decode / djpeg -dct float less its start-up (medians): %.3f x", ours / (djpeg - startUp));
    for (const std::string& name : photoNames) {
        const double load = reporter.Median("load " + name), d = reporter.Median("djpeg " + name);
        if (load <= 0)
            Summary("%s: REFUSED", name.c_str());
        else
            Summary("%s: decoded in %.0f ms, djpeg -dct float %.0f ms", name.c_str(), load / 1e6, (d - startUp) / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
