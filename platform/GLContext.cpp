// Device contexts and rendering contexts as handles over QOpenGLContext on a FormWindow.
// Deliberately not: querying OpenGL errors, or another context; the current one is made current
// again only on a platform whose swap needs it (Wayland).
#include "platform/GLContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/FormWindow.h"
#include "platform/X11.h"

namespace {

struct DeviceContext {
    HWND hwnd;
    std::vector<QSurfaceFormat> candidates;  // format n is candidates[n - 1]
};

struct RenderingContext {
    std::unique_ptr<QOpenGLContext> gl;
    HDC dc{};  // the device context it was last made current on
    bool madeCurrent = false;
};

// Never destroyed: when the window system goes away, Qt ends the process with
// exit(), and a context destroyed by the exit handlers would reach into Qt
// after Qt itself is gone. The contexts are deleted by their owner's close.
std::map<HDC, DeviceContext>& deviceContexts = *new std::map<HDC, DeviceContext>;
std::map<HGLRC, RenderingContext>& renderingContexts = *new std::map<HGLRC, RenderingContext>;
std::uintptr_t lastHandle = 0;
HGLRC current{};

FormWindow* WindowOf(HDC dc)
{
    auto it = deviceContexts.find(dc);
    return it == deviceContexts.end() ? nullptr : FormWindow::fromHandle(it->second.hwnd);
}

RenderingContext* Find(HGLRC context)
{
    auto it = renderingContexts.find(context);
    return it == renderingContexts.end() ? nullptr : &it->second;
}

QSurfaceFormat SurfaceFormatFor(const PIXELFORMATDESCRIPTOR& pfd)
{
    QSurfaceFormat f;
    // The program asks for 32 colour bits, which count red, green and blue
    // only: 8 bits each. Alpha and stencil are never asked for, so none is taken.
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(0);
    f.setDepthBufferSize(pfd.cDepthBits);
    f.setStencilBufferSize(0);
    f.setSwapBehavior((pfd.dwFlags & PFD_DOUBLEBUFFER) ? QSurfaceFormat::DoubleBuffer
                                                      : QSurfaceFormat::SingleBuffer);
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    // A frame is drawn for every event that changes something and is shown
    // at once: a swap that waited for the display's next refresh would let
    // input pile up behind it (Qt's Wayland platform waits for the
    // compositor's frame callback otherwise).
    f.setSwapInterval(0);
    return f;
}

// Qt's Wayland platform swaps only a context made current on the window just
// before, and draws the next frame only where making it current again points
// it (behind its own title bar, an offscreen buffer of the client area's
// size). Elsewhere (X11) the context stays current from the program's
// make-current to its release, as the program expects.
bool SwapNeedsCurrent()
{
    // Asked at every swap; the platform is fixed once the first window draws.
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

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

// An X server lists its frame-buffer configurations; elsewhere a format
// exists when the system can make a context for it.
bool FormatExists(const QSurfaceFormat& format)
{
    const GlxRequest request{format.redBufferSize(), std::max(format.alphaBufferSize(), 0),
                             std::max(format.depthBufferSize(), 0), std::max(format.stencilBufferSize(), 0),
                             format.swapBehavior() == QSurfaceFormat::DoubleBuffer};
    if (const std::optional<bool> listed = GlxConfigExists(request))
        return *listed;
    QOpenGLContext probe;
    probe.setFormat(format);
    return probe.create();
}

}  // namespace

HDC GetDC(HWND window)
{
    if (!FormWindow::fromHandle(window))
        return HDC{};
    const HDC dc = static_cast<HDC>(++lastHandle);
    deviceContexts[dc] = DeviceContext{window, {}};
    return dc;
}

int ReleaseDC(HWND window, HDC dc)
{
    auto it = deviceContexts.find(dc);
    if (it == deviceContexts.end() || it->second.hwnd != window)
        return 0;
    deviceContexts.erase(it);
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    auto it = deviceContexts.find(dc);
    if (it == deviceContexts.end() || !descriptor)
        return 0;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((descriptor->dwFlags & needed) != needed || descriptor->iPixelType != PFD_TYPE_RGBA)
        return 0;
    const QSurfaceFormat format = SurfaceFormatFor(*descriptor);
    if (!FormatExists(format))
        return 0;
    it->second.candidates.push_back(format);
    return static_cast<int>(it->second.candidates.size());
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    auto it = deviceContexts.find(dc);
    FormWindow* window = WindowOf(dc);
    if (!window || window->pixelFormatSet || format < 1 ||
        format > static_cast<int>(it->second.candidates.size()))
        return FALSE;
    // The visual of an X window is fixed when it is made: the native window is
    // made here, still hidden, with the chosen format (and made again if
    // something asked for it before).
    if (window->handle())
        window->destroy();
    window->setFormat(it->second.candidates[static_cast<size_t>(format - 1)]);
    window->ensureNative();
    window->pixelFormatSet = true;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc)
{
    FormWindow* window = WindowOf(dc);
    if (!window || !window->pixelFormatSet)
        return HGLRC{};
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setFormat(window->requestedFormat());
    if (!gl->create())
        return HGLRC{};
    const HGLRC context = static_cast<HGLRC>(++lastHandle);
    renderingContexts[context] = RenderingContext{std::move(gl), HDC{}, false};
    return context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    if (context == HGLRC{}) {
        if (RenderingContext* rc = Find(current))
            rc->gl->doneCurrent();
        current = HGLRC{};
        return TRUE;
    }
    RenderingContext* rc = Find(context);
    FormWindow* window = WindowOf(dc);
    if (window)
        window->ensureNative();
    if (!rc || !window || !rc->gl->makeCurrent(window))
        return FALSE;
    current = context;
    rc->dc = dc;
    if (!rc->madeCurrent) {
        // The native window may not have told the driver its size yet; the
        // program relies on a first viewport that covers the client area.
        rc->madeCurrent = true;
        const qreal ratio = window->devicePixelRatio();
        glViewport(0, 0, static_cast<GLsizei>(std::lround(window->width() * ratio)),
                   static_cast<GLsizei>(std::lround(window->height() * ratio)));
    }
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    RenderingContext* rc = Find(context);
    if (!rc)
        return FALSE;
    if (context == current) {
        rc->gl->doneCurrent();
        current = HGLRC{};
    }
    renderingContexts.erase(context);
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    RenderingContext* rc = Find(current);
    return rc && QOpenGLContext::currentContext() == rc->gl.get() ? current : HGLRC{};
}

HDC wglGetCurrentDC()
{
    RenderingContext* rc = Find(current);
    if (!rc || QOpenGLContext::currentContext() != rc->gl.get())
        return HDC{};
    return rc->dc;
}

void RenewCurrentContext(FormWindow* window)
{
    if (!SwapNeedsCurrent())
        return;
    RenderingContext* rc = Find(current);
    if (rc && WindowOf(rc->dc) == window && QOpenGLContext::currentContext() == rc->gl.get())
        rc->gl->makeCurrent(window);
}

namespace {

// On Wayland a frame is shown when the compositor is ready for one: a frame
// drawn while the one shown last waits for the compositor stays in the back
// buffer, and the latest of them is shown once the compositor asks for the
// next (the window's update request). Every frame is still drawn, every
// event's state change made; only pictures nobody could see are not sent.
// Where nothing paces the swaps (X11), every frame is shown at once.
void Present(FormWindow* window, RenderingContext& rc)
{
    if (!rc.gl->makeCurrent(window))
        return;
    MakeOpaque(*rc.gl);
    rc.gl->swapBuffers(window);
    rc.gl->makeCurrent(window);
    window->framePending = false;
    window->awaitingCompositor = true;
    window->requestUpdate();
}

}  // namespace

void PresentPendingFrame(FormWindow* window)
{
    window->awaitingCompositor = false;
    if (!window->framePending)
        return;
    window->framePending = false;
    for (auto& [handle, rc] : renderingContexts) {
        if (WindowOf(rc.dc) == window && QOpenGLContext::currentContext() == rc.gl.get() && window->isExposed()) {
            Present(window, rc);
            return;
        }
    }
}

BOOL SwapBuffers(HDC dc)
{
    FormWindow* window = WindowOf(dc);
    if (!window)
        return FALSE;
    for (auto& [handle, rc] : renderingContexts) {
        if (rc.dc != dc)
            continue;
        // Nothing to show on a window that is not on screen (minimised, not yet mapped).
        if (!window->isExposed())
            return TRUE;
        if (!SwapNeedsCurrent())
            rc.gl->swapBuffers(window);
        else if (window->awaitingCompositor)
            window->framePending = true;
        else
            Present(window, rc);
        return TRUE;
    }
    return FALSE;
}
