// How long the texture load takes to refuse (or decode) each file made to
// keep it busy; the goal is under a second for every one. The files are made
// in a private temporary folder by the same fixture functions the corpus tool uses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/JpegImage.h"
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

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string dir = fixtures::TempDir();
    try {
        for (const fixtures::NamedFile& f : fixtures::HostileJpegs(dir)) {
            const std::string path = dir + "/" + f.name;
            fixtures::WriteFile(path, f.bytes);
            benchmark::RegisterBenchmark(f.name.c_str(), Load, path)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "refusal_bench: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures::Run("rm -rf '" + dir + "'");
    return 0;
}
