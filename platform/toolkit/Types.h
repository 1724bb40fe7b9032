// Supplies the plain value types the layer hands the program: handles, points,
// modifier sets, close actions and the event signatures. Deliberately not: any behaviour or Qt type.
#pragma once

#include <cstdint>
#include <functional>

using WORD = std::uint16_t;
using BOOL = int;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Opaque handles. A value of zero ({}) means "none"; a handle that was
// released is simply unknown to the layer afterwards, never dangling.
enum class HWND : std::uintptr_t {};
enum class HDC : std::uintptr_t {};
enum class HGLRC : std::uintptr_t {};

struct TPoint {
    int x = 0;
    int y = 0;
};
inline bool operator==(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(TPoint a, TPoint b) { return !(a == b); }

class TObject {
public:
    virtual ~TObject() = default;
};

// The modifier keys held at the moment of an event.
enum TShiftStateItem : unsigned { ssShift = 1u << 0, ssAlt = 1u << 1, ssCtrl = 1u << 2 };

class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftStateItem> items)
    {
        for (TShiftStateItem i : items)
            bits_ |= i;
    }
    TShiftState& operator<<(TShiftStateItem i)
    {
        bits_ |= i;
        return *this;
    }
    friend bool operator==(TShiftState a, TShiftState b) { return a.bits_ == b.bits_; }
    friend bool operator!=(TShiftState a, TShiftState b) { return a.bits_ != b.bits_; }

private:
    unsigned bits_ = 0;
};

// What a close does: caHide is the toolkit's default; caNone, set by an OnClose
// handler, cancels it.
enum TCloseAction { caNone, caHide };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;

// A form's events: the program sets them on the form, the form's window
// raises them.
struct TFormEvents {
    TNotifyEvent OnCreate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TKeyEvent OnKeyDown;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
};
