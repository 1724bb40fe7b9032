#include "platform/X11.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>
#include <GL/glx.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

QNativeInterface::QX11Application* X11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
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

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWindow* window)
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!x11 || !window->handle())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto w = static_cast<xcb_window_t>(window->winId());

    const char* names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
                           "_NET_FRAME_EXTENTS"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[4];
    for (int i = 0; i < 4; ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
    }
    const xcb_atom_t check = atoms[0], supported = atoms[1], request = atoms[2], extents = atoms[3];

    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return std::nullopt;
    const xcb_window_t root = g->root;
    std::free(g);

    // A running window manager names its check window on the root and on itself.
    Property onRoot, onItself, list;
    Read(c, root, check, XCB_ATOM_WINDOW, onRoot);
    if (onRoot.count() != 1)
        return std::nullopt;
    Read(c, onRoot.values()[0], check, XCB_ATOM_WINDOW, onItself);
    if (onItself.count() != 1 || onItself.values()[0] != onRoot.values()[0])
        return std::nullopt;
    Read(c, root, supported, XCB_ATOM_ATOM, list);
    bool answers = false;
    for (int i = 0; i < list.count(); ++i)
        answers = answers || list.values()[i] == request;
    if (!answers)
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The manager answers by setting the property; Qt's event thread takes the
    // notification, so ask for the property until it is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    do {
        Property e;
        Read(c, w, extents, XCB_ATOM_CARDINAL, e);
        if (e.count() == 4) {
            const std::uint32_t* v = e.values();
            return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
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
