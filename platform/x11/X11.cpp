// The window-manager functions a fixed-size window offers and the GLX configurations on
// offer, on Qt's own X connection. Deliberately not: a connection of its own.
#include "platform/x11/X11.h"

#include "platform/pictures/JpegImage.h"
#include "platform/process/StandardStreams.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>
#include <GL/glx.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/toolkit/WindowSystem.h"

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
        WriteErrorLine(ProgramName() + ": the connection to the X server broke");
    std::_Exit(1);
}

// The X connection's socket: the server's end closed while the user-interface
// thread is busy (a long picture decode) shows there long before Qt or Xlib
// read from it again.
int connectionSocket = -1;

void EndIfTheServerHasGone()
{
    pollfd p{connectionSocket, POLLRDHUP, 0};
    if (connectionSocket >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
        EndAtLostConnection(nullptr);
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
    connectionSocket = xcb_get_file_descriptor(X11()->connection());
    WatchWhileDecoding(EndIfTheServerHasGone);
}

bool WidgetsCannotBePainted()
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11)
        return false;
    Display* d = x11->display();
    Visual* visual = DefaultVisual(d, DefaultScreen(d));
    return DefaultDepth(d, DefaultScreen(d)) <= 8 && visual->c_class != GrayScale && visual->c_class != StaticGray;
}

void PutGreyPicture(QWindow* window, const QImage& picture)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window || picture.isNull())
        return;
    Display* d = x11->display();
    const int screen = DefaultScreen(d);
    // Shared cells of the default colour map, taken once for the run: sixteen
    // greys are enough for text and the box's shading, and leave the map's
    // other cells to other programs.
    static std::vector<unsigned long> greys = [&] {
        std::vector<unsigned long> levels;
        for (int i = 0; i < 16; ++i) {
            XColor c{};
            c.red = c.green = c.blue = static_cast<unsigned short>(i * 0xffff / 15);
            c.flags = DoRed | DoGreen | DoBlue;
            if (!XAllocColor(d, DefaultColormap(d, screen), &c)) {
                levels.clear();
                break;
            }
            levels.push_back(c.pixel);
        }
        if (levels.empty())  // a full map: black and white
            for (int i = 0; i < 16; ++i)
                levels.push_back(i < 8 ? BlackPixel(d, screen) : WhitePixel(d, screen));
        return levels;
    }();
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width(), height = grey.height();
    auto* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height));
    if (!pixels)
        return;
    for (int y = 0; y < height; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<char>(greys[row[x] * 15 / 255 + (row[x] * 15 % 255 >= 128)]);
    }
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), 8, ZPixmap, 0, pixels, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 8, width);
    if (!image) {
        std::free(pixels);
        return;
    }
    const Window target = static_cast<Window>(window->winId());
    GC gc = XCreateGC(d, target, 0, nullptr);
    XPutImage(d, target, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    XDestroyImage(image);  // and the pixels with it
    XFlush(d);
}

bool XServerIsXwayland()
{
    static const bool xwayland = [] {
        QNativeInterface::QX11Application* x11 = X11();
        if (!x11)
            return false;
        xcb_connection_t* c = x11->connection();
        const char name[] = "XWAYLAND";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        // Before Xwayland 23.1 only its outputs' names tell it.
        const auto screens = QGuiApplication::screens();
        return present || std::any_of(screens.begin(), screens.end(), [](const QScreen* s) {
                   return s->name().startsWith(QLatin1String("XWAYLAND"));
               });
    }();
    return xwayland;
}

void FocusX11Window(QWindow* window)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window || !window->handle())
        return;
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(x11->connection());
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

std::optional<QPoint> ClientOriginOnScreen(QWindow* window)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window->handle())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window->winId()), screen->root, 0, 0), nullptr);
    if (!at)
        return std::nullopt;
    const QPoint origin(at->dst_x, at->dst_y);
    std::free(at);
    // Qt's coordinates are its own device-independent pixels.
    return origin / window->devicePixelRatio();
}

namespace {

// The windows between a watched window and the root (its frame, and the
// frame's own parents): their moves are the window's moves.
class FrameWatcher : public QAbstractNativeEventFilter {
public:
    struct Watched {
        const QWindow* owner;
        xcb_window_t window;
        std::function<void()> moved;
        std::vector<xcb_window_t> ancestors;
    };
    std::vector<Watched> watched;

    void selectAncestors(xcb_connection_t* c, Watched& w)
    {
        w.ancestors.clear();
        xcb_window_t at = w.window;
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
            if (!tree)
                break;
            const xcb_window_t parent = tree->parent, root = tree->root;
            std::free(tree);
            if (parent == XCB_NONE || parent == root)
                break;
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, parent, XCB_CW_EVENT_MASK, &mask);
            w.ancestors.push_back(parent);
            at = parent;
        }
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        QNativeInterface::QX11Application* x11 = X11();
        if (!x11 || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        for (Watched& w : watched) {
            bool moved = false;
            if (kind == XCB_REPARENT_NOTIFY &&
                reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == w.window) {
                selectAncestors(x11->connection(), w);
                moved = true;
            } else if (kind == XCB_CONFIGURE_NOTIFY) {
                const xcb_window_t at = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
                moved = std::find(w.ancestors.begin(), w.ancestors.end(), at) != w.ancestors.end();
            }
            if (moved)
                w.moved();
        }
        return false;  // Qt still takes every event
    }
};

FrameWatcher* frameWatcher = nullptr;

}  // namespace

void WatchFrameMoves(QWindow* window, std::function<void()> moved)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window->handle())
        return;
    if (!frameWatcher) {
        frameWatcher = new FrameWatcher;
        qGuiApp->installNativeEventFilter(frameWatcher);
    }
    // A window made again (its pixel format set) replaces its old native one.
    StopWatchingFrameMoves(window);
    frameWatcher->watched.push_back({window, static_cast<xcb_window_t>(window->winId()), std::move(moved), {}});
    frameWatcher->selectAncestors(x11->connection(), frameWatcher->watched.back());
}

void StopWatchingFrameMoves(const QWindow* window)
{
    if (!frameWatcher)
        return;
    auto& w = frameWatcher->watched;
    w.erase(std::remove_if(w.begin(), w.end(), [window](const auto& x) { return x.owner == window; }), w.end());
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
