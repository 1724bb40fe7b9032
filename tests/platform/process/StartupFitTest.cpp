// The start-up fit under each bound it reads, set in a child process as
// prlimit sets it: too low a bound ends the child with status 1 and one line
// that names the bound and its source; one that leaves room for some of the
// renderer's threads lowers LP_NUM_THREADS to them, however the user wrote a
// higher count.
#include "platform/process/StartupFit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

std::uint64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
    return 0;
}

void Bound(int resource, std::uint64_t value)
{
    rlimit r{};
    getrlimit(resource, &r);
    r.rlim_cur = value;
    if (setrlimit(resource, &r) != 0) {
        std::perror("setrlimit");
        std::_Exit(3);
    }
}

// A thread's stack as glibc gives it under the stack limit the test runs with.
std::uint64_t ThreadStack()
{
    rlimit r{};
    getrlimit(RLIMIT_STACK, &r);
    return r.rlim_cur == RLIM_INFINITY ? 8 * MiB : r.rlim_cur;
}

// Under a user-mode emulator the process's bounds on its stack and memory
// are the emulator's own: it takes them without passing them on, and the
// program reads what the emulator holds.
bool MemoryBoundsAreTheEmulators(int resource)
{
    return std::getenv("GLVIEWER_EMULATED") &&
           (resource == RLIMIT_STACK || resource == RLIMIT_DATA || resource == RLIMIT_AS);
}

struct TooLow {
    const char* name;
    int resource;
    std::uint64_t (*value)();  // in the child, just before the fit
    const char* line;          // after "NAME: cannot start: "
    bool wayland = false;      // where the platform may be Wayland's
};

void PrintTo(const TooLow& c, std::ostream* os) { *os << c.name; }

class TooLowABound : public testing::TestWithParam<TooLow> {};

TEST_P(TooLowABound, EndsWithOneLineNamingIt)
{
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam().resource == RLIMIT_AS || GetParam().resource == RLIMIT_DATA)
        GTEST_SKIP() << "the address sanitizer's shadow memory leaves no room under a bound on memory";
#endif
    const TooLow& c = GetParam();
    if (MemoryBoundsAreTheEmulators(c.resource))
        GTEST_SKIP() << "under the emulator the bound on " << c.name << " is the emulator's, not the program's";
    EXPECT_EXIT(
        {
            Bound(c.resource, c.value());
            FitToResourceLimits(c.wayland);
            std::fprintf(stderr, "the fit let it start\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), std::string("^") + program_invocation_short_name + ": cannot start: " + c.line + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, TooLowABound,
    testing::Values(
        TooLow{"stack", RLIMIT_STACK, [] { return std::uint64_t{16384}; },
               "the stack limit \\(ulimit -s\\) of 16 KiB is below the [0-9]+ KiB the viewer needs"},
        TooLow{"open files", RLIMIT_NOFILE, [] { return std::uint64_t{6}; },
               "the open-file limit \\(ulimit -n\\) of 6 leaves fewer than the [0-9]+ files the viewer opens beside "
               "the [0-9]+ open at start"},
        TooLow{"data", RLIMIT_DATA, [] { return StatusBytes("VmData:") + 16 * MiB; },
               "the data limit \\(ulimit -d\\) of [0-9]+ MiB is below the [0-9]+ MiB the viewer needs"},
        // Enough for X11, not for Wayland, whose title bar Mesa draws too.
        TooLow{"data on Wayland", RLIMIT_DATA,
               []() -> std::uint64_t { return StatusBytes("VmData:") + DataNeededBesideTheRenderer(false) + 8 * MiB; },
               "the data limit \\(ulimit -d\\) of [0-9]+ MiB is below the [0-9]+ MiB the viewer needs", true},
        TooLow{"address space", RLIMIT_AS, [] { return StatusBytes("VmSize:") + 64 * MiB; },
               "the address-space limit \\(ulimit -v\\) of [0-9]+ MiB is below the [0-9]+ MiB the viewer needs"},
        // X11 needs 360 MiB beside what the process holds, Wayland 488.
        TooLow{"address space on Wayland", RLIMIT_AS, [] { return StatusBytes("VmSize:") + 400 * MiB; },
               "the address-space limit \\(ulimit -v\\) of [0-9]+ MiB is below the [0-9]+ MiB the viewer needs", true}),
    [](const testing::TestParamInfo<TooLow>& info) { return std::to_string(info.index); });

// The user's count as the renderer would read it, over the room for two, on
// X11 and on Wayland.
struct Over {
    const char* given;
    bool wayland;
};

class RendererCountOverTheRoom : public testing::TestWithParam<Over> {};

TEST_P(RendererCountOverTheRoom, IsLoweredToIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory leaves no room under a bound on memory";
#endif
    const Over& c = GetParam();
    if (MemoryBoundsAreTheEmulators(RLIMIT_DATA))
        GTEST_SKIP() << "under the emulator the bound on data is the emulator's, not the program's";
    // No number is the renderer's default: one for each processor.
    if (std::string(c.given) == "abc" && sysconf(_SC_NPROCESSORS_ONLN) <= 2)
        GTEST_SKIP() << "with " << sysconf(_SC_NPROCESSORS_ONLN) << " processors the default is within the room";
    EXPECT_EXIT(
        {
            setenv("LP_NUM_THREADS", c.given, 1);
            // Room for two renderer counts, with half a thread to spare.
            Bound(RLIMIT_DATA, StatusBytes("VmData:") + DataNeededBesideTheRenderer(c.wayland) +
                                   2 * DataForEachRendererCount(c.wayland) + ThreadStack() / 2);
            FitToResourceLimits(c.wayland);
            std::fprintf(stderr, "LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^LP_NUM_THREADS=2\n$");
}

INSTANTIATE_TEST_SUITE_P(Counts, RendererCountOverTheRoom,
                         testing::Values(Over{"-1", false}, Over{"-5", false}, Over{"0x20", false},
                                         Over{"2147483648", false}, Over{"abc", false}, Over{"3", false},
                                         Over{"99999999999999999999", false}, Over{"-1", true}, Over{"abc", true},
                                         Over{"3", true}),
                         [](const testing::TestParamInfo<Over>& info) { return std::to_string(info.index); });

}  // namespace
