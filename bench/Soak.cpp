// The textured animation over many frames, driven by its own timer: the
// resident memory it holds after a warm-up and how much that grows.
// Usage: soak [FRAMES [WARM-UP FRAMES]]; the picture is the sample's.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/ViewerFixture.h"

namespace {

long ResidentKiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Lets the animation timer draw `frames` frames.
void Animate(long frames)
{
    const float until = Form1->AngleY + static_cast<float>(frames);
    Form1->Timer1.SetEnabled(true);
    while (Form1->AngleY < until)
        ProcessMessages();
    Form1->Timer1.SetEnabled(false);
}

}  // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 10000;
    const long warmUp = argc > 2 ? std::atol(argv[2]) : 1000;
    if (chdir(GLVIEWER_ASSETS) != 0) {
        std::fprintf(stderr, "soak: no assets folder %s\n", GLVIEWER_ASSETS);
        return 1;
    }
    StartViewer();
    Form1->SphereVisible = Form1->SphereTextured = true;
    Form1->RenderScene();
    if (!Form1->TextureHeld) {
        std::fprintf(stderr, "soak: the sample picture did not load\n");
        return 1;
    }
    Animate(warmUp);
    const long start = ResidentKiB();
    long highest = start;
    for (long done = 0; done < frames; done += 1000) {
        Animate(std::min(1000L, frames - done));
        highest = std::max(highest, ResidentKiB());
    }
    const long end = ResidentKiB();
    StopViewer();
    std::printf("resident memory after %ld warm-up frames: %ld KiB; after %ld more textured frames: %ld KiB "
                "(highest %ld KiB)\n",
                warmUp, start, frames, end, highest);
    std::printf("growth: %ld KiB (goal: under 1024 KiB)\n", end - start);
    return 0;
}
