// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 1: check values of Tables 5, 7 and 9, and the
// temperature refinement on the forward equation.
#include <gtest/gtest.h>

#include <cmath>

#include "Digits.h"
#include "RoundTrip.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion4.h"

namespace {

TEST(Region1, DefaultConstructedObjectHoldsZeros)
{
    QuelmarH2OFluidRegion1 region;
    EXPECT_EQ(0.0, region.V);
    EXPECT_EQ(0.0, region.H);
    EXPECT_EQ(0.0, region.S);
}

struct Forward { double T, p, v, h, s; };

// Table 5 (T in K, p in MPa, v in m3/kg, h in kJ/kg, s in kJ/(kg K)).
const Forward kTable5[] = {
    {300, 3, 0.100215168e-2, 0.115331273e3, 0.392294792},
    {300, 80, 0.971180894e-3, 0.184142828e3, 0.368563852},
    {500, 3, 0.120241800e-2, 0.975542239e3, 0.258041912e1},
};

TEST(Region1, ForwardEquationReproducesTable5)
{
    for (const Forward& c : kTable5) {
        QuelmarH2OFluidRegion1 region(c.T, c.p * 1e6);
        EXPECT_EQ(Digits9(c.v), Digits9(region.V)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.h), Digits9(region.H / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.s), Digits9(region.S / 1000)) << c.T << " K, " << c.p << " MPa";

        QuelmarH2OFluidRegion1 computed;
        computed.Compute(c.T, c.p * 1e6);
        EXPECT_EQ(region.V, computed.V);
        EXPECT_EQ(region.H, computed.H);
        EXPECT_EQ(region.S, computed.S);
    }
}

struct Backward { double p, y, T; };

TEST(Region1, BackwardEquationsReproduceTables7And9)
{
    // Table 7: T(p, h), h in kJ/kg; Table 9: T(p, s), s in kJ/(kg K).
    const Backward table7[] = {{3, 500, 0.391798509e3}, {80, 500, 0.378108626e3}, {80, 1500, 0.611041229e3}};
    const Backward table9[] = {{3, 0.5, 0.307842258e3}, {80, 0.5, 0.309979785e3}, {80, 3, 0.565899909e3}};
    QuelmarH2OFluidRegion1 region;
    for (const Backward& c : table7)
        EXPECT_EQ(Digits9(c.T), Digits9(region.TB_HP(c.y * 1000, c.p * 1e6))) << c.p << " MPa, " << c.y;
    for (const Backward& c : table9)
        EXPECT_EQ(Digits9(c.T), Digits9(region.TB_SP(c.y * 1000, c.p * 1e6))) << c.p << " MPa, " << c.y;
    EXPECT_EQ(0.0, region.H) << "backward equations leave the fields alone";
}

// Over a grid of region-1 states, every temperature the refinement finds
// reproduces the requested enthalpy (entropy) within 1e-9 J/kg (J/(kg K)) and
// lies within 1e-9 K of the state's temperature; where it finds none (steep
// states near 623.15 K) it returns the backward-equation temperature.
TEST(Region1, RefinementRoundTripsOverTheRegion)
{
    QuelmarH2OFluidRegion4 region4;
    int found = 0, total = 0;
    for (double T = 273.15; T <= 623.15; T += 7.0) {
        for (double P : {0.01e6, 0.1e6, 1e6, 5e6, 10e6, 16.5e6, 20e6, 50e6, 100e6}) {
            if (P < region4.P_TX(T, 0)) continue; // steam
            CheckRoundTrip<QuelmarH2OFluidRegion1>(T, P, found, total);
        }
    }
    EXPECT_GT(found, total * 9 / 10);
}

TEST(Region1, UnbracketedTargetFallsBackToTheBackwardTemperature)
{
    QuelmarH2OFluidRegion1 region;
    const double H = 5e6, P = 0.1e6;
    const double T = region.T_HP(H, P);
    EXPECT_EQ(region.TB_HP(H, P), T);
    // The fields hold the upper end of the first (and only) bracket.
    QuelmarH2OFluidRegion1 upper(region.TB_HP(H, P) - 5 + 10, P);
    EXPECT_EQ(upper.H, region.H);
}

TEST(Region1, NonFiniteInputGivesNonFiniteOutputWithoutHanging)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    QuelmarH2OFluidRegion1 region;
    EXPECT_TRUE(std::isnan(region.T_HP(nan, 1e6)));
    EXPECT_TRUE(std::isnan(region.T_SP(1000, nan)));
    region.Compute(0, 1e6);
    EXPECT_FALSE(std::isfinite(region.H));
    for (double y : {inf, -inf, 1e300, -1e300, 0.0})
        for (double P : {inf, -1.0, 0.0, 1e300, 1e-300})
            region.T_HP(y, P), region.T_SP(y, P);
}

// Near 623.15 K the enthalpy of neighbouring doubles of T can differ by more
// than the tolerance; the bisection then stops changing its bracket. It has
// then found the temperature to the last bit: the result is the nearer end
// of that bracket (not the backward temperature, tens of millikelvin off),
// at once (without this it would run to its iteration limit, for hours), and
// the fields hold the state at that temperature.
TEST(Region1, StuckBracketReturnsTheNearerEnd)
{
    const double H = 1649671.9339999827, P = 16e6; // Compute(620.50653344596913 K, 16 MPa)
    QuelmarH2OFluidRegion1 region;
    const double T = region.T_HP(H, P);
    EXPECT_NE(region.TB_HP(H, P), T);
    EXPECT_TRUE(IsTheNearerEndOfAStuckBracket<QuelmarH2OFluidRegion1>(T, H, P, &QuelmarH2OFluidRegion1::H));
    const QuelmarH2OFluidRegion1 at(T, P);
    EXPECT_EQ(at.V, region.V);
    EXPECT_EQ(at.H, region.H);
    EXPECT_EQ(at.S, region.S);
    // A dozen doubles from the state the target came from: the computed
    // enthalpy is not monotonic at the level of its rounding errors, so the
    // bracket may close on another sign change close by.
    EXPECT_LE(std::fabs(T - 620.50653344596913), 2e-12);
}

} // namespace
