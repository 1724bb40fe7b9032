// The caption's number formats.
#include "app/CaptionFormat.h"
#include "math/InputArithmetic.h"  // WholeDegrees, the caption's other number

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected texts fix the format: at most fifteen significant digits, no trailing zeros, and an
// exponent for magnitudes below 0.0001 or from 1E15 up.
TEST(CaptionFormat, GeneralNumberFormat)
{
    // The separator replaces only the decimal point, in plain and exponent form alike; rows with a
    // comma check both.
    struct Case {
        double value;
        const char* separator;
        const char* text;
    };
    // A float widened to double keeps its float error, so 9.89999962f must read 9.89999961853027.
    // Negative zero loses its sign. Fifteen nines stay plain, while 1e15, one larger, needs a
    // sixteenth digit and takes the exponent.
    const Case cases[] = {
        {0, ".", "0"},
        {-0.0, ".", "0"},
        {10, ".", "10"},
        {11, ".", "11"},
        {static_cast<double>(9.89999962f), ".", "9.89999961853027"},
        {static_cast<double>(9.89999962f), ",", "9,89999961853027"},
        {0.0001, ".", "0.0001"},
        {0.000099999999999999, ".", "9.9999999999999E-5"},
        {0.00009999999999999999, ".", "0.0001"},  // rounds up to the bound
        {0.000015, ".", "1.5E-5"},
        {0.000015, ",", "1,5E-5"},
        {1e15, ".", "1E15"},
        {999999999999999, ".", "999999999999999"},
        {123456789012345678.0, ".", "1.23456789012346E17"},
        {std::nextafter(1.0, 0.0), ".", "1"},  // carry through every digit
        {std::nextafter(2.0, 0.0), ".", "2"},  // and into the first
        // A first dropped digit of 5 rounds up, whatever follows it: the
        // distance seventeen wheel notches out, and a tie exactly.
        {static_cast<double>(50.544704437255859375f), ".", "50.5447044372559"},
        {1234567890123455, ".", "1.23456789012346E15"},
        {1234567890123454, ".", "1.23456789012345E15"},
        {0.1234567890123449, ".", "0.123456789012345"},
        {2.5, ".", "2.5"},
        {-2.5, ".", "-2.5"},
        {1e-300, ".", "1E-300"},
        {std::numeric_limits<double>::infinity(), ".", "INF"},
        {std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << "value " << c.value;
}

TEST(CaptionFormat, WholeDegreesRoundToTheNearest)
{
    // Long double keeps the angles built from degrees below close to their exact value until the
    // single cast to double.
    const long double pi = 3.14159265358979323846264338327950288L;
    struct Case {
        double radians;
        std::int64_t degrees;
    };
    // Pi over the root of two is about 127.28 degrees, hence 127. The 179.6 row fails under
    // truncation, which gives 179, and the -0.4 row under flooring, which gives -1.
    const Case cases[] = {
        {0, 0},
        {-0.0, 0},
        {M_PI / 2, 90},
        {-M_PI, -180},
        {3 * M_PI / 4, 135},
        {M_PI / std::sqrt(2.0), 127},
        {-3 * M_PI / 4, -135},
        {static_cast<double>(179.6L * pi / 180), 180},
        {static_cast<double>(-0.4L * pi / 180), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeDegrees(c.radians), c.degrees) << "radians " << c.radians;
}

}  // namespace
