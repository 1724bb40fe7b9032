// The relay between Qt's Wayland connection and the compositor: a thread of its own, a socket
// pair, and memory for what Qt has not taken yet; the key watcher sees the bytes as they pass.
// Deliberately not: any part in Qt's reading; libwayland on Qt's side sees the compositor's bytes
// as they were sent.
#include "platform/wayland/WaylandRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/wayland/KeyRepeat.h"
#include "platform/process/StandardStreams.h"
#include "platform/wayland/WaylandKeys.h"

namespace {

// libwayland reads at most this many descriptors with one message; more in
// one send would be cut off on Qt's side.
constexpr std::size_t kDescriptorsPerSend = 28;
// The most the kernel hands over with one receive (SCM_MAX_FD).
constexpr std::size_t kDescriptorsPerReceive = 253;
// A client this far behind is not coming back; the compositor would have
// dropped it at a few hundred kilobytes.
constexpr std::size_t kMostHeld = std::size_t{256} << 20;
// One pass reads at most this much from a side before serving the other.
constexpr std::size_t kMostPerPass = std::size_t{1} << 20;
// What is held goes in chunks of about this size.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Bytes held, and the descriptors that came with them. Descriptors go on
// with the chunk's first bytes: on a stream socket they came with its last,
// and libwayland takes a descriptor early, never late.
struct Chunk {
    std::vector<char> bytes;
    std::size_t bytesSent = 0;
    std::vector<int> descriptors;
    std::size_t descriptorsSent = 0;
};

// One way through the relay.
struct Way {
    int from;
    int to;
    bool fromCompositor;
    std::deque<Chunk> held;
    std::size_t heldBytes = 0;
    bool ended = false;  // `from` has closed, or failed
};

// Takes what `from` has now. False at its end or a failure.
// BUFFER is the relay's one receive buffer: what is held is copied out of it
// at its size, so that a backlog of small receives does not hold a buffer each.
bool Take(Way& way, WaylandKeyWatch& keys, std::vector<char>& buffer)
{
    std::size_t taken = 0;
    while (taken < kMostPerPass) {
        iovec io{buffer.data(), buffer.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kDescriptorsPerReceive)];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(way.from, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        std::vector<int> descriptors;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int d;
                std::memcpy(&d, CMSG_DATA(c) + i * sizeof(int), sizeof d);
                descriptors.push_back(d);
            }
        }
        // A descriptor lost on the way would leave a message without it.
        if (n == 0 || (message.msg_flags & MSG_CTRUNC)) {
            for (int d : descriptors)
                close(d);
            return false;
        }
        // What comes joins the last chunk held while that is not large; a
        // receive with descriptors starts a chunk of its own, so that they go
        // on with its own first bytes.
        if (way.held.empty() || way.held.back().bytes.size() >= kChunkBytes || !descriptors.empty())
            way.held.emplace_back();
        Chunk& chunk = way.held.back();
        chunk.bytes.insert(chunk.bytes.end(), buffer.data(), buffer.data() + n);
        chunk.descriptors.insert(chunk.descriptors.end(), descriptors.begin(), descriptors.end());
        taken += static_cast<std::size_t>(n);
        way.heldBytes += static_cast<std::size_t>(n);
        // The keys are seen as they arrive, before Qt reads them.
        if (way.fromCompositor)
            keys.Events(buffer.data(), static_cast<std::size_t>(n));
        else
            keys.Requests(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

// Gives `to` as much of what is held as it takes now. False where `to` fails.
bool Give(Way& way)
{
    while (!way.held.empty()) {
        Chunk& chunk = way.held.front();
        const std::size_t descriptorsLeft = chunk.descriptors.size() - chunk.descriptorsSent;
        const std::size_t descriptors = std::min(descriptorsLeft, kDescriptorsPerSend);
        std::size_t length = chunk.bytes.size() - chunk.bytesSent;
        // Where more descriptors follow, this send carries a byte only, so
        // that each later group still has bytes of its own to come with.
        if (descriptorsLeft > kDescriptorsPerSend && length > descriptorsLeft / kDescriptorsPerSend)
            length = 1;
        iovec io{chunk.bytes.data() + chunk.bytesSent, length};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kDescriptorsPerSend)];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        if (descriptors) {
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors);
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * descriptors);
            std::memcpy(CMSG_DATA(c), chunk.descriptors.data() + chunk.descriptorsSent, sizeof(int) * descriptors);
        }
        const ssize_t n = sendmsg(way.to, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        // The receiver has its own copies now.
        for (std::size_t i = 0; i < descriptors; ++i)
            close(chunk.descriptors[chunk.descriptorsSent + i]);
        chunk.descriptorsSent += descriptors;
        chunk.bytesSent += static_cast<std::size_t>(n);
        way.heldBytes -= static_cast<std::size_t>(n);
        if (chunk.bytesSent == chunk.bytes.size() && chunk.descriptorsSent == chunk.descriptors.size())
            way.held.pop_front();
    }
    return true;
}

void Drop(Way& way)
{
    for (Chunk& chunk : way.held)
        for (std::size_t i = chunk.descriptorsSent; i < chunk.descriptors.size(); ++i)
            close(chunk.descriptors[i]);
    way.held.clear();
    way.heldBytes = 0;
}

// Runs until both ends are done. The compositor's end is read whenever it
// has something; Qt's whenever Qt sends.
void Relay(int compositor, int qt)
{
    Way down{compositor, qt, true, {}, 0, false};
    Way up{qt, compositor, false, {}, 0, false};
    WaylandKeyWatch keys(WaylandKeyRepeats());
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        // Each end is watched while it may still send, or while something
        // waits to go to it.
        pollfd ends[2] = {
            {compositor, static_cast<short>((down.ended ? 0 : POLLIN) | (up.held.empty() ? 0 : POLLOUT)), 0},
            {qt, static_cast<short>((up.ended ? 0 : POLLIN) | (down.held.empty() ? 0 : POLLOUT)), 0},
        };
        for (pollfd& end : ends)
            if (!end.events)
                end.fd = -1;
        if (ends[0].fd < 0 && ends[1].fd < 0)
            break;
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (!down.ended && ends[0].revents)
            down.ended = !Take(down, keys, buffer);
        if (!up.ended && ends[1].revents)
            up.ended = !Take(up, keys, buffer);
        if (!Give(up)) {
            // The compositor takes nothing more; what it sent before still
            // goes on to Qt, up to its end.
            Drop(up);
        }
        if (!Give(down)) {
            // Qt has let go of its end: the program is ending.
            Drop(down);
            break;
        }
        if (down.heldBytes > kMostHeld) {
            WriteErrorLine(ProgramName() + ": the window fell more than " + std::to_string(kMostHeld >> 20) +
                           " MiB behind the Wayland compositor's events; the connection is closed");
            std::_Exit(1);
        }
        // Qt has let go of its end: the connection ends. The compositor's end
        // is over and Qt has all it sent: Qt's end closes, and libwayland
        // there reads the end after the last event.
        if ((up.ended && up.held.empty()) || (down.ended && down.held.empty()))
            break;
    }
    Drop(down);
    Drop(up);
    close(qt);
    close(compositor);
}

bool MakeNonBlocking(int d)
{
    const int flags = fcntl(d, F_GETFL);
    return flags >= 0 && fcntl(d, F_SETFL, flags | O_NONBLOCK) == 0;
}

// False where no thread can be started for the relay.
bool StartRelay(int compositor, int qt)
{
    try {
        std::thread(Relay, compositor, qt).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The compositor's socket, found as libwayland finds it: a connection the
// parent handed down (WAYLAND_SOCKET; then GIVEN is set, and the connection
// stays Qt's should the relay not start), else WAYLAND_DISPLAY's socket (a
// path, or a name in XDG_RUNTIME_DIR; wayland-0 unless set). -1 where none
// answers.
int ConnectToTheCompositor(bool& given)
{
    given = false;
    if (const char* handed = std::getenv("WAYLAND_SOCKET")) {
        char* end = nullptr;
        errno = 0;
        const long d = std::strtol(handed, &end, 10);
        if (errno || end == handed || *end || d < 0 || d > INT32_MAX || fcntl(static_cast<int>(d), F_GETFD) < 0)
            return -1;
        given = true;
        return static_cast<int>(d);
    }
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        name = "wayland-0";
    std::string path = name;
    if (name[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return -1;
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int d = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d < 0)
        return -1;
    if (connect(d, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(d);
        return -1;
    }
    return d;
}

// Qt's end of the relay while libwayland has not taken it, and its number as
// WAYLAND_SOCKET holds it.
int offeredEnd = -1;
std::string offeredNumber;

}  // namespace

bool OfferWaylandRelay()
{
    bool given = false;
    const int compositor = ConnectToTheCompositor(given);
    if (compositor < 0)
        return false;  // Qt's own connection attempt finds out why
    int pair[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 || !MakeNonBlocking(pair[0]) ||
        !MakeNonBlocking(compositor) || !StartRelay(compositor, pair[0])) {
        // Qt connects as it would have: a connection of the relay's own
        // closes, a handed-down one stays Qt's.
        for (int d : pair)
            if (d >= 0)
                close(d);
        if (!given)
            close(compositor);
        return false;
    }
    offeredEnd = pair[1];
    offeredNumber = std::to_string(offeredEnd);
    setenv("WAYLAND_SOCKET", offeredNumber.c_str(), 1);
    return true;
}

void CloseUnusedWaylandRelay()
{
    if (offeredEnd < 0)
        return;
    // libwayland takes the variable away with the descriptor.
    const char* still = std::getenv("WAYLAND_SOCKET");
    if (still && offeredNumber == still) {
        unsetenv("WAYLAND_SOCKET");
        close(offeredEnd);  // the relay sees the end and lets the compositor go
    }
    offeredEnd = -1;
}
