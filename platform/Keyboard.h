// Key presses as virtual-key codes: letters give the capital letter's code and
// main-row digits the digit's, whatever Shift, Caps Lock or the layout say.
#pragma once

#include <QtGlobal>
#include <Qt>

#include "platform/Types.h"
#include "platform/VirtualKeys.h"

struct KeyDown {
    WORD Key;
    TShiftState Shift;
};

// key: Qt's logical key; nativeScanCode: the X11/Wayland keycode (evdev code + 8).
KeyDown TranslateKeyPress(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
