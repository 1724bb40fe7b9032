// Internal: the QWindow behind a TForm, handing Qt's events to the form's handlers.
// Deliberately not: closing itself; a close request only asks the form, which decides.
#pragma once

#include <QWindow>

#include "platform/Types.h"

class TForm;

class FormWindow : public QWindow {
public:
    explicit FormWindow(TForm* form);
    ~FormWindow() override;

    // Registers the window's handle on first use; the native window waits
    // until its pixel format is known (or it is needed otherwise).
    HWND ensureHandle();
    // Creates the native window, still hidden, on first use. Under a window
    // manager that draws a frame, the client area is then moved to where the
    // frame leaves it, so that the frame stands at the designed position.
    void ensureNative();
    QPoint designedFramePosition;
    // The pixel format lives with the window: it can be set once.
    bool pixelFormatSet = false;

    // The size a window with a fixed border keeps; empty when it is sizeable.
    QSize fixedSize;

    static FormWindow* fromHandle(HWND hwnd);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm* form_;
    HWND handle_{};
    bool native_ = false;
};

// Makes the current rendering context current on its window once more, if it
// belongs to that window: a window that has just been shown may draw to a
// different buffer from the one it had while hidden.
void RenewCurrentContext(FormWindow* window);
