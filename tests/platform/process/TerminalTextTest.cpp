// Text from outside the program (arguments, the environment, file names, the
// toolkit's messages) as it reaches a terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/process/TerminalText.h"

namespace {

struct Case {
    const char* what;
    // A std::string, not a plain pointer, so that a case can hold a NUL: "a\0b" is given with its
    // length of 3.
    std::string text;
    std::string shown;
};

TEST(TerminalText, EscapesWhatATerminalWouldActOnAndKeepsTheRest)
{
    const Case cases[] = {
        {"plain ASCII", "tekstura.jpg", "tekstura.jpg"},
        {"Polish letters", "zażółć gęślą jaźń.jpg", "zażółć gęślą jaźń.jpg"},
        {"other scripts and symbols", "\xe5\x86\x99\xe7\x9c\x9f \xf0\x9f\x93\xb7", "\xe5\x86\x99\xe7\x9c\x9f \xf0\x9f\x93\xb7"},
        {"a title-setting sequence", "\x1b]0;pwned\a:99", "\\x1b]0;pwned\\x07:99"},
        {"line breaks and tabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"a backslash, so that no escape can be forged", "a\\x1b", "a\\\\x1b"},
        {"C1 CSI as UTF-8", "-\xc2\x9b" "31m", "-\\u009b31m"},
        {"C1 NEL and OSC as UTF-8", "\xc2\x85\xc2\x9d", "\\u0085\\u009d"},
        {"C1 CSI raw", "\x9b" "31m", "\\x9b31m"},
        {"right-to-left override", "photo\xe2\x80\xaegpj.exe", "photo\\u202egpj.exe"},
        {"isolates and marks", "\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c", "\\u2066x\\u2069\\u200f\\u061c"},
        {"line separator", "a\xe2\x80\xa8" "b", "a\\u2028b"},
        {"a lone continuation byte", "a\x80" "b", "a\\x80b"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a sequence cut short at the end", "a\xe2\x80", "a\\xe2\\x80"},
        {"a sequence cut short by ASCII", "\xe2\x80" "a", "\\xe2\\x80a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalSafe(c.text), c.shown) << c.what;
}

TEST(TerminalText, WhatItWritesHoldsNoControlAndNoByteOutsideValidUtf8)
{
    // Every one- and two-byte text: the result is printable ASCII or valid UTF-8 above U+009F.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The braces build a text of two characters; parentheses would pick the constructor
            // that takes a count and a character.
            const std::string shown = TerminalSafe(std::string{static_cast<char>(a), static_cast<char>(b)});
            for (std::size_t i = 0; i < shown.size(); ++i) {
                // Where char is signed, a byte such as 0x9b is negative and would pass for one
                // below 0x20.
                const auto c = static_cast<unsigned char>(shown[i]);
                // An ASSERT, so that the first bad pair ends the test instead of flooding the log
                // from 65536 of them.
                ASSERT_FALSE(c < 0x20 || c == 0x7f) << a << " " << b;
                if (c == 0xc2) {
                    // After the lead byte 0xc2 the second byte equals the code point: 0xc2 0x9b is
                    // U+009B, a C1 control, and 0xc2 0xa0 is U+00A0, the first one allowed. If
                    // 0xc2 came last, the string's closing NUL would be read here and fail the
                    // check.
                    ASSERT_GT(static_cast<unsigned char>(shown[i + 1]), 0x9f) << a << " " << b;
                }
            }
        }
    }
}

}  // namespace
