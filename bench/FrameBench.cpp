// Cost of a whole frame of the scene against a bare clear-and-swap in the
// same context, on whatever OpenGL the display offers (Mesa's software
// renderer under the virtual X server). Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../tests/app/ViewerFixture.h"

namespace {

double sceneNs = 0, bareNs = 0, moveNs = 0;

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
            else if (r.run_name.function_name == "BM_MouseMove")
                moveNs = ns;
            else if (r.run_name.function_name == "BM_ClearAndSwap")
                bareNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    StartViewer();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    StopViewer();
    if (bareNs > 0) {
        std::printf("frame / clear-and-swap (medians): %.3f x\n", sceneNs / bareNs);
        std::printf("mouse move with its frame / clear-and-swap (medians): %.3f x\n", moveNs / bareNs);
    }
    benchmark::Shutdown();
    return 0;
}
