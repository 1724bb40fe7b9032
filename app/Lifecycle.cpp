// Start-up and shut-down of the viewer window.
#include "app/Unit1.h"

#include <cstdio>
#include <string>

#include "platform/process/StandardStreams.h"
#include "platform/toolkit/GL.h"

TForm1* Form1 = nullptr;

namespace {

TFormDesign Design()
{
    TFormDesign d;
    d.Left = 192;
    d.Top = 125;
    d.ClientWidth = 775;
    d.ClientHeight = 507;
    d.Caption = "Form1";
    d.Sizeable = false;
    d.MaximizeBox = false;
    return d;
}

}  // namespace

TForm1::TForm1() : TForm(Design())
{
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    OnMouseWheel = [this](TObject* s, TShiftState sh, int d, TPoint p, bool& h) {
        FormMouseWheel(s, sh, d, p, h);
    };
    Timer1.SetInterval(10);
    Timer1.SetEnabled(false);
    Timer1.OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

void TForm1::FormCreate(TObject*)
{
    // The window, still hidden, with its device context, pixel format and the
    // one rendering context, current from here to the close.
    WindowDC = GetDC(Handle());
    // kept: the result is not looked at; a format that could not be set shows
    // as no context (below), and the window opens all the same.
    SetupPixelFormat(WindowDC);
    GLContext = wglCreateContext(WindowDC);
    wglMakeCurrent(WindowDC, GLContext);
    // Without a current context the viewer still runs its whole life, but
    // makes no OpenGL call: the window stays empty and the caption gets no
    // version. The user is told once, here.
    if (GLContextCurrent())
        InitGL();
    else
        WriteErrorLine("glviewer: no OpenGL context could be created; the window stays empty");

    SetCaption(VersionCaption());

    // The camera on the +z axis, steered by the mouse, and the pointer on the
    // client centre, where the mouse mapping gives exactly that position.
    CameraPos.z = 10.0f;
    MouseCamera = true;
    const TPoint centre{ClientWidth() / 2, ClientHeight() / 2};
    // kept: asked although set just above; it states the rule that the
    // pointer is placed only while the mouse steers the camera.
    if (MouseCamera)
        Mouse->SetCursorPos(ClientToScreen(centre));

    // kept: assigned again although the fields start so, and after the pointer
    // move: a move the system refuses ends this handler here, and the window
    // then opens with its faces uncoloured.
    FaceColours = true;
    SphereVisible = false;
    SphereTextured = false;
}

bool TForm1::SetupPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);  // the header every request carries, read or not
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;

    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0)
        return false;
    return SetPixelFormat(dc, format, &pfd) != FALSE;
}

void TForm1::InitGL()
{
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.1, 0.1, -0.075, 0.075, 0.3, 25.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    SetupLighting();  // the model-view matrix is still the identity: lights sit in eye space
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void TForm1::FormClose(TObject*, TCloseAction&)
{
    // A second close finds both handles already gone: the layer refuses them
    // quietly, and only the quit request is repeated.
    wglMakeCurrent(HDC{}, HGLRC{});
    wglDeleteContext(GLContext);
    ReleaseDC(Handle(), WindowDC);
    PostQuitMessage(0);
}
