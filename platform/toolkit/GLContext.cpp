// Device contexts and rendering contexts as handles over QOpenGLContext on a FormWindow.
// Deliberately not: querying OpenGL errors, or another context; what Wayland's swap needs
// besides is WaylandPresentation.cpp's.
#include "platform/toolkit/GLContext.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/toolkit/FormWindow.h"
#include "platform/x11/X11.h"

namespace {

struct DeviceContext {
    HWND hwnd;
    QPointer<FormWindow> window;  // none once the window is gone
    std::vector<QSurfaceFormat> candidates;  // format n is candidates[n - 1]
    HGLRC context{};  // the rendering context last made current on it: the one its swap shows
};

struct RenderingContext {
    std::unique_ptr<QOpenGLContext> gl;
    HDC dc{};  // the device context it was last made current on
    bool madeCurrent = false;
    QSize viewportArea;          // the client area the first viewport covers, in pixels
    qreal viewportRatio = 1.0;   // and the device pixels per pixel it was set for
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
    return it == deviceContexts.end() ? nullptr : it->second.window.data();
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

void SetViewport(RenderingContext& rc, qreal ratio)
{
    rc.viewportRatio = ratio;
    glViewport(0, 0, static_cast<GLsizei>(std::lround(rc.viewportArea.width() * ratio)),
               static_cast<GLsizei>(std::lround(rc.viewportArea.height() * ratio)));
}

// Fits the current context's viewport to a changed scale (below).
void FitViewportToScale(FormWindow* window);

// A changed scale comes with an expose of the window's new size: the
// viewport is fitted before the window handles the expose (and draws).
class ScaleWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = static_cast<FormWindow*>(watched);
            if (window->isExposed())
                FitViewportToScale(window);
        }
        return false;
    }
};
// Made once, never destroyed, like the tables above.
ScaleWatch* TheScaleWatch()
{
    static ScaleWatch* watch = new ScaleWatch;
    return watch;
}

}  // namespace

HDC GetDC(HWND window)
{
    FormWindow* formWindow = FormWindow::fromHandle(window);
    if (!formWindow)
        return HDC{};
    const HDC dc = static_cast<HDC>(++lastHandle);
    deviceContexts[dc] = DeviceContext{window, formWindow, {}, HGLRC{}};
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
    window->setPixelFormat(it->second.candidates[static_cast<size_t>(format - 1)]);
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
    renderingContexts[context] = RenderingContext{std::move(gl), HDC{}, false, QSize(), 1.0};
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
    // A window without a pixel format has no native window a context can draw to.
    if (!rc || !window || !window->pixelFormatSet || !rc->gl->makeCurrent(window))
        return FALSE;
    current = context;
    rc->dc = dc;
    deviceContexts[dc].context = context;
    if (!rc->madeCurrent) {
        // The native window may not have told the driver its size yet; the
        // program relies on a first viewport that covers the client area.
        rc->madeCurrent = true;
        rc->viewportArea = window->size();
        SetViewport(*rc, window->devicePixelRatio());
        window->installEventFilter(TheScaleWatch());
    }
    return TRUE;
}

namespace {

// Where the window's device pixels per pixel have changed since the current
// context's viewport was set (a Wayland compositor can tell a fractional
// scale only after the first frame, drawn at the output's whole scale), the
// viewport covers the same client area in the new device pixels. The
// program sets no viewport of its own.
void FitViewportToScale(FormWindow* window)
{
    RenderingContext* rc = Find(current);
    if (!rc || !rc->madeCurrent || WindowOf(rc->dc) != window || QOpenGLContext::currentContext() != rc->gl.get())
        return;
    const qreal ratio = window->devicePixelRatio();
    if (ratio != rc->viewportRatio)
        SetViewport(*rc, ratio);
}

}  // namespace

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

BOOL SwapBuffers(HDC dc)
{
    FormWindow* window = WindowOf(dc);
    RenderingContext* rc = window ? Find(deviceContexts[dc].context) : nullptr;
    // The context shows this device context's frames until it is made current on another.
    if (!rc || rc->dc != dc)
        return FALSE;
    // Nothing to show on a window that is not on screen (minimised, not yet mapped).
    if (!window->isExposed())
        return TRUE;
    if (window->presentation)
        window->presentation->present(*rc->gl);
    else
        rc->gl->swapBuffers(window);
    return TRUE;
}
