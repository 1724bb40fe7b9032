// The seat's pointer followed by a pointer object of the platform layer's own on Wayland.
// Deliberately not: any event but the pointer's entering, leaving, motion and buttons; a pointer
// of a seat other than Qt's own.
#include "platform/wayland/WaylandPointer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPointingDevice>
#include <QWindow>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/toolkit/QtInternals.h"
#include "platform/toolkit/WindowSystem.h"

namespace {

wl_pointer* pointer = nullptr;
QPointingDevice* device = nullptr;

// The window the pointer is over, and whether it was over the client area
// when the buttons now held were pressed: the compositor then goes on
// reporting motion outside the window, which counts as inside it.
QPointer<QWindow> over;
double overX = 0, overY = 0;  // where on its surface
Qt::MouseButtons held;
bool heldFromInside = false;

double Fixed(const wl_argument& a)
{
    return wl_fixed_to_double(a.f);
}

// The windows that take the moves: a message box's are Qt's alone.
std::vector<QPointer<QWindow>>& Receivers()
{
    static std::vector<QPointer<QWindow>> receivers;
    return receivers;
}

QWindow* WindowOf(wl_surface* surface)
{
    for (const QPointer<QWindow>& window : Receivers())
        if (window && window->handle() && QtWaylandSurface(window) == surface)
            return window;
    return nullptr;
}

// A position on the surface as Qt's pointer hands it on: the client area's
// origin lies behind Qt's frame, and Qt's platform counts in surface units.
QPointF ClientPoint(QWindow* window, double surfaceX, double surfaceY)
{
    const QMargins frame = QtPlatformFrameMargins(window);
    return QPointF(surfaceX - frame.left(), surfaceY - frame.top());
}

bool OverClientArea(QWindow* window, QPointF local)
{
    const QRect area = QtPlatformGeometry(window);
    return local.x() >= 0 && local.y() >= 0 && local.x() < area.width() && local.y() < area.height();
}

void Moved(std::uint32_t time, double surfaceX, double surfaceY)
{
    overX = surfaceX;
    overY = surfaceY;
    QWindow* window = over.data();
    if (!window || !window->handle())
        return;
    const QPointF local = ClientPoint(window, surfaceX, surfaceY);
    if (!OverClientArea(window, local) && !heldFromInside)
        return;
    const QPointF global = QPointF(QtPlatformOrigin(window)) + local;
    QtQueueMouseMove(window, time, device, local, global, held, QGuiApplication::queryKeyboardModifiers());
}

Qt::MouseButton ButtonOf(std::uint32_t code)
{
    switch (code) {
    case 0x110: return Qt::LeftButton;    // BTN_LEFT
    case 0x111: return Qt::RightButton;   // BTN_RIGHT
    case 0x112: return Qt::MiddleButton;  // BTN_MIDDLE
    default: return Qt::ExtraButton1;     // the others only count as held
    }
}

// wl_pointer's events in the protocol's order.
enum : std::uint32_t { Enter = 0, Leave = 1, Motion = 2, Button = 3 };

// Events by their opcodes, so that events of a newer version of the
// interface than the program was built with are passed over, not misread.
int Dispatch(const void*, void*, std::uint32_t opcode, const wl_message*, wl_argument* args)
{
    switch (opcode) {
    case Enter:
        over = args[1].o ? WindowOf(reinterpret_cast<wl_surface*>(args[1].o)) : nullptr;
        overX = Fixed(args[2]);
        overY = Fixed(args[3]);
        held = Qt::NoButton;
        heldFromInside = false;
        break;
    case Leave:
        over = nullptr;
        held = Qt::NoButton;
        heldFromInside = false;
        break;
    case Motion:
        Moved(args[0].u, Fixed(args[1]), Fixed(args[2]));
        break;
    case Button: {
        const Qt::MouseButton button = ButtonOf(args[2].u);
        if (args[3].u == WL_POINTER_BUTTON_STATE_PRESSED) {
            if (held == Qt::NoButton)
                heldFromInside = over && over->handle() && OverClientArea(over, ClientPoint(over, overX, overY));
            held |= button;
        } else {
            held &= ~button;
            if (held == Qt::NoButton)
                heldFromInside = false;
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

void StopFollowing()
{
    if (!pointer)
        return;
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(pointer)) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
    pointer = nullptr;
}

// Whether the compositor offers a seat, asked on a queue of the layer's own
// so that none of Qt's events is dispatched here: Qt has a seat of its own
// exactly where the compositor announced one.
bool CompositorOffersASeat(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = queue ? static_cast<wl_display*>(wl_proxy_create_wrapper(display)) : nullptr;
    if (!wrapper) {
        if (queue)
            wl_event_queue_destroy(queue);
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, wl_seat_interface.name) == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    const bool listened = registry && wl_registry_add_listener(registry, &listener, &offered) == 0 &&
                          wl_display_roundtrip_queue(display, queue) >= 0;
    if (registry)
        wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return listened && offered;
}

}  // namespace

void FollowWaylandPointer()
{
    if (pointer || !WindowsAreWaylandWindows() || !QtInternalsBuiltIn())
        return;
    // A compositor without a seat (a headless one) gives no input at all:
    // the viewer runs there without it.
    wl_display* display = QtWaylandDisplay();
    if (!display || !CompositorOffersASeat(display))
        return;
    // Qt's own pointer exists only where the seat has one.
    wl_seat* seat = QtWaylandSeatWithPointer();
    if (!seat)
        return;
    // Made from Qt's seat, the pointer's events go to the seat's queue, the
    // one Qt's own pointer's go to, and are dispatched with them.
    pointer = wl_seat_get_pointer(seat);
    if (!pointer)
        return;
    wl_proxy_add_dispatcher(reinterpret_cast<wl_proxy*>(pointer), Dispatch, nullptr, nullptr);
    device = new QPointingDevice(QStringLiteral("glviewer pointer"), 1, QInputDevice::DeviceType::Mouse,
                                 QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                 QString(), QPointingDeviceUniqueId(), qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { StopFollowing(); });
}

void HandFollowedPointerTo(QWindow* window)
{
    Receivers().emplace_back(window);
}

bool TwinMoves::IsTwin(const void* device, QPointF position)
{
    const bool twin = lastFrom_ && device != lastFrom_ && position == lastAt_;
    lastFrom_ = device;
    lastAt_ = position;
    return twin;
}

const QPointingDevice* WaylandPointerDevice()
{
    return pointer ? device : nullptr;
}
