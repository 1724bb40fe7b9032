// The key repeat judge: a repeat stands only where the compositor's clock has
// the key held when the repeat fell due.
#include "platform/wayland/KeyRepeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t E = 26 + 8;
constexpr std::uint32_t Right = 114 + 8;

struct Case {
    std::string what;
    std::uint32_t press;
    bool released;
    std::uint32_t release;
    std::vector<bool> repeats;  // Qt's first, second, ... repeat: stands?
};

TEST(KeyRepeatJudge, RepeatsOnlyWhileTheKeyIsHeld)
{
    // Delay 400 ms, 25 a second: due at +400, +440, +480, ...
    const std::vector<Case> cases = {
        {"released 3 ms after the press (a burst behind a backlog)", 1000, true, 1003, {false, false}},
        {"released just before the first repeat fell due", 1000, true, 1400, {false}},
        {"released just after it", 1000, true, 1401, {true, false}},
        {"held half a second", 1000, true, 1500, {true, true, true, false}},
        {"still held", 1000, false, 0, {true, true, true, true, true}},
        {"across the clock's wrap", 0xFFFFFF00u, true, 0xFFFFFF00u + 450, {true, true, false}},
    };
    for (const Case& c : cases) {
        KeyRepeatJudge judge;
        judge.RepeatInfo(25, 400);
        judge.Pressed(E, c.press);
        if (c.released)
            judge.Released(E, c.release);
        for (std::size_t i = 0; i < c.repeats.size(); ++i)
            EXPECT_EQ(judge.Repeats(E, c.press), c.repeats[i]) << c.what << ", repeat " << i + 1;
    }
}

TEST(KeyRepeatJudge, EachPressAndKeyIsJudgedByItsOwnHold)
{
    KeyRepeatJudge judge;
    judge.RepeatInfo(30, 600);
    // Many presses of one key in the same millisecond, the last one held.
    for (int i = 0; i < 5; ++i) {
        judge.Pressed(E, 2000);
        judge.Released(E, 2000);
    }
    judge.Pressed(Right, 2000);
    judge.Released(Right, 2001);
    judge.Pressed(E, 2000);
    EXPECT_TRUE(judge.Repeats(E, 2000)) << "the latest press of E is held";
    EXPECT_FALSE(judge.Repeats(Right, 2000)) << "Right was let go at once";
    judge.Released(E, 2700);
    // A new press starts counting anew: due at 3000 + 600.
    judge.Pressed(E, 3000);
    judge.Released(E, 3601);
    EXPECT_TRUE(judge.Repeats(E, 3000));
    EXPECT_FALSE(judge.Repeats(E, 3000)) << "the second repeat fell due at 3633";
}

TEST(KeyRepeatJudge, WhatItDoesNotKnowStands)
{
    KeyRepeatJudge judge;
    EXPECT_TRUE(judge.Repeats(E, 5000)) << "a press the watcher never saw";
    judge.RepeatInfo(0, 0);
    judge.Pressed(E, 6000);
    judge.Released(E, 9000);
    EXPECT_FALSE(judge.Repeats(E, 6000)) << "a compositor that asks for no repeat";
}

}  // namespace
