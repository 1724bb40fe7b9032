// Cost of a whole frame of the scene against a bare clear-and-swap in the
// same context, on whatever OpenGL the display offers (Mesa's software
// renderer under the virtual X server); the sphere with and without its
// picture; and the animation's ticks per second with pictures of growing size.
// Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/Summary.h"
#include "tests/support/ViewerFixture.h"
#include "tests/support/Pump.h"

namespace {

// The one clock of this benchmark, in seconds.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

// The plain sphere and the textured one (the picture's levels kept by OpenGL).
void SphereFrames(benchmark::State& state, bool textured)
{
    Form1->SphereVisible = true;
    Form1->SphereTextured = textured;
    Form1->RenderScene();  // the first textured frame loads the picture and builds its levels
    if (textured && !Form1->TextureHeld)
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

// Real time: the renderer's own threads do much of a frame's work.
BENCHMARK(BM_RenderScene)->UseRealTime()->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MouseMove)->UseRealTime()->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SphereFrame)->UseRealTime()->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TexturedSphereFrame)->UseRealTime()->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClearAndSwap)->UseRealTime()->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// Two kinds of frame timed in alternating blocks, the fastest block of each
// kept: what other load on the machine adds falls out of both alike.
double InterleavedRatio(const std::function<void()>& frame, const std::function<void()>& baseline)
{
    auto block = [](const std::function<void()>& draw) {
        const double t0 = Now();
        for (int i = 0; i < 100; ++i)
            draw();
        glFinish();
        return Now() - t0;
    };
    double best = 1e9, bestBaseline = 1e9;
    for (int round = 0; round < 30; ++round) {
        best = std::min(best, block(frame));
        bestBaseline = std::min(bestBaseline, block(baseline));
    }
    return best / bestBaseline;
}

void Scene() { Form1->RenderScene(); }

void ClearAndSwap()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(wglGetCurrentDC());
}

void SphereScene(bool textured)
{
    Form1->SphereVisible = true;
    Form1->SphereTextured = textured;
    Form1->RenderScene();
    Form1->SphereVisible = Form1->SphereTextured = false;
}

// The animation as it runs, by its own timer, with the textured sphere shown
// and whatever picture is loaded; the picture's first frame is not counted.
double TicksPerSecond()
{
    Form1->SphereVisible = Form1->SphereTextured = true;
    Form1->RenderScene();
    const float start = Form1->AngleY;
    Form1->Timer1.SetEnabled(true);
    const double t0 = Now();
    PumpUntil([] { return false; }, std::chrono::seconds(3));  // three seconds of it, nothing to wait for
    const double elapsed = Now() - t0;
    Form1->Timer1.SetEnabled(false);
    Form1->SphereVisible = Form1->SphereTextured = false;
    return (Form1->AngleY - start) / elapsed;
}

// A picture of the given size in place of the loaded one, as a load leaves it.
void UsePicture(int width, int height)
{
    TPicturePixels pixels(static_cast<size_t>(width) * height);
    std::uint32_t seed = 12345;
    for (auto& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = (seed >> 8) | 0xFF000000u;
    }
    Form1->TexturePixels = std::move(pixels);
    Form1->TextureWidth = width;
    Form1->TextureHeight = height;
    Form1->TextureHeld = false;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The picture is looked up in the current folder, as the program does.
    if (chdir(GLVIEWER_ASSETS) != 0)
        std::fprintf(stderr, "no assets folder %s\n", GLVIEWER_ASSETS);
    StartViewer();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double interleaved = InterleavedRatio(Scene, ClearAndSwap);
    const double texturedInterleaved = InterleavedRatio([] { SphereScene(true); }, [] { SphereScene(false); });

    struct Ticks {
        std::string picture;
        double perSecond;
    };
    std::vector<Ticks> ticks;
    const bool sample = Form1->TextureHeld;
    if (sample)
        ticks.push_back({std::to_string(Form1->TextureWidth) + " x " + std::to_string(Form1->TextureHeight) +
                             " (the sample)",
                         TicksPerSecond()});
    // Up to the largest picture accepted, photos of 12, 24 and 48 MP among them.
    for (auto [w, h] : {std::pair{2048, 1024}, {4096, 2048}, {4000, 3000}, {6000, 4000}, {8000, 6000}, {8192, 8192}}) {
        UsePicture(w, h);
        ticks.push_back({std::to_string(w) + " x " + std::to_string(h), TicksPerSecond()});
    }
    StopViewer();

    const double bare = reporter.Median("BM_ClearAndSwap"), sphere = reporter.Median("BM_SphereFrame");
    if (bare > 0) {
        Summary("frame / clear-and-swap (medians): %.3f x", reporter.Median("BM_RenderScene") / bare);
        Summary("mouse move with its frame / clear-and-swap (medians): %.3f x", reporter.Median("BM_MouseMove") / bare);
    }
    Summary("frame / clear-and-swap (fastest of 30 alternating blocks): %.3f x", interleaved);
    if (sphere > 0 && sample)
        Summary("textured sphere frame / plain sphere frame, sample picture (medians): %.3f x",
                reporter.Median("BM_TexturedSphereFrame") / sphere);
    if (sample)
        Summary("textured sphere frame / plain sphere frame, sample picture (fastest of 30 alternating blocks): %.3f x",
                texturedInterleaved);
    for (const Ticks& t : ticks)
        Summary("animation ticks per second, textured sphere, %s picture: %.1f (timer interval 10 ms)",
                t.picture.c_str(), t.perSecond);
    benchmark::Shutdown();
    return 0;
}
