// Prints what the input arithmetic stores, one value a line, so that the
// results of two processors can be compared.
#include <cstdio>

#include "math/ExtendedPrecision.h"
#include "tests/math/StoredResults.h"

int main()
{
#if GLVIEWER_EXTENDED_MPFR
    const std::vector<std::string> lines = RecordWithMpfr();
#else
    const std::vector<std::string> lines = RecordWithLongDouble();
#endif
    for (const std::string& line : lines)
        std::puts(line.c_str());
    return 0;
}
