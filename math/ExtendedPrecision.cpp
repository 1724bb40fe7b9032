#include "math/ExtendedPrecision.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <mpfr.h>

namespace {

// The x87 format in MPFR's terms: 64 significand bits; the largest finite
// value lies below 2^16384 and the smallest subnormal is 2^-16445, which MPFR
// writes as 0.1 (binary) times 2^-16444.
const mpfr_prec_t Precision = 64;
const mpfr_exp_t MinExponent = -16444;
const mpfr_exp_t MaxExponent = 16384;

// Narrows MPFR's exponent range to the x87 one for one operation.
class X87Range {
public:
    X87Range() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax())
    {
        mpfr_set_emin(MinExponent);
        mpfr_set_emax(MaxExponent);
    }
    ~X87Range()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    X87Range(const X87Range&) = delete;
    X87Range& operator=(const X87Range&) = delete;

private:
    mpfr_exp_t emin_, emax_;
};

// Rounds the exact result of an MPFR operation into the x87 format: `inexact`
// is the operation's ternary value, so that a subnormal result is rounded
// once from the exact value, not twice.
void Subnormalize(mpfr_ptr r, int inexact) { mpfr_subnormalize(r, inexact, MPFR_RNDN); }

// A scratch MPFR number of the x87 precision.
struct Scratch {
    mpfr_t v;
    Scratch() { mpfr_init2(v, Precision); }
    ~Scratch() { mpfr_clear(v); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

}  // namespace

inline namespace GLVIEWER_EXTENDED_KIND {

#if GLVIEWER_EXTENDED_MPFR

Extended::Extended() { mpfr_init2(value_, Precision); }
Extended::Extended(const Extended& other) : Extended() { mpfr_set(value_, other.value_, MPFR_RNDN); }
Extended& Extended::operator=(const Extended& other)
{
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}
Extended::~Extended() { mpfr_clear(value_); }

Extended::Extended(int value) : Extended() { mpfr_set_si(value_, value, MPFR_RNDN); }
Extended::Extended(float value) : Extended() { mpfr_set_flt(value_, value, MPFR_RNDN); }
Extended::Extended(double value) : Extended() { mpfr_set_d(value_, value, MPFR_RNDN); }

template <typename Operation, typename... Operands>
Extended Extended::Rounded(Operation operation, const Operands&... operands)
{
    Extended r;
    const X87Range range;
    Subnormalize(r.value_, operation(r.value_, operands.value_..., MPFR_RNDN));
    return r;
}

Extended Extended::Nearest(const char* decimal)
{
    Extended r;
    const X87Range range;
    Subnormalize(r.value_, mpfr_set_str(r.value_, decimal, 10, MPFR_RNDN));
    return r;
}

// A NaN here only ever comes from an invalid operation, so it is the x87's
// default NaN, which has its sign bit set; stored, it stays that one.
Extended::operator float() const
{
    return mpfr_nan_p(value_) ? -std::numeric_limits<float>::quiet_NaN() : mpfr_get_flt(value_, MPFR_RNDN);
}
Extended::operator double() const
{
    return mpfr_nan_p(value_) ? -std::numeric_limits<double>::quiet_NaN() : mpfr_get_d(value_, MPFR_RNDN);
}

std::int64_t Extended::RoundToInteger() const
{
    return static_cast<std::int64_t>(mpfr_get_sj(value_, MPFR_RNDN));
}

Extended operator+(const Extended& a, const Extended& b) { return Extended::Rounded(mpfr_add, a, b); }
Extended operator-(const Extended& a, const Extended& b) { return Extended::Rounded(mpfr_sub, a, b); }
Extended operator*(const Extended& a, const Extended& b) { return Extended::Rounded(mpfr_mul, a, b); }
Extended operator/(const Extended& a, const Extended& b) { return Extended::Rounded(mpfr_div, a, b); }
Extended operator-(const Extended& a)
{
    Extended r;
    mpfr_neg(r.value_, a.value_, MPFR_RNDN);
    return r;
}

Extended Sqrt(const Extended& x) { return Extended::Rounded(mpfr_sqrt, x); }
Extended Sin(const Extended& x) { return Extended::Rounded(mpfr_sin, x); }
Extended Cos(const Extended& x) { return Extended::Rounded(mpfr_cos, x); }
Extended ArcTan2(const Extended& y, const Extended& x) { return Extended::Rounded(mpfr_atan2, y, x); }

#else  // long double is the x87 format

Extended Extended::Nearest(const char* decimal)
{
    // glibc's strtold rounds correctly, in the current (nearest-even) mode.
    return Extended(std::strtold(decimal, nullptr));
}

std::int64_t Extended::RoundToInteger() const
{
    // In the current rounding mode, which the program keeps at nearest-even.
    return std::llrintl(value_);
}

Extended Sqrt(const Extended& x) { return Extended(__builtin_sqrtl(x.value_)); }

namespace {

// The true value of an MPFR function, rounded once into the x87 format: the
// long double converts to and from MPFR's 64-bit precision exactly.
template <typename Function, typename... Arguments>
Extended Correctly(Function function, const Arguments&... arguments)
{
    const X87Range range;
    Scratch r;
    Scratch in[sizeof...(Arguments)];
    int i = 0;
    ((mpfr_set_ld(in[i++].v, arguments.LongDouble(), MPFR_RNDN)), ...);
    int inexact;
    if constexpr (sizeof...(Arguments) == 1)
        inexact = function(r.v, in[0].v, MPFR_RNDN);
    else
        inexact = function(r.v, in[0].v, in[1].v, MPFR_RNDN);
    Subnormalize(r.v, inexact);
    // The x87's default NaN, as its own instructions give for a NaN or an
    // infinite argument.
    if (mpfr_nan_p(r.v))
        return Extended(-std::numeric_limits<long double>::quiet_NaN());
    return Extended(mpfr_get_ld(r.v, MPFR_RNDN));
}

}  // namespace

Extended Sin(const Extended& x) { return Correctly(mpfr_sin, x); }
Extended Cos(const Extended& x) { return Correctly(mpfr_cos, x); }
Extended ArcTan2(const Extended& y, const Extended& x) { return Correctly(mpfr_atan2, y, x); }

#endif

}  // namespace GLVIEWER_EXTENDED_KIND
