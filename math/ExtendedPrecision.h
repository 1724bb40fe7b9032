// The arithmetic reproduces results formed in the x87 80-bit extended format
// (64-bit significand) and rounded once where a value is stored.
#pragma once

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

using Extended = long double;
