// Framing the connection's bytes as Wayland messages and reading the few that concern Qt's
// keyboards. Deliberately not: any other message's arguments, or file descriptors (none of these
// messages carries one).
#include "platform/wayland/WaylandKeys.h"

#include <cstring>

#include "platform/wayland/KeyRepeat.h"

namespace {

// The messages read, by interface and opcode (wayland.xml).
constexpr std::uint32_t kDisplay = 1;  // wl_display's object is always 1
constexpr std::uint32_t kDisplayGetRegistry = 1;
constexpr std::uint32_t kDisplayDeleteId = 1;  // an event
constexpr std::uint32_t kRegistryBind = 0;
constexpr std::uint32_t kSeatGetKeyboard = 1;
constexpr std::uint32_t kKeyboardRelease = 0;
constexpr std::uint32_t kKeyboardKey = 3;  // an event
constexpr std::uint32_t kKeyboardRepeatInfo = 5;  // an event
constexpr std::uint32_t kKeyReleased = 0;
constexpr std::uint32_t kKeyPressed = 1;  // (2, a compositor's own repeat, is not asked for by Qt)

std::uint32_t Word(const char* at)
{
    std::uint32_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}

}  // namespace

void WaylandKeyWatch::Requests(const char* bytes, std::size_t count)
{
    Follow(requests_, bytes, count, false);
}

void WaylandKeyWatch::Events(const char* bytes, std::size_t count)
{
    Follow(events_, bytes, count, true);
}

void WaylandKeyWatch::Follow(Stream& stream, const char* bytes, std::size_t count, bool events)
{
    if (lost_)
        return;
    stream.pending.append(bytes, count);
    for (;;) {
        const std::size_t left = stream.pending.size() - stream.start;
        if (left < 8)
            break;
        const char* message = stream.pending.data() + stream.start;
        const std::uint32_t object = Word(message);
        const std::uint32_t sizeAndOpcode = Word(message + 4);
        const std::size_t size = sizeAndOpcode >> 16;
        if (size < 8 || size % 4 != 0) {
            lost_ = true;  // not Wayland's framing: watch no more
            stream.pending.clear();
            return;
        }
        if (left < size)
            break;
        const std::uint32_t opcode = sizeAndOpcode & 0xffff;
        if (events)
            Event(object, opcode, message + 8, size - 8);
        else
            Request(object, opcode, message + 8, size - 8);
        stream.start += size;
    }
    // What is read goes; what is left is part of a message yet to come.
    if (stream.start > 0 && (stream.start == stream.pending.size() || stream.start >= 64 * 1024)) {
        stream.pending.erase(0, stream.start);
        stream.start = 0;
    }
}

void WaylandKeyWatch::Request(std::uint32_t object, std::uint32_t opcode, const char* args, std::size_t size)
{
    if (object == kDisplay && opcode == kDisplayGetRegistry && size >= 4) {
        registries_.insert(Word(args));
    } else if (registries_.count(object) && opcode == kRegistryBind && size >= 8) {
        // bind(name, interface, version, id): the interface a string, its
        // length first (with its closing zero), padded to whole words.
        const std::uint32_t length = Word(args + 4);
        const std::size_t padded = (static_cast<std::size_t>(length) + 3) / 4 * 4;
        if (length == 0 || 8 + padded + 8 > size)
            return;
        const std::string interface(args + 8, length - 1);
        if (interface == "wl_seat")
            seats_.insert(Word(args + 8 + padded + 4));
    } else if (seats_.count(object) && opcode == kSeatGetKeyboard && size >= 4) {
        keyboards_.insert(Word(args));
    } else if (keyboards_.count(object) && opcode == kKeyboardRelease) {
        keyboards_.erase(object);
    }
}

void WaylandKeyWatch::Event(std::uint32_t object, std::uint32_t opcode, const char* args, std::size_t size)
{
    if (object == kDisplay && opcode == kDisplayDeleteId && size >= 4) {
        const std::uint32_t id = Word(args);
        registries_.erase(id);
        seats_.erase(id);
        keyboards_.erase(id);
    } else if (keyboards_.count(object)) {
        if (opcode == kKeyboardKey && size >= 16) {
            // key(serial, time, key, state); Qt names a key by its XKB code,
            // the evdev code plus 8.
            const std::uint32_t time = Word(args + 4);
            const std::uint32_t key = Word(args + 8) + 8;
            const std::uint32_t state = Word(args + 12);
            if (state == kKeyPressed)
                judge_.Pressed(key, time);
            else if (state == kKeyReleased)
                judge_.Released(key, time);
        } else if (opcode == kKeyboardRepeatInfo && size >= 8) {
            judge_.RepeatInfo(static_cast<std::int32_t>(Word(args)), static_cast<std::int32_t>(Word(args + 4)));
        }
    }
}
