// Supplies the mouse object: where the pointer is, and moving it.
// Deliberately not: capture or cursor shapes; a move the system refuses raises EOSError,
// but where it never allows one (Wayland) no move is made and none is an error.
#pragma once

#include <stdexcept>

#include "platform/toolkit/Types.h"

// Raised when the system refuses to move the pointer.
class EOSError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMouse : public TObject {
public:
    TPoint CursorPos() const;
    // Moves the pointer to a screen point; raises EOSError when it does not get there.
    // A point on the client area of a window not yet shown stays with the
    // window: once it stands where it is shown, the pointer goes to the same
    // client point there, unless the user has moved it meanwhile.
    void SetCursorPos(TPoint screenPoint);
};

extern TMouse* Mouse;
