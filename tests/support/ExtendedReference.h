// Reference values for the extended arithmetic, worked out with MPFR directly
// and not through the program's own number type: every function is first
// computed with 256 bits, then rounded once to the 64-bit significand of the
// x87 format, as the true value rounded to that format is defined.
#pragma once

#include <mpfr.h>

#include <cstdint>

namespace reference {

class X87 {
public:
    X87() { mpfr_init2(v_, 64); }
    X87(double d) : X87() { mpfr_set_d(v_, d, MPFR_RNDN); }
    X87(const X87& o) : X87() { mpfr_set(v_, o.v_, MPFR_RNDN); }
    X87& operator=(const X87& o)
    {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~X87() { mpfr_clear(v_); }

    static X87 Pi()
    {
        Wide w;
        mpfr_const_pi(w.v, MPFR_RNDN);
        return w.Rounded();
    }

    double ToDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }
    float ToFloat() const { return mpfr_get_flt(v_, MPFR_RNDN); }
    std::int64_t ToWhole() const { return mpfr_get_sj(v_, MPFR_RNDN); }

    friend X87 operator+(const X87& a, const X87& b) { return Exact(mpfr_add, a, b); }
    friend X87 operator*(const X87& a, const X87& b) { return Exact(mpfr_mul, a, b); }
    friend X87 operator/(const X87& a, const X87& b) { return Exact(mpfr_div, a, b); }
    friend X87 operator-(const X87& a)
    {
        X87 r;
        mpfr_neg(r.v_, a.v_, MPFR_RNDN);
        return r;
    }
    friend X87 Sqrt(const X87& a) { return Wide::Of(mpfr_sqrt, a); }
    friend X87 Sin(const X87& a) { return Wide::Of(mpfr_sin, a); }
    friend X87 Cos(const X87& a) { return Wide::Of(mpfr_cos, a); }
    friend X87 ArcTan2(const X87& y, const X87& x)
    {
        Wide r, wy, wx;
        mpfr_set(wy.v, y.v_, MPFR_RNDN);
        mpfr_set(wx.v, x.v_, MPFR_RNDN);
        mpfr_atan2(r.v, wy.v, wx.v, MPFR_RNDN);
        return r.Rounded();
    }

private:
    // 256 bits, enough that rounding it to 64 bits gives the true value's rounding.
    struct Wide {
        mpfr_t v;
        Wide() { mpfr_init2(v, 256); }
        ~Wide() { mpfr_clear(v); }
        X87 Rounded() const
        {
            X87 r;
            mpfr_set(r.v_, v, MPFR_RNDN);
            return r;
        }
        template <typename F>
        static X87 Of(F f, const X87& a)
        {
            Wide r, wa;
            mpfr_set(wa.v, a.v_, MPFR_RNDN);
            f(r.v, wa.v, MPFR_RNDN);
            return r.Rounded();
        }
    };
    template <typename F>
    static X87 Exact(F f, const X87& a, const X87& b)
    {
        Wide r, wa, wb;
        mpfr_set(wa.v, a.v_, MPFR_RNDN);
        mpfr_set(wb.v, b.v_, MPFR_RNDN);
        f(r.v, wa.v, wb.v, MPFR_RNDN);
        return r.Rounded();
    }

    mpfr_t v_;
};

// The camera after a mouse move to (X, Y), worked out step by step.
struct Orbit {
    double d, e, m, theta, phi;
    float x, y, z;
    std::int64_t phiDegrees, thetaDegrees;
};

inline Orbit OrbitFor(int X, int Y, int cx, int cy, float cameraX, float cameraY, float cameraZ)
{
    const X87 pi = X87::Pi();
    const X87 halfPi = pi / X87(2);
    Orbit o;
    o.d = ((X87(X - cx) * halfPi) / X87(cx)).ToDouble();
    o.e = ((X87(Y - cy) * -halfPi) / X87(cy)).ToDouble();
    const X87 x = cameraX, y = cameraY, z = cameraZ;
    o.m = Sqrt(x * x + y * y + z * z).ToDouble();
    const X87 d = o.d, e = o.e, m = o.m;
    o.theta = Sqrt(d * d + e * e).ToDouble();
    o.phi = ArcTan2(e, d).ToDouble();
    const X87 theta = o.theta, phi = o.phi;
    o.x = ((Cos(phi) * m) * Sin(theta)).ToFloat();
    o.y = ((Sin(phi) * m) * Sin(theta)).ToFloat();
    o.z = (Cos(theta) * m).ToFloat();
    o.phiDegrees = ((X87(180) * phi) / pi).ToWhole();
    o.thetaDegrees = ((X87(180) * theta) / pi).ToWhole();
    return o;
}

}  // namespace reference
