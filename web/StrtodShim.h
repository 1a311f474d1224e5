// SPDX-License-Identifier: MIT
#ifndef COGEN_WEB_STRTOD_SHIM_H
#define COGEN_WEB_STRTOD_SHIM_H

// strtod_l as glibc gives it, for the C library of Debian's emscripten
// (musl), which the WebAssembly builds force-include (-include) before any
// source. Two things differ from musl's own:
//
// - The sign of a NaN: "-nan" gives a NaN with its sign bit set, as C
//   requires of a subject sequence that begins with a minus sign (musl
//   drops it). A message that writes such an efficiency writes "-nan", as
//   the native program does.
// - A short decimal is read at once: digits (a point among them) and an
//   exponent whose value is exactly a double w (below 2^53) times or
//   divided by an exact power of ten 10^k (k at most 22), which one IEEE
//   operation rounds correctly (Clinger's fast path); everything else is
//   musl's strtod_l, whose arithmetic on 128-bit long doubles is slow in
//   WebAssembly. The value and the end of the number are the same either
//   way.
//
// Without __EMSCRIPTEN__ only the function cogen_strtod::Parse is defined
// (over the native strtod_l), for the native test that compares it with
// strtod_l; under emscripten the name strtod_l means it from here on.
#include <locale.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>

namespace cogen_strtod {

inline double Parse(const char* text, char** end, locale_t locale)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (((*p >= '0' && *p <= '9') || *p == '.') && !hex) {
        uint64_t w = 0;
        int digits = 0, scale = 0; // scale: digits after the point
        bool point = false, exact = true;
        const char* q = p;
        for (;; ++q) {
            if (*q == '.' && !point) {
                point = true;
            } else if (*q >= '0' && *q <= '9') {
                if (w != 0 || *q != '0') ++digits;
                if (digits > 17) exact = false;
                else w = w * 10 + static_cast<uint64_t>(*q - '0');
                if (point) ++scale;
            } else {
                break;
            }
        }
        const bool anyDigit = q - p > (point ? 1 : 0);
        int exponent = 0;
        if (anyDigit && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            const bool minus = *e == '-';
            if (*e == '-' || *e == '+') ++e;
            if (*e >= '0' && *e <= '9') {
                int value = 0;
                for (; *e >= '0' && *e <= '9'; ++e) {
                    if (value < 10000) value = value * 10 + (*e - '0');
                }
                exponent = minus ? -value : value;
                q = e;
            }
        }
        const int k = exponent - scale;
        if (anyDigit && exact && w < (uint64_t(1) << 53) && k >= -22 && k <= 22) {
            static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            double value = static_cast<double>(w);
            value = k >= 0 ? value * kPowers[k] : value / kPowers[-k];
            if (end != nullptr) *end = const_cast<char*>(q);
            return negative ? -value : value;
        }
    }
    const double value = ::strtod_l(text, end, locale);
    if (!isnan(value)) return value;
    const char* s = text; // the sign after the leading white space
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    return copysign(value, *s == '-' ? -1.0 : 1.0);
}

} // namespace cogen_strtod

#ifdef __EMSCRIPTEN__
#define strtod_l cogen_strtod::Parse
#endif

#endif
