#include "app/CaptionFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A positive number as its significant decimal digits, rounded to fifteen
// (no trailing zeros), and the power of ten of the first one.
struct Decimal {
    std::string digits;
    int exponent;
};

Decimal RoundToFifteenDigits(double magnitude)
{
    // The exact decimal expansion (a double needs at most 767 significant
    // digits), so that the first dropped digit is the true one.
    char exact[1100];
    std::snprintf(exact, sizeof exact, "%.800e", magnitude);
    std::string digits;
    const char* p = exact;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = std::atoi(p + 1);  // of the first digit

    std::string kept = digits.substr(0, 15);
    if (digits[15] >= '5') {
        int i = 14;
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i)
            kept[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++kept[static_cast<size_t>(i)];
        } else {
            kept = "1" + kept.substr(0, 14);
            ++exponent;
        }
    }
    while (kept.size() > 1 && kept.back() == '0')
        kept.pop_back();
    return {kept, exponent};
}

// Positional from 1E-4 up to below 1E15, otherwise one digit before the
// separator and the exponent after an "E".
std::string LayOut(const Decimal& d, const std::string& decimalSeparator)
{
    const std::string& kept = d.digits;
    if (d.exponent >= -4 && d.exponent < 15) {
        if (d.exponent < 0)
            return "0" + decimalSeparator + std::string(static_cast<size_t>(-d.exponent - 1), '0') + kept;
        const size_t integerDigits = static_cast<size_t>(d.exponent) + 1;
        if (kept.size() <= integerDigits)
            return kept + std::string(integerDigits - kept.size(), '0');
        return kept.substr(0, integerDigits) + decimalSeparator + kept.substr(integerDigits);
    }
    std::string text = kept.substr(0, 1);
    if (kept.size() > 1)
        text += decimalSeparator + kept.substr(1);
    return text + "E" + std::to_string(d.exponent);
}

}  // namespace

std::string FormatGeneral(double value, const std::string& decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    const std::string sign = std::signbit(value) && value != 0 ? "-" : "";
    if (std::isinf(value))
        return sign + "INF";
    if (value == 0)
        return "0";
    return sign + LayOut(RoundToFifteenDigits(std::fabs(value)), decimalSeparator);
}
