// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 2: check values of Tables 15, 24 and 29 and of the B2bc
// equation, the subregion choice, the saturation clamp and the refinement.
#include <gtest/gtest.h>

#include <cmath>

#include "Digits.h"
#include "RoundTrip.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"

namespace {

TEST(Region2, DefaultConstructedObjectHoldsZeros)
{
    QuelmarH2OFluidRegion2 region;
    EXPECT_EQ(0.0, region.V);
    EXPECT_EQ(0.0, region.H);
    EXPECT_EQ(0.0, region.S);
}

TEST(Region2, ForwardEquationReproducesTable15)
{
    struct { double T, p, v, h, s; } const table15[] = {
        {300, 0.0035, 0.394913866e2, 0.254991145e4, 0.852238967e1},
        {700, 0.0035, 0.923015898e2, 0.333568375e4, 0.101749996e2},
        {700, 30, 0.542946619e-2, 0.263149474e4, 0.517540298e1},
    };
    QuelmarH2OFluidRegion2 reused;
    for (const auto& c : table15) {
        const QuelmarH2OFluidRegion2 region(c.T, c.p * 1e6);
        EXPECT_EQ(Digits9(c.v), Digits9(region.V)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.h), Digits9(region.H / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.s), Digits9(region.S / 1000)) << c.T << " K, " << c.p << " MPa";
        // One object evaluated again and again holds exactly the last result.
        reused.Compute(c.T, c.p * 1e6);
        EXPECT_EQ(region.V, reused.V);
        EXPECT_EQ(region.H, reused.H);
        EXPECT_EQ(region.S, reused.S);
    }
}

using Subregion = double (QuelmarH2OFluidRegion2::*)(double, double) const;

TEST(Region2, SubregionBackwardEquationsReproduceTables24And29)
{
    // p in MPa, h in kJ/kg or s in kJ/(kg K), T in K.
    struct { const char* name; Subregion equation; double p, y, T; } const cases[] = {
        {"2a T(p,h)", &QuelmarH2OFluidRegion2::TB2a_HP, 0.001, 3000, 0.534433241e3},
        {"2a T(p,h)", &QuelmarH2OFluidRegion2::TB2a_HP, 3, 3000, 0.575373370e3},
        {"2a T(p,h)", &QuelmarH2OFluidRegion2::TB2a_HP, 3, 4000, 0.101077577e4},
        {"2b T(p,h)", &QuelmarH2OFluidRegion2::TB2b_HP, 5, 3500, 0.801299102e3},
        {"2b T(p,h)", &QuelmarH2OFluidRegion2::TB2b_HP, 5, 4000, 0.101531583e4},
        {"2b T(p,h)", &QuelmarH2OFluidRegion2::TB2b_HP, 25, 3500, 0.875279054e3},
        {"2c T(p,h)", &QuelmarH2OFluidRegion2::TB2c_HP, 40, 2700, 0.743056411e3},
        {"2c T(p,h)", &QuelmarH2OFluidRegion2::TB2c_HP, 60, 2700, 0.791137067e3},
        {"2c T(p,h)", &QuelmarH2OFluidRegion2::TB2c_HP, 60, 3200, 0.882756860e3},
        {"2a T(p,s)", &QuelmarH2OFluidRegion2::TB2a_SP, 0.1, 7.5, 0.399517097e3},
        {"2a T(p,s)", &QuelmarH2OFluidRegion2::TB2a_SP, 0.1, 8, 0.514127081e3},
        {"2a T(p,s)", &QuelmarH2OFluidRegion2::TB2a_SP, 2.5, 8, 0.103984917e4},
        {"2b T(p,s)", &QuelmarH2OFluidRegion2::TB2b_SP, 8, 6, 0.600484040e3},
        {"2b T(p,s)", &QuelmarH2OFluidRegion2::TB2b_SP, 8, 7.5, 0.106495556e4},
        {"2b T(p,s)", &QuelmarH2OFluidRegion2::TB2b_SP, 90, 6, 0.103801126e4},
        {"2c T(p,s)", &QuelmarH2OFluidRegion2::TB2c_SP, 20, 5.75, 0.697992849e3},
        {"2c T(p,s)", &QuelmarH2OFluidRegion2::TB2c_SP, 80, 5.25, 0.854011484e3},
        {"2c T(p,s)", &QuelmarH2OFluidRegion2::TB2c_SP, 80, 5.75, 0.949017998e3},
    };
    const QuelmarH2OFluidRegion2 region;
    for (const auto& c : cases)
        EXPECT_EQ(Digits9(c.T), Digits9((region.*c.equation)(c.y * 1000, c.p * 1e6)))
            << c.name << " at " << c.p << " MPa, " << c.y;
}

TEST(Region2, B2bcBoundaryReproducesItsCheckValue)
{
    // p = 100 MPa corresponds to h = 3516.004323 kJ/kg (ten digits published).
    char text[32];
    std::snprintf(text, sizeof text, "%.9e", QuelmarH2OIF97::B2bc_H(100));
    EXPECT_STREQ("3.516004323e+03", text);
}

// The subregion that TB_HP / TB_SP chose, told by which equation's value it
// returned (the chosen states lie above the saturation temperature).
TEST(Region2, SubregionChoiceAtItsBoundaries)
{
    const QuelmarH2OFluidRegion2 r;
    const double p4 = 4e6, pLow = 6.546699678e6, p10 = 10e6;
    const double h = 3000e3;
    EXPECT_EQ(r.TB2a_HP(h, p4), r.TB_HP(h, p4)) << "p = 4 MPa belongs to 2a";
    EXPECT_EQ(r.TB2b_HP(h, std::nextafter(p4, 1e9)), r.TB_HP(h, std::nextafter(p4, 1e9)));
    // Up to 6.546699678 MPa any enthalpy, even far below h_2bc, is 2b.
    EXPECT_EQ(r.TB2b_HP(2800e3, pLow), r.TB_HP(2800e3, pLow));
    EXPECT_EQ(r.TB2b_HP(2800e3, 5e6), r.TB_HP(2800e3, 5e6));
    // Below 4.5257578905948 MPa the B2bc root has no real value: it must
    // not be consulted there.
    EXPECT_TRUE(std::isnan(QuelmarH2OIF97::B2bc_H(4.2)));
    EXPECT_EQ(r.TB2b_HP(2900e3, 4.2e6), r.TB_HP(2900e3, 4.2e6));
    EXPECT_NE(r.TB2c_HP(2900e3, 4.2e6), r.TB_HP(2900e3, 4.2e6));
    // Above it, h_2bc itself is 2b and anything below is 2c.
    const double h2bc = QuelmarH2OIF97::B2bc_H(p10 / 1e6) * 1000;
    EXPECT_EQ(r.TB2b_HP(h2bc, p10), r.TB_HP(h2bc, p10));
    const double below = std::nextafter(h2bc, 0);
    ASSERT_LT(below / 1000, QuelmarH2OIF97::B2bc_H(p10 / 1e6));
    EXPECT_EQ(r.TB2c_HP(below, p10), r.TB_HP(below, p10));

    // Entropy: p = 4 MPa is 2a; above it, s = 5.85 kJ/(kg K) is 2b and below
    // is 2c, whatever the pressure (at lower pressures both equations give
    // temperatures below saturation there, so the clamp would hide the choice).
    EXPECT_EQ(r.TB2a_SP(6500, p4), r.TB_SP(6500, p4));
    EXPECT_EQ(r.TB2b_SP(6500, std::nextafter(p4, 1e9)), r.TB_SP(6500, std::nextafter(p4, 1e9)));
    for (double p : {7e6, 20e6}) {
        EXPECT_EQ(r.TB2b_SP(5850, p), r.TB_SP(5850, p)) << p;
        EXPECT_EQ(r.TB2c_SP(std::nextafter(5850.0, 0), p), r.TB_SP(std::nextafter(5850.0, 0), p)) << p;
    }
}

TEST(Region2, BackwardTemperatureIsRaisedToSaturation)
{
    const QuelmarH2OFluidRegion2 r;
    const QuelmarH2OFluidRegion4 region4;
    int clamped = 0;
    for (double P : {0.01e6, 1e6, 3e6, 5e6, 10e6, 15e6, 16.5e6}) {
        const double Ts = region4.T_PX(P, 0);
        const QuelmarH2OFluidRegion2 vapour(Ts, P);
        for (double dy : {0.0, -100.0, -2000.0}) {
            const double tH = r.TB_HP(vapour.H + dy * 10, P);
            const double tS = r.TB_SP(vapour.S + dy / 100, P);
            EXPECT_GE(tH, Ts);
            EXPECT_GE(tS, Ts);
            clamped += (tH == Ts) + (tS == Ts);
        }
    }
    EXPECT_GT(clamped, 10);
}

// Over a grid of region-2 states, saturated vapour up to the saturation
// pressure at 623.15 K included, every temperature the refinement finds
// reproduces the target within 1e-9 and lies within 1e-9 K of the state's
// temperature; where it finds none it returns the backward temperature.
TEST(Region2, RefinementRoundTripsOverTheRegion)
{
    const QuelmarH2OFluidRegion4 region4;
    const double p623 = region4.P_TX(623.15, 0);
    int found = 0, total = 0;
    for (double P : {611.213, 1e3, 0.01e6, 0.1e6, 1e6, 4e6, 6e6, 10e6, 16e6, p623, 20e6, 50e6, 100e6}) {
        const double Ts = region4.T_PX(P, 0);
        for (double T : {Ts, Ts + 0.01, Ts + 1, 400.0, 700.0, 900.0, 1073.15}) {
            if (T < Ts || (P > p623 && T < 863.15)) continue; // not region 2
            CheckRoundTrip<QuelmarH2OFluidRegion2>(T, P, found, total);
        }
    }
    EXPECT_GT(found, total * 9 / 10);
}

TEST(Region2, UnbracketedTargetFallsBackToTheBackwardTemperature)
{
    QuelmarH2OFluidRegion2 region;
    const double H = 400e3, P = 1e6; // liquid enthalpy
    const double Tb = region.TB_HP(H, P);
    EXPECT_EQ(Tb, region.T_HP(H, P));
    const QuelmarH2OFluidRegion2 upper(Tb - 5 + 10, P);
    EXPECT_EQ(upper.H, region.H) << "fields hold the upper end of the first bracket";
}

// Steep enthalpy next to the saturation line at 15 MPa: the bracket shrinks
// to two neighbouring doubles; the nearer one is the result, with its state
// in the fields.
TEST(Region2, StuckBracketReturnsTheNearerEnd)
{
    struct { double H, P; } const cases[] = {
        {2611829.9686437789, 15e6},
        {2614836.9686364788, 15e6},
    };
    for (const auto& c : cases) {
        QuelmarH2OFluidRegion2 region;
        const double T = region.T_HP(c.H, c.P);
        EXPECT_NE(region.TB_HP(c.H, c.P), T) << c.H;
        EXPECT_TRUE(IsTheNearerEndOfAStuckBracket<QuelmarH2OFluidRegion2>(T, c.H, c.P, &QuelmarH2OFluidRegion2::H))
            << c.H;
        const QuelmarH2OFluidRegion2 at(T, c.P);
        EXPECT_EQ(at.V, region.V);
        EXPECT_EQ(at.H, region.H);
        EXPECT_EQ(at.S, region.S);
    }
}

TEST(Region2, BadInputGivesADoubleWithoutHanging)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    QuelmarH2OFluidRegion2 region;
    for (double y : {nan, inf, -inf, 1e300, -1e300, 0.0, 5e-324})
        for (double P : {nan, inf, -1.0, 0.0, 1e300, 1e-300}) {
            region.T_HP(y, P);
            region.T_SP(y, P);
            region.Compute(y, P);
        }
    EXPECT_TRUE(std::isnan(region.T_HP(nan, 1e6)));
}

} // namespace
