// SPDX-License-Identifier: MIT
// Region selection at the boundaries that decide it: the saturation line,
// 273.15 K, 623.15 K, 1073.15 K, 100 MPa, B23 and the wet region.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

#include "Digits.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OIF97.h"

namespace {

const QuelmarH2OFluidRegion4 kRegion4;
const QuelmarH2OFluidRegionIndex kIndex;
const double kNaN = std::nan("");

double Up(double x) { return std::nextafter(x, HUGE_VAL); }
double Down(double x) { return std::nextafter(x, -HUGE_VAL); }

TEST(RegionIndex, B23BoundaryReproducesItsCheckValue)
{
    // T = 623.15 K corresponds to p = 16.5291643 MPa.
    EXPECT_EQ(Digits9(623.15), Digits9(QuelmarH2OIF97::B23_T(16.5291643)));
}

TEST(RegionIndex, ByTemperatureAndPressure)
{
    const double ps273 = kRegion4.P_TX(273.15, 0);
    const double ps500 = kRegion4.P_TX(500, 0);
    const double ps623 = kRegion4.P_TX(623.15, 0);
    struct { double T, P; int region; } const cases[] = {
        {273.15, ps273, 1},            // saturation line counts as liquid
        {273.15, Down(ps273), 0},      // below the lowest saturation pressure
        {500, ps500, 1},
        {500, Down(ps500), 2},
        {300, 100000, 1},
        {500, 100000, 2},
        {Down(273.15), 1e6, 0},
        {Up(1073.15), 1e5, 0},
        {1073.15, 100000, 2},
        {500, 100e6, 1},
        {500, Up(100e6), 0},
        {500, 1, 0},                   // below ps273 also at high temperature
        {900, 1, 0},
        {640, 20e6, 3},
        {700, 20e6, 2},
        {623.15, 20e6, 1},
        {700, ps623, 2},               // at or below ps623 no B23 is needed
        {Up(623.15), ps623, 2},
        {kNaN, 1e6, 0},
        {500, kNaN, 0},
        {HUGE_VAL, 1e6, 0},
        {500, -HUGE_VAL, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.region, kIndex.R_TP(c.T, c.P)) << c.T << " K, " << c.P << " Pa";
}

// R_HP and R_SP are one algorithm; both are checked on the same cases.
TEST(RegionIndex, ByEnthalpyOrEntropyAndPressure)
{
    for (bool byEnthalpy : {true, false}) {
        auto R = [&](double y, double P) { return byEnthalpy ? kIndex.R_HP(y, P) : kIndex.R_SP(y, P); };
        auto wet = [&](double P, double X) { return byEnthalpy ? kRegion4.H_PX(P, X) : kRegion4.S_PX(P, X); };
        auto of1 = [&](double T, double P) { QuelmarH2OFluidRegion1 r(T, P); return byEnthalpy ? r.H : r.S; };
        auto of2 = [&](double T, double P) { QuelmarH2OFluidRegion2 r(T, P); return byEnthalpy ? r.H : r.S; };
        const char* name = byEnthalpy ? "R_HP" : "R_SP";

        for (double P : {1000.0, 1e5, 1e6, 10e6, 16.5e6}) {
            const double yL = wet(P, 0), yV = wet(P, 1.0);
            EXPECT_EQ(4, R(yL, P)) << name << " " << P;
            EXPECT_EQ(4, R(yV, P)) << name << " " << P;
            EXPECT_EQ(4, R(0.5 * (yL + yV), P)) << name << " " << P;
            EXPECT_EQ(1, R(Down(yL), P)) << name << " " << P;
            EXPECT_EQ(2, R(Up(yV), P)) << name << " " << P;
            EXPECT_EQ(1, R(of1(273.15, P), P)) << name << " " << P;
            EXPECT_EQ(0, R(Down(of1(273.15, P)), P)) << name << " " << P;
            EXPECT_EQ(2, R(of2(1073.15, P), P)) << name << " " << P;
            EXPECT_EQ(0, R(Up(of2(1073.15, P)), P)) << name << " " << P;
            EXPECT_EQ(2, R(of2(623.15, P), P)) << name << " " << P;
        }

        // Above ps623: 1 up to region 1 at 623.15 K, 3 up to B23, 2 beyond.
        for (double P : {16.6e6, 20e6, 50e6, 100e6}) {
            const double y623 = of1(623.15, P);
            const double yB = of2(QuelmarH2OIF97::B23_T(P / 1e6), P);
            EXPECT_EQ(1, R(y623, P)) << name << " " << P;
            EXPECT_EQ(3, R(Up(y623), P)) << name << " " << P;
            EXPECT_EQ(3, R(Down(yB), P)) << name << " " << P;
            EXPECT_EQ(2, R(yB, P)) << name << " " << P;
            EXPECT_EQ(0, R(Up(of2(1073.15, P)), P)) << name << " " << P;
            EXPECT_EQ(0, R(Down(of1(273.15, P)), P)) << name << " " << P;
        }

        EXPECT_EQ(0, R(of2(700, 1e6), Up(100e6))) << name;
        EXPECT_EQ(0, R(of2(700, 1e6), Down(kRegion4.P_TX(273.15, 0)))) << name;
        EXPECT_EQ(0, R(kNaN, 1e6)) << name;
        EXPECT_EQ(0, R(of2(700, 1e6), kNaN)) << name;
        EXPECT_EQ(0, R(HUGE_VAL, 1e6)) << name;
    }
}

// Region selection by enthalpy or entropy as the standard's bounds read: every
// bound computed, then compared (the library computes only those a
// comparison needs, and below kWetShortcutP leaves out the bounds at 273.15 K
// and 623.15 K where Y lies between kLiquid273 and kVapour1073).
int ReferenceRegionByProperty(bool byEnthalpy, double Y, double P)
{
    auto wet = [&](double X) { return byEnthalpy ? kRegion4.H_PX(P, X) : kRegion4.S_PX(P, X); };
    auto of1 = [&](double T) { QuelmarH2OFluidRegion1 r(T, P); return byEnthalpy ? r.H : r.S; };
    auto of2 = [&](double T) { QuelmarH2OFluidRegion2 r(T, P); return byEnthalpy ? r.H : r.S; };
    const double p = P / 1000000;
    const double ps273 = kRegion4.P_TX(273.15, 0) / 1000000;
    const double ps623 = kRegion4.P_TX(623.15, 0) / 1000000;
    if (!(ps273 <= p && p <= 100)) return 0;
    const double y1_273 = of1(273.15), y2_1073 = of2(1073.15);
    if (p <= ps623) {
        const double y2_623 = of2(623.15), yL = wet(0), yV = wet(1.0);
        if (y1_273 <= Y && Y <= y2_623) return Y < yL ? 1 : Y > yV ? 2 : 4;
        return y2_623 <= Y && Y <= y2_1073 ? 2 : 0;
    }
    if (!(y1_273 <= Y && Y <= y2_1073)) return 0;
    if (Y <= of1(623.15)) return 1;
    return Y >= of2(QuelmarH2OIF97::B23_T(p)) ? 2 : 3;
}

// The pressures from the lowest saturation pressure to 22 MPa: a log-spaced
// grid with the ends of the range where the bounds are left out, the
// saturation pressure at 623.15 K and their neighbouring doubles.
std::vector<double> SelectionPressures(int count)
{
    const double ps273 = kRegion4.P_TX(273.15, 0), ps623 = kRegion4.P_TX(623.15, 0);
    const double top = QuelmarH2OIF97::kWetShortcutP * 1e6;
    std::vector<double> P;
    for (int i = 0; i <= count; ++i) P.push_back(ps273 * std::pow(22e6 / ps273, static_cast<double>(i) / count));
    for (double x : {ps273, top, ps623}) P.insert(P.end(), {Down(Down(x)), Down(x), x, Up(x), Up(Up(x))});
    return P;
}

// What leaving the bounds out rests on, at every pressure where it happens.
TEST(RegionIndex, WetShortcutBoundsHoldBelowItsPressure)
{
    using namespace QuelmarH2OIF97;
    for (double P : SelectionPressures(20000)) {
        if (P / 1e6 > kWetShortcutP || P < kRegion4.P_TX(273.15, 0)) continue;
        const QuelmarH2OFluidRegion1 liquid273(273.15, P);
        const QuelmarH2OFluidRegion2 vapour623(623.15, P), vapour1073(1073.15, P);
        const double hL = kRegion4.H_PX(P, 0), hV = kRegion4.H_PX(P, 1.0);
        const double sL = kRegion4.S_PX(P, 0), sV = kRegion4.S_PX(P, 1.0);
        ASSERT_LT(liquid273.H, kLiquid273H / 2) << P;
        ASSERT_LT(liquid273.S, kLiquid273S / 2) << P;
        ASSERT_GT(vapour1073.H, kVapour1073H * 1.01) << P;
        ASSERT_GT(vapour1073.S, kVapour1073S * 1.01) << P;
        ASSERT_LE(hL, hV) << P;
        ASSERT_LE(sL, sV) << P;
        ASSERT_GT(vapour623.H - hV, 30000) << P;
        ASSERT_GT(vapour623.S - sV, 50) << P;
        ASSERT_LT(vapour623.H, vapour1073.H) << P;
        ASSERT_LT(vapour623.S, vapour1073.S) << P;
    }
}

// What the selection above ps623 leaves out rests on, from ps623 to 100 MPa
// (and, for region 2 at 1073.15 K, which the IF97 API compares first, at
// every pressure from 1e-300 Pa up): the bounds with wide margins.
TEST(RegionIndex, HighPressureShortcutBoundsHold)
{
    using namespace QuelmarH2OIF97;
    const double ps623 = kRegion4.P_TX(623.15, 0);
    std::vector<double> pressures;
    for (int i = 0; i <= 20000; ++i) pressures.push_back(ps623 * std::pow(100e6 / ps623, i / 20000.0));
    pressures.insert(pressures.end(), {Up(ps623), Up(Up(ps623)), Down(100e6), 100e6});
    for (double P : pressures) {
        const QuelmarH2OFluidRegion1 liquid273(273.15, P), liquid623(623.15, P);
        const QuelmarH2OFluidRegion2 vapourB23(B23_T(P / 1e6), P);
        ASSERT_LT(liquid273.H, kHighLiquid273H / 2) << P;
        ASSERT_LT(liquid273.S, kHighLiquid273S / 2) << P;
        ASSERT_GT(liquid623.H, kLiquid623H * 1.01) << P;
        ASSERT_GT(liquid623.S, kLiquid623S * 1.01) << P;
        ASSERT_LT(vapourB23.H, kVapourB23H / 1.01) << P;
        ASSERT_LT(vapourB23.S, kVapourB23S / 1.01) << P;
        ASSERT_LT(liquid623.H, kLiquid623MaxH / 1.01) << P;
        ASSERT_LT(liquid623.S, kLiquid623MaxS / 1.01) << P;
        ASSERT_GT(vapourB23.H, kVapourB23MinH * 1.01) << P;
        ASSERT_GT(vapourB23.S, kVapourB23MinS * 1.01) << P;
    }
    for (int i = 0; i <= 40000; ++i) {
        const double P = 1e-300 * std::pow(100e6 / 1e-300, i / 40000.0);
        const QuelmarH2OFluidRegion2 vapour1073(1073.15, i == 40000 ? 100e6 : P);
        ASSERT_GT(vapour1073.H, kVapourAll1073H * 1.01) << P;
        ASSERT_FALSE(vapour1073.S <= kVapourAll1073S * 1.01) << P; // infinite at the lowest pressures
    }
}

// Up to ps623 the saturated vapour's h lies below kSaturatedVapourH and
// its h and s above kSaturatedVapourMin, with wide margins, and the
// selection by h (and s) agrees with the reference at and
// next to it, kVapourAll1073H and region 2's h at 1073.15 K, and above the
// saturated vapour.
TEST(RegionIndex, SaturatedVapourBoundHoldsUpToPsat623)
{
    using namespace QuelmarH2OIF97;
    const double ps273 = kRegion4.P_TX(273.15, 0), ps623 = kRegion4.P_TX(623.15, 0);
    std::mt19937_64 random(20261219);
    for (int i = 0; i <= 20000; ++i) {
        const double P = i == 20000 ? ps623 : ps273 * std::pow(ps623 / ps273, i / 20000.0);
        const double hV = kRegion4.H_PX(P, 1.0);
        ASSERT_LT(hV, kSaturatedVapourH / 1.01) << P;
        ASSERT_GT(hV, kSaturatedVapourMinH * 1.01) << P;
        ASSERT_GT(kRegion4.S_PX(P, 1.0), kSaturatedVapourMinS * 1.01) << P;
        ASSERT_LT(QuelmarH2OFluidRegion1(273.15, P).H, kSaturatedVapourH / 2) << P;
        if (i % 100 != 0) continue;
        const double hL = kRegion4.H_PX(P, 0);
        std::vector<double> Y = {kSaturatedVapourH, kVapourAll1073H, hV, QuelmarH2OFluidRegion2(1073.15, P).H, hL,
                                 0.5 * hL, kSaturatedVapourMinH};
        for (std::size_t k = 0, n = Y.size(); k < n; ++k) Y.insert(Y.end(), {Down(Y[k]), Up(Y[k])});
        std::uniform_real_distribution<double> spread(hV, 5e6);
        for (int k = 0; k < 20; ++k) Y.push_back(spread(random));
        for (double y : Y) ASSERT_EQ(ReferenceRegionByProperty(true, y, P), kIndex.R_HP(y, P)) << std::setprecision(17) << y << ", " << P;
        const double sL = kRegion4.S_PX(P, 0), sV = kRegion4.S_PX(P, 1.0);
        for (double y : {sL, Down(sL), Up(sL), 0.5 * sL, sV, Down(sV), Up(sV), kSaturatedVapourMinS, 0.5 * (sL + sV)})
            ASSERT_EQ(ReferenceRegionByProperty(false, y, P), kIndex.R_SP(y, P)) << std::setprecision(17) << y << ", " << P;
    }
}

// The selection above ps623 against the reference on values of Y at and
// next to the shortcut's constants and every bound, and spread over the
// range, at pressures from ps623 to 100 MPa.
TEST(RegionIndex, HighPressureSelectionMatchesTheReference)
{
    using namespace QuelmarH2OIF97;
    std::mt19937_64 random(20261218);
    const double ps623 = kRegion4.P_TX(623.15, 0);
    std::vector<double> pressures = {Up(ps623), 16.6e6, 20e6, 22.064e6, 25e6, 40e6, 70e6, Down(100e6), 100e6};
    for (int i = 0; i < 60; ++i) pressures.push_back(ps623 * std::pow(100e6 / ps623, i / 60.0 + 1e-3));
    for (bool byEnthalpy : {true, false}) {
        for (double P : pressures) {
            auto of1 = [&](double T) { QuelmarH2OFluidRegion1 r(T, P); return byEnthalpy ? r.H : r.S; };
            auto of2 = [&](double T) { QuelmarH2OFluidRegion2 r(T, P); return byEnthalpy ? r.H : r.S; };
            std::vector<double> Y = byEnthalpy ? std::vector<double>{kHighLiquid273H, kLiquid623H, kVapourB23H, kVapourAll1073H, kLiquid623MaxH, kVapourB23MinH}
                                               : std::vector<double>{kHighLiquid273S, kLiquid623S, kVapourB23S, kVapourAll1073S, kLiquid623MaxS, kVapourB23MinS};
            Y.insert(Y.end(), {of1(273.15), of1(623.15), of2(B23_T(P / 1e6)), of2(1073.15)});
            for (std::size_t i = 0, n = Y.size(); i < n; ++i) Y.insert(Y.end(), {Down(Y[i]), Up(Y[i])});
            std::uniform_real_distribution<double> spread(-0.1 * Y[3], 1.2 * Y[3]);
            for (int i = 0; i < 200; ++i) Y.push_back(spread(random));
            for (double y : Y) {
                const int expected = ReferenceRegionByProperty(byEnthalpy, y, P);
                const int got = byEnthalpy ? kIndex.R_HP(y, P) : kIndex.R_SP(y, P);
                ASSERT_EQ(expected, got) << (byEnthalpy ? "R_HP(" : "R_SP(") << std::setprecision(17) << y << ", " << P << ")";
            }
        }
    }
}

// The library's selection against the reference on values of Y at and next to
// every bound (the saturated liquid and vapour, region 1 at 273.15 K and
// 623.15 K, region 2 at 623.15 K, B23 and 1073.15 K, the constants of the
// shortcut) and spread over the range, at pressures across and beyond the
// shortcut's range.
TEST(RegionIndex, SelectionByPropertyMatchesTheReference)
{
    using namespace QuelmarH2OIF97;
    std::mt19937_64 random(20261217);
    for (bool byEnthalpy : {true, false}) {
        const double low = byEnthalpy ? kLiquid273H : kLiquid273S, high = byEnthalpy ? kVapour1073H : kVapour1073S;
        for (double P : SelectionPressures(150)) {
            auto of1 = [&](double T) { QuelmarH2OFluidRegion1 r(T, P); return byEnthalpy ? r.H : r.S; };
            auto of2 = [&](double T) { QuelmarH2OFluidRegion2 r(T, P); return byEnthalpy ? r.H : r.S; };
            std::vector<double> Y = {low, high, 0, -1, kNaN, HUGE_VAL, -HUGE_VAL,
                                     byEnthalpy ? kRegion4.H_PX(P, 0) : kRegion4.S_PX(P, 0),
                                     byEnthalpy ? kRegion4.H_PX(P, 1.0) : kRegion4.S_PX(P, 1.0),
                                     of1(273.15), of1(623.15), of2(623.15), of2(1073.15)};
            if (P > kRegion4.P_TX(623.15, 0)) Y.push_back(of2(B23_T(P / 1e6)));
            for (std::size_t i = 0, n = Y.size(); i < n; ++i)
                if (std::isfinite(Y[i])) Y.insert(Y.end(), {Down(Down(Y[i])), Down(Y[i]), Up(Y[i]), Up(Up(Y[i]))});
            std::uniform_real_distribution<double> spread(-0.1 * high, 1.2 * high);
            for (int i = 0; i < 20; ++i) Y.push_back(spread(random));
            for (double y : Y) {
                const int expected = ReferenceRegionByProperty(byEnthalpy, y, P);
                const int got = byEnthalpy ? kIndex.R_HP(y, P) : kIndex.R_SP(y, P);
                ASSERT_EQ(expected, got) << (byEnthalpy ? "R_HP(" : "R_SP(") << std::setprecision(17) << y << ", " << P << ")";
            }
        }
    }
}

} // namespace
