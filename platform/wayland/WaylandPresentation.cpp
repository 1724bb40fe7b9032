// The Wayland frame: made current around the swap, paced by the compositor, opaque.
// Deliberately not: dropping a frame's drawing; only pictures nobody could see are not sent.
#include "platform/wayland/WaylandPresentation.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <GL/gl.h>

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

// Makes gl current on the window with the window's own framebuffer bound.
// While Qt draws the title bar itself, the frame goes to a framebuffer of
// Qt's beside the window's, which Qt binds whenever the context is made
// current; without the title bar (full screen) Qt binds none, and the
// decorated frame's framebuffer would stay bound: every frame would go
// where nothing shows it, and the window would show its last decorated
// picture.
bool MakeCurrentOn(QOpenGLContext& gl, QWindow* window)
{
    if (!gl.makeCurrent(window))
        return false;
    gl.functions()->glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebufferObject());
    return true;
}

// The context Qt has current on the window, if any: a context the program
// has released, or deleted, is current nowhere.
QOpenGLContext* ContextCurrentOn(QWindow* window)
{
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl && gl->surface() == window ? gl : nullptr;
}

}  // namespace

void WaylandPresentation::present(QOpenGLContext& gl)
{
    if (awaitingCompositor_)
        framePending_ = true;
    else
        show(gl);
}

void WaylandPresentation::presentHeldFrame()
{
    awaitingCompositor_ = false;
    if (!framePending_)
        return;
    framePending_ = false;
    QOpenGLContext* gl = ContextCurrentOn(window_);
    if (gl && window_->isExposed())
        show(*gl);
}

void WaylandPresentation::windowShown()
{
    awaitingCompositor_ = false;
    if (QOpenGLContext* gl = ContextCurrentOn(window_))
        MakeCurrentOn(*gl, window_);
}

void WaylandPresentation::show(QOpenGLContext& gl)
{
    if (!MakeCurrentOn(gl, window_))
        return;
    MakeOpaque(gl);
    gl.swapBuffers(window_);
    MakeCurrentOn(gl, window_);
    framePending_ = false;
    awaitingCompositor_ = true;
    window_->requestUpdate();
}
