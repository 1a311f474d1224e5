// SPDX-License-Identifier: MIT
#ifndef COGEN_TOOLS_HEXLITERAL_H
#define COGEN_TOOLS_HEXLITERAL_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A double as C++ hexadecimal floating literal, in the form of printf's %a
// (0x1.<hex digits, trailing zeros dropped>p<signed exponent>; 0x0p+0 for
// zero): the same text on every C library.
inline std::string Hex(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::string s = (b >> 63) ? "-" : "";
    const int biased = static_cast<int>((b >> 52) & 0x7ff);
    std::uint64_t frac = b & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0 && frac == 0) return s + "0x0p+0";
    if (biased == 0 || biased == 0x7ff) {
        std::fprintf(stderr, "%a is not a normal double\n", v);
        std::exit(1);
    }
    s += "0x1";
    int digits = 13;
    while (digits > 0 && (frac & 0xf) == 0) {
        frac >>= 4;
        --digits;
    }
    if (digits > 0) s += '.';
    for (int k = digits - 1; k >= 0; --k) s += "0123456789abcdef"[(frac >> (4 * k)) & 0xf];
    const int e = biased - 1023;
    s += e < 0 ? "p-" : "p+";
    s += std::to_string(e < 0 ? -e : e);
    return s;
}

#endif
