// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_ROUND_TRIP_H
#define COGEN_TESTS_ROUND_TRIP_H

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

// A result of a search whose bracket shrank to two neighbouring doubles
// without reaching the tolerance: T and its neighbour on the far side of the
// target Y bracket Y (the property rises with T), and T's difference from Y
// is the smaller in magnitude, or equal with T the lower.
template <class Region>
::testing::AssertionResult IsTheNearerEndOfAStuckBracket(double T, double Y, double P, double Region::*property)
{
    const double d = Y - Region(T, P).*property;
    const double other = std::nextafter(T, d > 0 ? HUGE_VAL : -HUGE_VAL);
    const double dOther = Y - Region(other, P).*property;
    ::testing::AssertionResult failure = ::testing::AssertionFailure()
                                         << std::hexfloat << "T " << T << " (difference " << d << "), neighbour "
                                         << other << " (difference " << dOther << ")";
    if (!(d * dOther < 0)) return failure << ": the two do not bracket the target";
    if (std::fabs(d) < 1e-9) return failure << ": T is within the tolerance, not stuck";
    const bool nearer = std::fabs(d) < std::fabs(dOther) || (std::fabs(d) == std::fabs(dOther) && T < other);
    if (!nearer) return failure << ": the neighbour is nearer";
    return ::testing::AssertionSuccess();
}

// The refinement round trip from a state (T, P) of a region: T_HP with the
// state's enthalpy and T_SP with its entropy. When a search finds a result,
// the forward equation reproduces the target within 1e-9 and the result lies
// within 1e-9 K of T; otherwise the result is the backward temperature or,
// where 1e-9 is finer than the property's spacing, the nearest double.
// Counts the searches and those that found a result.
template <class Region>
void CheckRoundTrip(double T, double P, int& found, int& total)
{
    const Region state(T, P);
    Region region;
    const double tH = region.T_HP(state.H, P);
    const double tS = region.T_SP(state.S, P);
    const Region atH(tH, P), atS(tS, P);
    for (const auto& [t, miss, backward, target, property] :
         {std::tuple(tH, std::fabs(atH.H - state.H), region.TB_HP(state.H, P), state.H, &Region::H),
          std::tuple(tS, std::fabs(atS.S - state.S), region.TB_SP(state.S, P), state.S, &Region::S)}) {
        ++total;
        if (miss < 1e-9) {
            ++found;
            EXPECT_LE(std::fabs(t - T), 1e-9) << T << " K, " << P << " Pa";
        } else if (t != backward) {
            EXPECT_TRUE(IsTheNearerEndOfAStuckBracket<Region>(t, target, P, property)) << T << " K, " << P << " Pa";
        }
    }
}

#endif
