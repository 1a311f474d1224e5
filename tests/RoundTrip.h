#ifndef COGEN_TESTS_ROUND_TRIP_H
#define COGEN_TESTS_ROUND_TRIP_H

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

// The refinement round trip from a state (T, P) of a region: T_HP with the
// state's enthalpy and T_SP with its entropy. When a search finds a result,
// the forward equation reproduces the target within 1e-9 and the result lies
// within 1e-9 K of T; otherwise the result is the backward temperature.
// Counts the searches and those that found a result.
template <class Region>
void CheckRoundTrip(double T, double P, int& found, int& total)
{
    const Region state(T, P);
    Region region;
    const double tH = region.T_HP(state.H, P);
    const double tS = region.T_SP(state.S, P);
    const Region atH(tH, P), atS(tS, P);
    for (const auto& [t, miss, backward] :
         {std::tuple(tH, std::fabs(atH.H - state.H), region.TB_HP(state.H, P)),
          std::tuple(tS, std::fabs(atS.S - state.S), region.TB_SP(state.S, P))}) {
        ++total;
        if (miss < 1e-9) {
            ++found;
            EXPECT_LE(std::fabs(t - T), 1e-9) << T << " K, " << P << " Pa";
        } else {
            EXPECT_EQ(backward, t) << T << " K, " << P << " Pa";
        }
    }
}

#endif
