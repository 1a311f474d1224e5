// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_DIGITS_H
#define COGEN_TESTS_DIGITS_H

#include <cstdio>
#include <string>

// A value written with nine significant digits, as the IAPWS-IF97 check
// values are published: a result reproduces a check value when both round
// to the same nine digits.
inline std::string Digits9(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.8e", value);
    return text;
}

#endif
