#include "math/GLWektory.h"

inline namespace GLVIEWER_EXTENDED_KIND {

Vector3 VecSubtract(Vector3 A, Vector3 B)
{
    Vector3 result;
    for (int i = 0; i < 3; ++i)
        result[i] = static_cast<float>(static_cast<Extended>(B[i]) - A[i]);
    return result;
}

Vector3 VecCross(Vector3 A, Vector3 B)
{
    // Products of two floats are exact in extended precision; each component
    // is rounded once, when stored.
    const Extended ax = A.x, ay = A.y, az = A.z;
    Vector3 result;
    result.x = static_cast<float>(ay * B.z - az * B.y);
    result.y = static_cast<float>(az * B.x - ax * B.z);
    result.z = static_cast<float>(ax * B.y - ay * B.x);
    return result;
}

Vector3 VecNormalize(Vector3 V)
{
    const Extended x = V.x, y = V.y, z = V.z;
    const float s = static_cast<float>(x * x + y * y + z * z);
    const float len = static_cast<float>(Sqrt(s));
    // kept: no zero test. A zero vector yields NaNs, which the masked FPU
    // allows: no trap, and the NaNs go to OpenGL as they are.
    Vector3 result;
    for (int i = 0; i < 3; ++i)
        result[i] = static_cast<float>(static_cast<Extended>(V[i]) / len);
    return result;
}

Vector3 TriangleNormal(Vector3 P1, Vector3 P2, Vector3 P3)
{
    const Vector3 toP3 = VecSubtract(P1, P3);
    const Vector3 toP2 = VecSubtract(P1, P2);
    const Vector3 n = VecCross(toP2, toP3);
    return VecNormalize(n);
}

}  // namespace GLVIEWER_EXTENDED_KIND
