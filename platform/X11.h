// Internal: the few X11 and GLX questions Qt does not ask for us, on Qt's own connection.
// Deliberately not: any other window system; there every function answers "not known".
#pragma once

#include <optional>

#include <QMargins>

class QWindow;

// The frame a window manager will draw around the window, asked for before
// the window is shown. None when no window manager answers (none runs, or it
// draws no frame); waits a short while at most.
std::optional<QMargins> RequestFrameExtents(QWindow* window);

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
