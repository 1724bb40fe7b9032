// The QWindow behind a TForm: the form's handlers for Qt's events, the handle table, the
// pointer placed while hidden. Deliberately not: closing itself; a close request only asks the form.
#include "platform/toolkit/FormWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/toolkit/Dispatch.h"
#include "platform/toolkit/Keyboard.h"
#include "platform/toolkit/QtInternals.h"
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

FormWindow::FormWindow(TObject* sender, const TFormEvents& events, std::function<void()> close)
    : sender_(sender), events_(events), close_(std::move(close)), handle_(static_cast<HWND>(++lastWindowHandle))
{
    windows[handle_] = this;
    HandFollowedPointerTo(this);
    if (SwapNeedsCurrent())
        presentation.emplace(this);
    setSurfaceType(QWindow::OpenGLSurface);
    QObject::connect(this, &QWindow::xChanged, [this] { startupPointer_.follow(); });
    QObject::connect(this, &QWindow::yChanged, [this] { startupPointer_.follow(); });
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
    for (const auto& [hwnd, window] : windows)
        window->startupPointer_.placed(screenPoint);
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
        WatchFrameMoves(this, [this] { startupPointer_.follow(); });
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
    startupPointer_.shown();
    startupPointer_.follow();
    if (presentation)
        presentation->windowShown();
    sendCaption();
    if (events_.OnPaint)
        Dispatch([&] { events_.OnPaint(sender_); });
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    deliverWaitingMove();
    startupPointer_.release();
    const KeyDown k = TranslateKeyPress(event->key(), event->nativeScanCode(), event->modifiers());
    if (events_.OnKeyDown) {
        WORD key = k.Key;
        Dispatch([&] { events_.OnKeyDown(sender_, key, k.Shift); });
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
    if (WaylandPointerDevice() && twinMoves_.IsTwin(event->pointingDevice(), event->position()))
        return;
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
    if (!events_.OnMouseMove)
        return;
    const QPointF p = move.local;
    // The window system's pixels per pixel of Qt's: Qt's own scale, not the
    // buffer scale of a Wayland compositor, which reports the pointer in its
    // own logical pixels already.
    const qreal ratio = QtScaleBeyondPlatform(this);
    const int x = ClientPixel(p.x(), ratio, width());
    const int y = ClientPixel(p.y(), ratio, height());
    // While the pointer stands where the program put it, a move reported
    // there is no move of the user's.
    if (startupPointer_.isOwnMove(move.global))
        return;
    Dispatch([&] { events_.OnMouseMove(sender_, ShiftFrom(move.modifiers), x, y); });
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    deliverWaitingMove();
    startupPointer_.release();
    const int delta = event->angleDelta().y();
    if (delta == 0 || !events_.OnMouseWheel)
        return;  // a sideways tilt is not a wheel notification
    const QPointF g = event->globalPosition();
    const TPoint at{static_cast<int>(std::floor(g.x())), static_cast<int>(std::floor(g.y()))};
    bool handled = false;
    Dispatch([&] { events_.OnMouseWheel(sender_, ShiftFrom(event->modifiers()), delta, at, handled); });
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    deliverWaitingMove();
    // The window stays until the message loop ends; the form decides what a close does.
    event->ignore();
    close_();
}
