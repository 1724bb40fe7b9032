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

    // Creates the native window on first use and registers its handle.
    HWND ensureHandle();
    // The pixel format lives with the window: it can be set once.
    bool pixelFormatSet = false;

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
};
