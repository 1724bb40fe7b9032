// The extended number: 64-bit significand, the x87 exponent range with its
// subnormals, ties to even, one rounding per operation and per store. Built
// once for each kind the processor has, so on x86-64 it checks MPFR's kind too.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "math/ExtendedPrecision.h"
#include "math/InputArithmetic.h"
#include "tests/support/Bits.h"
#include "tests/support/ExtendedReference.h"

#if GLVIEWER_EXTENDED_MPFR
#include <mpfr.h>
#endif

namespace {

// A 64-bit significand as two doubles, hi + lo exactly: the difference of
// the value and its nearest double has at most 12 significant bits.
struct Parts {
    double hi, lo;
    bool operator==(const Parts& o) const { return Bits(hi) == Bits(o.hi) && Bits(lo) == Bits(o.lo); }
};
Parts Split(const Extended& v)
{
    const double hi = static_cast<double>(v);
    return {hi, static_cast<double>(v - hi)};
}
Parts Split(const reference::X87& v)
{
    const double hi = v.ToDouble();
    return {hi, (v + -reference::X87(hi)).ToDouble()};
}

// 2^n, formed in extended precision where it is beyond a double's range.
Extended Power(int n)
{
    Extended r = 1;
    const double step = n < 0 ? 0x1p-1000 : 0x1p1000;
    for (; n <= -1000 || n >= 1000; n += n < 0 ? 1000 : -1000)
        r = r * step;
    return r * std::ldexp(1.0, n);
}

TEST(Extended, KeepsSixtyFourSignificandBitsAndRoundsTiesToEven)
{
    const Extended one = 1;
    EXPECT_EQ(static_cast<double>((one + 0x1p-63) - one), 0x1p-63) << "a double would lose it";
    EXPECT_EQ(static_cast<double>((one + 0x1p-64) - one), 0.0) << "the tie goes to the even 1";
    EXPECT_EQ(static_cast<double>(((one + 0x1p-63) + 0x1p-64) - one), 0x1p-62) << "the tie goes up to even";
    EXPECT_EQ(static_cast<double>((one - 0x1p-65) - one), 0.0) << "below 1 the spacing halves: a tie again";
    EXPECT_EQ(static_cast<double>((one - 0x1p-64) - one), -0x1p-64);
}

TEST(Extended, HasTheX87ExponentRange)
{
    // Far beyond a double, still finite.
    EXPECT_EQ(static_cast<double>((Extended(DBL_MAX) * DBL_MAX) / DBL_MAX), DBL_MAX);
    EXPECT_EQ(static_cast<double>(Power(16383) / Power(16000)), 0x1p383);
    EXPECT_TRUE(std::isinf(static_cast<double>((Power(16383) * 2) / Power(16000)))) << "2^16384 overflows";
    EXPECT_EQ(static_cast<double>(Power(-16382) * Power(16000)), 0x1p-382) << "the smallest normal";
}

#if GLVIEWER_EXTENDED_MPFR
// MPFR's exponent range is the whole process's: the x87 range is set around
// each operation that needs it and the caller's given back.
TEST(Extended, LeavesMpfrsExponentRangeAsItFoundIt)
{
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    ASSERT_EQ(mpfr_set_emin(-100000), 0);
    ASSERT_EQ(mpfr_set_emax(100000), 0);
    const Extended v = (Power(-16400) * 3 + 1) / 7;
    EXPECT_GT(static_cast<double>(v), 0.0);
    EXPECT_EQ(mpfr_get_emin(), -100000);
    EXPECT_EQ(mpfr_get_emax(), 100000);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}
#endif

// v * 2^n in two steps, so that 2^n itself need not be finite.
double Scaled(const Extended& v, int n) { return static_cast<double>((v * Power(n / 2)) * Power(n - n / 2)); }

TEST(Extended, RoundsSubnormalsOnceAndToEven)
{
    const Extended smallest = Power(-16445);
    EXPECT_EQ(Scaled(smallest, 16445), 1.0);
    EXPECT_EQ(Scaled(smallest / 2, 16445), 0.0) << "half of the smallest is a tie, to zero";
    EXPECT_EQ(Scaled((smallest * 3) / 2, 16445), 2.0) << "1.5 units go to the even 2";
    EXPECT_EQ(Scaled(smallest * 0.75, 16445), 1.0);
    // A subnormal holds fewer bits: 2^-16400 has 46 of them.
    EXPECT_EQ(Scaled(Power(-16400) * (Extended(1) + 0x1p-46), 16400), 1.0) << "a tie, to even";
    EXPECT_EQ(Scaled(Power(-16400) * (Extended(1) + 0x1p-45), 16400), 1 + 0x1p-45);
    EXPECT_EQ(static_cast<double>(Power(-16446)), 0.0);
}

TEST(Extended, StoresRoundOnceToFloatsAndDoubles)
{
    const Extended one = 1;
    EXPECT_EQ(Bits(static_cast<float>(one + 0x1p-24)), Bits(1.0f)) << "a tie, to even";
    EXPECT_EQ(Bits(static_cast<float>((one + 0x1p-24) + 0x1p-60)), Bits(1 + 0x1p-23f)) << "just above the tie";
    EXPECT_EQ(Bits(static_cast<double>((one + 0x1p-53) + 0x1p-63)), Bits(1 + 0x1p-52));
    EXPECT_EQ(Bits(static_cast<float>(Extended(FLT_TRUE_MIN) * 1.5)), Bits(2 * FLT_TRUE_MIN));
    EXPECT_EQ(Bits(static_cast<float>(Extended(FLT_TRUE_MIN) * 0.5)), Bits(0.0f));
    EXPECT_EQ(Bits(static_cast<float>(Extended(-FLT_TRUE_MIN) * 0.5)), Bits(-0.0f));
    EXPECT_EQ(Bits(static_cast<double>(Extended(DBL_TRUE_MIN) * 1.5)), Bits(2 * DBL_TRUE_MIN));
    EXPECT_EQ(Bits(static_cast<float>(Extended(FLT_MAX) * 2)), Bits(HUGE_VALF));
    EXPECT_EQ(Bits(static_cast<float>(Extended(-FLT_MAX) * 2)), Bits(-HUGE_VALF));
    // Halfway to 2^128 is a tie, and FLT_MAX is odd: it overflows.
    EXPECT_EQ(Bits(static_cast<float>(Extended(FLT_MAX) + 0x1p102f)), Bits(FLT_MAX));
    EXPECT_EQ(Bits(static_cast<float>(Extended(FLT_MAX) + 0x1p103f)), Bits(HUGE_VALF));
}

TEST(Extended, InvalidOperationsGiveTheX87DefaultNaN)
{
    const Extended zero = 0.0;
    EXPECT_EQ(Bits(static_cast<float>(zero / zero)), 0xFFC00000u);
    EXPECT_EQ(Bits(static_cast<double>(zero / zero)), 0xFFF8000000000000u);
    const Extended infinity = HUGE_VAL;
    EXPECT_EQ(Bits(static_cast<float>(infinity * zero)), 0xFFC00000u);
    EXPECT_EQ(Bits(static_cast<float>(Sqrt(-1))), 0xFFC00000u);
    EXPECT_EQ(Bits(static_cast<float>(Sin(infinity))), 0xFFC00000u);
    EXPECT_EQ(Bits(static_cast<float>(Cos(zero / zero))), 0xFFC00000u);
}

TEST(Extended, KeepsSignedZerosAsIEEESays)
{
    EXPECT_EQ(Bits(static_cast<double>(0 * -HalfPi)), Bits(-0.0));
    EXPECT_EQ(Bits(static_cast<double>((0 * -HalfPi) / 253)), Bits(-0.0));
    EXPECT_EQ(Bits(static_cast<double>(ArcTan2(-0.0, 0.0))), Bits(-0.0));
    EXPECT_EQ(Bits(static_cast<double>(ArcTan2(0.0, 0.0))), Bits(0.0));
    EXPECT_EQ(static_cast<double>(ArcTan2(-0.0, -1.0)), -M_PI);
    EXPECT_EQ(static_cast<double>(ArcTan2(0.0, -1.0)), M_PI);
    EXPECT_EQ(static_cast<double>(ArcTan2(1.0, -0.0)), M_PI / 2);
    EXPECT_EQ(Bits(static_cast<float>(Sqrt(-0.0))), Bits(-0.0f));
    EXPECT_EQ(Bits(static_cast<float>(Extended(-0.0f) + -0.0f)), Bits(-0.0f));
    EXPECT_EQ(Bits(static_cast<float>(Extended(-0.0f) + 0.0f)), Bits(0.0f));
}

TEST(Extended, ConstantsAreTheNearestExtendedValues)
{
    const reference::X87 pi = reference::X87::Pi();
    EXPECT_EQ(Split(Pi), Split(pi));
    EXPECT_EQ(Split(HalfPi), Split(pi / reference::X87(2)));
    EXPECT_EQ(Split(Tenth), Split(reference::X87(1) / reference::X87(10)));
    EXPECT_NE(Split(Tenth).lo, 0.0) << "not the double 0.1";
    EXPECT_EQ(Split(Extended::Nearest("-2.5")), (Parts{-2.5, 0}));
}

TEST(Extended, RoundsToTheNearestWholeNumberHalvesToEven)
{
    const struct {
        double value;
        std::int64_t whole;
    } cases[] = {{0.0, 0}, {-0.0, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4},
                 {2.4999999999999996, 2}, {1e15 + 0.5, 1000000000000000}, {-180.0, -180}};
    for (const auto& c : cases)
        EXPECT_EQ(Extended(c.value).RoundToInteger(), c.whole) << c.value;
    EXPECT_EQ((Extended(1e15) + 0.5 + 0x1p-14).RoundToInteger(), 1000000000000001) << "just above a half";
}

// Known figures: the true sine of the double nearest pi and the true
// cosine of the double nearest pi/2, which fsin and fcos miss from the fifth digit.
TEST(Extended, SinesAndCosinesAreTheTrueValues)
{
    EXPECT_EQ(static_cast<double>(Sin(M_PI)), 1.2246467991473532e-16);
    EXPECT_EQ(static_cast<double>(Cos(M_PI / 2)), 6.123233995736766e-17);
    EXPECT_EQ(static_cast<double>(Sin(-M_PI)), -1.2246467991473532e-16);
    EXPECT_EQ(Bits(static_cast<double>(Sin(-0.0))), Bits(-0.0));
    EXPECT_EQ(static_cast<double>(Cos(0.0)), 1.0);

    // Every bit of the 64, for arguments of the camera's range and for the
    // multiples of a quarter turn, where the argument's reduction matters.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> angle(-8, 8);
    for (int i = 0; i < 4000; ++i) {
        const double x = i < 64 ? std::nextafter((i / 4 - 8) * (M_PI / 2), i % 2 ? 10.0 : -10.0) : angle(random);
        EXPECT_EQ(Split(Sin(x)), Split(Sin(reference::X87(x)))) << "sin " << x;
        EXPECT_EQ(Split(Cos(x)), Split(Cos(reference::X87(x)))) << "cos " << x;
    }
}

TEST(Extended, ArcTangentsAndRootsAreTheTrueValues)
{
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> coordinate(-6, 6);
    for (int i = 0; i < 4000; ++i) {
        const double y = coordinate(random), x = coordinate(random);
        EXPECT_EQ(Split(ArcTan2(y, x)), Split(ArcTan2(reference::X87(y), reference::X87(x)))) << y << ", " << x;
        const Extended sum = Extended(x) * x + Extended(y) * y;
        const reference::X87 rx = x, ry = y;
        EXPECT_EQ(Split(Sqrt(sum)), Split(Sqrt(rx * rx + ry * ry))) << y << ", " << x;
    }
}

}  // namespace
