// Key commands, arrow steps, the animation tick and the help box, through the
// real key handler of the real window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ModalProbe.h"
#include "tests/support/ViewerFixture.h"

namespace {

// Key presses go straight to Form1->FormKeyDown, and each outcome is read back from OpenGL's
// enable flags, the form's public fields or the help box's text. The form and the OpenGL context
// are shared by the tests, so the fixture calls RestoreStartState before each one, and a test that
// switches on the timer or smoothing switches it off again before it ends. DrawsAFrame wraps an
// action and tells whether a frame was drawn during it. Float results are compared through Bits,
// so a step must be right to the last bit and not just close.
void Press(WORD key, TShiftState shift = {})
{
    // The handler gets a local copy, so that a change it makes to its key argument shows in the
    // comparison below.
    WORD k = key;
    Form1->FormKeyDown(Form1, k, shift);
    EXPECT_EQ(k, key) << "the handler leaves Key as it came";
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override { RestoreStartState(); }
};

// The state is a function and not a stored value, because it is read before the press, after it
// and again after the second press.
struct Switch {
    const char* name;
    WORD key;
    TShiftState shift;
    std::function<bool()> state;
};

bool Enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

// Every switch a command key flips, in one list.
std::vector<bool> AllSwitches()
{
    // Only point smoothing stands for the T key here; line and polygon smoothing are left out. A
    // switch missing from this list could be flipped by an arrow or an unassigned key without the
    // arrow test noticing.
    return {Enabled(GL_LIGHT0), Enabled(GL_LIGHT1), Enabled(GL_LIGHT2), Enabled(GL_LIGHT3),
            Enabled(GL_BLEND), Enabled(GL_POINT_SMOOTH), Form1->FaceColours, Form1->SphereTextured,
            Form1->MouseCamera, Form1->SphereVisible, Form1->Timer1.Enabled()};
}

TEST_F(Keys, EachCommandFlipsItsSwitchAndASecondPressFlipsItBack)
{
    // The rows with Shift, Ctrl or Alt pin down that modifiers do not stop a command key, unlike
    // the arrows, where they choose the field. T has no row, since it sets three flags at once and
    // has its own test.
    const Switch switches[] = {
        {"1", '1', {}, [] { return Enabled(GL_LIGHT0); }},
        {"2", '2', {}, [] { return Enabled(GL_LIGHT1); }},
        {"3", '3', {}, [] { return Enabled(GL_LIGHT2); }},
        {"Shift+3", '3', {ssShift}, [] { return Enabled(GL_LIGHT2); }},
        {"4", '4', {}, [] { return Enabled(GL_LIGHT3); }},
        {"E", 'E', {}, [] { return Form1->FaceColours; }},
        {"R", 'R', {}, [] { return Enabled(GL_BLEND); }},
        {"U", 'U', {}, [] { return Form1->SphereTextured; }},
        {"W", 'W', {}, [] { return Form1->MouseCamera; }},
        {"Y", 'Y', {}, [] { return Form1->SphereVisible; }},
        {"Q", 'Q', {}, [] { return Form1->Timer1.Enabled(); }},
        {"Ctrl+Q", 'Q', {ssCtrl}, [] { return Form1->Timer1.Enabled(); }},
        {"Alt+Q", 'Q', {ssAlt}, [] { return Form1->Timer1.Enabled(); }},
        {"Ctrl+Shift+E", 'E', {ssCtrl, ssShift}, [] { return Form1->FaceColours; }},
    };
    // The state before the press is read, not assumed, so a switch may start on or off. The second
    // press puts it back, which is why the rows need no reset between them.
    for (const Switch& s : switches) {
        const bool before = s.state();
        EXPECT_TRUE(DrawsAFrame([&] { Press(s.key, s.shift); })) << s.name;
        EXPECT_EQ(s.state(), !before) << s.name;
        Press(s.key, s.shift);
        EXPECT_EQ(s.state(), before) << s.name << " pressed twice";
    }
    // A running timer would move the figure under later tests.
    EXPECT_FALSE(Form1->Timer1.Enabled());
}

TEST_F(Keys, SmoothingFollowsPointSmoothingAlone)
{
    // T gives all three flags the opposite of what point smoothing was. With point off but line
    // and polygon on, all three end up on; with only point on, all three end up off.
    struct Case {
        bool point, line, polygon;
        bool after;  // all three
    };
    for (Case c : {Case{false, false, false, true}, Case{true, true, true, false},
                   Case{true, false, false, false}, Case{false, true, true, true}}) {
        // The flags are set in OpenGL directly, because T leaves all three equal and so could
        // never produce the mixed starting states.
        c.point ? glEnable(GL_POINT_SMOOTH) : glDisable(GL_POINT_SMOOTH);
        c.line ? glEnable(GL_LINE_SMOOTH) : glDisable(GL_LINE_SMOOTH);
        c.polygon ? glEnable(GL_POLYGON_SMOOTH) : glDisable(GL_POLYGON_SMOOTH);
        Press('T');
        EXPECT_EQ(Enabled(GL_POINT_SMOOTH), c.after);
        EXPECT_EQ(Enabled(GL_LINE_SMOOTH), c.after);
        EXPECT_EQ(Enabled(GL_POLYGON_SMOOTH), c.after);
    }
    // The last case ends with all three on, and later tests must not inherit that.
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
}

TEST_F(Keys, ArrowsStepTheFieldOfTheirModifierSetAndOtherKeysChangeNothing)
{
    // The five numbers are the absolute values expected after one press, not differences, so they
    // hold only if the start state has every angle and offset at zero.
    struct Case {
        const char* name;
        WORD key;
        TShiftState shift;
        float angleY, angleX, offsetX, offsetY, offsetZ;
    };
    const Case cases[] = {
        {"Left", VK_LEFT, {}, -3, 0, 0, 0, 0},
        {"Right", VK_RIGHT, {}, 3, 0, 0, 0, 0},
        {"Up", VK_UP, {}, 0, -3, 0, 0, 0},
        {"Down", VK_DOWN, {}, 0, 3, 0, 0, 0},
        {"Ctrl+Left", VK_LEFT, {ssCtrl}, 0, 0, -0.1f, 0, 0},
        {"Ctrl+Right", VK_RIGHT, {ssCtrl}, 0, 0, 0.1f, 0, 0},
        {"Ctrl+Up", VK_UP, {ssCtrl}, 0, 0, 0, 0.1f, 0},
        {"Ctrl+Down", VK_DOWN, {ssCtrl}, 0, 0, 0, -0.1f, 0},
        {"Shift+Left", VK_LEFT, {ssShift}, 0, 0, -0.1f, 0, 0},
        {"Shift+Right", VK_RIGHT, {ssShift}, 0, 0, 0.1f, 0, 0},
        {"Shift+Up", VK_UP, {ssShift}, 0, 0, 0, 0, -0.1f},
        {"Shift+Down", VK_DOWN, {ssShift}, 0, 0, 0, 0, 0.1f},
        {"Ctrl+Shift+Left", VK_LEFT, {ssCtrl, ssShift}, 0, 0, 0, 0, 0},
        {"Alt+Left", VK_LEFT, {ssAlt}, 0, 0, 0, 0, 0},
        {"Ctrl+Alt+Up", VK_UP, {ssCtrl, ssAlt}, 0, 0, 0, 0, 0},
        {"Shift alone", VK_SHIFT, {ssShift}, 0, 0, 0, 0, 0},
        {"Ctrl alone", VK_CONTROL, {ssCtrl}, 0, 0, 0, 0, 0},
        {"Alt alone", VK_MENU, {ssAlt}, 0, 0, 0, 0, 0},
        {"Z, no command", 'Z', {}, 0, 0, 0, 0, 0},
        {"keypad 1, not the digit", VK_NUMPAD0 + 1, {}, 0, 0, 0, 0, 0},
        {"keypad +", VK_ADD, {}, 0, 0, 0, 0, 0},
        {"Ctrl+keypad -", VK_SUBTRACT, {ssCtrl}, 0, 0, 0, 0, 0},
        {"a key with no code", 0, {}, 0, 0, 0, 0, 0},
        {"Shift with a key with no code", 0, {ssShift}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Each row starts afresh. Without this the steps would add up: Right after Left would give
        // 0 instead of 3.
        SetUp();
        const std::vector<bool> switches = AllSwitches();
        // A frame is expected for every row, also for keys that change nothing.
        EXPECT_TRUE(DrawsAFrame([&] { Press(c.key, c.shift); })) << c.name;
        EXPECT_EQ(Bits(Form1->AngleY), Bits(c.angleY)) << c.name;
        EXPECT_EQ(Bits(Form1->AngleX), Bits(c.angleX)) << c.name;
        EXPECT_EQ(Bits(Form1->OffsetX), Bits(c.offsetX)) << c.name;
        EXPECT_EQ(Bits(Form1->OffsetY), Bits(c.offsetY)) << c.name;
        EXPECT_EQ(Bits(Form1->OffsetZ), Bits(c.offsetZ)) << c.name;
        EXPECT_EQ(AllSwitches(), switches) << c.name << ": a switch was flipped";
    }
}

TEST_F(Keys, MoveStepsRoundOnceFromTheExtendedTenth)
{
    // The offset is rounded to float at each step, so ten tenths do not make exactly 1. They end
    // one float step above it, and 2^-23 is the spacing of floats just above 1.
    for (int i = 0; i < 10; ++i)
        Press(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Bits(Form1->OffsetX), Bits(1.0f + std::ldexp(1.0f, -23))) << Form1->OffsetX;
    for (int i = 0; i < 10; ++i)
        Press(VK_LEFT, {ssCtrl});
    // The way back starts from that value and rounds differently, so a tiny remainder is left
    // instead of zero.
    EXPECT_EQ(Bits(Form1->OffsetX), Bits(1.63912777e-08f)) << Form1->OffsetX;
}

TEST_F(Keys, AnimationTickTurnsOneDegreeUntilTwoToTheTwentyFour)
{
    EXPECT_TRUE(DrawsAFrame([] { Form1->Timer1Timer(&Form1->Timer1); }));
    EXPECT_EQ(Form1->AngleY, 1.0f);
    // A float holds every whole number up to 2^24 = 16777216. The first tick from 16777215 is
    // exact; the next would need 16777217, which lies halfway between two floats and rounds back
    // to 16777216, so the angle stays there.
    Form1->AngleY = 16777215.0f;
    Form1->Timer1Timer(&Form1->Timer1);
    EXPECT_EQ(Form1->AngleY, 16777216.0f);
    Form1->Timer1Timer(&Form1->Timer1);
    EXPECT_EQ(Form1->AngleY, 16777216.0f);
}

TEST_F(Keys, HelpShowsTheVersionsAndKeysWhileTheAnimationGoesOn)
{
    Press('Q');
    ASSERT_TRUE(Form1->Timer1.Enabled());
    QString text;
    float angleWhileOpen = 0;
    // The probe has to be set up before F1 is pressed, because the box opens inside that press.
    // Its condition, an angle of 10, takes ten ticks of one degree from the start state, so it is
    // met only if the animation runs while the box is open.
    WhenBoxIsOpen(
        [&](QMessageBox* box) {
            // A failed ASSERT leaves only this lambda; the test itself goes on to the checks
            // below.
            ASSERT_NE(box, nullptr) << "no help box is open";
            text = box->text();
            angleWhileOpen = Form1->AngleY;
            ClickOk(box);
        },
        [] { return Form1->AngleY >= 10.0f; });
    EXPECT_TRUE(DrawsAFrame([] { Press(VK_F1); }));
    Press('Q');

    // The version strings are asked of the running libraries, so the expected text fits whatever
    // driver the test runs on.
    const std::string gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    const std::string expected = "OpenGL, wersja " + gl + "\nGLU, wersja " + glu +
                                 "\n\nKlawisze:\n"
                                 "1-4 - Źródła światła\n"
                                 "Q   - Animacja\n"
                                 "W   - Kontrola kamery myszką\n"
                                 "E   - Kolory ścian\n"
                                 "R   - Przezroczystość czerwonej ściany\n"
                                 "T   - Antyaliasing\n"
                                 "Y   - Sfera (GLU)\n"
                                 "U   - Teksturowanie sfery";
    // toStdString gives UTF-8, so the Polish letters match only while this source is kept in UTF-8
    // too.
    EXPECT_EQ(text.toStdString(), expected);
    EXPECT_GE(angleWhileOpen, 10.0f) << "the figure should turn behind the box";
}

}  // namespace
