// The software renderer's thread count: LP_NUM_THREADS read as the renderer
// reads it.
#include "platform/process/RendererThreads.h"

#include <gtest/gtest.h>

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

}  // namespace
