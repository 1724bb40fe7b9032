// The renderer's threads beside Wayland's relay: half the processors the
// program may run on, at least four, never more than it was given. The
// processors are chosen with the test thread's own affinity, as taskset
// chooses them; counts this machine does not have are left out.
#include "platform/process/ResourceLimits.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <string>

namespace {

struct Case {
    int processors;
    const char* given;     // LP_NUM_THREADS before, as the resource fit left it; null: unset
    const char* expected;  // after; null: still unset
};

TEST(RendererThreads, LeaveProcessorsBesideTheRenderer)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const Case cases[] = {
        {1, nullptr, nullptr}, {2, nullptr, nullptr}, {4, nullptr, nullptr}, {5, nullptr, "4"},
        {8, nullptr, "4"},     {9, nullptr, "5"},     {15, nullptr, "8"},
        // A lower bound of the resource fit stands, none at all included;
        // a higher one is lowered.
        {15, "3", "3"}, {15, "0", "0"}, {15, "12", "8"}, {2, "1", "1"},
    };
    int tried = 0;
    for (const Case& c : cases) {
        if (c.processors > CPU_COUNT(&all))
            continue;
        SCOPED_TRACE(std::to_string(c.processors) + " processors, given " + (c.given ? c.given : "none"));
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0, taken = 0; taken < c.processors; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &chosen);
                ++taken;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof chosen, &chosen), 0);
        if (c.given)
            setenv("LP_NUM_THREADS", c.given, 1);
        else
            unsetenv("LP_NUM_THREADS");
        LeaveProcessorsBesideTheRenderer();
        const char* after = std::getenv("LP_NUM_THREADS");
        if (c.expected)
            EXPECT_STREQ(after, c.expected);
        else
            EXPECT_EQ(after, nullptr) << after;
        ++tried;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    unsetenv("LP_NUM_THREADS");
    EXPECT_GE(tried, 3);  // one and two processors, and the lower bound on two
}

}  // namespace
