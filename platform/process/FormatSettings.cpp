// The decimal separator from QLocale's system locale, read once.
// Deliberately not: following a locale change while the program runs.
#include "platform/process/FormatSettings.h"

#include <QLocale>

std::string DecimalSeparator()
{
    // Read once, as a program reads its regional settings at start-up.
    static const std::string separator = [] {
        const QString s = QLocale::system().decimalPoint();
        return s.isEmpty() ? std::string(".") : s.toStdString();
    }();
    return separator;
}
