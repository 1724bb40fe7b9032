// Threads and memory fitted to getrlimit's bounds, and the renderer's threads to the processors
// where a reader must find one free, measured before the toolkit and Mesa start.
// Deliberately not: reading the renderer's internals; its costs below were measured from outside.
#include "platform/process/ResourceLimits.h"

#include "platform/process/TerminalText.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// What the viewer needs on top of what it holds when it starts, with Mesa's
// renderer drawing on the main thread alone (LP_NUM_THREADS=0) and one malloc
// arena: the toolkit, the X connection, the driver and LLVM, the window's
// buffers. Below about 300 MiB of address space in all, Mesa fails inside
// the context's creation and then crashes on its own error path (below
// 260 MiB it cannot even load); with data, below about 45 MiB. These bounds
// keep a margin above the smallest limits that ran (measured on Debian 12
// with Qt 6.4 and Mesa 22.3).
constexpr std::uint64_t BaseAddressSpace = 256 * MiB;
constexpr std::uint64_t BaseData = 32 * MiB;

// The threads that the toolkit and the driver start besides the renderer's:
// X11's event reader or Wayland's two, the session bus's (for accessibility;
// without it Qt waits for ever), Mesa's shader cache writer, and a spare.
// The program's own Wayland threads (the relay and the reader) are not
// counted: each is left out where it cannot start.
constexpr int ToolkitThreads = 5;

// Mesa's software renderer starts two threads for every one it is allowed
// (the rasterizer's and the compute shaders'), at most this many each.
constexpr int RendererThreadsPerCount = 2;
constexpr int RendererMaxCount = 32;

// Below this many the renderer's frames of this window take longer; from it
// up to one for each of fifteen processors they take the same (measured with
// Mesa 22.3: 0.82, 0.79 and 0.86 ms a frame at 4, 8 and 15; 1.31 ms at 2).
constexpr int RendererCountThatKeepsFramesFast = 4;

// The numbers of /proc/self/status line `field` ("VmSize:"), in bytes; 0 when unknown.
std::uint64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtoull(line.c_str() + length, nullptr, 10) * 1024;
    return 0;
}

// The soft limit, or 0 where there is none.
std::uint64_t Limit(int resource)
{
    rlimit r{};
    if (::getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return 0;
    return r.rlim_cur;
}

// What one thread started with the defaults costs: its stack and guard page.
std::uint64_t ThreadCost()
{
    std::size_t stack = 8 * MiB, guard = 4096;
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_getguardsize(&attr, &guard);
        pthread_attr_destroy(&attr);
    }
    return stack + guard;
}

// How many threads, up to `wanted`, can be alive at once now: as many as the
// limit on processes and everything else the system counts allow.
int ThreadsThatCanStart(int wanted)
{
    struct Gate {
        pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        pthread_cond_t open = PTHREAD_COND_INITIALIZER;
        bool opened = false;
    } gate;
    auto wait = [](void* p) -> void* {
        auto* g = static_cast<Gate*>(p);
        pthread_mutex_lock(&g->mutex);
        while (!g->opened)
            pthread_cond_wait(&g->open, &g->mutex);
        pthread_mutex_unlock(&g->mutex);
        return nullptr;
    };
    std::vector<pthread_t> started;
    started.reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        pthread_t t;
        if (pthread_create(&t, nullptr, wait, &gate) != 0)
            break;
        started.push_back(t);
    }
    pthread_mutex_lock(&gate.mutex);
    gate.opened = true;
    pthread_cond_broadcast(&gate.open);
    pthread_mutex_unlock(&gate.mutex);
    for (pthread_t t : started)
        pthread_join(t, nullptr);
    return static_cast<int>(started.size());
}

[[noreturn]] void CannotStart(const std::string& why)
{
    std::fprintf(stderr, "%s: cannot start: %s\n", TerminalSafe(program_invocation_short_name).c_str(), why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string InMiB(std::uint64_t bytes)
{
    return std::to_string(bytes / MiB) + " MiB";
}

// How many renderer threads `limit` leaves, of `cost` each, after what is in
// use and the base need; ends the process when the base need does not fit.
int CountUnder(std::uint64_t limit, std::uint64_t used, std::uint64_t base, std::uint64_t cost, const char* name)
{
    if (limit == 0)
        return RendererMaxCount;
    const std::uint64_t needed = used + base + ToolkitThreads * cost;
    if (limit < needed)
        CannotStart("the " + std::string(name) + " of " + InMiB(limit) + " is below the " + InMiB(needed) +
                    " the viewer needs");
    return static_cast<int>(std::min<std::uint64_t>(RendererMaxCount, (limit - needed) / (RendererThreadsPerCount * cost)));
}

}  // namespace

void FitToResourceLimits()
{
    const std::uint64_t addressSpace = Limit(RLIMIT_AS), data = Limit(RLIMIT_DATA);
    // Every thread that mallocs would otherwise reserve an arena of 64 MiB.
    if (addressSpace != 0 || data != 0)
        mallopt(M_ARENA_MAX, 1);

    const std::uint64_t cost = ThreadCost();
    int allowed = std::min(CountUnder(addressSpace, StatusBytes("VmSize:"), BaseAddressSpace, cost,
                                      "address-space limit (ulimit -v)"),
                           CountUnder(data, StatusBytes("VmData:"), BaseData, cost, "data limit (ulimit -d)"));

    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const int processors = static_cast<int>(std::clamp<long>(online, 1, RendererMaxCount));
    const int wanted = ToolkitThreads + RendererThreadsPerCount * processors;
    const int startable = ThreadsThatCanStart(wanted);
    if (startable < ToolkitThreads) {
        const std::uint64_t processes = Limit(RLIMIT_NPROC);
        CannotStart(processes != 0 ? "too few threads can be started under the process limit (ulimit -u) of " +
                                         std::to_string(processes)
                                   : "too few threads can be started (" + std::to_string(startable) + ")");
    }
    if (startable < wanted)
        allowed = std::min(allowed, (startable - ToolkitThreads) / RendererThreadsPerCount);

    // The user's own bound stands where it is lower.
    if (const char* own = std::getenv("LP_NUM_THREADS"); own && *own && std::atoi(own) <= allowed)
        return;
    if (allowed < processors || std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(allowed).c_str(), 1);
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
    int given = processors;
    if (const char* fitted = std::getenv("LP_NUM_THREADS"); fitted && *fitted)
        given = std::atoi(fitted);
    const int bound = std::max(RendererCountThatKeepsFramesFast, (processors + 1) / 2);
    if (bound < given)
        setenv("LP_NUM_THREADS", std::to_string(bound).c_str(), 1);
}
