// The Wayland frame: made current around the swap, paced by the compositor, opaque.
// Deliberately not: dropping a frame's drawing; only pictures nobody could see are not sent.
#include "platform/WaylandPresentation.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include "platform/CurrentContext.h"
#include "platform/FormWindow.h"

namespace {

// Qt's Wayland platform gives every context an alpha channel, for the
// shadows of the title bar it draws itself, and the compositors that blend
// the client's buffer by its alpha (mutter, kwin_wayland, sway) would show
// what lies behind the window wherever the frame left alpha below 1 (the
// clear colour's 0, the blended face). The frame's own pixels are opaque on
// every other platform, so before the swap the alpha channel alone is set to
// 1; colours and the program's OpenGL state are left as they were. The calls
// go through Qt's function table, as those of its title bar do.
void MakeOpaque(QOpenGLContext& gl)
{
    QOpenGLFunctions* f = gl.functions();
    GLboolean mask[4];
    GLfloat clear[4];
    f->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    f->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = f->glIsEnabled(GL_SCISSOR_TEST);
    if (scissor)
        f->glDisable(GL_SCISSOR_TEST);
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    f->glClearColor(clear[0], clear[1], clear[2], clear[3]);
    f->glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor)
        f->glEnable(GL_SCISSOR_TEST);
}

// On Wayland a frame is shown when the compositor is ready for one: a frame
// drawn while the one shown last waits for the compositor stays in the back
// buffer, and the latest of them is shown once the compositor asks for the
// next (the window's update request). Every frame is still drawn, every
// event's state change made; only pictures nobody could see are not sent.
// Where nothing paces the swaps (X11), every frame is shown at once.
void Present(FormWindow* window, QOpenGLContext& gl)
{
    if (!gl.makeCurrent(window))
        return;
    MakeOpaque(gl);
    gl.swapBuffers(window);
    gl.makeCurrent(window);
    window->framePending = false;
    window->awaitingCompositor = true;
    window->requestUpdate();
}

}  // namespace

void PresentWhenCompositorIsReady(FormWindow* window, QOpenGLContext& gl)
{
    if (window->awaitingCompositor)
        window->framePending = true;
    else
        Present(window, gl);
}

void PresentPendingFrame(FormWindow* window)
{
    window->awaitingCompositor = false;
    if (!window->framePending)
        return;
    window->framePending = false;
    QOpenGLContext* gl = ContextCurrentOn(window);
    if (gl && window->isExposed())
        Present(window, *gl);
}

void RenewCurrentContext(FormWindow* window)
{
    if (QOpenGLContext* gl = ContextCurrentOn(window))
        gl->makeCurrent(window);
}
