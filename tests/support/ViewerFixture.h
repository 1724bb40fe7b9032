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

#include "platform/FloatingPoint.h"
#include "platform/GL.h"
#include "app/Unit1.h"
#include "tests/support/Bits.h"
#include "tests/support/Pump.h"

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, Rgb c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Builds Form1 as the program does and waits for its first paint.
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

// The figure unturned and unmoved, as the program starts it.
inline void ResetFigure()
{
    Form1->AngleY = Form1->AngleX = 0;
    Form1->OffsetX = Form1->OffsetY = Form1->OffsetZ = 0;
}

// The pixel at window coordinates (x, y), origin at the bottom left, of the frame just drawn.
inline Rgb PixelAt(int x, int y)
{
    std::uint8_t px[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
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
