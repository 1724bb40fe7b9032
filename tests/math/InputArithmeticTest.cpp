// The input handlers' arithmetic against values worked out with MPFR directly.
// Built once for each kind of extended number the processor has.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "math/InputArithmetic.h"
#include "tests/support/Bits.h"
#include "tests/support/ExtendedReference.h"

namespace {

using reference::X87;

// The tenth is divided out in the reference arithmetic, so the expected values do not lean on the
// Tenth under test.
const X87 ReferenceTenth = X87(1) / X87(10);

TEST(InputArithmetic, MoveStepsAddTheExtendedTenthAndRoundOnce)
{
    // Each of the twenty steps rounds to a float and the errors add up: the sum ends one float
    // above 1, then just off 0 on the way back.
    float offset = 0;
    for (int i = 0; i < 10; ++i)
        offset = Stepped(offset, Tenth);
    EXPECT_EQ(Bits(offset), Bits(1 + 0x1p-23f)) << "ten tenths from 0 pass 1";
    for (int i = 0; i < 10; ++i)
        offset = Stepped(offset, -Tenth);
    EXPECT_EQ(Bits(offset), Bits(1.63912777e-08f)) << "and ten back miss 0";

    // From 1 and from the edges of the float range, each step against MPFR.
    const float starts[] = {1.0f, -1.0f, 16777216.0f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, -0.0f, 0.05f};
    for (float start : starts) {
        float up = start, down = start;
        for (int i = 1; i <= 10; ++i) {
            // The expected values are formed from up and down before these are stepped, so each
            // step is judged alone, from the same float as the reference.
            const float expectedUp = (X87(up) + ReferenceTenth).ToFloat();
            const float expectedDown = (X87(down) + -ReferenceTenth).ToFloat();
            up = Stepped(up, Tenth);
            down = Stepped(down, -Tenth);
            EXPECT_EQ(Bits(up), Bits(expectedUp)) << start << " step up " << i;
            EXPECT_EQ(Bits(down), Bits(expectedDown)) << start << " step down " << i;
        }
    }
}

TEST(InputArithmetic, RotationStepsStopGrowingAtTwoToTheTwentyFour)
{
    EXPECT_EQ(Stepped(0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Stepped(0.0f, -3.0f), -3.0f);
    EXPECT_EQ(Stepped(16777215.0f, 1.0f), 16777216.0f);
    EXPECT_EQ(Stepped(16777216.0f, 1.0f), 16777216.0f) << "a tie, to the even 2^24";
    // 16777219 lies halfway between 16777218 and 16777220; the second is the one with the even
    // significand.
    EXPECT_EQ(Stepped(16777216.0f, 3.0f), 16777220.0f);
    // Comparing bits tells +0 from -0, which == would take as equal.
    EXPECT_EQ(Bits(Stepped(-3.0f, 3.0f)), Bits(0.0f));
}

TEST(InputArithmetic, WheelStepsByATenthOfTheExtendedKind)
{
    Vector3 camera{0, 0, 10};
    camera = Zoomed(camera, 1);
    EXPECT_EQ(Bits(camera.z), Bits(11.0f));
    camera = Zoomed(camera, -1);
    // 10 * 1.1 = 11, then 11 * 0.9 = 9.9, whose nearest float this is.
    EXPECT_EQ(Bits(camera.z), Bits(9.89999962f)) << "1.1 and 0.9 do not cancel";
    camera = Zoomed(camera, 0);
    EXPECT_EQ(Bits(camera.z), Bits(9.89999962f));
    EXPECT_EQ(Bits(camera.x), Bits(0.0f));

    // Down into the subnormal floats, and up to infinity.
    Vector3 near{3, -4, 10}, far = near;
    // The factors, about 0.9 and 1.1, are built once in extended precision; each product below is
    // rounded to extended and then stored as a float.
    const X87 nearer = -ReferenceTenth + X87(1), farther = ReferenceTenth + X87(1);
    for (int i = 1; i <= 1000; ++i) {
        // Copies from before the step, since the reference must start from the same floats.
        const Vector3 n = near, f = far;
        near = Zoomed(near, -1);
        far = Zoomed(far, 1);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(Bits(near[k]), Bits((nearer * X87(n[k])).ToFloat())) << "step " << i << " nearer";
            ASSERT_EQ(Bits(far[k]), Bits((farther * X87(f[k])).ToFloat())) << "step " << i << " farther";
        }
    }
    // Four units of the smallest float times 0.9 round back to four: the
    // coordinates come to rest there and never reach zero.
    EXPECT_EQ(Bits(near.y), Bits(-4 * FLT_TRUE_MIN));
    EXPECT_EQ(Bits(Zoomed(near, -1).y), Bits(-4 * FLT_TRUE_MIN));
    // 10 * 1.1^1000 is about 2.5e42, past FLT_MAX.
    EXPECT_TRUE(std::isinf(far.z));
}

TEST(InputArithmetic, TheCameraFollowsThePointerBitForBit)
{
    std::mt19937 random(253387);
    // The ranges reach outside the 775 x 507 area on every side.
    std::uniform_int_distribution<int> x(-800, 1600), y(-600, 1100);
    std::uniform_real_distribution<float> radius(0.001f, 1000.0f);
    for (int i = 0; i < 5000; ++i) {
        const int X = x(random), Y = y(random);
        // The radius is never zero, so no camera sits at the origin; y is always the negative
        // coordinate.
        const Vector3 camera{radius(random), -radius(random), radius(random)};
        const reference::Orbit r = reference::OrbitFor(X, Y, 387, 253, camera.x, camera.y, camera.z);
        const std::string at = "pointer " + std::to_string(X) + ", " + std::to_string(Y);

        // The designed client area, 775 x 507: its centre is (387, 253).
        const CameraStep s = MouseCameraStep(X, Y, 775, 507, camera);
        const double d = s.d, e = s.e, m = s.m, theta = s.theta, phi = s.phi;
        const Vector3 p = s.position;
        // ASSERT ends the whole test at the first difference, and `at` names the pointer position
        // that caused it.
        ASSERT_EQ(Bits(d), Bits(r.d)) << at;
        ASSERT_EQ(Bits(e), Bits(r.e)) << at;
        ASSERT_EQ(Bits(m), Bits(r.m)) << at;
        ASSERT_EQ(Bits(theta), Bits(r.theta)) << at;
        ASSERT_EQ(Bits(phi), Bits(r.phi)) << at;
        ASSERT_EQ(Bits(p.x), Bits(r.x)) << at;
        ASSERT_EQ(Bits(p.y), Bits(r.y)) << at;
        ASSERT_EQ(Bits(p.z), Bits(r.z)) << at;
        // The degrees are taken from the stored double angles.
        ASSERT_EQ(WholeDegrees(phi), r.phiDegrees) << at;
        ASSERT_EQ(WholeDegrees(theta), r.thetaDegrees) << at;
    }
}

}  // namespace
