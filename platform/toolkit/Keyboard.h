// Supplies key presses as virtual-key codes: letters and main-row digits as capitals, whatever Shift or layout say.
// Deliberately not: key releases, repeat counts or text input; a key it cannot name gives 0.
#pragma once

#include <QtGlobal>
#include <Qt>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/VirtualKeys.h"

struct KeyDown {
    WORD Key;
    TShiftState Shift;
};

// key: Qt's logical key; nativeScanCode: the X11/Wayland keycode (evdev code + 8).
KeyDown TranslateKeyPress(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
