// Internal: the pointer the program put on a client point of a hidden window, put there again
// wherever the window comes to stand. Deliberately not: moving a pointer the user has moved.
#pragma once

#include <QPoint>
#include <QPointF>

#include <optional>
#include <vector>

class QWindow;

// Where a hidden window's client area will stand is known only once it is
// shown: a window manager adds its frame (of a size it tells, if at all,
// only once the window is mapped), a user's -qwindowgeometry moves it. A
// pointer put on a client point of a hidden window is therefore put on that
// client point again wherever the window comes to stand, until the user
// moves the pointer or uses the window.
class StartupPointer {
public:
    explicit StartupPointer(QWindow* window) : window_(window) {}

    // The program has put the pointer on SCREENPOINT: noted where it lies on
    // the window, while the window has never been shown.
    void placed(QPoint screenPoint);
    // The window is shown; no later placement counts.
    void shown() { everShown_ = true; }
    // The window has moved (or is shown): the pointer goes onto its client
    // point again, unless the user has moved it.
    void follow();
    // The user has used the window: the pointer is theirs.
    void release();
    // Whether a move reported at GLOBAL is the window arriving under the
    // pointer, or the pointer going back onto its client point, and no move
    // of the user's (the program placed it while the window was hidden,
    // where no move reached the window). Any other move releases it.
    bool isOwnMove(QPointF global);

private:
    bool takeCompositorsWord(QPoint at);

    QWindow* const window_;
    std::optional<QPoint> anchor_;  // client point
    QPoint placedAt_;               // screen point, the last placement
    std::vector<QPoint> placements_;  // every screen point it was put on
    bool everShown_ = false;
    bool compositorHasSpoken_ = false;  // Xwayland's compositor has said where its pointer is
};
