// The key watcher on the bytes of a connection as the relay passes them on:
// Qt's requests name its keyboards, the compositor's events to them reach the
// repeat judge, cut wherever the socket happened to cut them.
#include "platform/wayland/WaylandKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/wayland/KeyRepeat.h"

namespace {

std::string Words(std::initializer_list<std::uint32_t> words)
{
    std::string s;
    for (std::uint32_t w : words)
        s.append(reinterpret_cast<const char*>(&w), sizeof w);
    return s;
}

// One message: object, opcode, and its arguments as they go on the wire.
std::string Message(std::uint32_t object, std::uint32_t opcode, const std::string& args)
{
    return Words({object, static_cast<std::uint32_t>((8 + args.size()) << 16 | opcode)}) + args;
}

std::string String(const std::string& text)
{
    std::string s = Words({static_cast<std::uint32_t>(text.size() + 1)}) + text;
    s.resize(4 + (text.size() + 1 + 3) / 4 * 4, '\0');
    return s;
}

// Qt's start: the registry 2, an output bound as 3, the seat as 4, and the
// keyboard 5 got from it.
std::string QtsRequests()
{
    return Message(1, 1, Words({2})) + Message(2, 0, Words({7}) + String("wl_output") + Words({4, 3})) +
           Message(2, 0, Words({9}) + String("wl_seat") + Words({5, 4})) + Message(4, 1, Words({5}));
}
std::string Key(std::uint32_t keyboard, std::uint32_t time, std::uint32_t key, std::uint32_t state)
{
    return Message(keyboard, 3, Words({100, time, key, state}));
}

// Gives BYTES to the watch in pieces of PIECE bytes.
void InPieces(WaylandKeyWatch& watch, const std::string& bytes, std::size_t piece, bool events)
{
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        events ? watch.Events(bytes.data() + at, n) : watch.Requests(bytes.data() + at, n);
    }
}

TEST(WaylandKeyWatch, QtsKeyboardsEventsReachTheJudgeHoweverTheBytesAreCut)
{
    constexpr std::uint32_t E = 18;  // evdev; Qt's code is 26
    for (std::size_t piece : {1u, 3u, 7u, 64u, 4096u}) {
        KeyRepeatJudge judge;
        WaylandKeyWatch watch(judge);
        InPieces(watch, QtsRequests(), piece, false);
        // repeat_info(25, 400), a press and its release 3 ms later; the
        // same press to another object (the output, 3) is no key.
        InPieces(watch,
                 Message(5, 5, Words({25, 400})) + Key(5, 1000, E, 1) + Key(3, 1000, E, 0) + Key(5, 1003, E, 0) +
                     Key(5, 2000, E, 1),
                 piece, true);
        EXPECT_FALSE(judge.Repeats(E + 8, 1000)) << "pieces of " << piece;
        EXPECT_TRUE(judge.Repeats(E + 8, 2000)) << "pieces of " << piece << ": the second press is held";
    }
}

TEST(WaylandKeyWatch, AKeyboardGoneIsNoLongerWatched)
{
    KeyRepeatJudge judge;
    WaylandKeyWatch watch(judge);
    InPieces(watch, QtsRequests() + Message(5, 0, ""), 4096, false);  // wl_keyboard.release
    InPieces(watch, Key(5, 1000, 30, 1) + Key(5, 1001, 30, 0), 4096, true);
    EXPECT_TRUE(judge.Repeats(30 + 8, 1000)) << "a press the judge never heard of stands";

    // An object number given back (delete_id) and used again for another
    // interface is no keyboard either.
    KeyRepeatJudge judge2;
    WaylandKeyWatch watch2(judge2);
    InPieces(watch2, QtsRequests(), 4096, false);
    InPieces(watch2, Message(1, 1, Words({5})) + Key(5, 1000, 30, 1) + Key(5, 1001, 30, 0), 4096, true);
    EXPECT_TRUE(judge2.Repeats(30 + 8, 1000));
}

TEST(WaylandKeyWatch, BytesThatAreNotWaylandsEndTheWatching)
{
    KeyRepeatJudge judge;
    WaylandKeyWatch watch(judge);
    InPieces(watch, QtsRequests(), 4096, false);
    const std::string garbage = Words({5, (5u << 16) | 3});  // a size of 5 bytes
    watch.Events(garbage.data(), garbage.size());
    InPieces(watch, Key(5, 1000, 30, 1) + Key(5, 1001, 30, 0), 4096, true);
    EXPECT_TRUE(judge.Repeats(30 + 8, 1000));
}

}  // namespace
