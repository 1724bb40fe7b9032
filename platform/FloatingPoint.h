// The floating-point environment the program's arithmetic is written for:
// all exceptions masked, round to nearest even, x87 intermediates in the
// 80-bit extended format (64-bit significand).
#pragma once

void SetFloatingPointConventions();
