#include "math/InputArithmetic.h"

inline namespace GLVIEWER_EXTENDED_KIND {

// Where the long double is the extended number, the compiler rounds the
// constants once, into the program's data: nothing is computed before main,
// where a small stack limit (ulimit -s) left too little for strtold's some
// 10 KiB and the viewer crashed before its start-up fit could say why.
#if GLVIEWER_EXTENDED_MPFR
#define GLVIEWER_EXTENDED_CONSTANT(digits) Extended::Nearest(#digits)
#else
#define GLVIEWER_EXTENDED_CONSTANT(digits) Extended(digits##L)
#endif
const Extended HalfPi = GLVIEWER_EXTENDED_CONSTANT(1.57079632679489661923132169163975144);
const Extended Pi = GLVIEWER_EXTENDED_CONSTANT(3.14159265358979323846264338327950288);
const Extended Tenth = GLVIEWER_EXTENDED_CONSTANT(0.1);

float Stepped(float field, const Extended& step) { return static_cast<float>(field + step); }

double PointerAngle(int offset, const Extended& quarterTurn, int half)
{
    return static_cast<double>((offset * quarterTurn) / half);
}

double Distance(Vector3 p)
{
    const Extended x = p.x, y = p.y, z = p.z;
    return static_cast<double>(Sqrt(x * x + y * y + z * z));
}

double PolarAngle(double d, double e)
{
    const Extended x = d, y = e;
    return static_cast<double>(Sqrt(x * x + y * y));
}

double Azimuth(double d, double e) { return static_cast<double>(ArcTan2(e, d)); }

Vector3 OrbitPosition(double m, double theta, double phi)
{
    Vector3 p;
    p.x = static_cast<float>((Cos(phi) * m) * Sin(theta));
    p.y = static_cast<float>((Sin(phi) * m) * Sin(theta));
    p.z = static_cast<float>(Cos(theta) * m);
    return p;
}

CameraStep MouseCameraStep(int X, int Y, int clientWidth, int clientHeight, Vector3 camera)
{
    const int cx = clientWidth / 2;
    const int cy = clientHeight / 2;
    CameraStep s;
    s.d = PointerAngle(X - cx, HalfPi, cx);
    // The negated quarter turn makes rows above the centre positive. On the centre row 0 * -HalfPi
    // is -0, so Azimuth gives -pi, not pi, for a pointer left of centre.
    s.e = PointerAngle(Y - cy, -HalfPi, cy);
    s.m = Distance(camera);
    s.theta = PolarAngle(s.d, s.e);
    s.phi = Azimuth(s.d, s.e);
    // Each coordinate rounded once, x, then y, then z.
    s.position = OrbitPosition(s.m, s.theta, s.phi);
    return s;
}

Vector3 Zoomed(Vector3 p, int s)
{
    // For s = 2 the factor is 1.2.
    const Extended factor = s * Tenth + 1;
    p.x = static_cast<float>(factor * p.x);
    p.y = static_cast<float>(factor * p.y);
    p.z = static_cast<float>(factor * p.z);
    return p;
}

std::int64_t WholeDegrees(double radians) { return ((180 * Extended(radians)) / Pi).RoundToInteger(); }

}  // namespace GLVIEWER_EXTENDED_KIND
