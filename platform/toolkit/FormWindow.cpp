// The QWindow behind a TForm: the form's handlers for Qt's events, the handle table, the
// pointer placed while hidden. Deliberately not: closing itself; a close request only asks the form.
#include "platform/toolkit/FormWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWheelEvent>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/toolkit/Dispatch.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/GLContext.h"
#include "platform/wayland/KeyRepeat.h"
#include "platform/toolkit/Keyboard.h"
#include "platform/wayland/WaylandPointer.h"
#include "platform/toolkit/WindowSystem.h"
#include "platform/x11/X11.h"

namespace {

std::map<HWND, FormWindow*> windows;
std::uintptr_t lastWindowHandle = 0;

// Posted behind the events already queued: the waiting move is the latest by then.
const QEvent::Type takeWaitingMove = static_cast<QEvent::Type>(QEvent::registerEventType());

TShiftState ShiftFrom(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift << ssShift;
    if (modifiers & Qt::AltModifier)
        shift << ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift << ssCtrl;
    return shift;
}

// The client pixel a pointer position lies on. Qt reports positions in its
// device-independent pixels; at a fractional scale a screen pixel straddles
// two of them, so the screen pixel the pointer is on counts by its centre,
// and the window's last screen pixel, which reaches past the client area's
// last pixel, counts as that one. At a whole scale this is the position
// rounded down, as ever.
int ClientPixel(qreal at, qreal ratio, int extent)
{
    // The tiny allowance takes back the rounding of Qt's division by the ratio.
    const qreal screen = std::floor(at * ratio + 1e-6);
    const int pixel = static_cast<int>(std::floor((screen + 0.5) / ratio));
    const bool inside = screen >= 0 && screen < std::round(extent * ratio);
    return inside ? std::min(pixel, extent - 1) : pixel;
}

}  // namespace

FormWindow::FormWindow(TForm* form)
    : form_(form), handle_(static_cast<HWND>(++lastWindowHandle))
{
    windows[handle_] = this;
    if (SwapNeedsCurrent())
        presentation.emplace(this);
    setSurfaceType(QWindow::OpenGLSurface);
    QObject::connect(this, &QWindow::xChanged, [this] { followPointer(); });
    QObject::connect(this, &QWindow::yChanged, [this] { followPointer(); });
    // On Wayland the title bar is Qt's own, and it offers maximising even to
    // a window of fixed size. A maximised window must then commit exactly
    // the size the compositor configured (Weston ends a client that does
    // not), and Qt bounds every size it takes by the window's maximum. So a
    // request to maximise (or to go full screen) lifts that bound before the
    // compositor answers, and the picture keeps its own size at the lower
    // left, as the toolkit's own maximising does. A request to restore is
    // only a request: the maximised size stays in force until the
    // compositor gives back the fixed size, and only then does the bound
    // return, which would otherwise shrink the window under a maximised
    // state the compositor still holds.
    QObject::connect(this, &QWindow::windowStateChanged, [this](Qt::WindowState state) {
        if (fixedSize.isEmpty() || !TitleBarMaximisesFixedSize())
            return;
        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
            const int unbounded = (1 << 24) - 1;  // Qt's largest window side
            setMaximumSize(QSize(unbounded, unbounded));
        }
        // Full screen is the compositor's to impose (the program never asks
        // for it), and Qt 6.4 has already bounded the size it configured by
        // the time it reports the state: the window takes the output's size.
        if (state == Qt::WindowFullScreen && screen() && size() != screen()->geometry().size())
            resize(screen()->geometry().size());
        boundOnceRestored();
    });
    QObject::connect(this, &QWindow::widthChanged, [this] { boundOnceRestored(); });
    QObject::connect(this, &QWindow::heightChanged, [this] { boundOnceRestored(); });
}

void FormWindow::boundOnceRestored()
{
    if (fixedSize.isEmpty() || !TitleBarMaximisesFixedSize() || maximumSize() == fixedSize)
        return;
    if (windowStates() == Qt::WindowNoState && size() == fixedSize)
        setMaximumSize(fixedSize);
}

FormWindow::~FormWindow()
{
    windows.erase(handle_);
    StopWatchingFrameMoves(this);
}

HWND FormWindow::hwnd() const
{
    return handle_;
}

void FormWindow::ensureNative()
{
    if (!handle())
        create();
}

void FormWindow::setPixelFormat(const QSurfaceFormat& format)
{
    // The visual of an X window is fixed when it is made: the native window is
    // made here, still hidden, with the chosen format (and made again if
    // something asked for it before).
    if (handle())
        destroy();
    setFormat(format);
    ensureNative();
    pixelFormatSet = true;
}

void FormWindow::NotePointerPlaced(QPoint screenPoint)
{
    for (const auto& [hwnd, window] : windows) {
        if (window->everExposed_ || !window->handle())
            continue;
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        if (!QRect(origin, window->size()).contains(screenPoint))
            continue;
        window->pointerAnchor_ = screenPoint - origin;
        window->pointerPlacedAt_ = screenPoint;
        window->pointerPlacements_.assign({screenPoint});
    }
}

void FormWindow::followPointer()
{
    if (!pointerAnchor_ || !handle())
        return;
    if (QCursor::pos() != pointerPlacedAt_) {
        // Xwayland: the compositor's word on where its pointer is comes as
        // a move, taken there (below).
        if (!compositorHasSpoken_ && everExposed_ && XServerIsXwayland())
            return;
        releasePointer();  // the user has moved it
        return;
    }
    const QPoint target = ClientOriginOnScreen(this).value_or(mapToGlobal(QPoint(0, 0))) + *pointerAnchor_;
    if (target == pointerPlacedAt_)
        return;
    QCursor::setPos(target);
    pointerPlacedAt_ = target;
    pointerPlacements_.push_back(target);
}

// An X server that is a Wayland compositor's (Xwayland) moves its pointer
// for a program only until the compositor next says where its pointer is,
// and some compositors (mutter) say so once the window has come under the
// pointer, with no move of the user's. That first word, while the pointer
// is still where the program put it, is taken as the window's arriving: the
// pointer is put back on its client point, and the move is not the user's.
// True when it was taken so.
bool FormWindow::takeCompositorsWord(QPoint at)
{
    if (compositorHasSpoken_ || !pointerAnchor_ || !everExposed_ || !XServerIsXwayland())
        return false;
    compositorHasSpoken_ = true;
    const QPoint target = ClientOriginOnScreen(this).value_or(mapToGlobal(QPoint(0, 0))) + *pointerAnchor_;
    QCursor::setPos(target);
    pointerPlacements_.push_back(at);
    pointerPlacements_.push_back(target);
    pointerPlacedAt_ = target;
    return true;
}

void FormWindow::releasePointer()
{
    pointerAnchor_.reset();
    pointerPlacements_.clear();
}

void FormWindow::setCaption(const QString& text)
{
    if (presentation && presentation->awaitingCompositor()) {
        captionWaiting_ = text;
        return;
    }
    captionWaiting_.reset();
    setTitle(text);
}

QString FormWindow::caption() const
{
    return captionWaiting_ ? *captionWaiting_ : title();
}

void FormWindow::sendCaption()
{
    if (!captionWaiting_)
        return;
    setTitle(*captionWaiting_);
    captionWaiting_.reset();
}

FormWindow* FormWindow::fromHandle(HWND hwnd)
{
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second;
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        sendCaption();
        if (presentation)
            presentation->presentHeldFrame();
        return true;
    }
    // Before the native window is first mapped, whoever made it.
    const bool made = event->type() == QEvent::PlatformSurface &&
                      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                          QPlatformSurfaceEvent::SurfaceCreated;
    if (made && !fixedSize.isEmpty())
        OfferNoResizing(this);
    if (made)
        WatchFrameMoves(this, [this] { followPointer(); });
    if (event->type() == takeWaitingMove) {
        deliverWaitingMove();
        return true;
    }
    return QWindow::event(event);
}

void FormWindow::exposeEvent(QExposeEvent*)
{
    if (!isExposed())
        return;
    everExposed_ = true;
    // A changed scale comes with an expose of the window's new size.
    FitViewportToScale(this);
    followPointer();
    if (presentation)
        presentation->windowShown();
    sendCaption();
    if (form_->OnPaint)
        Dispatch([&] { form_->OnPaint(form_); });
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // Qt's Wayland platform repeats keys on a timer of its own, which a
    // backlog can leave running past a release the compositor already sent.
    if (event->isAutoRepeat() && !WaylandKeyRepeats().Repeats(event->nativeScanCode(),
                                                              static_cast<std::uint32_t>(event->timestamp())))
        return;
    deliverWaitingMove();
    releasePointer();
    const KeyDown k = TranslateKeyPress(event->key(), event->nativeScanCode(), event->modifiers());
    if (form_->OnKeyDown) {
        WORD key = k.Key;
        Dispatch([&] { form_->OnKeyDown(form_, key, k.Shift); });
    }
}

void FormWindow::keyReleaseEvent(QKeyEvent*)
{
    deliverWaitingMove();
}

void FormWindow::mousePressEvent(QMouseEvent*)
{
    deliverWaitingMove();
}

void FormWindow::mouseReleaseEvent(QMouseEvent*)
{
    deliverWaitingMove();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Where the platform layer follows the pointer itself (Wayland), a motion
    // Qt hands on too arrives twice, from the two devices one right after
    // the other: the second is the same move.
    if (WaylandPointerDevice()) {
        const QPointingDevice* from = event->pointingDevice();
        const bool twin = lastMoveFrom_ && from != lastMoveFrom_ && event->position() == lastMoveAt_;
        lastMoveFrom_ = from;
        lastMoveAt_ = event->position();
        if (twin)
            return;
    }
    const PointerMove move{event->position(), event->globalPosition(), event->modifiers()};
    if (!waitingMove_)
        QCoreApplication::postEvent(this, new QEvent(takeWaitingMove));
    waitingMove_ = move;
}

void FormWindow::deliverWaitingMove()
{
    if (!waitingMove_)
        return;
    const PointerMove move = *waitingMove_;
    waitingMove_.reset();
    deliverMove(move);
}

void FormWindow::deliverMove(const PointerMove& move)
{
    if (!form_->OnMouseMove)
        return;
    const QPointF p = move.local;
    // The window system's pixels per pixel of Qt's: Qt's own scale, not the
    // buffer scale of a Wayland compositor, which reports the pointer in its
    // own logical pixels already.
    const qreal ratio = devicePixelRatio() / (handle() ? handle()->devicePixelRatio() : 1.0);
    const int x = ClientPixel(p.x(), ratio, width());
    const int y = ClientPixel(p.y(), ratio, height());
    // While the pointer stands where the program put it, a move reported is
    // the window's arriving under it, or the pointer's going back onto its
    // client point, and no move of the user's: the program placed it while
    // the window was hidden, where no move reached the window.
    if (pointerAnchor_) {
        const QPointF g = move.global;
        const QPoint at(static_cast<int>(std::floor(g.x())), static_cast<int>(std::floor(g.y())));
        // Qt's idea of where the window stands can lag behind the server's
        // while a window manager frames it, so the pointer's own position
        // is asked too.
        const auto placed = [this](QPoint p) {
            return std::find(pointerPlacements_.begin(), pointerPlacements_.end(), p) != pointerPlacements_.end();
        };
        if (placed(at) || placed(QCursor::pos()) || takeCompositorsWord(at))
            return;
        releasePointer();
    }
    Dispatch([&] { form_->OnMouseMove(form_, ShiftFrom(move.modifiers), x, y); });
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    deliverWaitingMove();
    releasePointer();
    const int delta = event->angleDelta().y();
    if (delta == 0 || !form_->OnMouseWheel)
        return;  // a sideways tilt is not a wheel notification
    const QPointF g = event->globalPosition();
    const TPoint at{static_cast<int>(std::floor(g.x())), static_cast<int>(std::floor(g.y()))};
    bool handled = false;
    Dispatch([&] { form_->OnMouseWheel(form_, ShiftFrom(event->modifiers()), delta, at, handled); });
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    deliverWaitingMove();
    // The window stays until the message loop ends; the form decides what a close does.
    event->ignore();
    form_->Close();
}
