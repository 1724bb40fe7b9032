// Supplies LP_NUM_THREADS read and written as the software renderer reads it, and its bound beside
// Wayland's relay. Deliberately not: reading the renderer's internals; its costs were measured from outside.
#include "platform/process/RendererThreads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Below this many the renderer's frames of this window take longer; from it
// up to one for each of fifteen processors they take the same (measured with
// Mesa 22.3: 0.82, 0.79 and 0.86 ms a frame at 4, 8 and 15; 1.31 ms at 2).
constexpr int RendererCountThatKeepsFramesFast = 4;

}  // namespace

int RendererCountOf(const char* text, int byDefault)
{
    if (!text)
        return byDefault;
    char* end = nullptr;
    const long read = std::strtol(text, &end, 0);
    if (end == text)
        return byDefault;
    // The renderer keeps the long in an unsigned 32-bit count: -1 is the
    // largest, 2^32 is none.
    const auto count = static_cast<std::uint32_t>(static_cast<unsigned long>(read));
    return static_cast<int>(std::min<std::uint32_t>(count, RendererMaxCount));
}

int RendererCount(int processors)
{
    return RendererCountOf(std::getenv("LP_NUM_THREADS"), processors > 1 ? std::min(processors, RendererMaxCount) : 0);
}

bool RendererCountChosen()
{
    return RendererCountOf(std::getenv("LP_NUM_THREADS"), -1) >= 0;
}

void SetRendererCount(int count)
{
    setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
}

void LeaveProcessorsBesideTheRenderer()
{
    // The processors the program may run on (taskset's choice), as the
    // renderer counts them.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0
                               ? CPU_COUNT(&usable)
                               : static_cast<int>(std::max<long>(sysconf(_SC_NPROCESSORS_ONLN), 1));
    const int given = RendererCount(processors);
    const int bound = std::max(RendererCountThatKeepsFramesFast, (processors + 1) / 2);
    if (bound < given)
        SetRendererCount(bound);
}
