// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3: the saturation line from 623.15 K to the critical
// point by the phase equilibrium on Eq. 28, against Eq. 30, against an
// independent solution of the equilibrium, and against region 4's
// saturated states at 623.15 K.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2ORegion3.h"

namespace {

using namespace QuelmarH2ORegion3;

// Saturation pressure and densities of Eq. 28 (equal pressure and Gibbs
// energy), found independently by a two-dimensional root search in 40-digit
// arithmetic: T in K, p in Pa, rho in kg/m3, and the relative tolerance of
// the densities (next to the critical point the isotherm is flat and the
// rounding errors of Eq. 28 move the densities more).
struct Equilibrium {
    double T, p, rhoL, rhoV, tolerance;
};
const Equilibrium kEquilibria[] = {
    {623.15, 16529209.8040782, 574.670838700639, 113.613834925661, 1e-10},
    {630.0, 17968968.1219012, 544.326434128923, 132.889971410111, 1e-10},
    {640.0, 20265440.4360482, 481.58941826396, 177.358585042324, 1e-10},
    {645.0, 21514265.5599448, 422.723639410088, 224.961075326555, 1e-10},
    {646.0, 21774020.1228038, 400.341076672654, 244.762863320441, 1e-10},
    {647.0, 22038294.0423967, 349.573901806507, 293.938753045007, 1e-9},
    {647.09, 22062390.7045891, 329.194110721097, 314.75821408038, 1e-8},
    {647.095, 22063731.7569928, 324.949581603338, 319.042255491043, 1e-7},
    {647.0959, 22063973.1751655, 322.934024009128, 321.065155715825, 1e-6},
};

TEST(Region3Saturation, PhaseEquilibriumReproducesAnIndependentSolution)
{
    for (const Equilibrium& c : kEquilibria) {
        const Saturation sat = SaturationT(c.T);
        ASSERT_TRUE(sat.Ok()) << c.T << " K";
        EXPECT_NEAR(1, sat.p / c.p, 2e-12) << c.T << " K";
        EXPECT_NEAR(1, sat.liquid.rho / c.rhoL, c.tolerance) << c.T << " K";
        EXPECT_NEAR(1, sat.vapour.rho / c.rhoV, c.tolerance) << c.T << " K";
        EXPECT_EQ(c.T, sat.liquid.T);
        EXPECT_EQ(c.T, sat.vapour.T);
    }
}

// Over the line the two phases have the pressure found and equal Gibbs
// energies, liquid denser than vapour, h' < h'' and s' < s''; the
// saturation pressure agrees with Eq. 30 within the consistency of the two
// equations: at most 2.6e-5 relative (the largest difference, -2.59e-5, is
// near 638.7 K; it is 2.76e-6 at 623.15 K and falls to 5e-10 at Tc - 1e-4 K).
TEST(Region3Saturation, PressureAgreesWithEquation30)
{
    const QuelmarH2OFluidRegion4 region4;
    double largest = 0;
    int temperatures = 0;
    for (double T = 623.15; T <= kNearCriticalTemperature; T += 0.0937) {
        const Saturation sat = SaturationT(T);
        ASSERT_TRUE(sat.Ok()) << T << " K";
        const double p30 = region4.P_TX(T, 0);
        const double relative = (sat.p - p30) / p30;
        largest = std::fabs(relative) > std::fabs(largest) ? relative : largest;
        EXPECT_LE(std::fabs(relative), 2.6e-5) << T << " K";
        EXPECT_GT(sat.liquid.rho, sat.vapour.rho) << T << " K";
        EXPECT_LT(sat.liquid.h, sat.vapour.h) << T << " K";
        EXPECT_LT(sat.liquid.s, sat.vapour.s) << T << " K";
        EXPECT_NEAR(sat.p, sat.liquid.p, 1e-12 * sat.p) << T << " K";
        EXPECT_NEAR(sat.p, sat.vapour.p, 1e-12 * sat.p) << T << " K";
        EXPECT_NEAR(Gibbs(sat.liquid.rho, T), Gibbs(sat.vapour.rho, T), 1e-7) << T << " K";
        ++temperatures;
    }
    RecordProperty("largest_relative_difference_from_eq30", std::to_string(largest));
    EXPECT_GT(temperatures, 250);
}

// At 623.15 K the saturated states of Eq. 28 meet those of region 4 (regions
// 1 and 2 at psat of Eq. 30): the differences are within the consistency
// IF97 requires of its equations along the region boundaries (0.05 % in v,
// 0.2 kJ/kg in h, 0.2 J/(kg K) in s). They are 3.2e-5 and 9.2e-5 in v, 30.2
// and 33.4 J/kg in h, 0.041 and 0.055 J/(kg K) in s.
TEST(Region3Saturation, SaturatedStatesMeetRegion4At623K)
{
    const double T = 623.15;
    const QuelmarH2OFluidRegion4 region4;
    const Saturation sat = SaturationT(T);
    ASSERT_TRUE(sat.Ok());
    const double vs[][2] = {{sat.liquid.v, region4.V_TX(T, 0)}, {sat.vapour.v, region4.V_TX(T, 1)}};
    const double hs[][2] = {{sat.liquid.h, region4.H_TX(T, 0)}, {sat.vapour.h, region4.H_TX(T, 1)}};
    const double ss[][2] = {{sat.liquid.s, region4.S_TX(T, 0)}, {sat.vapour.s, region4.S_TX(T, 1)}};
    for (const auto& v : vs) EXPECT_NEAR(1, v[0] / v[1], 5e-4);
    for (const auto& h : hs) EXPECT_NEAR(h[0], h[1], 200);
    for (const auto& s : ss) EXPECT_NEAR(s[0], s[1], 0.2);
    EXPECT_NEAR(1, sat.p / region4.P_TX(T, 0), 3e-6);
    RecordProperty("dh_liquid", std::to_string(hs[0][0] - hs[0][1]));
    RecordProperty("dh_vapour", std::to_string(hs[1][0] - hs[1][1]));
}

// At Tc both phases are the critical state of Eq. 28 (rhoc, Tc), where Eq. 28
// gives 22.06399999995 MPa; just below, the phases draw together like the
// square root of Tc - T; between Tc - 1e-4 K and Tc they are not resolved;
// outside 623.15 K to Tc there is no saturation in region 3.
TEST(Region3Saturation, CriticalPointEndsTheLine)
{
    const Saturation critical = SaturationT(if97::kTc);
    ASSERT_TRUE(critical.Ok());
    EXPECT_EQ(if97::kRhoc, critical.liquid.rho);
    EXPECT_EQ(if97::kRhoc, critical.vapour.rho);
    EXPECT_EQ(critical.p, critical.liquid.p);
    EXPECT_NEAR(if97::kPc, critical.p, 1e-4);
    EXPECT_NEAR(22.06399999995e6, critical.p, 1e-4);

    const Saturation near = SaturationT(kNearCriticalTemperature);
    ASSERT_TRUE(near.Ok());
    EXPECT_LT(near.liquid.rho - near.vapour.rho, 2);
    EXPECT_GT(near.liquid.rho, if97::kRhoc);
    EXPECT_LT(near.vapour.rho, if97::kRhoc);
    EXPECT_NEAR(if97::kPc, near.p, 30);

    EXPECT_EQ(Status::kNearCritical, SaturationT(std::nextafter(kNearCriticalTemperature, HUGE_VAL)).status);
    EXPECT_EQ(Status::kNearCritical, SaturationT(std::nextafter(if97::kTc, 0)).status);
    EXPECT_EQ(Status::kOutside, SaturationT(std::nextafter(if97::kTc, HUGE_VAL)).status);
    EXPECT_EQ(Status::kOutside, SaturationT(623.0).status);
    EXPECT_EQ(Status::kNotFinite, SaturationT(NAN).status);
}

} // namespace
