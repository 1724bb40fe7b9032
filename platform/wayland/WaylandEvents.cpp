// The one line for a lost Wayland connection, in the program's words.
// Deliberately not: reading or dispatching anything on Qt's connection; Qt reads it.
#include "platform/wayland/WaylandEvents.h"

#include <QString>
#include <QtGlobal>

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/process/StandardStreams.h"
#include "platform/toolkit/QtInternals.h"
#include "platform/toolkit/WindowSystem.h"

namespace {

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

}  // namespace

void WatchForALostWaylandConnection()
{
    wl_display* display = WindowsAreWaylandWindows() ? QtWaylandDisplay() : nullptr;
    if (!display || connection)
        return;
    connection = display;
    qtHandler = qInstallMessageHandler(NoteLossReport);
}
