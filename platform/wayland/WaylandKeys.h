// Internal: the key presses, releases and repeat settings that the compositor sends Qt's
// keyboards, picked out of the connection's bytes as the relay passes them on, for the key repeat
// judge. Deliberately not: changing or holding up any byte, objects of its own on the connection,
// or any other interface's messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

class KeyRepeatJudge;

// Follows both directions of one connection from its start, in order: Qt's
// requests name the registry, the seats bound through it and the keyboards
// got from them; the compositor's events to those keyboards go to JUDGE as
// they arrive, before Qt has read them. A stream that does not frame as
// Wayland messages ends the watching, never the connection.
class WaylandKeyWatch {
public:
    explicit WaylandKeyWatch(KeyRepeatJudge& judge) : judge_(judge) {}
    void Requests(const char* bytes, std::size_t count);
    void Events(const char* bytes, std::size_t count);

private:
    struct Stream {
        std::string pending;
        std::size_t start = 0;
    };
    void Follow(Stream& stream, const char* bytes, std::size_t count, bool events);
    void Request(std::uint32_t object, std::uint32_t opcode, const char* args, std::size_t size);
    void Event(std::uint32_t object, std::uint32_t opcode, const char* args, std::size_t size);

    KeyRepeatJudge& judge_;
    Stream requests_;
    Stream events_;
    bool lost_ = false;
    std::set<std::uint32_t> registries_;
    std::set<std::uint32_t> seats_;
    std::set<std::uint32_t> keyboards_;
};
