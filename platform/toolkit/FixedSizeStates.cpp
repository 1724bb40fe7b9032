// The fixed size lifted for a maximised or full-screen window and put back once the compositor
// restores it. Deliberately not: a size of its own; the compositor's configured size stands.
#include "platform/toolkit/FixedSizeStates.h"

#include <QScreen>
#include <QWindow>

#include "platform/toolkit/WindowSystem.h"

FixedSizeStates::FixedSizeStates(QWindow* window, const QSize& fixed) : window_(window), fixed_(fixed)
{
    QObject::connect(window_, &QWindow::windowStateChanged, [this](Qt::WindowState state) {
        if (fixed_.isEmpty() || !TitleBarMaximisesFixedSize())
            return;
        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
            const int unbounded = (1 << 24) - 1;  // Qt's largest window side
            window_->setMaximumSize(QSize(unbounded, unbounded));
        }
        // Full screen is the compositor's to impose (the program never asks
        // for it), and Qt 6.4 has already bounded the size it configured by
        // the time it reports the state: the window takes the output's size.
        QScreen* screen = window_->screen();
        if (state == Qt::WindowFullScreen && screen && window_->size() != screen->geometry().size())
            window_->resize(screen->geometry().size());
        boundOnceRestored();
    });
    QObject::connect(window_, &QWindow::widthChanged, [this] { boundOnceRestored(); });
    QObject::connect(window_, &QWindow::heightChanged, [this] { boundOnceRestored(); });
}

void FixedSizeStates::boundOnceRestored()
{
    if (fixed_.isEmpty() || !TitleBarMaximisesFixedSize() || window_->maximumSize() == fixed_)
        return;
    if (window_->windowStates() != Qt::WindowNoState)
        return;
    // Back from full screen, Qt 6.11 takes the size the window had there
    // without its title bar for its size with one, and so gives the client
    // area less than its own size: a size that no compositor imposes on a
    // window it has restored, which takes its own size back.
    if (window_->width() < fixed_.width() || window_->height() < fixed_.height())
        window_->resize(fixed_);
    else if (window_->size() == fixed_)
        window_->setMaximumSize(fixed_);
}
