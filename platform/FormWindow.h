// Internal to the layer: the Qt window behind a TForm.
#pragma once

#include <QWindow>

#include "platform/Types.h"

class TForm;

class FormWindow : public QWindow {
public:
    explicit FormWindow(TForm* form);
    ~FormWindow() override;

    HWND hwnd() const { return handle_; }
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

// Makes the current rendering context current on its window once more, if it
// belongs to that window: a window that has just been shown may draw to a
// different buffer from the one it had while hidden.
void RenewCurrentContext(FormWindow* window);
