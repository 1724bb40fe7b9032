// Supplies the floating-point environment: exceptions masked, nearest-even rounding, x87 80-bit extended precision.
// Deliberately not: narrowing SSE float and double results, which each keep their own type.
#pragma once

void SetFloatingPointConventions();
