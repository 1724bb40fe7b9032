// The software renderer's thread count: LP_NUM_THREADS read as the renderer
// reads it, and the bound beside Wayland's relay (half the processors the
// program may run on, at least four, never more than it was given). The
// processors are chosen with the test thread's own affinity, as taskset
// chooses them; a count this machine does not have is skipped, saying so.
#include "platform/process/RendererThreads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

struct Reading {
    const char* text;  // LP_NUM_THREADS; null: unset
    int expected;      // with a default of 15
};

class RendererCountOfText : public testing::TestWithParam<Reading> {};

TEST_P(RendererCountOfText, AsTheRendererReadsIt)
{
    EXPECT_EQ(RendererCountOf(GetParam().text, 15), GetParam().expected);
}

// strtol in any base, kept in an unsigned 32-bit count, at most 32; no
// number at all is the default.
INSTANTIATE_TEST_SUITE_P(
    Values, RendererCountOfText,
    testing::Values(Reading{nullptr, 15}, Reading{"", 15}, Reading{"abc", 15}, Reading{"  ", 15}, Reading{"0", 0},
                    Reading{"1", 1}, Reading{"8", 8}, Reading{" 3", 3}, Reading{"3x", 3}, Reading{"+4", 4},
                    Reading{"32", 32}, Reading{"33", 32}, Reading{"-1", 32}, Reading{"-5", 32}, Reading{"0x20", 32},
                    Reading{"0x4", 4}, Reading{"010", 8}, Reading{"2147483648", 32}, Reading{"4294967296", 0},
                    Reading{"4294967297", 1}, Reading{"99999999999999999999999", 32},
                    Reading{"-99999999999999999999999", 0}));

// Chosen where the renderer reads a number; "abc" leaves it its default.
TEST(RendererCountChosen, OnlyWhereTheRendererReadsANumber)
{
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"", false},  {"abc", false}, {"0", true},
                                                  {"-1", true},     {"0x20", true}, {" 7", true}};
    for (const auto& [text, chosen] : cases) {
        if (text)
            setenv("LP_NUM_THREADS", text, 1);
        else
            unsetenv("LP_NUM_THREADS");
        EXPECT_EQ(RendererCountChosen(), chosen) << (text ? text : "unset");
    }
    unsetenv("LP_NUM_THREADS");
}

struct Bound {
    int processors;
    const char* given;     // LP_NUM_THREADS before, as the resource fit left it; null: unset
    const char* expected;  // after; null: still unset
};

class BesideTheRelay : public testing::TestWithParam<Bound> {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof all_, &all_), 0); }
    void TearDown() override
    {
        sched_setaffinity(0, sizeof all_, &all_);
        unsetenv("LP_NUM_THREADS");
    }
    cpu_set_t all_;
};

TEST_P(BesideTheRelay, LeaveProcessorsBesideTheRenderer)
{
    const Bound& c = GetParam();
    if (c.processors > CPU_COUNT(&all_))
        GTEST_SKIP() << "needs " << c.processors << " processors, this test may run on " << CPU_COUNT(&all_);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; taken < c.processors; ++cpu)
        if (CPU_ISSET(cpu, &all_)) {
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
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BesideTheRelay,
    testing::Values(Bound{1, nullptr, nullptr}, Bound{2, nullptr, nullptr}, Bound{4, nullptr, nullptr},
                    Bound{5, nullptr, "4"}, Bound{8, nullptr, "4"}, Bound{9, nullptr, "5"}, Bound{15, nullptr, "8"},
                    // A lower count of the resource fit stands, none at all
                    // included; a higher one is lowered, however written.
                    Bound{15, "3", "3"}, Bound{15, "0", "0"}, Bound{15, "12", "8"}, Bound{2, "1", "1"},
                    Bound{2, "-1", "4"}, Bound{2, "0x20", "4"}, Bound{2, "2147483648", "4"}, Bound{2, "0x3", "0x3"},
                    Bound{15, "abc", "8"}));

}  // namespace
