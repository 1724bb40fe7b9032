// Key presses as virtual-key codes: letters give the capital letter's code and
// main-row digits the digit's, whatever Shift, Caps Lock or the layout say.
#pragma once

#include <QtGlobal>
#include <Qt>

#include "Types.h"

namespace vk {
constexpr WORD Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
               Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
               End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
               Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B,
               Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F, F1 = 0x70;
}

struct KeyDown {
    WORD Key;
    TShiftState Shift;
};

// key: Qt's logical key; nativeScanCode: the X11/Wayland keycode (evdev code + 8).
KeyDown TranslateKeyPress(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
