// Decoding the sample picture: our load against djpeg's decoding of the same
// file with the same settings (-dct float), timed in the same run. djpeg runs
// as a process writing to /dev/null; its start-up is measured on a 1 x 1
// picture and taken off.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/Summary.h"
#include "platform/JpegImage.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

const std::string picture = GLVIEWER_SAMPLE_PICTURE;
std::string tiny;  // a 1 x 1 picture in a private folder

void BM_LoadAndDecode(benchmark::State& state)
{
    for (auto _ : state) {
        TJPEGImage image;
        image.LoadFromFile(picture);
        benchmark::DoNotOptimize(image.DecodeRGBA());
    }
}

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixtures::RemoveTree(folder);
    const double ours = reporter.Median("BM_LoadAndDecode"), djpeg = reporter.Median("BM_Djpeg"),
                 startUp = reporter.Median("BM_DjpegStartUp");
    if (djpeg > startUp && startUp > 0)
        Summary("load and decode / djpeg -dct float less its start-up (medians): %.3f x", ours / (djpeg - startUp));
    benchmark::Shutdown();
    return 0;
}
