#include "math/GLWektory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// Bit-for-bit, but any NaN matches any NaN: the helpers make no promise about its payload.
bool SameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    std::uint32_t ua, ub;
    std::memcpy(&ua, &a, 4);
    std::memcpy(&ub, &b, 4);
    return ua == ub;
}

std::string Show(Vector3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
    return text;
}

struct Case {
    const char* name;
    std::function<Vector3()> compute;
    Vector3 expected;
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
// (3, 1, 3) / sqrt(19), each component divided in extended precision by the
// float length 4.35889912 and rounded once.
const float a = 0.688247204f;
const float b = 0.229415730f;

const Case cases[] = {
    {"subtract is second minus first", [] { return VecSubtract({1, 2, 3}, {4, 6, 8}); }, {3, 4, 5}},
    {"cross x by y", [] { return VecCross({1, 0, 0}, {0, 1, 0}); }, {0, 0, 1}},
    {"cross y by x", [] { return VecCross({0, 1, 0}, {1, 0, 0}); }, {0, 0, -1}},
    // Every product non-zero: a wrong sign or a swapped factor in any component shows.
    {"cross of general vectors", [] { return VecCross({1, 2, 3}, {4, 5, 6}); }, {-3, 6, -3}},
    {"normalize 3-4-0", [] { return VecNormalize({3, 4, 0}); }, {0.6f, 0.8f, 0}},
    {"normalize zero gives NaN", [] { return VecNormalize({0, 0, 0}); }, {nan, nan, nan}},
    // s = 1e-46 rounds to 0 as a float: non-zero components become infinities of their sign.
    {"normalize tiny", [] { return VecNormalize({-1e-23f, 0, 1e-23f}); }, {-inf, nan, inf}},
    // s overflows the float range: the length is infinite, the components signed zeros.
    {"normalize huge", [] { return VecNormalize({-1e20f, 0, 1e20f}); }, {-0.0f, 0, 0}},
    {"triangle counter-clockwise", [] { return TriangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }, {0, 0, 1}},
    {"triangle clockwise", [] { return TriangleNormal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}); }, {0, 0, -1}},
    {"triangle degenerate", [] { return TriangleNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}); }, {nan, nan, nan}},
    {"right slanted face", [] { return TriangleNormal({1, -1.5f, 1}, {0, 1.5f, 1}, {0, -1.5f, 2}); }, {a, b, a}},
    {"left slanted face", [] { return TriangleNormal({-1, -1.5f, 1}, {0, -1.5f, 2}, {0, 1.5f, 1}); }, {-a, b, a}},
};

TEST(GLWektory, CasesComeOutBitForBit)
{
    for (const Case& c : cases) {
        const Vector3 got = c.compute();
        EXPECT_TRUE(SameFloat(got.x, c.expected.x) && SameFloat(got.y, c.expected.y) &&
                    SameFloat(got.z, c.expected.z))
            << c.name << ": got " << Show(got) << ", expected " << Show(c.expected);
    }
}

// Each component is divided by the rounded length. For (3, 14, 0) a reciprocal
// multiplied in would give 0.209529072 for x instead.
TEST(GLWektory, NormalizeDividesByTheFloatLength)
{
    const Vector3 n = VecNormalize({3, 14, 0});
    const float len = 14.3178215f;  // sqrt(205) rounded to a float
    EXPECT_TRUE(SameFloat(n.x, 3 / len)) << Show(n);
    EXPECT_TRUE(SameFloat(n.y, 14 / len)) << Show(n);
    EXPECT_FALSE(SameFloat(n.x, 0.209529072f)) << Show(n);
}

}  // namespace
