// Judging Qt's own key repeats by the compositor's presses and releases. Deliberately not: any
// window system's calls; the watcher feeds it.
#include "platform/wayland/KeyRepeat.h"

namespace {

// A burst of input keeps far fewer distinct presses waiting than this.
constexpr std::size_t kPressesKept = 1 << 16;

// A is later than B on the compositor's millisecond clock, which wraps.
bool Later(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

}  // namespace

void KeyRepeatJudge::RepeatInfo(std::int32_t rate, std::int32_t delay)
{
    std::lock_guard<std::mutex> hold(lock_);
    rate_ = rate;
    delay_ = delay;
}

void KeyRepeatJudge::Pressed(std::uint32_t code, std::uint32_t time)
{
    std::lock_guard<std::mutex> hold(lock_);
    const Press press{code, time};
    if (holds_.insert_or_assign(press, Hold{}).second) {
        order_.push_back(press);
        if (order_.size() > kPressesKept) {
            holds_.erase(order_.front());
            order_.pop_front();
        }
    }
}

void KeyRepeatJudge::Released(std::uint32_t code, std::uint32_t time)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The key's latest press before the release is the one it ends.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (it->first != code)
            continue;
        Hold& h = holds_[*it];
        if (!h.released) {
            h.released = true;
            h.releaseTime = time;
        }
        return;
    }
}

bool KeyRepeatJudge::Repeats(std::uint32_t code, std::uint32_t pressTime)
{
    std::lock_guard<std::mutex> hold(lock_);
    const Press press{code, pressTime};
    if (press != repeating_) {
        repeating_ = press;
        repeatsSoFar_ = 0;
    }
    ++repeatsSoFar_;
    const auto it = holds_.find(press);
    if (it == holds_.end() || !it->second.released)
        return true;
    if (rate_ <= 0)
        return false;
    // As Qt times them: the delay, then 1000 / rate ms per repeat.
    const std::uint32_t due = pressTime + static_cast<std::uint32_t>(delay_) +
                              (repeatsSoFar_ - 1) * static_cast<std::uint32_t>(1000 / rate_);
    return Later(it->second.releaseTime, due);
}

KeyRepeatJudge& WaylandKeyRepeats()
{
    static KeyRepeatJudge* judge = new KeyRepeatJudge;  // outlives every thread that feeds it
    return *judge;
}
