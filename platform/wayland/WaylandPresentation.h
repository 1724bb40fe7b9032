// Internal: showing a window's finished frames where Qt's Wayland platform needs more than a swap:
// the context made current around it, the compositor's pacing, an opaque alpha channel.
// Deliberately not: X11's swap, which is Qt's own, at once.
#pragma once

class QOpenGLContext;
class QWindow;

// On Wayland a frame is shown when the compositor is ready for one: a frame
// drawn while the one shown last waits for the compositor stays in the back
// buffer, and the latest of them is shown once the compositor asks for the
// next (the window's update request). Every frame is still drawn, every
// event's state change made; only pictures nobody could see are not sent.
class WaylandPresentation {
public:
    explicit WaylandPresentation(QWindow* window) : window_(window) {}

    // Shows the frame drawn with gl, or holds it while the one shown last
    // waits for the compositor.
    void present(QOpenGLContext& gl);
    // The compositor is ready for the next frame: the held one, if any, is
    // shown, while the program's context is still current on the window.
    void presentHeldFrame();
    // The window is shown again, after the compositor stopped asking for
    // frames while it was hidden: the next frame is shown at once, and the
    // current context is made current on the window once more (it may draw
    // to a different buffer from the one it had while hidden).
    void windowShown();
    // A frame was shown and the compositor has not yet asked for the next.
    bool awaitingCompositor() const { return awaitingCompositor_; }

private:
    void show(QOpenGLContext& gl);
    QWindow* window_;
    bool awaitingCompositor_ = false;  // a frame was shown; the compositor has not asked for the next
    bool framePending_ = false;        // a frame drawn meanwhile waits in the back buffer
};
