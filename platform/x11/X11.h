// Internal: the few X11 and GLX questions Qt does not ask for us, on Qt's own connection.
// Deliberately not: any other window system; there every function answers "not known".
#pragma once

#include <functional>
#include <optional>

#include <QPoint>

class QImage;
class QWindow;

// Whether Qt cannot paint widgets on this X screen: its default visual holds
// 8 bits or fewer in a colour map (Qt has a picture format only for grey
// scale there). Nothing where the windows are not X windows.
bool WidgetsCannotBePainted();

// Puts `picture` on the native window at its top-left corner, in the grey
// levels the screen's colour map gives (those of the screen's visual). For
// the screens of WidgetsCannotBePainted only.
void PutGreyPicture(QWindow* window, const QImage& picture);

// Narrows what the window manager offers for the native window (its Motif
// hints) to moving, minimising and closing: Qt offers resizing to every
// window, and some managers (icewm, fluxbox) then offer resizing and full
// screen to a window of fixed size. Nothing where the windows are not X windows.
void OfferNoResizing(QWindow* window);

// When the X server goes away, Qt says so in one line and ends the process
// with status 1; this keeps Xlib from adding lines of its own (or says it in
// one line, when Xlib notices first). Nothing where the windows are not X windows.
void EndOnceWhenTheDisplayGoes();

// Whether the X server is a Wayland compositor's Xwayland, which moves the
// pointer for a program only in its own idea of it. False where the windows
// are not X windows.
bool XServerIsXwayland();

// Gives the window the keyboard focus now, as a program whose window has it
// may. Nothing where the windows are not X windows.
void FocusX11Window(QWindow* window);

// Sends Qt's requests to the X server now, for a change that must be seen
// while the event loop is held up. Nothing where the windows are not X windows.
void FlushX11();

// Where the X server has the window's client area on the screen. Qt learns a
// move only from the window manager's notices, and some managers (Weston's
// Xwayland one) send none when they frame the window. None where the windows
// are not X windows.
std::optional<QPoint> ClientOriginOnScreen(QWindow* window);

// Calls MOVED whenever the window manager moves the frame around the window
// (or puts the window into another frame); the window itself is told
// nothing then by managers that send no notice of their own. Nothing where
// the windows are not X windows.
void WatchFrameMoves(QWindow* window, std::function<void()> moved);
void StopWatchingFrameMoves(const QWindow* window);

struct GlxRequest {
    int colourBitsPerChannel;
    int alphaBits;
    int depthBits;
    int stencilBits;
    bool doubleBuffer;
};

// Whether the X server offers a frame-buffer configuration that draws to a
// window with at least what is asked for; no context is made to find out.
// None when the display is not an X server.
std::optional<bool> GlxConfigExists(const GlxRequest& request);

// Whether an X server answers at DISPLAY-NAME (as $DISPLAY or -display
// write it), asked on a connection of its own that is closed again: for
// telling why a platform could not start.
bool XDisplayAnswers(const char* displayName);
