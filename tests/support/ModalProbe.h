// Looks at the modal box a handler has opened, from inside its nested loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <functional>

#include "platform/Timer.h"

inline TTimer& Probe()
{
    static TTimer probe;
    return probe;
}

// Runs `look` on the open modal box (null if none) after `afterMs` milliseconds.
inline void WhenBoxIsOpen(unsigned afterMs, std::function<void(QMessageBox*)> look)
{
    TTimer& probe = Probe();
    probe.SetEnabled(false);
    probe.SetInterval(afterMs);
    probe.OnTimer = [look, &probe](TObject*) {
        probe.SetEnabled(false);
        look(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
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
