// The start-up pointer followed to where the window comes to stand, on QCursor.
// Deliberately not: placing it where Qt cannot (Wayland: no placement is ever noted there).
#include "platform/toolkit/StartupPointer.h"

#include <QCursor>
#include <QRect>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/x11/X11.h"

void StartupPointer::placed(QPoint screenPoint)
{
    if (everShown_ || !window_->handle())
        return;
    const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
    if (!QRect(origin, window_->size()).contains(screenPoint))
        return;
    anchor_ = screenPoint - origin;
    placedAt_ = screenPoint;
    placements_.assign({screenPoint});
}

void StartupPointer::follow()
{
    if (!anchor_ || !window_->handle())
        return;
    if (QCursor::pos() != placedAt_) {
        // Xwayland: the compositor's word on where its pointer is comes as
        // a move, taken there (below).
        if (!compositorHasSpoken_ && everShown_ && XServerIsXwayland())
            return;
        release();  // the user has moved it
        return;
    }
    const QPoint target = ClientOriginOnScreen(window_).value_or(window_->mapToGlobal(QPoint(0, 0))) + *anchor_;
    if (target == placedAt_)
        return;
    QCursor::setPos(target);
    placedAt_ = target;
    placements_.push_back(target);
}

void StartupPointer::release()
{
    anchor_.reset();
    placements_.clear();
}

bool StartupPointer::isOwnMove(QPointF global)
{
    if (!anchor_)
        return false;
    const QPoint at(static_cast<int>(std::floor(global.x())), static_cast<int>(std::floor(global.y())));
    // Qt's idea of where the window stands can lag behind the server's while
    // a window manager frames it, so the pointer's own position is asked too.
    const auto placed = [this](QPoint p) { return std::find(placements_.begin(), placements_.end(), p) != placements_.end(); };
    if (placed(at) || placed(QCursor::pos()) || takeCompositorsWord(at))
        return true;
    release();
    return false;
}

// An X server that is a Wayland compositor's (Xwayland) moves its pointer
// for a program only until the compositor next says where its pointer is,
// and some compositors (mutter) say so once the window has come under the
// pointer, with no move of the user's. That first word, while the pointer
// is still where the program put it, is taken as the window's arriving: the
// pointer is put back on its client point, and the move is not the user's.
bool StartupPointer::takeCompositorsWord(QPoint at)
{
    if (compositorHasSpoken_ || !anchor_ || !everShown_ || !XServerIsXwayland())
        return false;
    compositorHasSpoken_ = true;
    const QPoint target = ClientOriginOnScreen(window_).value_or(window_->mapToGlobal(QPoint(0, 0))) + *anchor_;
    QCursor::setPos(target);
    placements_.push_back(at);
    placements_.push_back(target);
    placedAt_ = target;
    return true;
}
