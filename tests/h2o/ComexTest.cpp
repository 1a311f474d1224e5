// SPDX-License-Identifier: MIT
// Compression and expansion: the isentropic outlet, the efficiency rule and
// the outlet pressure.
#include <gtest/gtest.h>

#include <cmath>

#include "QuelmarH2OComex.h"
#include "QuelmarH2OPt.h"

namespace {

QuelmarH2OPt State(double T, double P)
{
    QuelmarH2OPt point;
    EXPECT_TRUE(point.Set_TP(T, P));
    return point;
}

// The isentropic outlet of an inlet at a pressure.
QuelmarH2OPt Isentropic(const QuelmarH2OPt& inlet, double P)
{
    QuelmarH2OPt point = inlet;
    EXPECT_TRUE(point.Set_SP(inlet.S, P));
    return point;
}

TEST(Comex, Constructors)
{
    const QuelmarH2OComex standard;
    EXPECT_EQ(1.0, standard.Ratio);
    EXPECT_EQ(1.0, standard.Efficiency);
    const QuelmarH2OComex given(0.25, 0.8);
    EXPECT_EQ(0.25, given.Ratio);
    EXPECT_EQ(0.8, given.Efficiency);
    EXPECT_EQ(298.15, given.Inlet.T);
    EXPECT_EQ(1.0, given.Outlet.V);
}

TEST(Comex, EfficiencyOneGivesTheIsentropicOutlet)
{
    for (double ratio : {0.1, 1.0, 3.0}) {
        QuelmarH2OComex stage(ratio, 1.0);
        stage.Inlet = State(700, 1e6);
        ASSERT_TRUE(stage.Process()) << ratio;
        const QuelmarH2OPt s = Isentropic(stage.Inlet, ratio * 1e6);
        EXPECT_NEAR(s.H, stage.Outlet.H, 1e-6) << ratio;
        EXPECT_EQ(ratio * 1e6, stage.Outlet.P);
    }
}

TEST(Comex, EfficiencyAppliesToTheEnthalpyChange)
{
    // Expansion (ratio below 1 and exactly 1): the drop is 88 % of the
    // isentropic drop; compression: the rise is the isentropic rise / 0.88.
    struct { double T, P, ratio, factor; } const cases[] = {
        {700, 4e6, 0.25, 0.88},
        {500, 50e6, 0.1, 0.88},   // compressed water
        {600, 1e6, 4.0, 1 / 0.88},
        {300, 1e5, 100.0, 1 / 0.88},
    };
    for (const auto& c : cases) {
        QuelmarH2OComex stage(c.ratio, 0.88);
        stage.Inlet = State(c.T, c.P);
        ASSERT_TRUE(stage.Process()) << c.T;
        const QuelmarH2OPt s = Isentropic(stage.Inlet, c.ratio * c.P);
        const double expected = stage.Inlet.H + c.factor * (s.H - stage.Inlet.H);
        EXPECT_NEAR(expected, stage.Outlet.H, 1e-6) << c.T;
        if (c.ratio > 1)
            EXPECT_GT(stage.Outlet.H, s.H) << "beyond the isentropic outlet";
        else
            EXPECT_LT(s.H, stage.Outlet.H) << "short of the isentropic outlet";
    }
}

TEST(Comex, RatioOneTakesTheExpansionBranch)
{
    // With ratio 1 the isentropic state differs from the inlet only by the
    // refinement's last bits, d = Hs - Hin. A huge efficiency magnifies d
    // in the expansion branch (factor = Efficiency) and would shrink it to
    // nothing in the compression branch (factor = 1 / Efficiency).
    int checked = 0;
    for (double T : {500.0, 600.0, 700.0, 800.0, 900.0}) {
        QuelmarH2OComex stage(1.0, 1e9);
        stage.Inlet = State(T, 1e6);
        const double d = Isentropic(stage.Inlet, 1e6).H - stage.Inlet.H;
        if (d == 0) continue;
        ASSERT_TRUE(stage.Process()) << T;
        EXPECT_NEAR(stage.Inlet.H + 1e9 * d, stage.Outlet.H, 1e-6) << T;
        EXPECT_EQ(stage.Inlet.P, stage.Outlet.P);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(Comex, ExpansionIntoWetSteam)
{
    QuelmarH2OComex stage(0.1e5 / 40e5, 0.88);
    stage.Inlet = State(673.15, 40e5);
    ASSERT_TRUE(stage.Process());
    EXPECT_GT(stage.Outlet.X, 0.0);
    EXPECT_LT(stage.Outlet.X, 1.0);
    EXPECT_EQ(stage.Inlet.P * stage.Ratio, stage.Outlet.P);
    // Process leaves its inputs alone and keeps the outlet's T0.
    EXPECT_EQ(0.0025, stage.Ratio);
    EXPECT_EQ(673.15, stage.Inlet.T);
    EXPECT_EQ(298.15, stage.Outlet.T0);
}

TEST(Comex, FailuresLeaveTheDocumentedOutlet)
{
    // Outlet pressure out of range: the isentropic step fails and the outlet
    // holds the inlet's copy with the new pressure.
    QuelmarH2OComex stage(1e-9, 0.88);
    stage.Inlet = State(700, 1e6);
    EXPECT_FALSE(stage.Process());
    EXPECT_EQ(stage.Inlet.T, stage.Outlet.T);
    EXPECT_EQ(stage.Inlet.S, stage.Outlet.S);
    EXPECT_EQ(1e-9 * 1e6, stage.Outlet.P);

    for (double ratio : {std::nan(""), HUGE_VAL, -1.0, 0.0}) {
        QuelmarH2OComex bad(ratio, 0.88);
        bad.Inlet = State(700, 1e6);
        EXPECT_FALSE(bad.Process()) << ratio;
    }
    for (double efficiency : {std::nan(""), HUGE_VAL, 0.0, -1.0})
        for (double ratio : {0.5, 2.0}) {
            QuelmarH2OComex odd(ratio, efficiency);
            odd.Inlet = State(700, 1e6);
            odd.Process(); // any outcome, but no crash or hang
        }
}

} // namespace
