// Supplies the user's regional settings, as far as the program shows numbers.
// Deliberately not: grouping, dates or other formats, nor following a change after start.
#pragma once

#include <string>

// The decimal separator of the user's locale (UTF-8), "." when none can be read.
std::string DecimalSeparator();
