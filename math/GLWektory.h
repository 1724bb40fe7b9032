// Little 3D vector arithmetic for the figure's face normals.
#pragma once

#include <cstddef>
#include <type_traits>

#include "math/ExtendedPrecision.h"

struct Vector3 {
    float x;
    float y;
    float z;

    // The helpers walk the components by index, x, y, z in that order.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// Handed straight to glVertex3fv / glNormal3fv: three packed floats and nothing else.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 must be three packed floats");
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == sizeof(float) &&
                  offsetof(Vector3, z) == 2 * sizeof(float),
              "Vector3 must store x, y, z in this order");
static_assert(std::is_standard_layout<Vector3>::value && std::is_trivially_copyable<Vector3>::value,
              "Vector3 must be a plain aggregate");

inline namespace GLVIEWER_EXTENDED_KIND {

// B - A: the vector that leads from point A to point B.
Vector3 VecSubtract(Vector3 A, Vector3 B);
Vector3 VecCross(Vector3 A, Vector3 B);
Vector3 VecNormalize(Vector3 V);
// Unit normal of the triangle P1, P2, P3: normalised (P2 - P1) x (P3 - P1).
Vector3 TriangleNormal(Vector3 P1, Vector3 P2, Vector3 P3);

}  // namespace GLVIEWER_EXTENDED_KIND
