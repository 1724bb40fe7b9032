#include "Keyboard.h"

namespace {

// Main-block keys by position (evdev codes), for layouts whose logical key is
// not a Latin letter or digit: Shift+1 arrives as '!', a Cyrillic layout
// gives Cyrillic letters. Windows keeps the command keys working there too.
WORD FromEvdev(quint32 code)
{
    static const char row1[] = "1234567890";  // KEY_1 = 2 ... KEY_0 = 11
    static const char row2[] = "QWERTYUIOP";  // KEY_Q = 16 ... KEY_P = 25
    static const char row3[] = "ASDFGHJKL";   // KEY_A = 30 ... KEY_L = 38
    static const char row4[] = "ZXCVBNM";     // KEY_Z = 44 ... KEY_M = 50
    if (code >= 2 && code <= 11)
        return static_cast<WORD>(row1[code - 2]);
    if (code >= 16 && code <= 25)
        return static_cast<WORD>(row2[code - 16]);
    if (code >= 30 && code <= 38)
        return static_cast<WORD>(row3[code - 30]);
    if (code >= 44 && code <= 50)
        return static_cast<WORD>(row4[code - 44]);
    return 0;
}

WORD FromQtKey(int key, bool keypad)
{
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WORD>(vk::Numpad0 + (key - Qt::Key_0));
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return vk::Multiply;
        case Qt::Key_Plus: return vk::Add;
        case Qt::Key_Minus: return vk::Subtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return vk::Decimal;
        case Qt::Key_Slash: return vk::Divide;
        default: break;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WORD>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<WORD>(vk::F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    default: return 0;
    }
}

}  // namespace

KeyDown TranslateKeyPress(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    WORD code = FromQtKey(key, keypad);
    if (code == 0 && !keypad && nativeScanCode >= 8)
        code = FromEvdev(nativeScanCode - 8);

    TShiftState shift;
    // X11 reports the modifiers held before the event; a modifier key pressed
    // alone counts itself, as it does on Windows.
    if ((modifiers & Qt::ShiftModifier) || code == vk::Shift)
        shift << ssShift;
    if ((modifiers & Qt::AltModifier) || code == vk::Menu)
        shift << ssAlt;
    if ((modifiers & Qt::ControlModifier) || code == vk::Control)
        shift << ssCtrl;
    return KeyDown{code, shift};
}
