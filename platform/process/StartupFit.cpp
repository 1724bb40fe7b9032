// Supplies the start-up fit of threads, memory, stack and open files to the system's bounds, and the
// one line that ends a start they cannot carry. Deliberately not: reading the renderer's internals;
// the costs below were measured from outside, with the smallest bounds that ran.
#include "platform/process/StartupFit.h"

#include "platform/process/RendererThreads.h"
#include "platform/process/SystemLimits.h"
#include "platform/process/TerminalText.h"

#include <dirent.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t KiB = std::uint64_t{1} << 10;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// What the viewer needs on top of what it holds when it starts, with Mesa's
// renderer drawing on the main thread alone (LP_NUM_THREADS=0) and one malloc
// arena: the toolkit, the window system's connection, the driver and LLVM,
// the window's buffers. Below these Mesa fails inside the context's creation
// and crashes on its own error path, or LLVM ends the process. Each keeps a
// margin above the smallest bound that ran, with Qt 6.4 and Mesa 22.3
// (Debian 12) and with Qt 6.11 and Mesa 26 (unstable). The address space:
// Mesa 22.3 failed below some 300 MiB in all, Mesa 26 below 392 MiB, where
// LLVM ends the process ("LLVM ERROR: out of memory"); on Wayland, where Qt
// 6.11 also maps the title bar's buffers, below 512 MiB. Data on Wayland:
// Qt's title bar is drawn through OpenGL as well, and Mesa compiling its
// shader crashed below 96 MiB in all with Mesa 22.3 and below 128 MiB with
// Mesa 26, against 45 MiB on X11; and each count of the renderer's took
// some 16 MiB of data there beside its threads' stacks (Mesa 26: 160, 192
// and 224 MiB ran with one, two and four, 32 MiB less did not).
constexpr std::uint64_t BaseAddressSpace = 320 * MiB;
constexpr std::uint64_t BaseAddressSpaceWayland = 448 * MiB;
constexpr std::uint64_t BaseData = 32 * MiB;
constexpr std::uint64_t BaseDataWayland = 104 * MiB;
constexpr std::uint64_t RendererDataWayland = 16 * MiB;
// Resident, what a memory cgroup counts, beside the file pages the kernel
// may take back: a whole run on X11 held 32 MiB in all, the first half of it
// by the time the fit runs; below that the OOM killer ended it unannounced.
constexpr std::uint64_t BaseMemory = 64 * MiB;

// The main thread's stack: the toolkit's start and LLVM's compiling of the
// first shaders run on it (a whole run took 44 KiB on X11). Every thread's
// stack is that size as well: glibc gives new threads the stack limit.
constexpr std::uint64_t MinStack = 256 * KiB;

// Open files beside those open at start: the window system's socket, the
// session bus's, the event loops' wake-up descriptors of every thread that
// runs one, the plugins the toolkit opens while it looks for one, the
// driver's shader cache, the picture. With fewer, GLib ends the process
// (SIGTRAP) or the toolkit starts without a way to end; a whole run took 5
// on X11 and 11 under Weston.
constexpr int OpenFilesNeeded = 32;

// The threads that the toolkit and the driver start besides the renderer's:
// X11's event reader or Wayland's two, the session bus's (for accessibility;
// without it Qt waits for ever), Mesa's shader cache writer, and a spare.
constexpr int ToolkitThreads = 5;

// Mesa's software renderer starts two threads for every one it is given
// (the rasterizer's and the compute shaders').
constexpr int RendererThreadsPerCount = 2;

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
// bounds on tasks and everything else the system counts allow.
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

// The descriptors open now; -1 when they cannot be counted.
int OpenFiles()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int open = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++open;
    closedir(dir);
    return open - 1;  // the directory's own
}

// Written in one write: stdio's unbuffered stderr formats through a buffer
// of 8 KiB on the stack, more than a small stack limit leaves.
[[noreturn]] void CannotStart(const std::string& why)
{
    std::fflush(stderr);
    const std::string line = TerminalSafe(program_invocation_short_name) + ": cannot start: " + why + "\n";
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(2, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    std::_Exit(1);
}

// A need in MiB, rounded up, so that a limit just below it never reads as
// large as the need.
std::string NeedInMiB(std::uint64_t bytes)
{
    return InMiB(bytes + MiB - 1);
}

// How many renderer counts `b` leaves after what is in use and `base`, each
// count taking its two threads of `cost` and `extra` beside; ends the process
// when the base need does not fit. A bound of the process's own counts what
// it holds as part of the need; a cgroup's names what its other processes
// hold beside.
int CountUnder(const SystemBound& b, std::uint64_t base, std::uint64_t cost, std::uint64_t extra, const char* what,
               bool shared)
{
    if (!b)
        return RendererMaxCount;
    const std::uint64_t needed = base + ToolkitThreads * cost;
    if (b.Room() < needed) {
        const std::string named = "the " + std::string(what) + " (" + b.source + ") of " + InMiB(b.limit);
        CannotStart(shared ? named + " with " + InMiB(b.used) + " in use leaves less than the " + NeedInMiB(needed) +
                                 " the viewer needs"
                           : named + " is below the " + NeedInMiB(b.used + needed) + " the viewer needs");
    }
    const std::uint64_t perCount = RendererThreadsPerCount * cost + extra;
    if (perCount == 0)
        return RendererMaxCount;
    return static_cast<int>(std::min<std::uint64_t>(RendererMaxCount, (b.Room() - needed) / perCount));
}

void FitStackAndFiles()
{
    if (const std::uint64_t stack = SoftLimit(RLIMIT_STACK); stack != 0 && stack < MinStack)
        CannotStart("the stack limit (ulimit -s) of " + std::to_string(stack / KiB) + " KiB is below the " +
                    std::to_string(MinStack / KiB) + " KiB the viewer needs");
    if (const std::uint64_t files = SoftLimit(RLIMIT_NOFILE); files != 0) {
        const int open = std::max(OpenFiles(), 3);
        if (files < static_cast<std::uint64_t>(open + OpenFilesNeeded))
            CannotStart("the open-file limit (ulimit -n) of " + std::to_string(files) + " leaves fewer than the " +
                        std::to_string(OpenFilesNeeded) + " files the viewer opens beside the " +
                        std::to_string(open) + " open at start");
    }
}

}  // namespace

unsigned long long DataNeededBesideTheRenderer(bool wayland)
{
    return (wayland ? BaseDataWayland : BaseData) + ToolkitThreads * ThreadCost();
}

unsigned long long DataForEachRendererCount(bool wayland)
{
    return RendererThreadsPerCount * ThreadCost() + (wayland ? RendererDataWayland : 0);
}

void FitToResourceLimits(bool wayland)
{
    FitStackAndFiles();

    const SystemBound addressSpace = AddressSpaceBound(), data = DataBound(), memory = CgroupMemoryBound();
    // Every thread that mallocs would otherwise reserve an arena of 64 MiB.
    if (addressSpace || data || memory)
        mallopt(M_ARENA_MAX, 1);

    const std::uint64_t cost = ThreadCost();
    int allowed = std::min({CountUnder(addressSpace, wayland ? BaseAddressSpaceWayland : BaseAddressSpace, cost, 0,
                                       "address-space limit", false),
                            CountUnder(data, wayland ? BaseDataWayland : BaseData, cost,
                                       wayland ? RendererDataWayland : 0, "data limit", false),
                            // A thread's stack counts only as far as it is touched.
                            CountUnder(memory, BaseMemory, 0, 0, "memory limit", true)});

    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const int processors = static_cast<int>(std::clamp<long>(online, 1, RendererMaxCount));
    const int wanted = ToolkitThreads + RendererThreadsPerCount * processors;
    const int startable = ThreadsThatCanStart(wanted);
    if (startable < ToolkitThreads) {
        // The bound that refused: a cgroup's, where it leaves no more than
        // were started; else the user's, which binds no one privileged.
        const SystemBound tasks = CgroupTaskBound();
        const std::uint64_t processes = SoftLimit(RLIMIT_NPROC);
        std::string why = "only " + std::to_string(startable) + " of the " + std::to_string(ToolkitThreads) +
                          " threads the viewer needs can be started";
        if (tasks && tasks.Room() <= static_cast<std::uint64_t>(startable) + 1)
            why += " under the task limit (cgroup pids.max) of " + std::to_string(tasks.limit) + " with " +
                   std::to_string(tasks.used) + " in use";
        else if (processes != 0 && geteuid() != 0)
            why += " under the process limit (ulimit -u) of " + std::to_string(processes);
        CannotStart(why);
    }
    if (startable < wanted)
        allowed = std::min(allowed, (startable - ToolkitThreads) / RendererThreadsPerCount);

    // The user's own count stands where it is lower; any other is lowered,
    // whatever way it was written.
    if (RendererCount(processors) > allowed)
        SetRendererCount(allowed);
}
