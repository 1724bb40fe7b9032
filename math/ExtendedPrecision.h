// The arithmetic reproduces results formed in the x87 80-bit extended format
// (64-bit significand) and rounded once where a value is stored.
#pragma once

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

using Extended = long double;

// The x87 instructions themselves, not the C library's own routines: their
// last bits (fsin near pi, above all) are what the arithmetic reproduces.
namespace x87 {

inline Extended Sin(Extended x)
{
    Extended r;
    __asm__("fsin" : "=t"(r) : "0"(x));
    return r;
}

inline Extended Cos(Extended x)
{
    Extended r;
    __asm__("fcos" : "=t"(r) : "0"(x));
    return r;
}

// atan2(y, x) in the quadrant of (x, y), with IEEE signed zeros.
inline Extended ArcTan2(Extended y, Extended x)
{
    Extended r;
    __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

inline Extended Sqrt(Extended x)
{
    Extended r;
    __asm__("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

}  // namespace x87
