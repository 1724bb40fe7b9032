// Key presses turned into virtual-key codes and modifier sets.
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

namespace {

// X11 keycodes are evdev codes + 8.
constexpr quint32 X(quint32 evdev) { return evdev + 8; }

// One key press as Qt and X11 describe it, followed by the virtual-key code and modifier set
// expected from it.
struct KeyCase {
    const char* name;
    int qtKey;
    // The X11 keycode names the physical key whatever the layout; 0 stands for a press that has
    // none.
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    WORD key;
    // The keypad flag has no counterpart here: keypad presses expect an empty set unless Ctrl or
    // the like is held.
    TShiftState shift;
};

// Neither input is enough alone. Shift+3 arrives as '#', and the Cyrillic letters are no Latin
// key, so the keycode has to decide: evdev 18 becomes 26 and gives 0x45. Keypad 1 has the same
// keycode with Num Lock on or off, so there the Qt key decides between 0x61 and 0x23. An asterisk
// is keypad * or the 8 key depending on the keypad modifier and the keycode.
const KeyCase cases[] = {
    {"E", Qt::Key_E, X(18), Qt::NoModifier, 0x45, {}},
    {"Shift+E", Qt::Key_E, X(18), Qt::ShiftModifier, 0x45, {ssShift}},
    {"Shift+1 arrives as '!'", Qt::Key_Exclam, X(2), Qt::ShiftModifier, 0x31, {ssShift}},
    {"Shift+3 arrives as '#'", Qt::Key_NumberSign, X(4), Qt::ShiftModifier, 0x33, {ssShift}},
    {"Cyrillic layout, key E", 0x0423 /* У */, X(18), Qt::NoModifier, 0x45, {}},
    {"Cyrillic layout, key Y", 0x041D /* Н */, X(21), Qt::ControlModifier, 0x59, {ssCtrl}},
    {"keypad 1", Qt::Key_1, X(79), Qt::KeypadModifier, 0x61, {}},
    {"keypad 0", Qt::Key_0, X(82), Qt::KeypadModifier, 0x60, {}},
    // Keypad operators have codes of their own, apart from the main-block keys.
    {"keypad *", Qt::Key_Asterisk, X(55), Qt::KeypadModifier, 0x6A, {}},
    {"keypad +", Qt::Key_Plus, X(78), Qt::KeypadModifier, 0x6B, {}},
    {"keypad -", Qt::Key_Minus, X(74), Qt::KeypadModifier, 0x6D, {}},
    {"keypad .", Qt::Key_Period, X(83), Qt::KeypadModifier, 0x6E, {}},
    {"keypad , of a Polish layout", Qt::Key_Comma, X(83), Qt::KeypadModifier, 0x6E, {}},
    {"keypad /", Qt::Key_Slash, X(98), Qt::KeypadModifier, 0x6F, {}},
    {"Ctrl+keypad +", Qt::Key_Plus, X(78), Qt::KeypadModifier | Qt::ControlModifier, 0x6B, {ssCtrl}},
    {"keypad Enter", Qt::Key_Enter, X(96), Qt::KeypadModifier, 0x0D, {}},
    {"keypad 1 with Num Lock off", Qt::Key_End, X(79), Qt::KeypadModifier, 0x23, {}},
    {"Shift+8 arrives as '*': the 8 key, not keypad *", Qt::Key_Asterisk, X(9), Qt::ShiftModifier, 0x38, {ssShift}},
    // Keys with no virtual-key code here give 0, with the modifiers as held.
    {"main-block -", Qt::Key_Minus, X(12), Qt::NoModifier, 0, {}},
    {"Ctrl+main-block -", Qt::Key_Minus, X(12), Qt::ControlModifier, 0, {ssCtrl}},
    {"keypad =", Qt::Key_Equal, X(117), Qt::KeypadModifier, 0, {}},
    {"Print", Qt::Key_Print, X(99), Qt::NoModifier, 0, {}},
    {"Cyrillic layout, key ;", 0x0416 /* Ж */, X(39), Qt::NoModifier, 0, {}},
    {"unknown key without a key code", Qt::Key_unknown, 0, Qt::NoModifier, 0, {}},
    {"main-row 0", Qt::Key_0, X(11), Qt::NoModifier, 0x30, {}},
    {"Escape", Qt::Key_Escape, X(1), Qt::NoModifier, 0x1B, {}},
    {"F1", Qt::Key_F1, X(59), Qt::NoModifier, 0x70, {}},
    {"Ctrl+Shift+Left", Qt::Key_Left, X(105), Qt::ControlModifier | Qt::ShiftModifier, 0x25, {ssCtrl, ssShift}},
    {"Alt+Up", Qt::Key_Up, X(103), Qt::AltModifier, 0x26, {ssAlt}},
    {"Right", Qt::Key_Right, X(106), Qt::NoModifier, 0x27, {}},
    {"Down", Qt::Key_Down, X(108), Qt::NoModifier, 0x28, {}},
    // X11 reports the state before the press: a modifier pressed alone counts itself.
    {"Shift alone", Qt::Key_Shift, X(42), Qt::NoModifier, 0x10, {ssShift}},
    {"Ctrl alone", Qt::Key_Control, X(29), Qt::NoModifier, 0x11, {ssCtrl}},
    {"Alt alone", Qt::Key_Alt, X(56), Qt::NoModifier, 0x12, {ssAlt}},
};

// The cases call one function with plain values, so no window, keyboard or event loop is needed.
TEST(Keyboard, VirtualKeyCodesAndModifiers)
{
    for (const KeyCase& c : cases) {
        const KeyDown k = TranslateKeyPress(c.qtKey, c.scanCode, c.modifiers);
        EXPECT_EQ(k.Key, c.key) << c.name;
        // The whole set is compared, so an extra modifier fails as surely as a missing one, also
        // where the key code is 0.
        EXPECT_TRUE(k.Shift == c.shift) << c.name;
    }
}

}  // namespace
