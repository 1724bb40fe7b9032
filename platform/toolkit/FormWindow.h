// Internal: the QWindow behind a TForm, handing Qt's events to the form's handlers.
// Deliberately not: closing itself; a close request only asks the form, which decides.
#pragma once

#include <QWindow>

#include <optional>
#include <vector>

#include "platform/toolkit/FixedSizeStates.h"
#include "platform/toolkit/StartupPointer.h"
#include "platform/toolkit/Types.h"
#include "platform/wayland/WaylandPointer.h"
#include "platform/wayland/WaylandPresentation.h"

class QPointingDevice;

class FormWindow : public QWindow {
public:
    // The window raises the form's EVENTS with SENDER, and asks CLOSE to
    // decide what a close request does.
    FormWindow(TObject* sender, const TFormEvents& events, std::function<void()> close);
    ~FormWindow() override;

    // The window's handle, registered when the window is made.
    HWND hwnd() const;
    // The native window waits for the pixel format and is made with it, still
    // hidden; without one it is made when a client point's place on the screen
    // is asked, or by Qt's show(). Every native window made for it gets the
    // window manager's offer of a fixed size.
    void ensureNative();
    // The pixel format lives with the window: it can be set once.
    void setPixelFormat(const QSurfaceFormat& format);
    bool pixelFormatSet = false;

    // The size a window with a fixed border keeps; empty when it is sizeable.
    QSize fixedSize;
    FixedSizeStates fixedSizeStates{this, fixedSize};

    // Where the compositor paces the frames (Wayland; decided once, when the
    // window is made), its frames are shown through this; elsewhere none.
    std::optional<WaylandPresentation> presentation;

    // The caption as the program last wrote it. Where the compositor paces
    // the frames, a caption written while it has not yet asked for the next
    // frame goes to it with that frame, the latest only: a caption per
    // pointer move would fill a connection the compositor is not reading
    // from during a burst, and no one could read the captions in between.
    void setCaption(const QString& text);
    QString caption() const;

    static FormWindow* fromHandle(HWND hwnd);

    // The program has put the pointer on SCREENPOINT: a hidden window it lies
    // on follows it with its start-up pointer (StartupPointer.h).
    static void NotePointerPlaced(QPoint screenPoint);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Pointer moves queued behind one another reach the form as the latest
    // of them: a move waits until the events already queued behind it are
    // taken (Qt's Wayland platform hands on every move, and its X11 platform
    // folds only those it has read together). Any other input event first
    // delivers the move waiting before it, so the order stays.
    struct PointerMove {
        QPointF local;
        QPointF global;
        Qt::KeyboardModifiers modifiers;
    };
    std::optional<PointerMove> waitingMove_;
    TwinMoves twinMoves_;

    void sendCaption();
    std::optional<QString> captionWaiting_;
    void deliverWaitingMove();
    void deliverMove(const PointerMove& move);

    StartupPointer startupPointer_{this};

    TObject* const sender_;
    const TFormEvents& events_;
    const std::function<void()> close_;
    const HWND handle_;
};
