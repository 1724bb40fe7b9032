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
#include <string>

#include "platform/JpegImage.h"

extern char** environ;

namespace {

const std::string picture = GLVIEWER_SAMPLE_PICTURE;
std::string tiny;  // in a private temporary folder
double oursNs = 0, djpegNs = 0, startupNs = 0;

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

BENCHMARK(BM_LoadAndDecode)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Djpeg)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DjpegStartUp)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") {
                const std::string& f = r.run_name.function_name;
                (f == "BM_LoadAndDecode" ? oursNs : f == "BM_Djpeg" ? djpegNs : startupNs) = r.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/glviewer-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    tiny = std::string(folder) + "/1x1.jpg";
    if (std::system(("printf 'P6 1 1 255\\n\\200\\200\\200' | cjpeg -outfile " + tiny).c_str()) != 0)
        std::fprintf(stderr, "cjpeg could not make the 1 x 1 picture\n");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (djpegNs > startupNs && startupNs > 0)
        std::printf("load and decode / djpeg -dct float less its start-up (medians): %.3f x\n",
                    oursNs / (djpegNs - startupNs));
    benchmark::Shutdown();
    std::remove(tiny.c_str());
    ::rmdir(folder);
    return 0;
}
