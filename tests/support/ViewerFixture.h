// The real viewer window, built and shown once per test program under the
// virtual X server, and frames read back from its OpenGL context.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/FloatingPoint.h"
#include "platform/toolkit/GL.h"
#include "app/Unit1.h"
#include "platform/toolkit/FormWindow.h"
#include "tests/support/Bits.h"
#include "tests/support/Pump.h"

// The form's caption as the program last wrote it (one waiting for the
// compositor's next frame included).
inline std::string CaptionOf(TForm* form)
{
    const FormWindow* window = FormWindow::fromHandle(form->Handle());
    return window ? window->caption().toStdString() : std::string();
}

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, Rgb c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// What start-up leaves of the shared form, taken once its first frame is
// shown: the fields of Form1 the tests change, and the switches held only as
// OpenGL enable bits.
struct ViewerState {
    float AngleY, AngleX, OffsetX, OffsetY, OffsetZ;
    Vector3 CameraPos;
    bool MouseCamera, FaceColours, SphereVisible, SphereTextured, Animating;
    std::string Caption;
    TNotifyEvent OnPaint;
    struct Capability {
        GLenum cap;
        bool on;
    };
    std::vector<Capability> Capabilities;
};

inline ViewerState& StartState()
{
    static ViewerState state;
    return state;
}

inline ViewerState CurrentState()
{
    ViewerState s{Form1->AngleY,      Form1->AngleX,        Form1->OffsetX,       Form1->OffsetY,
                  Form1->OffsetZ,     Form1->CameraPos,     Form1->MouseCamera,   Form1->FaceColours,
                  Form1->SphereVisible, Form1->SphereTextured, Form1->Timer1.Enabled(), CaptionOf(Form1),
                  Form1->OnPaint,     {}};
    for (GLenum cap : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_BLEND, GL_POINT_SMOOTH, GL_LINE_SMOOTH,
                       GL_POLYGON_SMOOTH, GL_TEXTURE_2D})
        s.Capabilities.push_back({cap, glIsEnabled(cap) == GL_TRUE});
    return s;
}

// Puts the shared form back as start-up left it, before each test: every
// test program shows one window for all its tests. No picture is loaded.
inline void RestoreStartState()
{
    const ViewerState& s = StartState();
    Form1->Timer1.SetEnabled(s.Animating);
    Form1->AngleY = s.AngleY;
    Form1->AngleX = s.AngleX;
    Form1->OffsetX = s.OffsetX;
    Form1->OffsetY = s.OffsetY;
    Form1->OffsetZ = s.OffsetZ;
    Form1->CameraPos = s.CameraPos;
    Form1->MouseCamera = s.MouseCamera;
    Form1->FaceColours = s.FaceColours;
    Form1->SphereVisible = s.SphereVisible;
    Form1->SphereTextured = s.SphereTextured;
    Form1->SetCaption(s.Caption);
    Form1->OnPaint = s.OnPaint;
    for (const ViewerState::Capability& c : s.Capabilities)
        c.on ? glEnable(c.cap) : glDisable(c.cap);
    Form1->TexturePixels.clear();
    Form1->TextureHeld = false;
    Form1->TextureWidth = Form1->TextureHeight = 0;
}

// The pixel at window coordinates (x, y), origin at the bottom left, of the
// frame just drawn, read from the back buffer after the frame's swap. OpenGL
// leaves the back buffer undefined after a swap; StartViewer makes sure that
// this one keeps it (the software renderer under the virtual X server copies
// the back buffer to the window), and ends the test program where it does not.
inline Rgb PixelAt(int x, int y)
{
    std::uint8_t px[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
}

// Whether the back buffer still holds a frame after that frame's swap.
inline bool BackBufferSurvivesTheSwap()
{
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    SwapBuffers(wglGetCurrentDC());
    const Rgb kept = PixelAt(2, 2);
    return kept.r == 0 && kept.g == 255 && kept.b == 0;
}

// Builds Form1 as the program does, waits for its first paint and takes the
// start state.
inline void StartViewer()
{
    SetFloatingPointConventions();
    Application->Initialize();
    Application->CreateForm(Form1);
    static int paints = 0;
    TNotifyEvent paint = Form1->OnPaint;
    Form1->OnPaint = [paint](TObject* sender) {
        ++paints;
        paint(sender);
    };
    Form1->Show();
    if (!PumpUntil([] { return paints > 0; })) {
        std::fprintf(stderr, "the viewer window was never painted\n");
        std::exit(1);
    }
    StartState() = CurrentState();
    if (!BackBufferSurvivesTheSwap()) {
        std::fprintf(stderr, "this OpenGL does not keep the back buffer across a swap; the pixels read "
                             "after a frame would be undefined\n");
        std::exit(1);
    }
    Form1->RenderScene();  // the start picture again, over the mark
}

// Closes the window as the program ends and lets the loop destroy it; nothing
// when a test has already ended the run.
inline void StopViewer()
{
    if (!Application->MainForm())
        return;
    Form1->Close();
    Application->Run();  // ends at the close's quit request
}

// Whether `action` draws a whole frame: the back buffer is marked first, and
// a frame clears the mark away.
inline bool DrawsAFrame(const std::function<void()>& action)
{
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    action();
    const Rgb corner = PixelAt(2, 2);
    return corner.r == 0 && corner.g == 0 && corner.b == 0;
}
