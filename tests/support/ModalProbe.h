// Looks at the modal box a handler has opened, from inside its nested loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <chrono>
#include <functional>

#include "platform/toolkit/Timer.h"
#include "tests/support/Pump.h"

inline TTimer& Probe()
{
    static TTimer probe;
    return probe;
}

// Runs `look` once a modal box is open and `ready` holds as well (when given);
// after five seconds (times the wait scale) it runs `look` all the same, with null if no box is open.
inline void WhenBoxIsOpen(std::function<void(QMessageBox*)> look, std::function<bool()> ready = {})
{
    TTimer& probe = Probe();
    probe.SetEnabled(false);
    probe.SetInterval(5);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5) * WaitScale();
    probe.OnTimer = [look, ready, giveUp, &probe](TObject*) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (std::chrono::steady_clock::now() < giveUp && (!box || (ready && !ready())))
            return;
        probe.SetEnabled(false);
        look(box);
    };
    probe.SetEnabled(true);
}

// Closes a box with its OK button, as a user does.
inline void ClickOk(QMessageBox* box)
{
    if (box)
        box->button(QMessageBox::Ok)->click();
}

// How many message boxes are on screen.
inline int OpenBoxes()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<QMessageBox*>(w) && w->isVisible();
    return n;
}
