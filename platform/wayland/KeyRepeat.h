// Internal: whether a key repeat that Qt's Wayland platform makes itself (Wayland leaves repeating
// to the client, on a timer of its own) falls within the time the key was really held, by the
// compositor's clock. Deliberately not: making repeats, or judging a window system's own (X11's
// server repeats only what is held).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

// The compositor's presses and releases as they arrive (any thread), and the
// repeats Qt delivers (the user-interface thread). Qt's timer starts when it
// handles a press and stops when it handles the release; behind a backlog the
// release can be handled later than the repeat delay, and a key never held
// that long repeats. Qt stamps every repeat with its press's time.
class KeyRepeatJudge {
public:
    // The compositor's repeat rate (per second; 0: no repeat) and delay (ms).
    void RepeatInfo(std::int32_t rate, std::int32_t delay);
    void Pressed(std::uint32_t code, std::uint32_t time);
    void Released(std::uint32_t code, std::uint32_t time);
    // The next repeat of the key CODE pressed at PRESS_TIME: true where the
    // key was still held when the repeat fell due (press time, the delay,
    // and a repeat interval for each repeat before it), or where the press
    // is not known here.
    bool Repeats(std::uint32_t code, std::uint32_t pressTime);

private:
    struct Hold {
        bool released = false;
        std::uint32_t releaseTime = 0;
    };
    using Press = std::pair<std::uint32_t, std::uint32_t>;  // code, time
    std::mutex lock_;
    std::int32_t rate_ = 25;  // Qt's own until the compositor says
    std::int32_t delay_ = 400;
    std::map<Press, Hold> holds_;
    std::deque<Press> order_;  // oldest first, to forget the oldest
    Press repeating_{0, 0};
    std::uint32_t repeatsSoFar_ = 0;
};

// The judge that the Wayland key watcher (WaylandKeys.cpp) feeds; nothing
// feeds it elsewhere, and there every repeat stands.
KeyRepeatJudge& WaylandKeyRepeats();
