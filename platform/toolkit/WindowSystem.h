// Internal: every question whose answer differs between the window systems Qt runs the program on,
// each answered in one place from the platform name Qt reports. Deliberately not: asked by app/.
#pragma once

// Qt's Wayland platform swaps only a context made current on the window just
// before, and draws the next frame only where making it current again points
// it (behind its own title bar, an offscreen buffer of the client area's
// size). Elsewhere (X11) the context stays current from the program's
// make-current to its release, as the program expects. Where the swap needs
// it (Wayland), the compositor paces the frames too.
bool SwapNeedsCurrent();

// Wayland never lets a program place the pointer: there a move is neither
// made nor an error.
bool PointerCanBeMoved();

// On Wayland the title bar is Qt's own, and it offers maximising even to a
// window of fixed size.
bool TitleBarMaximisesFixedSize();

// The windows are Wayland surfaces on Qt's own connection to the
// compositor (its loss is told in the program's words, WaylandEvents.cpp;
// the pointer is followed beside Qt's, WaylandPointer.cpp).
bool WindowsAreWaylandWindows();

// The windows are X windows on Qt's own X connection. Other platforms
// (offscreen) answer the same questions with a display of their own and no
// connection.
bool WindowsAreX11Windows();
