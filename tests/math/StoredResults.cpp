/*
 * Replays a fixed run of key steps, wheel zooms, pointer moves and vector operations, and returns
 * every recorded result as a line of text with its label and, for floats and doubles, its bits.
 * The macro at the end picks which of two functions a build defines, so a program that compares
 * both kinds compiles this source twice. The lists are compared index by index: the order and
 * number of records must not depend on the arithmetic, and the random seeds stay fixed.
 */
#include "tests/math/StoredResults.h"

#include <cinttypes>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "math/GLWektory.h"
#include "math/InputArithmetic.h"
#include "tests/support/Bits.h"

namespace {

class Recorder {
public:
    // 1.0f gives " float 3f800000 (1)". Nine digits identify any finite float, as seventeen do a
    // double; the bits also tell zeros and NaNs apart.
    void Float(const std::string& what, float f) { Line(what, f, " float %08" PRIx32 " (%.9g)"); }
    void Double(const std::string& what, double d) { Line(what, d, " double %016" PRIx64 " (%.17g)"); }
    void Whole(const std::string& what, std::int64_t n) { lines.push_back(what + " whole " + std::to_string(n)); }
    void Vector(const std::string& what, Vector3 v)
    {
        Float(what + ".x", v.x);
        Float(what + ".y", v.y);
        Float(what + ".z", v.z);
    }

    std::vector<std::string> lines;

private:
    // One line: what was stored, its bits and its value, by `format`.
    template <typename Number>
    void Line(const std::string& what, Number x, const char* format)
    {
        // The longest text, a double with sign and three-digit exponent, takes 51 characters.
        char text[64];
        // The format must suit Number: its hex field has to match the width of Bits(x). A float x
        // is passed as a double, which %g expects.
        std::snprintf(text, sizeof text, format, Bits(x), x);
        lines.push_back(what + text);
    }
};

void KeySteps(Recorder& r)
{
    float offset = 0;
    for (int i = 1; i <= 10; ++i)
        r.Float("Ctrl+Right " + std::to_string(i), offset = Stepped(offset, Tenth));
    for (int i = 1; i <= 10; ++i)
        r.Float("Ctrl+Left " + std::to_string(i), offset = Stepped(offset, -Tenth));

    // From 2^23 on, neighbouring floats are at least 1 apart, so a tenth is lost there while a
    // step of 3 still counts.
    const float fields[] = {0.0f, -0.0f, 0.1f, -0.1f, 1.0f, 16777216.0f, -16777216.0f, 8388608.0f,
                            FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, HUGE_VALF, 1e-8f, 0.05f, 3.0f};
    for (float f : fields) {
        char at[32];
        // %a writes the float exactly, so nearby fields keep distinct labels.
        std::snprintf(at, sizeof at, "%a", f);
        r.Float(std::string("move step up from ") + at, Stepped(f, Tenth));
        r.Float(std::string("move step down from ") + at, Stepped(f, -Tenth));
        r.Float(std::string("rotation step up from ") + at, Stepped(f, 3.0f));
        r.Float(std::string("rotation step down from ") + at, Stepped(f, -3.0f));
        r.Float(std::string("animation step from ") + at, Stepped(f, 1.0f));
    }
}

void Wheel(Recorder& r)
{
    Vector3 camera{0, 0, 10};
    r.Vector("wheel away", camera = Zoomed(camera, 1));
    r.Vector("wheel back", camera = Zoomed(camera, -1));
    r.Vector("wheel still", camera = Zoomed(camera, 0));

    // Towards the origin through the subnormal floats to zero, and away to infinity.
    Vector3 near{3.0f, -4.0f, 10.0f}, far = near;
    // 1.1^1100 is about 3e45, so the far point overflows well before the end and the last steps
    // record how infinity is carried on.
    for (int i = 1; i <= 1100; ++i) {
        r.Vector("wheel near " + std::to_string(i), near = Zoomed(near, -1));
        r.Vector("wheel far " + std::to_string(i), far = Zoomed(far, 1));
    }
}

// Overwrites the caller's camera with the new position, so successive calls chain. Each call adds
// ten lines: five doubles, three floats and two whole numbers.
void MouseMove(Recorder& r, const std::string& what, Vector3& camera, int X, int Y)
{
    const CameraStep s = MouseCameraStep(X, Y, 775, 507, camera);
    camera = s.position;
    r.Double(what + " d", s.d);
    r.Double(what + " e", s.e);
    r.Double(what + " m", s.m);
    r.Double(what + " theta", s.theta);
    r.Double(what + " phi", s.phi);
    r.Vector(what + " camera", camera);
    r.Whole(what + " phi degrees", WholeDegrees(s.phi));
    r.Whole(what + " theta degrees", WholeDegrees(s.theta));
}

void Camera(Recorder& r)
{
    // The edges, corners and centre, and just beside them.
    const int xs[] = {0, 1, 386, 387, 388, 773, 774};
    const int ys[] = {0, 1, 252, 253, 254, 505, 506};
    for (int x : xs)
        for (int y : ys) {
            Vector3 camera{0, 0, 10};
            MouseMove(r, "pointer " + std::to_string(x) + "," + std::to_string(y), camera, x, y);
        }

    // Far outside, with the left button held; and a camera at the origin,
    // far away and infinitely far.
    const Vector3 cameras[] = {{0, 0, 10}, {0, 0, 0}, {1e-40f, 0, 0}, {3e38f, 3e38f, 3e38f}, {HUGE_VALF, 0, 0}};
    int n = 0;
    // The fourth camera fits a float in each coordinate, but its length, about 5.2e38, does not.
    for (Vector3 start : cameras) {
        ++n;
        for (int x : {-100000, -775, 1548, 100000})
            for (int y : {-100000, -507, 1012, 100000}) {
                // A fresh copy for each pointer position, because MouseMove changes it.
                Vector3 camera = start;
                MouseMove(r, "camera " + std::to_string(n) + " pointer " + std::to_string(x) + "," + std::to_string(y),
                          camera, x, y);
            }
    }

    // Random pointer positions with zooms between them, the camera carried on:
    // enough of them that the C library's arc tangent, off in the last bit of
    // the 64 for a few arguments in a hundred, is caught in a stored double.
    std::mt19937 random(775507);
    std::uniform_int_distribution<int> x(-800, 1600), y(-600, 1100), wheel(-3, 3);
    Vector3 camera{0, 0, 10};
    // 100000 moves of ten lines make a million, which the other records lift above the minimum
    // BothWaysTest asks for.
    for (int i = 0; i < 100000; ++i) {
        // The sign is the direction and the size the number of zooms: -2 zooms nearer twice, 0 not
        // at all.
        const int steps = wheel(random);
        for (int s = 0; s < std::abs(steps); ++s)
            camera = Zoomed(camera, steps < 0 ? -1 : 1);
        const int X = x(random), Y = y(random);  // in this order on every compiler
        MouseMove(r, "random " + std::to_string(i), camera, X, Y);
    }
}

void Vectors(Recorder& r)
{
    // The figure's faces, and random triangles, normalised.
    const Vector3 top{0, 1, 0}, left{-1, -1, 1}, right{1, -1, 1}, back{0, -1, -1};
    // Corners run counter-clockwise seen from outside, so normals point outwards: here (0, 2, 4)
    // before normalising.
    r.Vector("front face", TriangleNormal(left, right, top));
    r.Vector("right face", TriangleNormal(right, back, top));
    r.Vector("left face", TriangleNormal(back, left, top));
    r.Vector("bottom face", TriangleNormal(left, back, right));
    // 0 / 0 gives NaNs, and their bits are recorded too.
    r.Vector("zero vector", VecNormalize(Vector3{0, 0, 0}));
    std::mt19937 random(2);
    std::uniform_real_distribution<float> c(-5, 5);
    for (int i = 0; i < 2000; ++i) {
        // Braces evaluate left to right, so the nine draws keep their order on every compiler;
        // function arguments would not.
        const Vector3 a{c(random), c(random), c(random)}, b{c(random), c(random), c(random)},
            p{c(random), c(random), c(random)};
        r.Vector("cross " + std::to_string(i), VecCross(a, b));
        r.Vector("normal " + std::to_string(i), TriangleNormal(a, b, p));
    }
}

std::vector<std::string> RecordAll()
{
    Recorder r;
    KeySteps(r);
    Wheel(r);
    Camera(r);
    Vectors(r);
    return r.lines;
}

}  // namespace

#if GLVIEWER_EXTENDED_MPFR
std::vector<std::string> RecordWithMpfr() { return RecordAll(); }
#else
std::vector<std::string> RecordWithLongDouble() { return RecordAll(); }
#endif
