// How the camera caption writes its numbers.
#pragma once

#include <string>

// The general number format: 15 significant digits (the 15th rounded up when
// the first dropped digit is 5 or more), no trailing zeros; positional for
// 0.0001 <= |v| < 1E15, otherwise scientific ("1.5E-5", "1E15"); "INF", "NAN".
std::string FormatGeneral(double value, const std::string& decimalSeparator);
