// Supplies LP_NUM_THREADS read and written as the software renderer reads it. Deliberately not:
// reading the renderer's internals.
#include "platform/process/RendererThreads.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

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

void SetRendererCount(int count)
{
    setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
}
