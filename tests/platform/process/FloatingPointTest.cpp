// The floating-point conventions set at start, whatever the environment held before.
#include "platform/process/FloatingPoint.h"

#include <gtest/gtest.h>

#include <fenv.h>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

namespace {

TEST(FloatingPoint, ConventionsReplaceWhateverWasSetBefore)
{
    // A thread that had been left rounding upwards, with an exception flag
    // raised, others trapping, and the x87 unit at double precision.
    fesetround(FE_UPWARD);
    feraiseexcept(FE_INEXACT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO);
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t before;
    _FPU_GETCW(before);
    before = (before & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) | _FPU_DOUBLE;
    before &= ~(_FPU_MASK_DM | _FPU_MASK_OM | _FPU_MASK_UM);
    _FPU_SETCW(before);
#endif

    SetFloatingPointConventions();

    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_EQ(fegetexcept(), 0) << "no exception traps";
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0) << "no exception flag is left raised";
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    EXPECT_EQ(cw & (_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE), _FPU_EXTENDED) << "a full 64-bit significand";
    const fpu_control_t masks = _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    EXPECT_EQ(cw & masks, masks) << "every x87 exception masked";
    EXPECT_EQ(_mm_getcsr() & _MM_MASK_MASK & ~_MM_MASK_DENORM, _MM_MASK_MASK & ~_MM_MASK_DENORM)
        << "and every SSE one";
    // The extended arithmetic rounds to 64 bits: 1 + 2^-63 is kept.
    volatile long double one = 1, tiny = 0x1p-63L;
    EXPECT_NE(one + tiny, one);
#endif
    // To the nearest: a third rounds down in its last bit, two thirds up.
    volatile double third = 1.0 / 3, three = 3;
    EXPECT_EQ(third * three, 1.0);
}

}  // namespace
