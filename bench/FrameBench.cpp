// Cost of a whole frame of the scene against a bare clear-and-swap in the
// same context, on whatever OpenGL the display offers (Mesa's software
// renderer under the virtual X server). Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "tests/app/ViewerFixture.h"

namespace {

double sceneNs = 0, bareNs = 0, moveNs = 0, sphereNs = 0, texturedNs = 0;

void BM_RenderScene(benchmark::State& state)
{
    for (auto _ : state)
        Form1->RenderScene();
    glFinish();
}

// A handled mouse move: the camera, the caption and a whole frame.
void BM_MouseMove(benchmark::State& state)
{
    Form1->MouseCamera = true;
    int i = 0;
    for (auto _ : state) {
        Form1->FormMouseMove(Form1, TShiftState{}, 200 + (i & 63), 150 + (i & 31));
        ++i;
    }
    glFinish();
    Form1->CameraPos = Vector3{0, 0, 10};
}

// The plain sphere and the textured one (the mipmaps built again every frame).
void SphereFrames(benchmark::State& state, bool textured)
{
    Form1->SphereVisible = true;
    Form1->SphereTextured = textured;
    Form1->RenderScene();  // the first textured frame loads the picture
    if (textured && Form1->TexturePixels.empty())
        state.SkipWithError("no tekstura.jpg in the current folder");
    for (auto _ : state)
        Form1->RenderScene();
    glFinish();
    Form1->SphereVisible = Form1->SphereTextured = false;
}
void BM_SphereFrame(benchmark::State& state) { SphereFrames(state, false); }
void BM_TexturedSphereFrame(benchmark::State& state) { SphereFrames(state, true); }

void BM_ClearAndSwap(benchmark::State& state)
{
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(wglGetCurrentDC());
    }
    glFinish();
}

BENCHMARK(BM_RenderScene)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MouseMove)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SphereFrame)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TexturedSphereFrame)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClearAndSwap)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.aggregate_name != "median")
                continue;
            const double ns = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_RenderScene")
                sceneNs = ns;
            else if (r.run_name.function_name == "BM_SphereFrame")
                sphereNs = ns;
            else if (r.run_name.function_name == "BM_TexturedSphereFrame")
                texturedNs = ns;
            else if (r.run_name.function_name == "BM_MouseMove")
                moveNs = ns;
            else if (r.run_name.function_name == "BM_ClearAndSwap")
                bareNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Scene frames and bare frames timed in alternating blocks, the fastest block
// of each kept: what other load on the machine adds falls out of both alike.
double InterleavedRatio()
{
    auto block = [](bool scene) {
        const double t0 = Now();
        for (int i = 0; i < 100; ++i) {
            if (scene) {
                Form1->RenderScene();
            } else {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                SwapBuffers(wglGetCurrentDC());
            }
        }
        glFinish();
        return Now() - t0;
    };
    double bestScene = 1e9, bestBare = 1e9;
    for (int round = 0; round < 30; ++round) {
        bestScene = std::min(bestScene, block(true));
        bestBare = std::min(bestBare, block(false));
    }
    return bestScene / bestBare;
}

// The animation as it runs, by its own timer, with the textured sphere shown.
double TicksPerSecond()
{
    Form1->SphereVisible = Form1->SphereTextured = true;
    Form1->RenderScene();
    const float start = Form1->AngleY;
    Form1->Timer1.SetEnabled(true);
    timespec t0{}, t{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    double elapsed = 0;
    while (elapsed < 3.0) {
        Application->ProcessMessages();
        clock_gettime(CLOCK_MONOTONIC, &t);
        elapsed = (t.tv_sec - t0.tv_sec) + (t.tv_nsec - t0.tv_nsec) / 1e9;
    }
    Form1->Timer1.SetEnabled(false);
    Form1->SphereVisible = Form1->SphereTextured = false;
    return (Form1->AngleY - start) / elapsed;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The picture is looked up in the current folder, as the program does.
    if (chdir(GLVIEWER_ASSETS) != 0)
        std::fprintf(stderr, "no assets folder %s\n", GLVIEWER_ASSETS);
    StartViewer();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double interleaved = InterleavedRatio();
    const double ticks = TicksPerSecond();
    StopViewer();
    if (bareNs > 0) {
        std::printf("frame / clear-and-swap (medians): %.3f x\n", sceneNs / bareNs);
        std::printf("mouse move with its frame / clear-and-swap (medians): %.3f x\n", moveNs / bareNs);
    }
    std::printf("frame / clear-and-swap (fastest of 30 alternating blocks): %.3f x\n", interleaved);
    if (sphereNs > 0)
        std::printf("textured sphere frame / plain sphere frame (medians): %.3f x\n", texturedNs / sphereNs);
    std::printf("animation ticks per second with the textured sphere: %.1f (timer interval 10 ms)\n", ticks);
    benchmark::Shutdown();
    return 0;
}
