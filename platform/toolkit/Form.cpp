// The form on a QWindow: designed settings, caption, client geometry, close and create.
// Deliberately not: a widget tree or a backing store; OpenGL owns the whole client area.
#include "platform/toolkit/Form.h"

#include "platform/toolkit/Dispatch.h"
#include "platform/toolkit/FormWindow.h"

TForm::TForm(const TFormDesign& design)
    : window_(std::make_unique<FormWindow>(this, *this, [this] { Close(); }))
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    if (design.MaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    window_->setFlags(flags);
    window_->resize(design.ClientWidth, design.ClientHeight);
    if (!design.Sizeable) {
        window_->fixedSize = window_->size();
        window_->setMinimumSize(window_->fixedSize);
        window_->setMaximumSize(window_->fixedSize);
    }
    // The outer corner: an X window manager puts its frame's corner there.
    window_->setFramePosition(QPoint(design.Left, design.Top));
    window_->setTitle(QString::fromStdString(design.Caption));
}

TForm::~TForm() = default;

HWND TForm::Handle()
{
    return window_->hwnd();
}

void TForm::SetCaption(const std::string& text)
{
    window_->setCaption(QString::fromStdString(text));
}

int TForm::ClientWidth() const
{
    return window_->width();
}

int TForm::ClientHeight() const
{
    return window_->height();
}

TPoint TForm::ClientToScreen(TPoint point) const
{
    window_->ensureNative();
    const QPoint p = window_->mapToGlobal(QPoint(point.x, point.y));
    return TPoint{p.x(), p.y()};
}

void TForm::Show()
{
    window_->show();
}

void TForm::Close()
{
    TCloseAction action = caHide;
    if (OnClose)
        Dispatch([&] { OnClose(this, action); });
    if (action != caNone && closed_)
        closed_();
}

void TForm::DoCreate()
{
    if (OnCreate)
        Dispatch([&] { OnCreate(this); });
}
