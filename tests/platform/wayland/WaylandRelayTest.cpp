// The relay between Qt's Wayland connection and the compositor, against a
// stand-in compositor of the test's own: a listening socket in a private
// folder, named by WAYLAND_DISPLAY as a compositor's is.
#include "platform/wayland/WaylandRelay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class WaylandRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/relay-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        const std::string path = folder_ + "/compositor";
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listening_, 1), 0);
        setenv("WAYLAND_DISPLAY", path.c_str(), 1);
        unsetenv("WAYLAND_SOCKET");

        OfferWaylandRelay();
        const char* offered = std::getenv("WAYLAND_SOCKET");
        ASSERT_NE(offered, nullptr) << "no relay was offered";
        qt_ = std::atoi(offered);
        unsetenv("WAYLAND_SOCKET");  // taken, as libwayland takes it
        compositor_ = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(compositor_, 0);
    }
    void TearDown() override
    {
        for (int d : {qt_, compositor_, listening_})
            if (d >= 0)
                close(d);
        unlink((folder_ + "/compositor").c_str());
        rmdir(folder_.c_str());
        unsetenv("WAYLAND_DISPLAY");
    }

    std::string folder_;
    int listening_ = -1;
    int qt_ = -1;
    int compositor_ = -1;
};

// Sends BYTES on D with the descriptor SHARED (if not -1) beside them.
void Send(int d, const std::string& bytes, int shared = -1)
{
    iovec io{const_cast<char*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    if (shared >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &shared, sizeof shared);
    }
    ASSERT_EQ(sendmsg(d, &message, MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Sends BYTES on D with all of SHARED beside them, in one message.
void SendAll(int d, const std::string& bytes, const std::vector<int>& shared)
{
    iovec io{const_cast<char*>(bytes.data()), bytes.size()};
    std::vector<char> control(CMSG_SPACE(sizeof(int) * shared.size()));
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * shared.size());
    std::memcpy(CMSG_DATA(c), shared.data(), sizeof(int) * shared.size());
    ASSERT_EQ(sendmsg(d, &message, MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads COUNT bytes from D (blocking), with every descriptor that came along.
std::string Receive(int d, std::size_t count, std::vector<int>* descriptors = nullptr)
{
    std::string got;
    while (got.size() < count) {
        std::vector<char> buffer(count - got.size());
        iovec io{buffer.data(), buffer.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 28)];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(d, &message, MSG_CMSG_CLOEXEC);
        if (n <= 0)
            break;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            for (std::size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
                int shared;
                std::memcpy(&shared, CMSG_DATA(c) + i * sizeof(int), sizeof shared);
                if (descriptors)
                    descriptors->push_back(shared);
                else
                    close(shared);
            }
        got.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return got;
}

// A file holding TEXT, as a keymap or a picture's buffer is shared.
int SharedFile(const std::string& text)
{
    const int d = memfd_create("relay-test", MFD_CLOEXEC);
    EXPECT_EQ(write(d, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    return d;
}

std::string Contents(int d)
{
    char buffer[64] = {};
    const ssize_t n = pread(d, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

TEST_F(WaylandRelayTest, TakesEverythingTheCompositorSendsWhileQtReadsNothing)
{
    // Far more than a socket holds: without the relay the compositor's
    // sending would block (and a compositor drops such a client).
    const std::size_t total = std::size_t{16} << 20;
    ASSERT_EQ(fcntl(compositor_, F_SETFL, O_NONBLOCK), 0);
    std::string sent;
    sent.reserve(total);
    for (std::size_t i = 0; sent.size() < total; ++i)
        sent += "event " + std::to_string(i) + ";";
    std::size_t off = 0;
    while (off < sent.size()) {
        const ssize_t n = send(compositor_, sent.data() + off, sent.size() - off, MSG_NOSIGNAL);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        // The relay empties the socket as it comes; the compositor only ever
        // waits for it to be scheduled, never for Qt.
        pollfd p{compositor_, POLLOUT, 0};
        ASSERT_EQ(poll(&p, 1, 10000), 1) << "the compositor's socket stayed full";
    }
    // Only now does Qt read: every byte, in order.
    EXPECT_EQ(Receive(qt_, sent.size()), sent);
}

TEST_F(WaylandRelayTest, DescriptorsGoOnBothWaysWithTheirMessages)
{
    const int keymap = SharedFile("keymap");
    Send(compositor_, "keymap event", keymap);
    close(keymap);
    std::vector<int> toQt;
    EXPECT_EQ(Receive(qt_, 12, &toQt), "keymap event");
    ASSERT_EQ(toQt.size(), 1u);
    EXPECT_EQ(Contents(toQt[0]), "keymap");

    // A burst of requests, each with a buffer's descriptor: every one
    // arrives, with the right file, no later than its bytes.
    std::string requests;
    for (int i = 0; i < 40; ++i) {
        const std::string request = "pool " + std::to_string(i) + ";";
        const int pool = SharedFile("buffer " + std::to_string(i));
        Send(qt_, request, pool);
        close(pool);
        requests += request;
    }
    std::vector<int> toCompositor;
    EXPECT_EQ(Receive(compositor_, requests.size(), &toCompositor), requests);
    ASSERT_EQ(toCompositor.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Contents(toCompositor[static_cast<std::size_t>(i)]), "buffer " + std::to_string(i));
    for (int d : toQt)
        close(d);
    for (int d : toCompositor)
        close(d);
}

TEST_F(WaylandRelayTest, SeveralDescriptorsOfOneReceiveGoOnInTheirOrder)
{
    // One message with several descriptors (as a request with several file
    // arguments comes), and one with more than libwayland takes with one
    // message, which the relay hands on in groups: each way, every file
    // arrives, in the order it was sent.
    for (const std::size_t count : {std::size_t{3}, std::size_t{60}}) {
        for (const bool toQt : {true, false}) {
            const int from = toQt ? compositor_ : qt_;
            const int to = toQt ? qt_ : compositor_;
            std::vector<int> shared;
            for (std::size_t i = 0; i < count; ++i)
                shared.push_back(SharedFile("file " + std::to_string(i)));
            const std::string bytes(64, 'm');
            SendAll(from, bytes, shared);
            for (int d : shared)
                close(d);
            std::vector<int> got;
            // Every group of descriptors comes with bytes of its own.
            EXPECT_EQ(Receive(to, bytes.size(), &got), bytes);
            const std::string way = toQt ? "to Qt" : "to the compositor";
            ASSERT_EQ(got.size(), count) << count << " descriptors " << way;
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(Contents(got[i]), "file " + std::to_string(i)) << count << " descriptors " << way;
            for (int d : got)
                close(d);
        }
    }
}

TEST_F(WaylandRelayTest, TheCompositorsCloseReachesQtAfterItsLastEvent)
{
    Send(compositor_, "error event");
    close(compositor_);
    compositor_ = -1;
    EXPECT_EQ(Receive(qt_, 11), "error event");
    char more;
    EXPECT_EQ(recv(qt_, &more, 1, 0), 0) << "the end of the connection";
}

TEST_F(WaylandRelayTest, QtsCloseEndsTheCompositorsConnection)
{
    Send(qt_, "last request");
    close(qt_);
    qt_ = -1;
    EXPECT_EQ(Receive(compositor_, 12), "last request");
    char more;
    EXPECT_EQ(recv(compositor_, &more, 1, 0), 0);
}

TEST_F(WaylandRelayTest, AnOfferQtDidNotTakeCloses)
{
    // As where Qt's platform turned out to be X11's.
    setenv("WAYLAND_SOCKET", std::to_string(qt_).c_str(), 1);
    CloseUnusedWaylandRelay();
    qt_ = -1;
    EXPECT_EQ(std::getenv("WAYLAND_SOCKET"), nullptr);
    char more;
    EXPECT_EQ(recv(compositor_, &more, 1, 0), 0);
}

TEST(WaylandRelay, NothingIsOfferedWhereNoCompositorAnswers)
{
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-socket", 1);
    unsetenv("WAYLAND_SOCKET");
    OfferWaylandRelay();
    EXPECT_EQ(std::getenv("WAYLAND_SOCKET"), nullptr);
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
