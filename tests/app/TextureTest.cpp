// The sphere and its picture, through the real frame: loading on the first
// textured frame, the failure messages, and what the picture looks like on it.
#include <gtest/gtest.h>

#include <QPointer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/ViewerFixture.h"
#include "tests/support/CapturedStderr.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/ModalProbe.h"
#include "tests/support/PrivateFolder.h"

namespace {

using fixtures::Picture;

struct Shown {
    int boxes = 0;         // message boxes that were opened by the frame
    int mostAtOnce = 0;    // the most seen on screen together
    std::string text;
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
        RestoreStartState();
        Form1->SphereVisible = true;
        Form1->SphereTextured = true;
        Form1->CameraPos = Vector3{0, 0, -10};
    }
    void Place(const std::vector<std::uint8_t>& bytes) { fixtures::WriteFile(dir + "/tekstura.jpg", bytes); }
    void Place(const Picture& p, const char* options = "-quality 90")
    {
        fixtures::Make("cp '" + fixtures::Jpeg(p, scratch, "texture", options) + "' '" + dir + "/tekstura.jpg'");
    }
};

// The lines the viewer itself wrote on stderr.
int OwnLines(const std::string& err)
{
    int n = 0;
    for (size_t at = 0; (at = err.find("glviewer: ", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

TEST_F(Texture, BadFilesShowOneMessageAndSwitchTexturingOff)
{
    const std::string good = fixtures::Jpeg(fixtures::Pattern(48, 32), scratch, "good", "-quality 80");
    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(good);
    const size_t scan = fixtures::ScanStart(bytes);

    const std::string missing = "Brak pliku tekstury";
    const std::string unreadable = "Nie można odczytać pliku tekstury: ";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string message;  // empty: loads without one
        bool prefixOnly;
        const char* cause;    // what the line on stderr says, for a file that cannot be loaded
    };
    const Case cases[] = {
        {"missing file", [] {}, missing, false, "No such file"},
        {"a directory of that name", [] { ::mkdir((dir + "/tekstura.jpg").c_str(), 0700); }, missing, false,
         "is a directory"},
        // Opening a pipe for reading waits for a writer; the viewer must not.
        {"a named pipe of that name", [] { ::mkfifo((dir + "/tekstura.jpg").c_str(), 0600); }, missing, false,
         "is a named pipe"},
        {"not a JPEG", [&] { Place(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}); }, missing, false,
         "is not a JPEG file"},
        {"cut inside the header", [&] { Place({bytes.begin(), bytes.begin() + scan / 2}); }, missing, false,
         "is not a JPEG file"},
        {"empty file", [&] { Place(std::vector<std::uint8_t>{}); }, unreadable, true, nullptr},
        {"CMYK picture",
         [] { fixtures::Make("convert -size 8x8 xc:blue -colorspace CMYK '" + dir + "/tekstura.jpg'"); },
         unreadable, true, nullptr},
        {"header claiming 65500 x 65500", [&] { Place(fixtures::WithClaimedSize(bytes, 65500, 65500)); },
         unreadable, true, nullptr},
        {"cut short after the header", [&] { Place({bytes.begin(), bytes.begin() + scan + 30}); }, "", false,
         nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        c.make();
        Shown shown;
        const std::string err = CapturedStderr([&] { shown = Frame(); });
        if (c.message.empty()) {
            EXPECT_EQ(shown.boxes, 0) << c.name;
            EXPECT_TRUE(Form1->SphereTextured) << c.name;
            EXPECT_EQ(Form1->TexturePixels.size(), 48u * 32u) << c.name;
            EXPECT_EQ(Form1->TextureWidth, 48) << c.name;
            EXPECT_EQ(Form1->TextureHeight, 32) << c.name;
            EXPECT_EQ(OwnLines(err), 0) << c.name << ": " << err;
            continue;
        }
        EXPECT_EQ(shown.boxes, 1) << c.name;
        EXPECT_EQ(shown.mostAtOnce, 1) << c.name << ": frames behind the message must not load again";
        if (c.prefixOnly)
            EXPECT_EQ(shown.text.rfind(c.message, 0), 0u) << c.name << ": " << shown.text;
        else
            EXPECT_EQ(shown.text, c.message) << c.name;
        EXPECT_FALSE(Form1->SphereTextured) << c.name;
        EXPECT_TRUE(Form1->TexturePixels.empty()) << c.name;
        EXPECT_EQ(Form1->TextureWidth, 0) << c.name;
        EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_2D)) << c.name;
        // The box has the one text for every file that cannot be loaded;
        // one line on stderr names the file and what is wrong with it.
        if (c.cause) {
            EXPECT_EQ(OwnLines(err), 1) << c.name << ": " << err;
            EXPECT_NE(err.find("tekstura.jpg"), std::string::npos) << c.name << ": " << err;
            EXPECT_NE(err.find(c.cause), std::string::npos) << c.name << ": " << err;
        } else {
            EXPECT_EQ(OwnLines(err), 0) << c.name << ": the box says it all: " << err;
        }

        // U again: its frame tries again, with the same one message.
        EXPECT_EQ(During([] { Press('U'); }).boxes, 1) << c.name << ", second attempt";
        EXPECT_FALSE(Form1->SphereTextured) << c.name;
    }
}

TEST_F(Texture, AFailedAllocationTakesTheFailurePathOnce)
{
    // A picture whose file is small and whose pixels are not: the file's
    // bytes, then the picture's array fail to be had, as under a memory limit.
    Place(fixtures::Pattern(512, 256), "-quality 95");
    const size_t fileBytes = fixtures::ReadFile(dir + "/tekstura.jpg").size();
    ASSERT_LT(fileBytes, 512u * 256u * 4u);
    struct Case {
        const char* name;
        size_t failAbove;
    };
    const Case cases[] = {
        {"reading the file", fileBytes - 1},
        {"the picture's array", 512u * 256u * 4u - 1},
    };
    for (const Case& c : cases) {
        Form1->SphereTextured = true;
        FailNextAllocationAbove(c.failAbove);
        Shown shown;
        EXPECT_NO_THROW(shown = Frame()) << c.name << ": the failure escaped the load";
        EXPECT_TRUE(AllocationFailed()) << c.name << ": nothing asked for that much";
        EXPECT_EQ(shown.boxes, 1) << c.name;
        EXPECT_EQ(shown.mostAtOnce, 1) << c.name << ": frames behind the message must not load again";
        EXPECT_EQ(shown.text, "Nie można odczytać pliku tekstury: za mało pamięci") << c.name;
        EXPECT_FALSE(Form1->SphereTextured) << c.name;
        EXPECT_TRUE(Form1->TexturePixels.empty()) << c.name;
        EXPECT_EQ(Form1->TextureWidth, 0) << c.name;
        EXPECT_EQ(Form1->TextureHeight, 0) << c.name;
        // With memory to spare again, the next attempt loads the picture.
        EXPECT_EQ(During([] { Press('U'); }).boxes, 0) << c.name;
        EXPECT_EQ(Form1->TexturePixels.size(), 512u * 256u) << c.name;
        Form1->TexturePixels.clear();
        Form1->TextureWidth = Form1->TextureHeight = 0;
    }
}

TEST_F(Texture, TheFileIsReadOnTheFirstTexturedFrameOnly)
{
    // U while the sphere is hidden only flips the switch.
    Form1->SphereVisible = false;
    Form1->SphereTextured = false;
    Press('U');
    EXPECT_TRUE(Form1->SphereTextured);
    EXPECT_EQ(Frame().boxes, 0);
    EXPECT_TRUE(Form1->TexturePixels.empty());

    Place(fixtures::Pattern(20, 10));
    EXPECT_EQ(During([] { Press('Y'); }).boxes, 0);
    ASSERT_EQ(Form1->TexturePixels.size(), 200u);
    const std::vector<std::uint32_t> loaded = Form1->TexturePixels;

    ::unlink((dir + "/tekstura.jpg").c_str());
    EXPECT_EQ(Frame().boxes, 0);
    EXPECT_EQ(During([] { Press('U'); Press('U'); }).boxes, 0);
    EXPECT_TRUE(Form1->SphereTextured);
    EXPECT_EQ(Form1->TexturePixels, loaded);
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
    ASSERT_EQ(Form1->TexturePixels.size(), 1u);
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
