// Internal: the one place where the layer reaches past Qt's public API into its platform layer (the
// QPA headers of Qt's private-headers package). Supplies the few answers no public call gives.
// Deliberately not: anything Qt's public API offers on the Qt version built with; every other file
// of the layer includes public Qt headers only.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QPointingDevice;
class QWindow;
struct wl_display;
struct wl_surface;
struct wl_seat;

// Whether this build was made with Qt's QPA headers (they come in a package
// of their own, which a build may go without). Without them every answer
// below is the plain one stated beside it.
bool QtInternalsBuiltIn();

// Qt's own scale of the window beyond its platform's (QT_SCALE_FACTOR and
// the like): the window system's pixels per pixel of Qt's. Without the QPA
// headers: the window's whole scale on X11, 1 elsewhere.
qreal QtScaleBeyondPlatform(const QWindow* window);

// ---- Qt's Wayland platform (none of these is asked elsewhere) ----

// Qt's connection to the compositor; from Qt 6.5 on through its public
// native interface. Without the QPA headers before 6.5: none.
wl_display* QtWaylandDisplay();
// Qt's seat, asked only once the compositor is known to offer one (Qt 6.4
// dereferences a missing seat); none where Qt's seat has no pointer.
wl_seat* QtWaylandSeatWithPointer();
// The surface of a window Qt has made native, or none.
wl_surface* QtWaylandSurface(QWindow* window);
// The window's frame and client area in the window system's pixels, and the
// client area's origin on the screen.
QMargins QtPlatformFrameMargins(QWindow* window);
QRect QtPlatformGeometry(QWindow* window);
QPoint QtPlatformOrigin(QWindow* window);
// A pointer move handed to Qt's window-system event queue, behind the events
// Qt's own platform has queued there, in the window system's pixels. Only
// where QtInternalsBuiltIn().
void QtQueueMouseMove(QWindow* window, unsigned long time, const QPointingDevice* device, QPointF local,
                      QPointF global, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers);
