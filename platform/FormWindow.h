// Internal: the QWindow behind a TForm, handing Qt's events to the form's handlers.
// Deliberately not: closing itself; a close request only asks the form, which decides.
#pragma once

#include <QWindow>

#include <optional>
#include <vector>

#include "platform/Types.h"

class TForm;

class FormWindow : public QWindow {
public:
    explicit FormWindow(TForm* form);
    ~FormWindow() override;

    // Registers the window's handle on first use; the native window waits
    // until its pixel format is known (or it is needed otherwise).
    HWND ensureHandle();
    // Creates the native window, still hidden, on first use.
    void ensureNative();
    // The pixel format lives with the window: it can be set once.
    bool pixelFormatSet = false;

    // The size a window with a fixed border keeps; empty when it is sizeable.
    QSize fixedSize;

    // Where the compositor paces the frames (Wayland): a frame was shown and
    // the compositor has not yet asked for the next; a frame drawn meanwhile
    // waits in the back buffer to be shown then.
    bool awaitingCompositor = false;
    bool framePending = false;

    static FormWindow* fromHandle(HWND hwnd);

    // Where a hidden window's client area will stand is known only once it is
    // shown: a window manager adds its frame (of a size it tells, if at all,
    // only once the window is mapped), a user's -qwindowgeometry moves it.
    // A pointer put on a client point of a hidden window is therefore put on
    // that client point again wherever the window comes to stand, until the
    // user moves the pointer or uses the window.
    static void NotePointerPlaced(QPoint screenPoint);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the fixed size's bound back once a maximised window is restored.
    void boundOnceRestored();
    void followPointer();
    void releasePointer()
    {
        pointerAnchor_.reset();
        pointerPlacements_.clear();
    }
    std::optional<QPoint> pointerAnchor_;  // client point
    QPoint pointerPlacedAt_;               // screen point, the last placement
    std::vector<QPoint> pointerPlacements_;  // every screen point it was put on
    bool everExposed_ = false;

    TForm* form_;
    HWND handle_{};
};
