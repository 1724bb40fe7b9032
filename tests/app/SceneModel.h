// An independent model of what OpenGL should make of the viewer's scene: the
// transforms from a figure corner to a window pixel, and the fixed-function
// lighting equation for the viewer's lights. The frame tests compare pixels
// read back from the real renderer with it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace model {

// Plain functions in double precision turn a figure corner into a window position and a lit
// colour, with no shared state and no OpenGL calls. A caller multiplies LookAtOrigin, Rotation and
// Translation in the order of the matching OpenGL calls, then takes corners to eye space with
// Point and normals with Direction. From there ToWindow gives the pixel, and Lit gives the colour
// for the lights that ViewerLights lists. Figure supplies the corners, normals and materials that
// go in.
struct V3 {
    double x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not have zero length, or the result is NaN.
inline V3 Unit(V3 a) { return (1 / std::sqrt(Dot(a, a))) * a; }

struct Colour {
    double r, g, b;
};

// Column-major 4x4, as OpenGL keeps it.
struct M4 {
    // All entries start at zero; Frustum relies on this, as it sets only the ones that differ.
    std::array<double, 16> m{};
    static M4 Identity()
    {
        M4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    // The x part of a translation, at(0, 3), is m[12].
    double& at(int row, int col) { return m[col * 4 + row]; }
    double at(int row, int col) const { return m[col * 4 + row]; }
};

// Vectors are columns, so in a * b the transform b acts first.
inline M4 operator*(const M4& a, const M4& b)
{
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so it suits rigid transforms but not the matrix from
// Frustum.
inline V3 Point(const M4& m, V3 p)
{
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}

// Direction under the rotation part (the transforms here are rigid).
inline V3 Direction(const M4& m, V3 d)
{
    return {m.at(0, 0) * d.x + m.at(0, 1) * d.y + m.at(0, 2) * d.z,
            m.at(1, 0) * d.x + m.at(1, 1) * d.y + m.at(1, 2) * d.z,
            m.at(2, 0) * d.x + m.at(2, 1) * d.y + m.at(2, 2) * d.z};
}

// Near and far are positive distances in front of the eye. The -1 in the bottom row makes w equal
// to -z, which ToWindow divides by.
inline M4 Frustum(double l, double r, double b, double t, double n, double f)
{
    M4 p;
    p.at(0, 0) = 2 * n / (r - l);
    p.at(0, 2) = (r + l) / (r - l);
    p.at(1, 1) = 2 * n / (t - b);
    p.at(1, 2) = (t + b) / (t - b);
    p.at(2, 2) = -(f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    p.at(3, 2) = -1;
    return p;
}

inline M4 LookAtOrigin(V3 eye)
{
    // The eye may be neither at the origin nor on the y axis, where a zero vector would be
    // normalised. From (0, 0, 10), f is (0, 0, -1), s is (1, 0, 0) and u is (0, 1, 0), so the view
    // only moves things by -10 in z.
    const V3 f = Unit(V3{0, 0, 0} - eye);
    const V3 s = Unit(Cross(f, V3{0, 1, 0}));
    const V3 u = Cross(s, f);
    M4 r = M4::Identity();
    r.at(0, 0) = s.x, r.at(0, 1) = s.y, r.at(0, 2) = s.z;
    r.at(1, 0) = u.x, r.at(1, 1) = u.y, r.at(1, 2) = u.z;
    r.at(2, 0) = -f.x, r.at(2, 1) = -f.y, r.at(2, 2) = -f.z;
    M4 t = M4::Identity();
    t.at(0, 3) = -eye.x, t.at(1, 3) = -eye.y, t.at(2, 3) = -eye.z;
    return r * t;
}

inline M4 Rotation(double degrees, V3 axis)
{
    // The angle is in degrees and the axis may have any nonzero length, as with glRotatef. A turn
    // of 90 about +y takes +x to -z.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const V3 k = Unit(axis);
    M4 r = M4::Identity();
    r.at(0, 0) = k.x * k.x * (1 - c) + c;
    r.at(0, 1) = k.x * k.y * (1 - c) - k.z * s;
    r.at(0, 2) = k.x * k.z * (1 - c) + k.y * s;
    r.at(1, 0) = k.y * k.x * (1 - c) + k.z * s;
    r.at(1, 1) = k.y * k.y * (1 - c) + c;
    r.at(1, 2) = k.y * k.z * (1 - c) - k.x * s;
    r.at(2, 0) = k.z * k.x * (1 - c) - k.y * s;
    r.at(2, 1) = k.z * k.y * (1 - c) + k.x * s;
    r.at(2, 2) = k.z * k.z * (1 - c) + c;
    return r;
}

inline M4 Translation(V3 d)
{
    M4 t = M4::Identity();
    t.at(0, 3) = d.x, t.at(1, 3) = d.y, t.at(2, 3) = d.z;
    return t;
}

// Window coordinates (origin bottom left) of an eye-space point.
inline V3 ToWindow(V3 eye, int width, int height)
{
    const M4 p = Frustum(-0.1, 0.1, -0.075, 0.075, 0.3, 25.0);
    const double cx = p.at(0, 0) * eye.x + p.at(0, 2) * eye.z;
    const double cy = p.at(1, 1) * eye.y + p.at(1, 2) * eye.z;
    const double w = -eye.z;
    // The third value is the distance in front of the camera, not a depth buffer value, and must
    // be positive. For the eye point (0, 1.5, -9), cy is 4 * 1.5 = 6, and (6 / 9 + 1) / 2 puts it
    // at five sixths of the height.
    return {(cx / w + 1) / 2 * width, (cy / w + 1) / 2 * height, w};
}

// For a directional light the position is the direction towards it, and the spot fields are not
// used.
struct Light {
    V3 position;  // eye space
    bool directional;
    Colour diffuse, specular;
    V3 spotDirection;
    double cutoffDegrees;
};

// The viewer's lights, as they stand in eye space after start-up.
inline std::vector<Light> ViewerLights(bool on0, bool on1, bool on2, bool on3)
{
    std::vector<Light> lights;
    if (on0)
        lights.push_back({{0, 0, 1}, true, {0.5, 0.5, 0.5}, {1, 1, 1}, {0, 0, -1}, 180});
    // The float 0.3f is widened, so the model works with the slightly different value a float
    // holds and not with the double 0.3.
    const double d1 = static_cast<double>(0.3f);
    if (on1)
        lights.push_back({{0, -10, 0}, false, {d1, d1, d1}, {1, 1, 1}, {0, 1, 0}, 60});
    // Intensities of 10 are kept as they are, since only the final sum is clamped. A red material
    // reaches full red already at a cosine of 0.05, as ambient gives the other half.
    if (on2)
        lights.push_back({{10, 0, 0}, false, {10, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 60});
    if (on3)
        lights.push_back({{-10, 0, 0}, false, {0, 10, 0}, {0, 10, 0}, {1, 0, 0}, 60});
    return lights;
}

struct Material {
    Colour colour;  // ambient and diffuse, through colour tracking
    Colour specular;
    double shininess;
};

// One-sided fixed-function lighting of a vertex, viewer at infinity, global
// ambient 0.5, lights without ambient or attenuation; clamped as OpenGL does.
inline Colour Lit(V3 eyePosition, V3 eyeNormal, const Material& m, const std::vector<Light>& lights)
{
    Colour c{0.5 * m.colour.r, 0.5 * m.colour.g, 0.5 * m.colour.b};
    for (const Light& l : lights) {
        V3 toLight;
        double spot = 1;
        if (l.directional) {
            toLight = Unit(l.position);
        } else {
            toLight = Unit(l.position - eyePosition);
            // Compares the direction from the light to the vertex with the cone's axis. For a
            // cutoff of 60 degrees the cosine must be at least 0.5; inside the cone there is no
            // falloff.
            const double d = Dot(-1.0 * toLight, Unit(l.spotDirection));
            if (l.cutoffDegrees != 180 && d < std::cos(l.cutoffDegrees * M_PI / 180))
                spot = 0;
        }
        const double nl = Dot(eyeNormal, toLight);
        // A face turned away from the light loses the specular part along with the diffuse one.
        if (nl <= 0 || spot == 0)
            continue;
        const V3 h = Unit(toLight + V3{0, 0, 1});
        // With shininess 0 the power is 1 even for a zero base, so the matt faces depend on their
        // black specular colour to show no highlight.
        const double sh = std::pow(std::max(Dot(eyeNormal, h), 0.0), m.shininess);
        c.r += nl * l.diffuse.r * m.colour.r + sh * l.specular.r * m.specular.r;
        c.g += nl * l.diffuse.g * m.colour.g + sh * l.specular.g * m.specular.g;
        c.b += nl * l.diffuse.b * m.colour.b + sh * l.specular.b * m.specular.b;
    }
    // Clamped once after all lights are summed. No lower bound is needed, as no term is negative.
    return {std::min(c.r, 1.0), std::min(c.g, 1.0), std::min(c.b, 1.0)};
}

// The figure as the viewer builds it (half width 1, half height 1.5, depth 1).
struct Face {
    std::array<V3, 3> corners;
    V3 normal;
    Material material;
    double alpha;
};

inline std::array<Face, 4> Figure(bool faceColours)
{
    // P, Q and R lie in the plane z = 1, and S is the tip at z = 2.
    const V3 P{-1, -1.5, 1}, Q{1, -1.5, 1}, R{0, 1.5, 1}, S{0, -1.5, 2};
    const Colour white{1, 1, 1}, black{0, 0, 0};
    auto colour = [&](Colour c) { return faceColours ? c : white; };
    // The faces stand in drawing order, with the translucent one last so that it blends over the
    // others. Unit({3, 1, 3}) divides by the root of 19, giving about (0.688, 0.229, 0.688).
    return {{
        {{P, Q, R}, {0, 0, -1}, {colour({1, 1, 0}), white, 100}, 1},
        {{P, Q, S}, {0, -1, 0}, {colour({0, 1, 0}), black, 0}, 1},
        {{Q, R, S}, Unit({3, 1, 3}), {colour({0, 0, 1}), black, 0}, 1},
        {{P, S, R}, Unit({-3, 1, 3}), {faceColours ? Colour{1, 0, 0} : white, black, 0}, 128.0 / 255},
    }};
}

}  // namespace model
