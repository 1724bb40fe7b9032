// Supplies the form: one top-level window with a caption, a fixed client area that
// OpenGL draws into, and its events. Deliberately not: child controls, menus, or paint of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/toolkit/Types.h"

class FormWindow;

// What a form is built with before its OnCreate runs.
struct TFormDesign {
    int Left = 0;  // outer top-left corner, screen pixels
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    std::string Caption;
    bool Sizeable = true;      // false: a single, fixed border
    bool MaximizeBox = true;   // false: no maximise button (system menu, minimise and close stay)
};

class TForm : public TObject, public TFormEvents {
public:
    explicit TForm(const TFormDesign& design);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // The window's handle; the native window behind it is made, still hidden,
    // with its pixel format.
    HWND Handle();

    void SetCaption(const std::string& text);
    int ClientWidth() const;
    int ClientHeight() const;
    TPoint ClientToScreen(TPoint point) const;

    void Show();
    // Runs OnClose; unless it answers caNone, a main form also ends the application.
    void Close();

private:
    friend class TApplication;
    void DoCreate();
    // What a close that OnClose lets happen does besides: the application
    // sets it on its main form.
    std::function<void()> closed_;

    std::unique_ptr<FormWindow> window_;
};
