// Qt's platform layer reached through its QPA headers, where the build has them.
// Deliberately not: a call Qt's public API offers on the Qt version built with.
#include "platform/toolkit/QtInternals.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QWindow>

#include "platform/toolkit/WindowSystem.h"

#if GLVIEWER_QT_INTERNALS
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#endif

namespace {

#if GLVIEWER_QT_INTERNALS
// Null until the application object exists, so callers test the result before asking it for a
// resource.
QPlatformNativeInterface* Native()
{
    return qGuiApp ? QGuiApplication::platformNativeInterface() : nullptr;
}
#endif

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Qt gives this interface only when the running platform is Wayland, so on X11 the result is null,
// as it is before the application object exists.
QNativeInterface::QWaylandApplication* Wayland()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>() : nullptr;
}
#endif

}  // namespace

bool QtInternalsBuiltIn()
{
    // The macro has to be defined as a number even when it is 0: an undefined name counts as 0 in
    // #if but would not compile here.
    return GLVIEWER_QT_INTERNALS != 0;
}

qreal QtScaleBeyondPlatform(const QWindow* window)
{
#if GLVIEWER_QT_INTERNALS
    // The window's ratio is Qt's own factor times the platform's, so dividing leaves Qt's: 3.0
    // over a platform ratio of 2.0 gives 1.5. Before the window has a platform window the divisor
    // is 1.0 and the whole ratio is returned.
    return window->devicePixelRatio() / (window->handle() ? window->handle()->devicePixelRatio() : 1.0);
#else
    // Qt's X11 platform scales nothing itself; a Wayland compositor's scale
    // is the platform's own.
    return WindowsAreX11Windows() ? window->devicePixelRatio() : 1.0;
#endif
}

wl_display* QtWaylandDisplay()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wayland = Wayland();
    return wayland ? wayland->display() : nullptr;
#elif GLVIEWER_QT_INTERNALS
    QPlatformNativeInterface* native = Native();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
#else
    return nullptr;
#endif
}

wl_seat* QtWaylandSeatWithPointer()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wayland = Wayland();
    return wayland && wayland->pointer() ? wayland->seat() : nullptr;
#elif GLVIEWER_QT_INTERNALS
    QPlatformNativeInterface* native = Native();
    // The pointer is looked up only as a test; a seat without one is reported as no seat, as in
    // the branch for Qt 6.5.
    if (!native || !native->nativeResourceForIntegration("wl_pointer"))
        return nullptr;
    return static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
#else
    return nullptr;
#endif
}

wl_surface* QtWaylandSurface(QWindow* window)
{
#if GLVIEWER_QT_INTERNALS
    QPlatformNativeInterface* native = Native();
    if (native && window->handle())
        return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
#else
    Q_UNUSED(window);
#endif
    return nullptr;
}

QMargins QtPlatformFrameMargins(QWindow* window)
{
#if GLVIEWER_QT_INTERNALS
    if (window->handle())
        return window->handle()->frameMargins();
#endif
    return window->frameMargins();
}

QRect QtPlatformGeometry(QWindow* window)
{
#if GLVIEWER_QT_INTERNALS
    // The platform window's geometry has not been divided by Qt's own scale: at a factor of 2, a
    // client area 800 wide here is 400 wide in the public call.
    if (window->handle())
        return window->handle()->geometry();
#endif
    return window->geometry();
}

QPoint QtPlatformOrigin(QWindow* window)
{
#if GLVIEWER_QT_INTERNALS
    if (window->handle())
        return window->handle()->mapToGlobal(QPoint(0, 0));
#endif
    return window->mapToGlobal(QPoint(0, 0));
}

void QtQueueMouseMove(QWindow* window, unsigned long time, const QPointingDevice* device, QPointF local,
                      QPointF global, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
#if GLVIEWER_QT_INTERNALS
    // Qt::NoButton says that no button changed with this event, while held carries those still
    // down, so a drag stays a drag.
    QWindowSystemInterface::handleMouseEvent(window, time, device, local, global, held, Qt::NoButton,
                                             QEvent::MouseMove, modifiers);
#else
    Q_UNUSED(window);
    Q_UNUSED(time);
    Q_UNUSED(device);
    Q_UNUSED(local);
    Q_UNUSED(global);
    Q_UNUSED(held);
    Q_UNUSED(modifiers);
#endif
}
