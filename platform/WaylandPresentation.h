// Internal: showing a finished frame where Qt's Wayland platform needs more than a swap: the
// context made current around it, the compositor's pacing, an opaque alpha channel.
// Deliberately not: X11's swap, which is Qt's own, at once.
#pragma once

class FormWindow;
class QOpenGLContext;

// Shows the frame drawn with gl on the window, or, while the one shown last
// waits for the compositor, holds it in the back buffer until the compositor
// asks for the next (the latest held frame is then shown).
void PresentWhenCompositorIsReady(FormWindow* window, QOpenGLContext& gl);

// Shows the frame that waits for the compositor, if one does: the compositor
// is ready for the next.
void PresentPendingFrame(FormWindow* window);

// Makes the current rendering context current on its window once more, if it
// belongs to that window: a window that has just been shown may draw to a
// different buffer from the one it had while hidden.
void RenewCurrentContext(FormWindow* window);
