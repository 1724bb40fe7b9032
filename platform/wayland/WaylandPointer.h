// Internal: the seat's pointer followed by a pointer object of the platform layer's own, for the
// client area's outermost pixels on Wayland. Implements: its motions over a form window's client area
// (and outside it while a button pressed inside is held) handed on as Qt's own are, from a pointing
// device of its own. Deliberately not: buttons, the wheel, enter or leave as events (Qt's pointer
// hands those on), a cursor of its own, a pointer that appears after start-up.
#pragma once

#include <QPointF>

class QPointingDevice;
class QWindow;

// Qt's Wayland title bar and frame decide by their own hit rules which
// pointer positions are theirs, and those rules take the client area's
// outermost rows and columns: a motion there never reaches the window. So,
// where Qt's platform is Wayland, the compositor offers a seat, Qt's seat has
// a pointer and the build has Qt's QPA headers (QtInternals.h), a pointer of
// the program's own on Qt's own event queue reports every motion again, in
// the connection's order among Qt's events, and hands on those over the
// client area. Inside it both report the same motion: the window takes the
// first and drops its twin (FormWindow). Elsewhere nothing.
void FollowWaylandPointer();

// The windows whose client areas take the followed pointer's moves (the
// forms'); a window gone is forgotten.
void HandFollowedPointerTo(QWindow* window);

// The device the own pointer's moves come from; none when it is not followed.
const QPointingDevice* WaylandPointerDevice();

// Where both pointers report a motion, it reaches the window twice, from the
// two devices one right after the other: the second is the same move, and
// only the first counts.
class TwinMoves {
public:
    // Whether a move to POSITION from DEVICE is the twin of the move before it.
    bool IsTwin(const void* device, QPointF position);

private:
    const void* lastFrom_ = nullptr;
    QPointF lastAt_;
};
