// The window-manager functions a fixed-size window offers and the GLX configurations on
// offer, on Qt's own X connection. Deliberately not: a connection of its own.
#include "platform/X11.h"

#include "platform/TerminalText.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>
#include <GL/glx.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/WindowSystem.h"

namespace {

// Qt's X connection, only where the windows are X windows.
QNativeInterface::QX11Application* X11()
{
    if (!WindowsAreX11Windows())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && x11->display() ? x11 : nullptr;
}

struct Property {
    xcb_get_property_reply_t* reply = nullptr;
    ~Property() { std::free(reply); }
    const std::uint32_t* values() const
    {
        return static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    int count() const { return reply ? xcb_get_property_value_length(reply) / 4 : 0; }
};

void Read(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type, Property& p)
{
    p.reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    if (p.reply && p.reply->format != 32) {
        std::free(p.reply);
        p.reply = nullptr;
    }
}

// Whether Qt has said that the connection broke; it then ends the process.
std::atomic<bool> lossReported{false};
QtMessageHandler qtHandler = nullptr;

// Xlib's own handler would add its lines to Qt's (the GLX layer talks to the
// server through Xlib, and finds the connection gone during Qt's exit or
// before Qt does).
int EndAtLostConnection(Display*)
{
    if (!lossReported.exchange(true))
        std::fprintf(stderr, "%s: the connection to the X server broke\n",
                     TerminalSafe(program_invocation_short_name).c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void NoteLossReport(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Once the connection has failed, whatever Qt still says (the warnings of
    // a keymap read from a server that is gone, which come before its own
    // notice of the loss) is the loss itself: one line, and the end.
    QNativeInterface::QX11Application* x11 = X11();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c && xcb_connection_has_error(c))
        EndAtLostConnection(nullptr);
    if (text.startsWith(QLatin1String("The X11 connection broke")))
        lossReported = true;
    if (qtHandler)
        qtHandler(type, context, text);
}

}  // namespace

void EndOnceWhenTheDisplayGoes()
{
    if (!X11())
        return;
    qtHandler = qInstallMessageHandler(NoteLossReport);
    XSetIOErrorHandler(EndAtLostConnection);
}

void FlushX11()
{
    if (QNativeInterface::QX11Application* x11 = X11())
        xcb_flush(x11->connection());
}

void OfferNoResizing(QWindow* window)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window->handle())
        return;
    xcb_connection_t* c = x11->connection();
    const auto w = static_cast<xcb_window_t>(window->winId());
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    Property hints;
    Read(c, w, atom->atom, atom->atom, hints);
    // flags, functions, decorations, input mode, status: Qt's own hints
    // with the functions narrowed; a window with none gets the functions alone.
    std::uint32_t v[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < hints.count() && i < 5; ++i)
        v[i] = hints.values()[i];
    constexpr std::uint32_t functionsGiven = 1u << 0;
    constexpr std::uint32_t move = 1u << 2, minimise = 1u << 3, close = 1u << 5;
    v[0] |= functionsGiven;
    v[1] = move | minimise | close;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom->atom, atom->atom, 32, 5, v);
    xcb_flush(c);
    std::free(atom);
}

std::optional<bool> GlxConfigExists(const GlxRequest& r)
{
    QNativeInterface::QX11Application* x11 = X11();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const int attributes[] = {GLX_X_RENDERABLE, True,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER, r.doubleBuffer ? True : False,
                              GLX_RED_SIZE, r.colourBitsPerChannel,
                              GLX_GREEN_SIZE, r.colourBitsPerChannel,
                              GLX_BLUE_SIZE, r.colourBitsPerChannel,
                              GLX_ALPHA_SIZE, r.alphaBits,
                              GLX_DEPTH_SIZE, r.depthBits,
                              GLX_STENCIL_SIZE, r.stencilBits,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs)
        XFree(configs);
    return count > 0;
}

bool XDisplayAnswers(const char* displayName)
{
    xcb_connection_t* c = xcb_connect(displayName, nullptr);
    const bool answers = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return answers;
}
