// SPDX-License-Identifier: MIT
#include "Number.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {
// The C locale as a locale object, for strtod_l (the "C" locale is built in:
// newlocale neither fails nor loads anything for it).
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}
} // namespace

bool ParseNumber(const char* text, std::size_t length, double& value)
{
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, CLocale());
    if (end == text || end != text + length) return false;
    value = parsed;
    return true;
}

const char* const kDecimalCommaHint = " (the decimal separator is a full stop, not a comma)";

bool IsDecimalCommaNumber(const char* text, std::size_t length)
{
    std::string dotted(text, length);
    if (dotted.find('.') != std::string::npos || dotted.find(',') == std::string::npos) return false;
    for (char& c : dotted)
        if (c == ',') c = '.';
    double value = 0;
    return ParseNumber(dotted.c_str(), dotted.size(), value);
}
