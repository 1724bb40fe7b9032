// Closing the viewer: the context and device context go once, later frames
// draw nothing, and every close asks the loop to end.
#include <gtest/gtest.h>

#include <vector>

#include "ViewerFixture.h"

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
    Application->ProcessMessages();
    const std::vector<unsigned long> shown = ScreenOfClientArea();
    ASSERT_FALSE(shown.empty());
    size_t lit = 0;
    for (unsigned long p : shown)
        lit += p != 0;
    ASSERT_GT(lit, 1000u) << "the frame before the close should show the figure";

    const HDC dc = Form1->WindowDC;
    const HGLRC rc = Form1->GLContext;
    TCloseAction action = caHide;
    Form1->FormClose(Form1, action);
    EXPECT_EQ(action, caHide);

    // Released: no context is current, and the layer no longer knows either handle.
    EXPECT_EQ(wglGetCurrentDC(), HDC{});
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(wglMakeCurrent(dc, rc), FALSE);
    EXPECT_EQ(SwapBuffers(dc), FALSE);

    // A frame asked for after the close (as the Esc key's handler does) shows nothing new.
    Form1->AngleY = 90;
    Form1->CameraPos = Vector3{3, 4, 5};
    Form1->RenderScene();
    Application->ProcessMessages();
    EXPECT_EQ(ScreenOfClientArea(), shown);

    // A second close, through the window as the close button does it: nothing
    // is released twice, and the quit request it repeats ends the loop.
    Form1->Close();
    EXPECT_EQ(wglDeleteContext(rc), FALSE);
    EXPECT_EQ(ReleaseDC(Form1->Handle(), dc), 0);
    EXPECT_EQ(Application->Run(), 0);  // returns only once a quit request is taken
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    StartViewer();
    return RUN_ALL_TESTS();
}
