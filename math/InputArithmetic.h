// The arithmetic of the input handlers: the keyboard's steps, the mouse
// camera's angles and position, the wheel's zoom and the caption's whole
// degrees. Each value is formed in extended precision and rounded once, to
// the float or the double that the handler stores.
#pragma once

#include <cstdint>

#include "math/ExtendedPrecision.h"
#include "math/GLWektory.h"

inline namespace GLVIEWER_EXTENDED_KIND {

// The extended values nearest to pi/2, pi and 0.1 (not the float or double ones).
extern const Extended HalfPi;
extern const Extended Pi;
extern const Extended Tenth;

// field + step, rounded once into the float field.
float Stepped(float field, const Extended& step);

// (offset * quarterTurn) / half: the pointer's offset from the centre, in
// halves of the client area, as an angle.
double PointerAngle(int offset, const Extended& quarterTurn, int half);

// sqrt(x^2 + y^2 + z^2), the squares added x first.
double Distance(Vector3 p);

// sqrt(d^2 + e^2): the angle from the +z axis.
double PolarAngle(double d, double e);

// atan2(e, d): the direction in which the camera leaves the +z axis.
double Azimuth(double d, double e);

// The point at distance m in the direction (theta, phi):
// ((cos phi * m) * sin theta, (sin phi * m) * sin theta, cos theta * m).
Vector3 OrbitPosition(double m, double theta, double phi);

// One mouse-camera step, every value as the move handler stores it: the
// pointer's offset from the client centre (each half rounded down) as two
// angles, the distance the camera keeps, its polar angle and azimuth, and
// the new position on the sphere of that radius, in that order.
struct CameraStep {
    double d;      // sideways angle
    double e;      // upward angle; a negative zero on the centre row
    double m;      // distance from the origin, kept
    double theta;  // polar angle from +z
    double phi;    // azimuth
    Vector3 position;
};
CameraStep MouseCameraStep(int X, int Y, int clientWidth, int clientHeight, Vector3 camera);

// Every coordinate times (s * 0.1 + 1): a tenth farther for s = 1, nearer for -1.
Vector3 Zoomed(Vector3 p, int s);

// (180 * radians) / pi to the nearest whole number, a half to the even one.
std::int64_t WholeDegrees(double radians);

}  // namespace GLVIEWER_EXTENDED_KIND
