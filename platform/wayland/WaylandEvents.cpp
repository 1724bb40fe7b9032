// Reading the Wayland compositor's connection beside Qt, and the one line for a lost connection.
// Deliberately not: dispatching Qt's events, objects of its own on the connection, or a
// connection of its own; every event read here still goes to Qt's queue.
#include "platform/wayland/WaylandEvents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include <wayland-client.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "platform/process/StandardStreams.h"
#include "platform/toolkit/QtInternals.h"
#include "platform/toolkit/WindowSystem.h"

namespace {

wl_display* QtsConnection()
{
    return ConnectionIsReadBeside() ? QtWaylandDisplay() : nullptr;
}

// ---- The lost connection ----

// Held from the first notice of the loss to the end: another thread that
// notices it meanwhile waits for the one line instead of ending silently.
std::mutex lossLock;
QtMessageHandler qtHandler = nullptr;

// Whether the compositor a fresh connection reached answers it. One that is
// being killed closes its sockets one by one, and its listening socket may
// still take a connection after the program's own has closed; only an answer
// tells that it runs. One that takes the connection but gives no answer
// within a second is taken to run (it holds its socket open).
bool CompositorAnswers(wl_display* probe)
{
    wl_callback* done = wl_display_sync(probe);
    bool answers = done && wl_display_flush(probe) >= 0;
    if (answers) {
        pollfd ready{wl_display_get_fd(probe), POLLIN, 0};
        int count;
        do
            count = poll(&ready, 1, 1000);
        while (count < 0 && errno == EINTR);
        answers = count == 0 || (count > 0 && (ready.revents & POLLIN) && wl_display_dispatch(probe) >= 0);
    }
    if (done)
        wl_callback_destroy(done);
    return answers;
}

// Why the connection is gone, in one line: the compositor's refusal of a
// request, the compositor dropping the program while it goes on serving
// others, or the compositor itself gone.
[[noreturn]] void EndAtLostConnection(wl_display* display)
{
    lossLock.lock();
    {
        std::string why;
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const int error = display ? wl_display_get_error(display) : 0;
        const std::uint32_t code = error == EPROTO ? wl_display_get_protocol_error(display, &interface, &id) : 0;
        if (error == EPROTO) {
            why = "the Wayland compositor refused a request of the window's (" +
                  std::string(interface ? interface->name : "unknown interface") + " error " + std::to_string(code) +
                  ") and closed the connection";
        } else if (wl_display* probe = wl_display_connect(nullptr); probe && CompositorAnswers(probe)) {
            wl_display_disconnect(probe);
            why = "the Wayland compositor closed its connection to the program; the compositor still runs";
        } else {
            if (probe)
                wl_display_disconnect(probe);
            why = "the connection to the Wayland compositor broke; the compositor is gone";
        }
        WriteErrorLine(ProgramName() + ": " + why);
        std::fflush(stderr);
    }
    std::_Exit(1);
}

wl_display* connection = nullptr;

void NoteLossReport(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt's own words guess that the compositor died; the connection's state
    // tells what happened.
    if (text.startsWith(QLatin1String("The Wayland connection broke")) ||
        (connection && wl_display_get_error(connection) != 0))
        EndAtLostConnection(connection);
    if (qtHandler)
        qtHandler(type, context, text);
}

// ---- The reader ----

wl_event_queue* ownQueue = nullptr;
int stopSignal = -1;
std::thread* reader = nullptr;

// Takes part in libwayland's shared reading of the connection: whichever
// thread reads, the events go to the queues of their objects, all of them
// Qt's (whose own reader has a dispatch pending whenever it is not itself
// waiting to read); the reader's own queue only lets it take part.
void ReadAsTheyCome(wl_display* display)
{
    const int fd = wl_display_get_fd(display);
    for (;;) {
        while (wl_display_prepare_read_queue(display, ownQueue) != 0)
            if (wl_display_dispatch_queue_pending(display, ownQueue) < 0)
                EndAtLostConnection(display);
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopSignal, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(display);
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN) {
            wl_display_cancel_read(display);
            return;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0)
                EndAtLostConnection(display);
        } else {
            wl_display_cancel_read(display);
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                EndAtLostConnection(display);
        }
        if (wl_display_dispatch_queue_pending(display, ownQueue) < 0)
            EndAtLostConnection(display);
    }
}

void StopReading()
{
    if (!reader)
        return;
    const std::uint64_t one = 1;
    if (write(stopSignal, &one, sizeof one) == sizeof one)
        reader->join();
    else
        reader->detach();
    delete reader;
    reader = nullptr;
}

}  // namespace

void ReadWaylandEventsAsTheyCome()
{
    wl_display* display = QtsConnection();
    if (!display || reader)
        return;
    connection = display;
    qtHandler = qInstallMessageHandler(NoteLossReport);
    stopSignal = eventfd(0, EFD_CLOEXEC);
    ownQueue = wl_display_create_queue(display);
    if (stopSignal < 0 || !ownQueue)
        return;
    // Under a tight limit on threads the relay alone keeps the compositor's
    // socket drained; Qt's queue then fills as Qt reads.
    try {
        reader = new std::thread(ReadAsTheyCome, display);
    } catch (const std::system_error&) {
        return;
    }
    // Qt's connection outlives the loop; the reader stops with the loop.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { StopReading(); });
}
