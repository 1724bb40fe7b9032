// The one extended-precision number of the program's arithmetic: a 64-bit
// significand, the exponent range of the 80-bit x87 format with its
// subnormals, rounding to nearest with ties to even, every operation rounded
// once. A value becomes a float or a double only where the program stores it.
//
// Where long double is that very format (x86-64) it carries the value, and the
// processor's own + - * / and square root give the exactly rounded results.
// On every other processor MPFR does the same at a precision of 64 bits, its
// exponent range narrowed to the x87 one. Sines, cosines and the arc tangent
// come from MPFR on both: they are the true values rounded once, which neither
// the x87 instructions nor the C library's long double routines always give.
#pragma once

#include <cfloat>
#include <cstdint>

#if !defined(GLVIEWER_EXTENDED_MPFR)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define GLVIEWER_EXTENDED_MPFR 0
#else
#define GLVIEWER_EXTENDED_MPFR 1
#endif
#endif

#if GLVIEWER_EXTENDED_MPFR
#include <mpfr.h>
#define GLVIEWER_EXTENDED_KIND WithMpfr
#else
#define GLVIEWER_EXTENDED_KIND WithLongDouble
#endif

// Each kind has its own namespace, so that a test can link both side by side.
inline namespace GLVIEWER_EXTENDED_KIND {

class Extended {
public:
    // Exact: every int, float and double is an extended value.
    Extended(int value);
    Extended(float value);
    Extended(double value);
    // The extended value nearest to a decimal number ("0.1").
    static Extended Nearest(const char* decimal);

    // Rounded to nearest, ties to even, subnormals and infinities included.
    explicit operator float() const;
    explicit operator double() const;
    // The nearest whole number, a half going to the even one.
    std::int64_t RoundToInteger() const;

    friend Extended operator+(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a, const Extended& b);
    friend Extended operator*(const Extended& a, const Extended& b);
    friend Extended operator/(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a);

    friend Extended Sqrt(const Extended& x);
    friend Extended Sin(const Extended& x);
    friend Extended Cos(const Extended& x);
    // The angle of the point (x, y) from -pi to pi, with IEEE signed zeros.
    friend Extended ArcTan2(const Extended& y, const Extended& x);

#if GLVIEWER_EXTENDED_MPFR
    Extended(const Extended& other);
    Extended& operator=(const Extended& other);
    ~Extended();

private:
    Extended();
    // One MPFR operation on the operands, rounded once into the x87 format.
    template <typename Operation, typename... Operands>
    static Extended Rounded(Operation operation, const Operands&... operands);
    mpfr_t value_;
#else
    explicit constexpr Extended(long double value) : value_(value) {}
    long double LongDouble() const { return value_; }

private:
    long double value_;
#endif
};

// Also callable with an int, a float or a double.
Extended Sqrt(const Extended& x);
Extended Sin(const Extended& x);
Extended Cos(const Extended& x);
Extended ArcTan2(const Extended& y, const Extended& x);

#if !GLVIEWER_EXTENDED_MPFR
// The hardware's own arithmetic, each result rounded to the 64-bit significand.
inline Extended::Extended(int value) : value_(value) {}
inline Extended::Extended(float value) : value_(value) {}
inline Extended::Extended(double value) : value_(value) {}
inline Extended::operator float() const { return static_cast<float>(value_); }
inline Extended::operator double() const { return static_cast<double>(value_); }
inline Extended operator+(const Extended& a, const Extended& b) { return Extended(a.value_ + b.value_); }
inline Extended operator-(const Extended& a, const Extended& b) { return Extended(a.value_ - b.value_); }
inline Extended operator*(const Extended& a, const Extended& b) { return Extended(a.value_ * b.value_); }
inline Extended operator/(const Extended& a, const Extended& b) { return Extended(a.value_ / b.value_); }
inline Extended operator-(const Extended& a) { return Extended(-a.value_); }
#endif

}  // namespace GLVIEWER_EXTENDED_KIND
