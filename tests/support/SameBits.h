// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_SAME_BITS_H
#define COGEN_TESTS_SAME_BITS_H

#include <cmath>
#include <cstring>

// Two doubles are the same result: the same bits, or both NaN (whatever
// their payload).
inline bool SameBits(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#endif
