#include "app/CaptionFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

std::string FormatGeneral(double value, const std::string& decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    const std::string sign = std::signbit(value) && value != 0 ? "-" : "";
    if (std::isinf(value))
        return sign + "INF";
    if (value == 0)
        return "0";

    // The exact decimal expansion (a double needs at most 767 significant
    // digits), so that the first dropped digit is the true one.
    char exact[1100];
    std::snprintf(exact, sizeof exact, "%.800e", std::fabs(value));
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

    std::string text;
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            text = "0" + decimalSeparator + std::string(static_cast<size_t>(-exponent - 1), '0') + kept;
        } else {
            const size_t integerDigits = static_cast<size_t>(exponent) + 1;
            if (kept.size() <= integerDigits)
                text = kept + std::string(integerDigits - kept.size(), '0');
            else
                text = kept.substr(0, integerDigits) + decimalSeparator + kept.substr(integerDigits);
        }
    } else {
        text = kept.substr(0, 1);
        if (kept.size() > 1)
            text += decimalSeparator + kept.substr(1);
        text += "E" + std::to_string(exponent);
    }
    return sign + text;
}
