// The sphere and its picture, through the real frame: loading on the first
// textured frame, the failure messages, and what the picture looks like on it.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "app/CommandLine.h"
#include "platform/toolkit/Cursor.h"
#include "tests/support/BadJpegs.h"
#include "tests/support/ViewerFixture.h"
#include "tests/support/CapturedStderr.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/ModalProbe.h"
#include "tests/support/PrivateFolder.h"

// Last: Xlib's macros (Status, None, ...) would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

// The busy cursor is Qt's override cursor while it is shown.
bool BusyCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

using fixtures::Picture;

struct Shown {
    int boxes = 0;         // message boxes that were opened by the frame
    int mostAtOnce = 0;    // the most seen on screen together
    std::string text;
    bool busyAtBox = false;  // the busy cursor was shown when the box opened
};

// Runs `action` and closes every message box it opens as soon as it is open,
// or, while the animation runs, once two of its frames have been drawn behind
// it (the frames a box must not make load again); tells what was shown.
Shown During(const std::function<void()>& action, bool animate = true)
{
    Shown shown;
    QPointer<QMessageBox> open;   // the box being looked at; null once it is gone
    int framesBehind = 0;
    float angle = 0;              // the animation's angle when last looked at
    std::chrono::steady_clock::time_point giveUp;
    TTimer closer;
    closer.SetInterval(5);
    closer.OnTimer = [&](TObject*) {
        shown.mostAtOnce = std::max(shown.mostAtOnce, OpenBoxes());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != open) {
            open = box;
            framesBehind = 0;
            angle = Form1->AngleY;
            giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5) * WaitScale();
            ++shown.boxes;
            shown.text = box->text().toStdString();
            shown.busyAtBox = shown.busyAtBox || BusyCursorShown();
        }
        if (Form1->AngleY != angle) {
            ++framesBehind;
            angle = Form1->AngleY;
        }
        if (!animate || framesBehind >= 2 || std::chrono::steady_clock::now() >= giveUp)
            ClickOk(box);
    };
    closer.SetEnabled(true);
    Form1->Timer1.SetEnabled(animate);
    action();
    Form1->Timer1.SetEnabled(false);
    return shown;
}

// One frame, as the paint event draws it.
Shown Frame(bool animate = true)
{
    return During([] { Form1->RenderScene(); }, animate);
}

void Press(WORD key)
{
    Form1->FormKeyDown(Form1, key, TShiftState{});
}

// The program reads its picture from the current folder: a private one.
class Texture : public InPrivateFolder {
protected:
    static inline std::string scratch;  // where pictures are made before they are put in place
    static void SetUpTestSuite()
    {
        InPrivateFolder::SetUpTestSuite();
        scratch = fixtures::TempDir();
    }
    static void TearDownTestSuite()
    {
        fixtures::RemoveTree(scratch);
        InPrivateFolder::TearDownTestSuite();
    }
    void SetUp() override
    {
        InPrivateFolder::SetUp();
        Reset();
    }
    // The viewer as it starts, with the sphere shown and textured.
    static void Reset()
    {
        RestoreStartState();
        TextureFileName = "tekstura.jpg";
        Form1->SphereVisible = true;
        Form1->SphereTextured = true;
        Form1->CameraPos = Vector3{0, 0, -10};
    }
    void TearDown() override { TextureFileName = "tekstura.jpg"; }
    // The renderer makes (or finds in its cache) its code for a textured
    // sphere on the first frame that draws one: done before a test that
    // counts on what is allocated during a frame.
    void WarmUp()
    {
        Place(fixtures::Pattern(2, 2));
        EXPECT_EQ(Frame(false).boxes, 0);
        ASSERT_TRUE(Form1->TextureHeld);
        // The plain sphere after a failure, and the failure's box.
        SetUp();
        EXPECT_EQ(Frame(false).boxes, 1);
        SetUp();
    }
    void Place(const Picture& p, const char* options = "-quality 90")
    {
        fixtures::Make("cp '" + fixtures::Jpeg(p, scratch, "texture", options) + "' '" + dir + "/tekstura.jpg'");
    }
};

// The largest level of the picture as OpenGL holds it.
std::vector<std::uint8_t> HeldLevel0()
{
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// The lines the viewer itself wrote on stderr.
int OwnLines(const std::string& err)
{
    int n = 0;
    for (size_t at = 0; (at = err.find("glviewer: ", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// The state after a picture could not be had: texturing off, nothing held,
// the fields as before the load.
void ExpectFailed(const std::string& name)
{
    EXPECT_FALSE(Form1->SphereTextured) << name;
    EXPECT_FALSE(Form1->TextureHeld) << name;
    EXPECT_TRUE(Form1->TexturePixels.empty()) << name;
    EXPECT_EQ(Form1->TextureWidth, 0) << name;
    EXPECT_EQ(Form1->TextureHeight, 0) << name;
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_2D)) << name;
    EXPECT_FALSE(BusyCursorShown()) << name;
}

TEST_F(Texture, BadFilesShowOneMessageAndSwitchTexturingOff)
{
    for (const fixtures::BadJpeg& c : fixtures::BadJpegs(scratch)) {
        SetUp();
        c.make(dir + "/" + c.name);
        TextureFileName = c.name;
        Shown shown;
        const std::string err = CapturedStderr([&] { shown = Frame(); });
        if (c.failsAt == fixtures::FailsAt::Nowhere) {
            EXPECT_EQ(shown.boxes, 0) << c.what;
            EXPECT_TRUE(Form1->SphereTextured) << c.what;
            EXPECT_TRUE(Form1->TextureHeld) << c.what;
            EXPECT_EQ(Form1->TextureWidth, c.width) << c.what;
            EXPECT_EQ(Form1->TextureHeight, c.height) << c.what;
            EXPECT_EQ(OwnLines(err), 0) << c.what << ": " << err;
            continue;
        }
        EXPECT_EQ(shown.boxes, 1) << c.what;
        EXPECT_EQ(shown.mostAtOnce, 1) << c.what << ": frames behind the message must not load again";
        EXPECT_EQ(shown.text, c.box) << c.what;
        ExpectFailed(c.what);
        // A file that cannot be loaded gets the one box text; one line on
        // stderr names the file and what is wrong with it, a line of its own
        // whatever the name holds.
        if (c.failsAt == fixtures::FailsAt::Load) {
            EXPECT_EQ(err.rfind("glviewer: " + c.cause, 0), 0u) << c.what << ": " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
            EXPECT_EQ(err.find_first_of("\x1b\a"), std::string::npos) << c.what << ": " << err;
        } else {
            EXPECT_EQ(OwnLines(err), 0) << c.what << ": the box says it all: " << err;
        }

        // U again: its frame tries again, with the same one message.
        EXPECT_EQ(During([] { Press('U'); }).boxes, 1) << c.what << ", second attempt";
        EXPECT_FALSE(Form1->SphereTextured) << c.what;
    }
}

// Memory that cannot be had, wherever the texture path asks for it: the
// file's bytes, the picture's array, GLU's rescaled picture. A 384 x 96
// picture: GLU rescales it to 512 x 128, in a buffer larger than the
// picture's array, which is itself larger than everything the decoder asks for.
TEST_F(Texture, AFailedAllocationTakesTheFailurePathOnce)
{
    WarmUp();
    Place(fixtures::Pattern(384, 96), "-quality 95");
    const size_t fileBytes = fixtures::ReadFile(dir + "/tekstura.jpg").size();
    const size_t pictureBytes = 384u * 96u * 4u;
    ASSERT_LT(fileBytes, pictureBytes);
    {
        TJPEGImage image;
        image.LoadFromFile(dir + "/tekstura.jpg");
        FailNextAllocationAbove(pictureBytes);
        (void)image.DecodeRGBA();
        ASSERT_FALSE(AllocationFailed()) << "the decoder asks for more than the picture's array";
    }
    // GLU rescales in bytes or in 16-bit values.
    const size_t rescaled = 512u * 128u * 4u * 2u;
    struct Case {
        const char* name;
        size_t failAbove, upTo;
    };
    const Case cases[] = {
        {"reading the file", fileBytes - 1, fileBytes},
        {"the picture's array", pictureBytes - 1, pictureBytes},
        {"GLU's rescaled picture", pictureBytes, rescaled},
    };
    for (const Case& c : cases) {
        if (&c == &cases[2] && !CAllocationsFail()) {
            std::printf("%s: not here, where only operator new can be made to fail\n", c.name);
            continue;
        }
        Form1->SphereTextured = true;
        FailNextAllocationAbove(c.failAbove, c.upTo);
        Shown shown;
        EXPECT_NO_THROW(shown = Frame()) << c.name << ": the failure escaped the load";
        EXPECT_TRUE(AllocationFailed()) << c.name << ": nothing asked for that much";
        EXPECT_EQ(shown.boxes, 1) << c.name;
        EXPECT_EQ(shown.mostAtOnce, 1) << c.name << ": frames behind the message must not load again";
        EXPECT_EQ(shown.text, "Nie można odczytać pliku tekstury: za mało pamięci") << c.name;
        ExpectFailed(c.name);
        // With memory to spare again, the next attempt loads the picture.
        EXPECT_EQ(During([] { Press('U'); }).boxes, 0) << c.name;
        EXPECT_TRUE(Form1->TextureHeld) << c.name;
        EXPECT_EQ(Form1->TextureWidth, 384) << c.name;
        Form1->TextureHeld = false;
        Form1->TextureWidth = Form1->TextureHeight = 0;
    }
}

// The process's address space bounded, as `prlimit --as` bounds it, a little
// more each time, from too little for the picture to enough: every load either
// gives the picture or takes the one failure path, whatever part of it (ours,
// libjpeg's, GLU's or OpenGL's) runs out first; nothing escapes and the program
// goes on.
TEST_F(Texture, UnderAnAddressSpaceLimitALoadSucceedsOrFailsOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's run-time library ends the program when its address space runs out";
#endif
#if defined(GLVIEWER_UNDER_EMULATOR)
    GTEST_SKIP() << "user-mode emulation keeps an address-space limit to itself: set by the emulated program, it "
                    "would bound the emulator, so the emulator ignores it";
#endif
    const int side = 2048;
    WarmUp();
    Place(fixtures::Pattern(side, side), "-quality 90");

    auto addressSpace = [] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    };
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &original), 0);
    const rlim_t picture = static_cast<rlim_t>(side) * side * 4;
    int failed = 0, loaded = 0;
    for (rlim_t room = picture; room <= 2 * picture; room += picture / 16) {
        Reset();
        rlimit limit = original;
        limit.rlim_cur = addressSpace() + room;
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
        Shown shown;
        EXPECT_NO_THROW(shown = Frame(false)) << room;
        ASSERT_EQ(setrlimit(RLIMIT_AS, &original), 0);
        const std::string what = "room " + std::to_string(room >> 20) + " MiB";
        if (Form1->TextureHeld) {
            ++loaded;
            EXPECT_EQ(shown.boxes, 0) << what;
            EXPECT_EQ(Form1->TextureWidth, side) << what;
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, side) << what;
        } else {
            ++failed;
            EXPECT_EQ(shown.boxes, 1) << what;
            EXPECT_EQ(shown.text, "Nie można odczytać pliku tekstury: za mało pamięci") << what;
            ExpectFailed(what);
        }
    }
    EXPECT_GT(failed, 0) << "no limit was low enough to matter";
    EXPECT_GT(loaded, 0) << "no limit was high enough for the picture";
    // The program goes on: the next frame draws, textured once more.
    SetUp();
    Place(fixtures::Pattern(8, 8));
    EXPECT_EQ(Frame(false).boxes, 0);
    EXPECT_TRUE(Form1->TextureHeld);
}

// The cursor the X server shows at the pointer, watched on a connection of
// this test's own: every change of it is an event that waits to be read.
class CursorWatch {
public:
    CursorWatch() : display_(XOpenDisplay(nullptr))
    {
        int errorBase = 0;
        if (!display_ || !XFixesQueryExtension(display_, &eventBase_, &errorBase))
            return;
        // The pointer on the client area's centre, where the program puts it.
        const TPoint centre = Form1->ClientToScreen(TPoint{Form1->ClientWidth() / 2, Form1->ClientHeight() / 2});
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, centre.x, centre.y);
        XFixesSelectCursorInput(display_, DefaultRootWindow(display_), XFixesDisplayCursorNotifyMask);
        XSync(display_, False);
        Changes();
    }
    ~CursorWatch()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool Ready() const { return display_ && eventBase_ != 0; }

    // The cursors shown since the last call, by their serial numbers, once
    // the server has done all that the program asked of it so far.
    std::vector<unsigned long> Changes()
    {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            XSync(x11->display(), False);
        XSync(display_, False);
        std::vector<unsigned long> serials;
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == eventBase_ + XFixesCursorNotify)
                serials.push_back(reinterpret_cast<XFixesCursorNotifyEvent*>(&e)->cursor_serial);
        }
        return serials;
    }

private:
    Display* display_;
    int eventBase_ = 0;
};

// The cursor changes of one load: none, or the busy cursor, perhaps through
// the frames of its animation, and the normal one again.
void ExpectBusyWhileLoading(const std::vector<unsigned long>& changes, bool busy, unsigned long busyCursor,
                            unsigned long normalCursor)
{
    if (!busy) {
        EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
        return;
    }
    ASSERT_GE(changes.size(), 2u) << ::testing::PrintToString(changes);
    EXPECT_EQ(changes.front(), busyCursor) << ::testing::PrintToString(changes);
    EXPECT_EQ(changes.back(), normalCursor) << ::testing::PrintToString(changes);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), normalCursor), 1) << ::testing::PrintToString(changes);
}

TEST_F(Texture, ALargePictureShowsTheBusyCursorWhileItLoads)
{
    CursorWatch watch;
    ASSERT_TRUE(watch.Ready()) << "no X server with the XFIXES extension";
    // The two cursors, as the program shows them.
    SetBusyCursor(true);
    const std::vector<unsigned long> busy = watch.Changes();
    SetBusyCursor(false);
    const std::vector<unsigned long> normal = watch.Changes();
    ASSERT_EQ(busy.size(), 1u) << "the pointer is not over the window";
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_NE(busy[0], normal[0]);

    // Busy from the start of the load to before the picture's first frame;
    // a small picture loads too fast to show it.
    struct Case {
        int width, height;
        bool busy;
    };
    for (const Case c : {Case{1600, 1200, true}, {2400, 800, true}, {640, 480, false}, {64, 32, false}}) {
        SetUp();
        Place(fixtures::Pattern(c.width, c.height));
        EXPECT_EQ(Frame(false).boxes, 0);
        ASSERT_TRUE(Form1->TextureHeld);
        ExpectBusyWhileLoading(watch.Changes(), c.busy, busy[0], normal[0]);
        EXPECT_FALSE(BusyCursorShown());
    }
    // And back to normal before a failure's message is shown.
    SetUp();
    Place(fixtures::Pattern(1600, 1200));
    FailNextAllocationAbove(1600u * 1200u * 4u - 1);
    const Shown shown = Frame(false);
    EXPECT_TRUE(AllocationFailed());
    EXPECT_EQ(shown.boxes, 1);
    EXPECT_FALSE(shown.busyAtBox);
    std::vector<unsigned long> changes = watch.Changes();
    // What the box does with the cursor comes after.
    const auto back = std::find(changes.begin(), changes.end(), normal[0]);
    ASSERT_NE(back, changes.end());
    changes.erase(back + 1, changes.end());
    ExpectBusyWhileLoading(changes, true, busy[0], normal[0]);
}

TEST_F(Texture, TheFileIsReadOnTheFirstTexturedFrameOnly)
{
    // U while the sphere is hidden only flips the switch.
    Form1->SphereVisible = false;
    Form1->SphereTextured = false;
    Press('U');
    EXPECT_TRUE(Form1->SphereTextured);
    EXPECT_EQ(Frame().boxes, 0);

    EXPECT_FALSE(Form1->TextureHeld);

    Place(fixtures::Pattern(20, 10));
    EXPECT_EQ(During([] { Press('Y'); }).boxes, 0);
    ASSERT_TRUE(Form1->TextureHeld);
    ASSERT_EQ(Form1->TextureWidth, 20);
    const std::vector<std::uint8_t> loaded = HeldLevel0();
    ASSERT_FALSE(loaded.empty());

    ::unlink((dir + "/tekstura.jpg").c_str());
    EXPECT_EQ(Frame().boxes, 0);
    EXPECT_EQ(During([] { Press('U'); Press('U'); }).boxes, 0);
    EXPECT_TRUE(Form1->SphereTextured);
    EXPECT_TRUE(Form1->TextureHeld);
    EXPECT_EQ(HeldLevel0(), loaded);
}

TEST_F(Texture, ThePicturesTopEdgeLiesAtTheMinusZPole)
{
    auto halves = [](bool redOnTop) {
        return fixtures::Pattern(64, 32, [redOnTop](int, int y, std::uint8_t* px) {
            const bool top = y < 16;
            px[0] = top == redOnTop ? 230 : 20;
            px[1] = 20;
            px[2] = top == redOnTop ? 20 : 230;
        });
    };
    for (bool redOnTop : {true, false}) {
        SetUp();
        Place(halves(redOnTop));
        EXPECT_EQ(Frame(false).boxes, 0);
        Form1->RenderScene();
        // The camera on -z looks at the -z pole. Right at the pole the filter
        // also takes the other edge of the picture, so look just beside it.
        for (auto [dx, dy] : {std::pair{15, 0}, {-15, 0}, {0, 15}, {0, -15}}) {
            const Rgb p = PixelAt(387 + dx, 253 + dy);
            if (redOnTop)
                EXPECT_GT(p.r, p.b + 100) << dx << ", " << dy << ": " << p;
            else
                EXPECT_GT(p.b, p.r + 100) << dx << ", " << dy << ": " << p;
        }
    }
}

TEST_F(Texture, AOnePixelPictureTintsTheWholeSphere)
{
    Place(fixtures::Pattern(1, 1, [](int, int, std::uint8_t* px) { px[0] = 0, px[1] = 200, px[2] = 0; }));
    EXPECT_EQ(Frame(false).boxes, 0);
    ASSERT_TRUE(Form1->TextureHeld);
    ASSERT_EQ(Form1->TextureWidth, 1);
    ASSERT_EQ(Form1->TextureHeight, 1);
    Form1->RenderScene();
    for (auto [dx, dy] : {std::pair{0, 0}, {-30, 0}, {30, 0}, {0, -25}, {0, 25}, {20, 20}}) {
        const Rgb p = PixelAt(387 + dx, 253 + dy);
        EXPECT_TRUE(p.r == 0 && p.b == 0 && p.g > 40) << "at " << dx << ", " << dy << ": " << p;
    }
    // Texturing off again: the same sphere is plain white.
    Press('U');
    const Rgb plain = PixelAt(387, 253);
    EXPECT_TRUE(plain.r == plain.g && plain.g == plain.b && plain.r > 100) << plain;
}

}  // namespace
