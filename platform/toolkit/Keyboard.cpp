// Qt's logical keys and X11 key codes turned into virtual-key codes and modifier sets.
// Deliberately not: the keyboard layout's own symbols where the key's position is what counts.
#include "platform/toolkit/Keyboard.h"

namespace {

// Main-block keys by position (evdev codes), for layouts whose logical key is
// not a Latin letter or digit: Shift+1 arrives as '!', a Cyrillic layout
// gives Cyrillic letters. The command keys keep working there too, as the
// program's keys always have.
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
        return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WORD>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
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
    // alone counts itself, as the program's key handler has always been told.
    if ((modifiers & Qt::ShiftModifier) || code == VK_SHIFT)
        shift << ssShift;
    if ((modifiers & Qt::AltModifier) || code == VK_MENU)
        shift << ssAlt;
    if ((modifiers & Qt::ControlModifier) || code == VK_CONTROL)
        shift << ssCtrl;
    return KeyDown{code, shift};
}
