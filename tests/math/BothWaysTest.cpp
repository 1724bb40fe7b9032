// On x86-64 the extended arithmetic can be done both ways: by the x87 format
// of long double, as the program does here, and by MPFR alone, as it does on
// every other processor. Every stored float and double must be the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/math/StoredResults.h"

TEST(BothWays, StoreTheSameBits)
{
    const std::vector<std::string> hardware = RecordWithLongDouble();
    const std::vector<std::string> mpfr = RecordWithMpfr();
    ASSERT_EQ(hardware.size(), mpfr.size());
    ASSERT_GT(hardware.size(), 1000000u);
    int differences = 0;
    for (size_t i = 0; i < hardware.size(); ++i)
        if (hardware[i] != mpfr[i] && ++differences <= 20)
            ADD_FAILURE() << "long double: " << hardware[i] << "\n       MPFR: " << mpfr[i];
    EXPECT_EQ(differences, 0) << "of " << hardware.size() << " stored values";
}
