// Region selection at the boundaries that decide it: the saturation line,
// 273.15 K, 623.15 K, 1073.15 K, 100 MPa, B23 and the wet region.
#include <gtest/gtest.h>

#include <cmath>

#include "Digits.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OIF97.h"

namespace {

// kRegion4 gives the saturation pressures and the wet-region enthalpies and entropies that place
// each case on its boundary.
const QuelmarH2OFluidRegion4 kRegion4;
const QuelmarH2OFluidRegionIndex kIndex;
const double kNaN = std::nan("");

// Up and Down step to the next representable double above or below x, so a case sits exactly on a
// boundary or just past it. For example, Down(ps273) is the largest double below the saturation
// pressure at 273.15 K.
double Up(double x) { return std::nextafter(x, HUGE_VAL); }
double Down(double x) { return std::nextafter(x, -HUGE_VAL); }

TEST(RegionIndex, B23BoundaryReproducesItsCheckValue)
{
    // T = 623.15 K corresponds to p = 16.5291643 MPa.
    EXPECT_EQ(Digits9(623.15), Digits9(QuelmarH2OIF97::B23_T(16.5291643)));
}

TEST(RegionIndex, ByTemperatureAndPressure)
{
    // ps273 is the lowest pressure any region accepts, at any temperature. ps623 is the pressure
    // above which B23 separates region 3 from region 2.
    const double ps273 = kRegion4.P_TX(273.15, 0);
    const double ps500 = kRegion4.P_TX(500, 0);
    const double ps623 = kRegion4.P_TX(623.15, 0);
    // Each case gives the region number R_TP must return, with 0 meaning no region. NaN or
    // infinite inputs also give 0.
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
    // The streamed T and P identify the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(c.region, kIndex.R_TP(c.T, c.P)) << c.T << " K, " << c.P << " Pa";
}

// R_HP and R_SP are one algorithm; both are checked on the same cases.
TEST(RegionIndex, ByEnthalpyOrEntropyAndPressure)
{
    // The body runs twice: through R_HP with enthalpies, then through R_SP with entropies. The
    // lambdas pick the function for each pass.
    for (bool byEnthalpy : {true, false}) {
        auto R = [&](double y, double P) { return byEnthalpy ? kIndex.R_HP(y, P) : kIndex.R_SP(y, P); };
        auto wet = [&](double P, double X) { return byEnthalpy ? kRegion4.H_PX(P, X) : kRegion4.S_PX(P, X); };
        // of1 and of2 give the property from the region 1 or region 2 equations at (T, P), which
        // is the property value of a boundary temperature.
        auto of1 = [&](double T, double P) { QuelmarH2OFluidRegion1 r(T, P); return byEnthalpy ? r.H : r.S; };
        auto of2 = [&](double T, double P) { QuelmarH2OFluidRegion2 r(T, P); return byEnthalpy ? r.H : r.S; };
        const char* name = byEnthalpy ? "R_HP" : "R_SP";

        // All these pressures lie below the B23 check value of 16.5291643 MPa, so only regions 1,
        // 2 and 4 occur.
        for (double P : {1000.0, 1e5, 1e6, 10e6, 16.5e6}) {
            // Both saturated ends and their midpoint must map to region 4. One step below yL must
            // give region 1, and one step above yV must give region 2.
            const double yL = wet(P, 0), yV = wet(P, 1.0);
            EXPECT_EQ(4, R(yL, P)) << name << " " << P;
            EXPECT_EQ(4, R(yV, P)) << name << " " << P;
            EXPECT_EQ(4, R(0.5 * (yL + yV), P)) << name << " " << P;
            EXPECT_EQ(1, R(Down(yL), P)) << name << " " << P;
            EXPECT_EQ(2, R(Up(yV), P)) << name << " " << P;
            // Region 1 at 273.15 K is the low edge and region 2 at 1073.15 K is the high edge; one
            // step past either edge gives 0.
            EXPECT_EQ(1, R(of1(273.15, P), P)) << name << " " << P;
            EXPECT_EQ(0, R(Down(of1(273.15, P)), P)) << name << " " << P;
            EXPECT_EQ(2, R(of2(1073.15, P), P)) << name << " " << P;
            EXPECT_EQ(0, R(Up(of2(1073.15, P)), P)) << name << " " << P;
            EXPECT_EQ(2, R(of2(623.15, P), P)) << name << " " << P;
        }

        // Above ps623: 1 up to region 1 at 623.15 K, 3 up to B23, 2 beyond.
        for (double P : {16.6e6, 20e6, 50e6, 100e6}) {
            const double y623 = of1(623.15, P);
            // B23_T takes the pressure in MPa, hence P / 1e6.
            const double yB = of2(QuelmarH2OIF97::B23_T(P / 1e6), P);
            EXPECT_EQ(1, R(y623, P)) << name << " " << P;
            EXPECT_EQ(3, R(Up(y623), P)) << name << " " << P;
            EXPECT_EQ(3, R(Down(yB), P)) << name << " " << P;
            EXPECT_EQ(2, R(yB, P)) << name << " " << P;
            EXPECT_EQ(0, R(Up(of2(1073.15, P)), P)) << name << " " << P;
            EXPECT_EQ(0, R(Down(of1(273.15, P)), P)) << name << " " << P;
        }

        // A pressure just above 100 MPa or just below ps273 gives 0 even when the property value
        // is valid.
        EXPECT_EQ(0, R(of2(700, 1e6), Up(100e6))) << name;
        EXPECT_EQ(0, R(of2(700, 1e6), Down(kRegion4.P_TX(273.15, 0)))) << name;
        EXPECT_EQ(0, R(kNaN, 1e6)) << name;
        EXPECT_EQ(0, R(of2(700, 1e6), kNaN)) << name;
        EXPECT_EQ(0, R(HUGE_VAL, 1e6)) << name;
    }
}

} // namespace
