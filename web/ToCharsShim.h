// SPDX-License-Identifier: MIT
#ifndef COGEN_WEB_TO_CHARS_SHIM_H
#define COGEN_WEB_TO_CHARS_SHIM_H

// std::to_chars for a double, built on the C library's snprintf and strtod,
// for a standard library that lacks the floating-point forms (Debian's
// emscripten 3.1.6: its libc++ has only the integer ones). The WebAssembly
// builds force-include this header (-include); there the overloads in std
// below exist, elsewhere only the functions in cogen_to_chars, which a native
// test compares with the real std::to_chars.
//
//   to_chars(first, last, value)
//       the shortest text that reads back as the same double, as printf's %f
//       or %e would write it, whichever is shorter, %f on a tie: in %e and
//       in %f with a fraction the fewest significant digits that read back,
//       the ones nearest the value among those, without trailing zeros; in
//       %f without a fraction (an integer) the exact value, every text of
//       that length being as short; "inf", "-inf", "nan", "-nan", "0", "-0"
//       as they are.
//   to_chars(first, last, value, fmt, precision)
//       printf's %.*g (general), %.*f (fixed) or %.*e (scientific); a
//       negative precision is printf's default, 6. The hex format is not
//       provided (errc::invalid_argument).
//
// Both write no terminating '\0' and return {end of the text, errc()} or,
// when the text does not fit in [first, last), {last,
// errc::value_too_large}.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace cogen_to_chars {

inline std::to_chars_result Put(char* first, char* last, const char* text, std::size_t size)
{
    if (size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc()};
}

// A decimal of at most 17 significant digits: mantissa * 10^(exponent -
// digits + 1), the mantissa of exactly `digits` digits (10^(digits-1) <=
// mantissa < 10^digits): its leading digit has the place 10^exponent.
struct Decimal {
    std::uint64_t mantissa;
    int digits;
    int exponent;
};

inline std::uint64_t PowerOfTen(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The decimal as %e text of a positive number, "d.ddde+XX".
inline std::string ScientificText(const Decimal& d)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(d.mantissa));
    std::string text(1, digits[0]);
    if (d.digits > 1) text.append(".").append(digits + 1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

inline bool ReadsBack(const Decimal& d, double magnitude)
{
    return std::strtod(ScientificText(d).c_str(), nullptr) == magnitude;
}

// The neighbours of a decimal among those of the same number of digits:
// one unit of its last digit up or down, across a power of ten too.
inline Decimal Above(Decimal d)
{
    if (++d.mantissa == PowerOfTen(d.digits)) {
        d.mantissa = PowerOfTen(d.digits - 1);
        ++d.exponent;
    }
    return d;
}

inline Decimal Below(Decimal d)
{
    if (d.mantissa == PowerOfTen(d.digits - 1)) {
        d.mantissa = PowerOfTen(d.digits) - 1;
        --d.exponent;
    } else {
        --d.mantissa;
    }
    return d;
}

// The decimal of `digits` significant digits that reads back as the positive
// finite magnitude and is the nearest to it among those, if there is one.
// The nearest decimal of that length is printf's correctly rounded %e; where
// it does not read back, the neighbour on the other side of the magnitude
// still may (next to a power of two the doubles below lie closer than those
// above), and no other decimal of that length can.
inline bool DecimalOf(double magnitude, int digits, Decimal& out)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, magnitude);
    Decimal nearest{0, digits, 0};
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') nearest.mantissa = nearest.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    nearest.exponent = std::atoi(p + 1);
    const double value = std::strtod(text, nullptr);
    if (value == magnitude) {
        out = nearest;
        return true;
    }
    const Decimal other = value < magnitude ? Above(nearest) : Below(nearest);
    if (!ReadsBack(other, magnitude)) return false;
    out = other;
    return true;
}

// The shortest decimal that reads back as the positive finite magnitude, the
// nearest to it among those of its length. A length that has one has it at
// every greater length too (with zeros appended), and 17 digits always do:
// a bisection finds the least.
inline Decimal ShortestDecimal(double magnitude)
{
    Decimal best{};
    DecimalOf(magnitude, 17, best);
    int lo = 0, hi = 17; // no decimal of lo digits reads back; one of hi does
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        Decimal d{};
        if (DecimalOf(magnitude, mid, d)) {
            hi = mid;
            best = d;
        } else {
            lo = mid;
        }
    }
    return best;
}

// The shortest text (see above) of any double.
inline std::string ShortestText(double value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";

    Decimal d = ShortestDecimal(std::fabs(value));
    while (d.digits > 1 && d.mantissa % 10 == 0) { // no trailing zeros
        d.mantissa /= 10;
        --d.digits;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(d.mantissa));
    const std::string digits = text;

    const std::string scientific = ScientificText(d);
    std::string fixed;
    if (d.exponent >= d.digits - 1) {
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    } else if (d.exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(d.exponent + 1);
        fixed = digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

inline std::to_chars_result Shortest(char* first, char* last, double value)
{
    const std::string text = ShortestText(value);
    return Put(first, last, text.data(), text.size());
}

inline std::to_chars_result WithPrecision(char* first, char* last, double value, std::chars_format fmt, int precision)
{
    const char* format;
    switch (fmt) {
    case std::chars_format::general: format = "%.*g"; break;
    case std::chars_format::fixed: format = "%.*f"; break;
    case std::chars_format::scientific: format = "%.*e"; break;
    default: return {last, std::errc::invalid_argument};
    }
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    if (size < 0) return {last, std::errc::value_too_large};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, precision, value);
    return Put(first, last, text.data(), static_cast<std::size_t>(size));
}

} // namespace cogen_to_chars

#ifdef __EMSCRIPTEN__
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value)
{
    return cogen_to_chars::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision)
{
    return cogen_to_chars::WithPrecision(first, last, value, fmt, precision);
}
} // namespace std
#endif

#endif
