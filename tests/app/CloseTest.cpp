// Closing the viewer with Esc: the context and device context go once, later
// frames draw nothing, and every close asks the loop to end.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ViewerFixture.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// What the screen shows of the client area, read from the X server.
std::vector<unsigned long> ScreenOfClientArea()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const TPoint at = Form1->ClientToScreen(TPoint{0, 0});
    XImage* image = XGetImage(display, DefaultRootWindow(display), at.x, at.y, 775, 507, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; image && y < 507; ++y)
        for (int x = 0; x < 775; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return pixels;
}

TEST(Close, ReleasesOnceAndLeavesLaterFramesHarmless)
{
    Form1->RenderScene();
    ProcessMessages();
    const std::vector<unsigned long> shown = ScreenOfClientArea();
    ASSERT_FALSE(shown.empty());
    size_t lit = 0;
    for (unsigned long p : shown)
        lit += p != 0;
    ASSERT_GT(lit, 1000u) << "the frame before the close should show the figure";

    const HDC dc = Form1->WindowDC;
    const HGLRC rc = Form1->GLContext;

    // Esc closes the window through the toolkit, which runs the close handler
    // before the key handler goes on to ask for its frame.
    WORD escape = VK_ESCAPE;
    Form1->AngleY = 90;
    Form1->CameraPos = Vector3{3, 4, 5};
    Form1->FormKeyDown(Form1, escape, TShiftState{});

    // Released: no context is current, and the layer no longer knows either handle.
    EXPECT_EQ(wglGetCurrentDC(), HDC{});
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(wglMakeCurrent(dc, rc), FALSE);
    EXPECT_EQ(SwapBuffers(dc), FALSE);

    // That frame, and a timer tick after it, showed nothing new.
    Form1->Timer1Timer(&Form1->Timer1);
    ProcessMessages();  // takes the first quit request outside the loop
    EXPECT_EQ(ScreenOfClientArea(), shown);

    // A second Esc that was already queued: the close handler runs again,
    // releases nothing twice, and its quit request ends the loop.
    Form1->FormKeyDown(Form1, escape, TShiftState{});
    EXPECT_EQ(wglDeleteContext(rc), FALSE);
    EXPECT_EQ(ReleaseDC(Form1->Handle(), dc), 0);
    EXPECT_EQ(Application->Run(), 0);  // returns only once a quit request is taken
}

}  // namespace
