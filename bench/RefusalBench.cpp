// How long the texture load takes to refuse (or decode) each file made to
// keep it busy, and each that fuzzing kept; the goal is under a second for
// every one. The made files go to a private temporary folder, made by the
// same fixture functions the corpus tool uses.
#include <benchmark/benchmark.h>

#include <dirent.h>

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

void Register(const std::string& name, const std::string& path)
{
    benchmark::RegisterBenchmark(name.c_str(), Load, path)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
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
            Register(f.name, path);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "refusal_bench: %s\n", e.what());
        return 1;
    }
    if (DIR* d = ::opendir(GLVIEWER_FUZZ_FINDINGS)) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' && std::string(e->d_name) != "README")
                Register(std::string("found/") + e->d_name, std::string(GLVIEWER_FUZZ_FINDINGS) + "/" + e->d_name);
        ::closedir(d);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures::RemoveTree(dir);
    return 0;
}
