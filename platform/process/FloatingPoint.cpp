// The floating-point environment through <fenv.h> and the x87 control word.
// Set once on the calling thread at start; never saved or restored.
#include "platform/process/FloatingPoint.h"

#include <fenv.h>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

void SetFloatingPointConventions()
{
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
    // The x87 unit carries the extended arithmetic here: full 64-bit
    // significand, every exception masked.
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) | _FPU_EXTENDED;
    cw |= _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(cw);
#endif
}
