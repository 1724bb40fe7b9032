// The mouse orbit camera and the wheel zoom, through the real handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/ViewerFixture.h"
#include "tests/support/ExtendedReference.h"

namespace {

std::string Version() { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }

std::string CameraCaption(const std::string& distance, long phi, long theta)
{
    return "OpenGL " + Version() + ":  Kamera  odl=" + distance + ", Phi=" + std::to_string(phi) +
           ", Theta=" + std::to_string(theta);
}

void Move(int x, int y) { Form1->FormMouseMove(Form1, TShiftState{}, x, y); }

void Wheel(int delta)
{
    bool handled = false;
    Form1->FormMouseWheel(Form1, TShiftState{}, delta, TPoint{0, 0}, handled);
    EXPECT_FALSE(handled);
}

class MouseCamera : public ::testing::Test {
protected:
    void SetUp() override { RestoreStartState(); }
};

// The same mapping in plain double precision, for the cases whose last bits
// are not the point.
struct Expected {
    double x, y, z;
    long phi, theta;
};
Expected Reference(int X, int Y, double m)
{
    const double d = (X - 387) * (M_PI / 2) / 387, e = (Y - 253) * (-M_PI / 2) / 253;
    const double theta = std::hypot(d, e), phi = std::atan2(e, d);
    return {std::cos(phi) * m * std::sin(theta), std::sin(phi) * m * std::sin(theta), std::cos(theta) * m,
            std::lround(phi * 180 / M_PI), std::lround(theta * 180 / M_PI)};
}

// Pointer positions over the client area and beyond it. Every one places the
// camera near the plain double mapping and writes its caption; those marked
// "exact bits" (the edges, the corners and the centre) must also match, bit
// for bit, the true sines and cosines of the double angles, each rounded once
// to the 64-bit significand.
struct Position {
    const char* name;
    int x, y;
    bool exactBits;
};
const Position positions[] = {
    {"centre", 387, 253, true},
    {"centre row, left of the centre", 100, 253, false},     {"centre row, right of the centre", 500, 253, false},
    {"centre column, above", 387, 50, false},                {"centre column, below", 387, 450, false},
    {"middle of the left edge", 0, 253, true},               {"middle of the right edge", 774, 253, true},
    {"middle of the top edge", 387, 0, true},                {"middle of the bottom edge", 387, 506, true},
    {"top-left corner", 0, 0, true},                         {"top-right corner", 774, 0, true},
    {"bottom-left corner", 0, 506, true},                    {"bottom-right corner", 774, 506, true},
    {"outside, left and below", -100, 600, false},           {"far outside above", 387, -800, false},
};

TEST_F(MouseCamera, PointerPositionsPlaceTheCameraAndWriteTheCaption)
{
    for (const Position& c : positions) {
        SetUp();
        const Expected r = Reference(c.x, c.y, 10);
        EXPECT_TRUE(DrawsAFrame([&] { Move(c.x, c.y); })) << c.name;
        const Vector3 p = Form1->CameraPos;
        EXPECT_NEAR(p.x, r.x, 2e-6) << c.name;
        EXPECT_NEAR(p.y, r.y, 2e-6) << c.name;
        EXPECT_NEAR(p.z, r.z, 2e-6) << c.name;
        EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", r.phi, r.theta)) << c.name;
        if (!c.exactBits)
            continue;
        const reference::Orbit t = reference::OrbitFor(c.x, c.y, 387, 253, 0, 0, 10);
        EXPECT_EQ(Bits(p.x), Bits(t.x)) << c.name << ": x " << p.x << ", expected " << t.x;
        EXPECT_EQ(Bits(p.y), Bits(t.y)) << c.name << ": y " << p.y << ", expected " << t.y;
        EXPECT_EQ(Bits(p.z), Bits(t.z)) << c.name << ": z " << p.z << ", expected " << t.z;
        EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", t.phiDegrees, t.thetaDegrees)) << c.name;
    }
}

// A few positions worked out by hand.
TEST_F(MouseCamera, PositionsWorkedOutByHand)
{
    // At the centre: theta 0, phi -0; the camera stays, its y a negative zero.
    Move(387, 253);
    EXPECT_EQ(Bits(Form1->CameraPos.x), Bits(0.0f));
    EXPECT_EQ(Bits(Form1->CameraPos.y), Bits(-0.0f));
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(10.0f));
    EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", 0, 0));

    // Left of the centre on its row phi is -pi, never +pi.
    Move(386, 253);
    EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", -180, 0));

    // Middle of the right edge: a quarter turn, on the +x axis.
    SetUp();
    Move(774, 253);
    EXPECT_EQ(Bits(Form1->CameraPos.x), Bits(10.0f));
    EXPECT_EQ(Bits(Form1->CameraPos.y), Bits(-0.0f));
    EXPECT_LT(std::fabs(Form1->CameraPos.z), 1e-14f);
    EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", 0, 90));

    // Middle of the left edge: phi = -pi and theta = pi/2 as doubles, whose
    // true sines and cosines are far from what the x87 instructions give.
    SetUp();
    Move(0, 253);
    EXPECT_EQ(Bits(Form1->CameraPos.x), Bits(-10.0f));
    EXPECT_EQ(Bits(Form1->CameraPos.y), Bits(-1.2246467996456087e-15f));
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(6.123233998228043e-16f));

    // Top-left corner: behind the origin, 135 and 127 whole degrees.
    SetUp();
    Move(0, 0);
    EXPECT_LT(Form1->CameraPos.z, 0);
    EXPECT_EQ(CaptionOf(Form1), CameraCaption("10", 135, 127));
}

TEST_F(MouseCamera, WithTheMouseCameraOffMovesChangeNothing)
{
    Move(0, 0);
    const std::string caption = CaptionOf(Form1);
    const Vector3 at = Form1->CameraPos;
    Form1->MouseCamera = false;
    EXPECT_FALSE(DrawsAFrame([] { Move(500, 100); }));
    EXPECT_EQ(CaptionOf(Form1), caption);
    EXPECT_EQ(Bits(Form1->CameraPos.x), Bits(at.x));
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(at.z));
    // The wheel still zooms, and draws.
    EXPECT_TRUE(DrawsAFrame([] { Wheel(120); }));
    EXPECT_NE(Bits(Form1->CameraPos.z), Bits(at.z));
    EXPECT_EQ(CaptionOf(Form1), caption);
}

TEST_F(MouseCamera, WheelStepsTenPercentBySignAlone)
{
    Wheel(120);
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(11.0f));
    Wheel(-120);
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(9.89999962f)) << "1.1 and 0.9 do not cancel";
    Move(387, 253);
    EXPECT_EQ(CaptionOf(Form1), CameraCaption("9.89999961853027", 0, 0));

    SetUp();
    Wheel(1);
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(11.0f)) << "a delta of 1 is a whole step";
    EXPECT_TRUE(DrawsAFrame([] { Wheel(0); }));
    EXPECT_EQ(Bits(Form1->CameraPos.z), Bits(11.0f)) << "a zero delta changes nothing";

    SetUp();
    for (int i = 0; i < 110; ++i)
        Wheel(-3);
    EXPECT_LT(Form1->CameraPos.z, 0.0001f);
    Move(387, 253);
    const std::string caption = CaptionOf(Form1);
    EXPECT_NE(caption.find("odl="), std::string::npos);
    EXPECT_NE(caption.find("E-5, Phi=0, Theta=0"), std::string::npos) << caption;
}

}  // namespace
