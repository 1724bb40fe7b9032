// Key presses turned into virtual-key codes and modifier sets.
#include "platform/toolkit/Keyboard.h"

#include <gtest/gtest.h>

namespace {

// X11 keycodes are evdev codes + 8.
constexpr quint32 X(quint32 evdev) { return evdev + 8; }

// One key press as Qt reports it, and the code and modifiers it must turn into.
struct KeyCase {
    const char* name;
    int qtKey;
    // The X11 keycode, which tells the key's position whatever the layout: X(18) is 26, the key
    // that is E on a Latin layout. 0 stands for a press that came without one.
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    // 0 means that the key has no virtual-key code.
    WORD key;
    // The modifiers in force once the key is down, so a modifier pressed alone is in its own set
    // although Qt's modifiers do not have it yet.
    TShiftState shift;
};

// The position is used only where the logical key gives no code. Shift+1 arrives as '!', which has
// none, so evdev code 2 decides and gives 0x31. With Num Lock off, keypad 1 arrives as End, and
// that gives 0x23 at once. The keypad flag separates keys of the same symbol: '*' with it is 0x6A,
// while '*' from Shift+8 falls back on evdev code 9 and gives 0x38.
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

// Every key the translation names, by its logical key alone (no key code),
// with the keys just beyond each range, which have none.
struct LogicalCase {
    int qtKey;
    // Needed because Qt has one logical key for both blocks: Key_0 is 0x60 with this set and 0x30
    // without.
    bool keypad;
    WORD key;
};

// The keys around each range catch a bound that is off by one: '@' and '[' lie beside A to Z, '/'
// and ':' beside 0 to 9. F1 to F24 run on without a gap, 0x70 + 23 = 0x87, and F25 has no code.
// Some keys share one: AltGr has Alt's 0x12, and Backtab, which Qt reports for Shift+Tab, has
// Tab's 0x09.
const LogicalCase logical[] = {
    {Qt::Key_A, false, 0x41}, {Qt::Key_Z, false, 0x5A}, {Qt::Key_0, false, 0x30}, {Qt::Key_9, false, 0x39},
    {Qt::Key_At, false, 0}, {Qt::Key_BracketLeft, false, 0}, {Qt::Key_Slash, false, 0}, {Qt::Key_Colon, false, 0},
    {Qt::Key_0, true, 0x60}, {Qt::Key_9, true, 0x69},
    {Qt::Key_F1, false, 0x70}, {Qt::Key_F12, false, 0x7B}, {Qt::Key_F24, false, 0x87}, {Qt::Key_F25, false, 0},
    {Qt::Key_Escape, false, 0x1B}, {Qt::Key_Left, false, 0x25}, {Qt::Key_Up, false, 0x26},
    {Qt::Key_Right, false, 0x27}, {Qt::Key_Down, false, 0x28}, {Qt::Key_Shift, false, 0x10},
    {Qt::Key_Control, false, 0x11}, {Qt::Key_Alt, false, 0x12}, {Qt::Key_AltGr, false, 0x12},
    {Qt::Key_Backspace, false, 0x08}, {Qt::Key_Tab, false, 0x09}, {Qt::Key_Backtab, false, 0x09},
    {Qt::Key_Return, false, 0x0D}, {Qt::Key_Enter, false, 0x0D}, {Qt::Key_Space, false, 0x20},
    {Qt::Key_PageUp, false, 0x21}, {Qt::Key_PageDown, false, 0x22}, {Qt::Key_End, false, 0x23},
    {Qt::Key_Home, false, 0x24}, {Qt::Key_Insert, false, 0x2D}, {Qt::Key_Delete, false, 0x2E},
    {Qt::Key_Pause, false, 0x13}, {Qt::Key_CapsLock, false, 0x14}, {Qt::Key_Meta, false, 0},
    {Qt::Key_Asterisk, true, 0x6A}, {Qt::Key_Plus, true, 0x6B}, {Qt::Key_Minus, true, 0x6D},
    {Qt::Key_Period, true, 0x6E}, {Qt::Key_Comma, true, 0x6E}, {Qt::Key_Slash, true, 0x6F},
    {Qt::Key_Asterisk, false, 0}, {Qt::Key_Plus, false, 0}, {Qt::Key_Period, false, 0}, {Qt::Key_Comma, false, 0},
};

TEST(Keyboard, EveryNamedLogicalKey)
{
    for (const LogicalCase& c : logical) {
        // A key code of 0 rules out the fallback on position, so the result can come only from the
        // logical key.
        const KeyDown k = TranslateKeyPress(c.qtKey, 0, c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(k.Key, c.key) << "Qt key 0x" << std::hex << c.qtKey << (c.keypad ? " on the keypad" : "");
    }
}

// A layout whose logical key is no Latin letter or digit: the key's position
// decides, the first and last key of each main-block row and none beside them.
TEST(Keyboard, MainBlockRowsByPosition)
{
    // The same logical key goes with each position, so nothing but the position can change the
    // result.
    const int cyrillic = 0x0439;  // й
    // The digit row is evdev codes 2 to 11, with 0 after 9 and not before 1; the letter rows are
    // 16 to 25, 30 to 38 and 44 to 50. Virtual-key codes of digits and capital letters equal their
    // ASCII codes, so characters can stand for them here.
    const struct {
        quint32 evdev;
        WORD key;
    } positions[] = {
        {1, 0}, {2, '1'}, {11, '0'}, {12, 0}, {15, 0}, {16, 'Q'}, {25, 'P'}, {26, 0},
        {29, 0}, {30, 'A'}, {38, 'L'}, {39, 0}, {43, 0}, {44, 'Z'}, {50, 'M'}, {51, 0},
    };
    for (const auto& p : positions)
        EXPECT_EQ(TranslateKeyPress(cyrillic, X(p.evdev), Qt::NoModifier).Key, p.key) << "evdev code " << p.evdev;
    // Keycodes are unsigned and 8 above evdev codes, so taking 8 from 7 would wrap round to
    // 4294967295.
    EXPECT_EQ(TranslateKeyPress(cyrillic, 7, Qt::NoModifier).Key, 0) << "a key code below X11's first";
    // Key_1 off the keypad would be 0x31; the modifier alone moves it to 0x61.
    EXPECT_EQ(TranslateKeyPress(Qt::Key_1, X(79), Qt::KeypadModifier).Key, 0x61) << "the keypad is no main-block key";
    EXPECT_EQ(TranslateKeyPress(Qt::Key_Equal, X(117), Qt::KeypadModifier).Key, 0) << "nor does a keypad key fall back on its position";
}

TEST(Keyboard, VirtualKeyCodesAndModifiers)
{
    for (const KeyCase& c : cases) {
        const KeyDown k = TranslateKeyPress(c.qtKey, c.scanCode, c.modifiers);
        EXPECT_EQ(k.Key, c.key) << c.name;
        // The whole set must match, so a modifier too many fails as well. Ctrl+keypad + expects
        // Ctrl alone: the keypad flag helps to choose the code but is not passed on as a modifier.
        EXPECT_TRUE(k.Shift == c.shift) << c.name;
    }
}

}  // namespace
