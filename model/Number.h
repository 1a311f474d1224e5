// SPDX-License-Identifier: MIT
#ifndef COGEN_NUMBER_H
#define COGEN_NUMBER_H

#include <cstddef>

// A number as the command-line front ends read it: strtod in the C locale
// (whatever locale the host program set), accepted only when it consumes the
// whole text. So a full stop is the decimal separator, "4e1" and "0x28" are
// 40, "inf" and "nan" are read, leading blanks are skipped, and anything left
// over (a trailing blank or a comma included) makes the text not a number.
//
// text[length] must be '\0'; a text with a '\0' before that is not a number.
bool ParseNumber(const char* text, std::size_t length, double& value);

// Whether a text that holds a comma and no full stop would be a number with
// each comma read as a full stop: a number written with a decimal comma
// ("0,1"), which front ends without a decimal-comma mode point out after
// their "not a number" message with kDecimalCommaHint.
bool IsDecimalCommaNumber(const char* text, std::size_t length);
extern const char* const kDecimalCommaHint; // " (the decimal separator is a full stop, not a comma)"

#endif
