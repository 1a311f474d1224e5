// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 4: check values of Tables 35 and 36, the limits of the
// saturation equations and the wet-steam lever rule.
#include <gtest/gtest.h>

#include <cmath>

#include "Digits.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"

namespace {

TEST(Region4, SaturationEquationsReproduceTables35And36)
{
    const QuelmarH2OFluidRegion4 r;
    struct { double T, p; } const table35[] = {{300, 0.353658941e-2}, {500, 0.263889776e1}, {600, 0.123443146e2}};
    struct { double p, T; } const table36[] = {{0.1, 0.372755919e3}, {1, 0.453035632e3}, {10, 0.584149488e3}};
    for (const auto& c : table35)
        EXPECT_EQ(Digits9(c.p), Digits9(r.P_TX(c.T, 0) / 1000000)) << c.T << " K";
    for (const auto& c : table36)
        EXPECT_EQ(Digits9(c.T), Digits9(r.T_PX(c.p * 1e6, 0))) << c.p << " MPa";
}

TEST(Region4, SteamFractionDoesNotChangeTheSaturationLine)
{
    const QuelmarH2OFluidRegion4 r;
    for (double x : {-1.0, 0.5, 1.0, 2.0, std::nan("")}) {
        EXPECT_EQ(r.P_TX(500, 0), r.P_TX(500, x));
        EXPECT_EQ(r.T_PX(1e6, 0), r.T_PX(1e6, x));
    }
}

TEST(Region4, SaturationEquationsAreInverse)
{
    const QuelmarH2OFluidRegion4 r;
    for (double T = 273.15; T <= 647.0; T += 3.7)
        EXPECT_NEAR(T, r.T_PX(r.P_TX(T, 0), 0), 1e-10) << T;
}

TEST(Region4, ArgumentsBeyondTheSaturationLineAreLimitedToItsEnds)
{
    const QuelmarH2OFluidRegion4 r;
    EXPECT_EQ(r.P_TX(273.15, 0), r.P_TX(200, 0));
    EXPECT_EQ(r.P_TX(273.15, 0), r.P_TX(-HUGE_VAL, 0));
    EXPECT_EQ(r.P_TX(647.096, 0), r.P_TX(700, 0));
    EXPECT_EQ(r.P_TX(647.096, 0), r.P_TX(HUGE_VAL, 0));
    EXPECT_NEAR(22.064e6, r.P_TX(700, 0), 1e3);
    EXPECT_EQ(r.T_PX(611.212677, 0), r.T_PX(100, 0));
    EXPECT_EQ(r.T_PX(611.212677, 0), r.T_PX(-1, 0));
    EXPECT_NEAR(273.15, r.T_PX(100, 0), 1e-3);
    EXPECT_EQ(r.T_PX(22.064e6, 0), r.T_PX(30e6, 0));
    EXPECT_NEAR(647.096, r.T_PX(30e6, 0), 1e-3);
    // NaN passes both limits unchanged.
    EXPECT_TRUE(std::isnan(r.P_TX(std::nan(""), 0)));
    EXPECT_TRUE(std::isnan(r.T_PX(std::nan(""), 0)));
}

// The six wet-steam operations: X = 0 is exactly the region-1 value at the
// saturation state, X = 1 the region-2 value up to one rounding, and X in
// between the lever rule X (vapour - liquid) + liquid.
TEST(Region4, WetSteamFollowsTheLeverRule)
{
    const QuelmarH2OFluidRegion4 r;
    const double T = 450, P = 2e6;
    const double psat = r.P_TX(T, 0), Tsat = r.T_PX(P, 0);
    const QuelmarH2OFluidRegion1 liquidT(T, psat), liquidP(Tsat, P);
    const QuelmarH2OFluidRegion2 vapourT(T, psat), vapourP(Tsat, P);
    struct { double got0, got1, gotHalf, liquid, vapour; } const cases[] = {
        {r.V_TX(T, 0), r.V_TX(T, 1), r.V_TX(T, 0.3), liquidT.V, vapourT.V},
        {r.H_TX(T, 0), r.H_TX(T, 1), r.H_TX(T, 0.3), liquidT.H, vapourT.H},
        {r.S_TX(T, 0), r.S_TX(T, 1), r.S_TX(T, 0.3), liquidT.S, vapourT.S},
        {r.V_PX(P, 0), r.V_PX(P, 1), r.V_PX(P, 0.3), liquidP.V, vapourP.V},
        {r.H_PX(P, 0), r.H_PX(P, 1), r.H_PX(P, 0.3), liquidP.H, vapourP.H},
        {r.S_PX(P, 0), r.S_PX(P, 1), r.S_PX(P, 0.3), liquidP.S, vapourP.S},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.liquid, c.got0);
        EXPECT_EQ((c.vapour - c.liquid) + c.liquid, c.got1);
        EXPECT_EQ(0.3 * (c.vapour - c.liquid) + c.liquid, c.gotHalf);
    }
    // Below 273.15 K both phases are evaluated at the caller's temperature
    // but at the saturation pressure of 273.15 K.
    const QuelmarH2OFluidRegion1 cold(270, r.P_TX(273.15, 0));
    EXPECT_EQ(cold.V, r.V_TX(270, 0));
}

} // namespace
