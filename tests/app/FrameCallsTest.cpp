// What a frame hands OpenGL, seen from outside through a trace of its calls:
// the ordinary frames call by call, a frame interrupted by the picture's
// message box, and the picture's mipmap levels, handed over once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/GLTrace.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/ModalProbe.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/ViewerFixture.h"

namespace {

using Calls = std::vector<std::string>;

Calls Texts(const std::vector<gltrace::Call>& calls)
{
    Calls texts;
    for (const auto& c : calls)
        texts.push_back(c.text);
    return texts;
}

Calls TraceOf(const std::function<void()>& action)
{
    gltrace::Start();
    action();
    return Texts(gltrace::Stop());
}

size_t Count(const Calls& calls, const std::string& prefix)
{
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// The frame's calls as the viewer's drawing is defined, written out here
// independently of the code: camera (0, 0, 10), figure turned by 30 and -6
// degrees and moved by (0.5, -0.25, 0.125), face colours on.
// The order is pinned call for call because each OpenGL call acts on what the
// calls before it left: a colour, normal or material on the corners after it,
// a transform on everything drawn after it.
const Calls frameStart = {
    "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)", "glLoadIdentity()",
    "gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0)",
    "glBegin(GL_LINES)", "glColor3ub(255, 255, 255)",
    "glVertex3f(0, 0, 0)", "glVertex3f(1, 0, 0)",
    "glVertex3f(0, 0, 0)", "glVertex3f(0, 1, 0)",
    "glVertex3f(0, 0, 0)", "glVertex3f(0, 0, 1)", "glEnd()",
};
const Calls frameEnd = {
    "glRotatef(30, 0, 1, 0)", "glRotatef(-6, 1, 0, 0)", "glTranslatef(0.5, -0.25, 0.125)",
    "glBegin(GL_TRIANGLES)",
    "glColor3ub(255, 255, 0)", "glMaterialfv(GL_FRONT, GL_SPECULAR, {1, 1, 1, 1})",
    "glMateriali(GL_FRONT, GL_SHININESS, 100)",
    "glNormal3f(0, 0, -1)", "glVertex3f(-1, -1.5, 1)", "glVertex3f(1, -1.5, 1)", "glVertex3f(0, 1.5, 1)",
    "glMaterialfv(GL_FRONT, GL_SPECULAR, {0, 0, 0, 1})", "glMateriali(GL_FRONT, GL_SHININESS, 0)",
    "glColor3ub(0, 255, 0)",
    "glNormal3f(0, -1, 0)", "glVertex3f(-1, -1.5, 1)", "glVertex3f(1, -1.5, 1)", "glVertex3f(0, -1.5, 2)",
    "glColor3ub(0, 0, 255)", "glNormal3fv({0.688247204, 0.22941573, 0.688247204})",
    "glVertex3fv({1, -1.5, 1})", "glVertex3fv({0, 1.5, 1})", "glVertex3fv({0, -1.5, 2})",
    "glColor4ub(255, 0, 0, 128)", "glNormal3fv({-0.688247204, 0.22941573, 0.688247204})",
    "glVertex3fv({-1, -1.5, 1})", "glVertex3fv({0, -1.5, 2})", "glVertex3fv({0, 1.5, 1})",
    "glEnd()", "glXSwapBuffers()",
};
const Calls sphereStart = {"glColor4ub(255, 255, 255, 255)", "gluNewQuadric()", "gluQuadricDrawStyle(GLU_FILL)"};
const Calls texturingOn = {"gluQuadricTexture(GL_TRUE)", "glEnable(GL_TEXTURE_2D)"};
const Calls filters = {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
                       "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"};
const Calls sphereEnd = {"gluSphere(0.5, 30, 30)", "gluDeleteQuadric()"};

Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A picture of random colours, alpha 255 as a load leaves it.
std::vector<std::uint32_t> RandomPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto& p : pixels)
        p = (random() & 0xFFFFFFu) | 0xFF000000u;
    return pixels;
}

// What GLU's builder hands OpenGL for a picture, caught on the way.
template <class Pixels>
std::vector<gltrace::TexImage> BuiltByGlu(const Pixels& pixels, int width, int height)
{
    gltrace::Start(true);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gltrace::Stop();
    return gltrace::GluImages();
}

// Level `level` of the default texture as OpenGL holds it.
std::vector<std::uint8_t> HeldLevel(int level, int width, int height)
{
    std::vector<std::uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// The program reads its picture from the current folder: a private one.
class FrameCalls : public InPrivateFolder {
protected:
    void SetUp() override
    {
        InPrivateFolder::SetUp();
        RestoreStartState();
        Form1->AngleY = 30;
        Form1->AngleX = -6;
        Form1->OffsetX = 0.5f;
        Form1->OffsetY = -0.25f;
        Form1->OffsetZ = 0.125f;
    }
    void Picture(const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        Form1->TexturePixels.assign(pixels.begin(), pixels.end());
        Form1->TextureWidth = width;
        Form1->TextureHeight = height;
        Form1->TextureHeld = false;
    }
};

TEST_F(FrameCalls, OrdinaryFramesMakeTheirCallsInOrder)
{
    EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }), Join({frameStart, frameEnd}));

    Form1->SphereVisible = true;
    EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }), Join({frameStart, sphereStart, sphereEnd, frameEnd}));

    // Textured: the first frame builds the levels with GLU; OpenGL keeps
    // them, and every later frame draws with them, handing nothing over.
    Form1->SphereTextured = true;
    Picture(RandomPicture(40, 20, 1), 40, 20);
    EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }),
              Join({frameStart, sphereStart, texturingOn, filters,
                    {"gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 40, 20, GL_RGBA, GL_UNSIGNED_BYTE)"}, sphereEnd,
                    {"glDisable(GL_TEXTURE_2D)"}, frameEnd}));
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }),
                  Join({frameStart, sphereStart, texturingOn, filters, sphereEnd, {"glDisable(GL_TEXTURE_2D)"},
                        frameEnd}))
            << "frame " << frame;
}

// With the face colours off, the faces take the axes' white and the
// translucent one a white of its own: the same frame without the three
// colours, and with the fourth white at the same alpha.
TEST_F(FrameCalls, WhiteFacesLeaveTheColoursOut)
{
    Calls white;
    for (const std::string& call : frameEnd) {
        if (call.rfind("glColor3ub(", 0) == 0)
            continue;
        white.push_back(call == "glColor4ub(255, 0, 0, 128)" ? "glColor4ub(255, 255, 255, 128)" : call);
    }
    ASSERT_EQ(white.size(), frameEnd.size() - 3);
    Form1->FaceColours = false;
    EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }), Join({frameStart, white}));
}

// The missing-picture box opens in the middle of the frame, in the sphere
// step, and frames go on being drawn behind it. When it closes, the
// interrupted frame must not draw its figure over the last of them (on that
// frame's transform, into its presented buffer) and present that.
TEST_F(FrameCalls, AFrameInterruptedByFramesBehindABoxPresentsNothing)
{
    Form1->SphereVisible = Form1->SphereTextured = true;
    WhenBoxIsOpen(ClickOk, [] { return Form1->AngleY >= 32; });  // two frames drawn behind it
    Form1->Timer1.SetEnabled(true);
    const Calls calls = TraceOf([] { Form1->RenderScene(); });
    Form1->Timer1.SetEnabled(false);

    ASSERT_FALSE(Form1->SphereTextured) << "the missing picture's box was not shown";
    const size_t nested = Count(calls, "glClear(");
    ASSERT_GE(nested, 2u) << "the animation drew no frame behind the box";
    const size_t swaps = Count(calls, "glXSwapBuffers(");
    EXPECT_EQ(swaps, nested - 1) << "every frame behind the box is presented, the interrupted one is not";

    // After the last frame behind the box: no drawing, nothing presented.
    const auto lastBegun = std::find(calls.rbegin(), calls.rend(), frameStart.front()).base() - 1;
    ASSERT_NE(lastBegun, calls.begin());
    const auto lastEnded = std::find(lastBegun, calls.end(), "glXSwapBuffers()");
    ASSERT_NE(lastEnded, calls.end()) << "the last frame behind the box was not presented";
    const Calls after(lastEnded + 1, calls.end());
    for (const char* drawing : {"glClear", "glLoadIdentity", "gluLookAt", "glBegin", "glVertex", "glRotatef",
                                "glTranslatef", "gluSphere", "glXSwapBuffers"})
        EXPECT_EQ(Count(after, drawing), 0u) << drawing << " after the box closed, in:\n"
                                             << ::testing::PrintToString(after);
    // The texture switch is put back and the quadric freed all the same.
    EXPECT_EQ(Count(after, "glDisable(GL_TEXTURE_2D)"), 1u);
    EXPECT_EQ(Count(after, "gluDeleteQuadric"), 1u);
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_TEXTURE_2D));

    // The frame after it is an ordinary plain-sphere frame (the animation turned the figure meanwhile).
    const float turned = Form1->AngleY;
    Form1->AngleY = 30;
    EXPECT_EQ(TraceOf([] { Form1->RenderScene(); }), Join({frameStart, sphereStart, sphereEnd, frameEnd}));
    EXPECT_GT(turned, 30.0f);
}

TEST_F(FrameCalls, AFrameInterruptedByABoxAloneGoesOnAsAlways)
{
    Form1->SphereVisible = Form1->SphereTextured = true;
    Form1->OnPaint = [](TObject*) {};  // no frame behind the box: no paint, no animation
    WhenBoxIsOpen(ClickOk);
    const Calls calls = TraceOf([] { Form1->RenderScene(); });
    ASSERT_FALSE(Form1->SphereTextured) << "the missing picture's box was not shown";
    EXPECT_EQ(calls, Join({frameStart, sphereStart, texturingOn, filters, sphereEnd, {"glDisable(GL_TEXTURE_2D)"},
                           frameEnd}));
}

// The levels OpenGL draws the sphere with are those GLU's builder makes from
// the picture, byte for byte, also where GLU first rescales the picture to
// sides that are powers of two: handed over on the first textured frame, and
// held unchanged, with nothing handed over, on every later one.
TEST_F(FrameCalls, OpenGLKeepsTheLevelsOfGlusBuilder)
{
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{1, 1}, {37, 19}, {1000, 500}, {1024, 512}, {2048, 1024}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const auto pixels = RandomPicture(s.width, s.height, static_cast<unsigned>(s.width));
        const auto glu = BuiltByGlu(pixels, s.width, s.height);
        ASSERT_FALSE(glu.empty());

        Form1->SphereVisible = Form1->SphereTextured = true;
        Picture(pixels, s.width, s.height);
        Form1->RenderScene();
        ASSERT_TRUE(Form1->TextureHeld);
        EXPECT_TRUE(Form1->TexturePixels.empty()) << "the decoded picture is kept beside OpenGL's levels";
        EXPECT_EQ(Form1->TextureWidth, s.width);
        EXPECT_EQ(Form1->TextureHeight, s.height);

        for (int frame = 0; frame < 3; ++frame) {
            if (frame > 0) {
                gltrace::Start(true);
                Form1->RenderScene();
                const Calls handed = Texts(gltrace::Stop());
                EXPECT_EQ(Count(handed, "glTexImage2D"), 0u) << "frame " << frame;
                EXPECT_EQ(Count(handed, "gluBuild2DMipmaps"), 0u) << "frame " << frame;
            }
            for (const gltrace::TexImage& g : glu)
                EXPECT_TRUE(HeldLevel(g.level, g.width, g.height) == g.rgba)
                    << "OpenGL holds another level " << g.level << " after frame " << frame;
        }
    }
}

// A new load replaces the picture and with it the old one's levels that GLU builds.
TEST_F(FrameCalls, ANewPictureTakesTheOldLevelsAway)
{
    const auto place = [](int width, int height) {
        fixtures::Run("cp '" + fixtures::Jpeg(fixtures::Pattern(width, height), dir, "picture", "-quality 90") +
                      "' '" + dir + "/tekstura.jpg'");
    };
    Form1->SphereVisible = Form1->SphereTextured = true;
    place(64, 32);
    Form1->RenderScene();
    ASSERT_EQ(Form1->TextureWidth, 64);
    ASSERT_TRUE(Form1->TextureHeld);

    // The next run's picture, as a fresh start finds it: nothing held, the file another.
    Form1->TextureHeld = false;
    place(8, 4);
    TJPEGImage image;
    image.LoadFromFile(dir + "/tekstura.jpg");
    const auto glu = BuiltByGlu(image.DecodeRGBA(), 8, 4);
    Form1->RenderScene();
    ASSERT_EQ(Form1->TextureWidth, 8);
    ASSERT_TRUE(Form1->TextureHeld);
    ASSERT_EQ(glu.size(), 4u);
    for (const gltrace::TexImage& g : glu)
        EXPECT_TRUE(HeldLevel(g.level, g.width, g.height) == g.rgba) << "level " << g.level;
    const Calls next = TraceOf([] { Form1->RenderScene(); });
    EXPECT_EQ(Count(next, "glTexImage2D"), 0u);
    EXPECT_EQ(Count(next, "gluBuild2DMipmaps"), 0u);
}

}  // namespace
