// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 5: the check values of Table 42 in all their columns, cv
// (which Table 42 does not list), the region's range, and the temperature
// from (p, h) and (p, s) found on the basic equation by the refinement of
// regions 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "Digits.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion5.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace {

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool SameState(const QuelmarH2OProperties& a, const QuelmarH2OProperties& b)
{
    const double x[] = {a.T, a.p, a.v, a.u, a.h, a.s, a.cp, a.cv, a.w};
    const double y[] = {b.T, b.p, b.v, b.u, b.h, b.s, b.cp, b.cv, b.w};
    for (int i = 0; i < 9; ++i)
        if (Bits(x[i]) != Bits(y[i])) return false;
    return true;
}

// IAPWS-IF97 Table 42: T in K, p in MPa, v in m3/kg, h and u in kJ/kg, s and
// cp in kJ/(kg K), w in m/s; and cv in kJ/(kg K), which Table 42 does not
// list: the cv relation of Table 39 evaluated in exact rational arithmetic
// from the decimal coefficients of Tables 37 and 38 (independently of this
// library, and of floating point), rounded to nine digits. That evaluation
// reproduces every published column.
struct CheckRow {
    double T, p, v, h, u, s, cp, w, cv;
};
const CheckRow kTable42[3] = {
    {1500, 0.5, 0.138455090e1, 0.521976855e4, 0.452749310e4, 0.965408875e1, 0.261609445e1, 0.917068690e3,
     0.215337784e1},
    {1500, 30, 0.230761299e-1, 0.516723514e4, 0.447495124e4, 0.772970133e1, 0.272724317e1, 0.928548002e3,
     0.219274829e1},
    {2000, 30, 0.311385219e-1, 0.657122604e4, 0.563707038e4, 0.853640523e1, 0.288569882e1, 0.106736948e4,
     0.239589436e1},
};

TEST(Region5, BasicEquationReproducesEveryColumnOfTable42AndTheDerivedCv)
{
    for (const CheckRow& c : kTable42) {
        const QuelmarH2ORegion5::Result r = QuelmarH2ORegion5::FromTP(c.T, c.p * 1e6);
        ASSERT_TRUE(r.Ok()) << c.T << " K, " << c.p << " MPa";
        const QuelmarH2OProperties& x = r.state;
        EXPECT_EQ(Digits9(c.v), Digits9(x.v)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.h), Digits9(x.h / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.u), Digits9(x.u / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.s), Digits9(x.s / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.cp), Digits9(x.cp / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.w), Digits9(x.w)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.cv), Digits9(x.cv / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.T, x.T);
        EXPECT_EQ(c.p * 1e6, x.p);
        // The same state through the properties of any region.
        EXPECT_TRUE(SameState(x, QuelmarH2OPropertiesTP(5, c.T, c.p * 1e6)));
    }
}

// cv = -cp v^2 / (w^2 (dv/dp)_T) with Table 42's cp and w and a central
// difference of the volume: cv without the relation's second derivatives.
TEST(Region5, CvAgreesWithThePublishedCpAndSpeedOfSound)
{
    for (const CheckRow& c : kTable42) {
        const double P = c.p * 1e6, dP = P * 1e-5;
        const double v = QuelmarH2ORegion5::Evaluate(c.T, P).v;
        const double dvdp = (QuelmarH2ORegion5::Evaluate(c.T, P + dP).v - QuelmarH2ORegion5::Evaluate(c.T, P - dP).v) /
                            (2 * dP);
        const double cv = -(c.cp * 1000) * v * v / (c.w * c.w * dvdp);
        const double ours = QuelmarH2ORegion5::Evaluate(c.T, P).cv;
        EXPECT_NEAR(cv, ours, 1e-7 * ours) << c.T << " K, " << c.p << " MPa";
    }
}

bool Unknown(const QuelmarH2OProperties& x)
{
    for (double value : {x.v, x.u, x.h, x.s, x.cp, x.cv, x.w})
        if (!std::isnan(value)) return false;
    return true;
}

TEST(Region5, TheRangeIsFrom1073To2273KelvinUpTo50Megapascal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    struct { double T, P; bool ok; } const cases[] = {
        {1073.15, 50e6, true}, {2273.15, 50e6, true}, {1073.15, 1e-3, true}, {1500, 1, true},
        {std::nextafter(1073.15, 0), 1e6, false}, {std::nextafter(2273.15, 3000), 1e6, false},
        {1500, std::nextafter(50e6, 1e9), false}, {1500, 0, false}, {1500, -1e6, false},
        {nan, 1e6, false}, {1500, nan, false}, {inf, 1e6, false}, {1500, inf, false},
    };
    for (const auto& c : cases) {
        const QuelmarH2ORegion5::Result r = QuelmarH2ORegion5::FromTP(c.T, c.P);
        EXPECT_EQ(c.ok, r.Ok()) << c.T << " K, " << c.P << " Pa";
        EXPECT_EQ(Bits(c.T), Bits(r.state.T));
        EXPECT_EQ(Bits(c.P), Bits(r.state.p));
        if (c.ok)
            EXPECT_TRUE(SameState(r.state, QuelmarH2ORegion5::Evaluate(c.T, c.P)));
        else
            EXPECT_TRUE(Unknown(r.state)) << c.T << " K, " << c.P << " Pa";
    }
}

using Backward = QuelmarH2ORegion5::Result (*)(double, double);

// The property a backward function takes.
double Target(Backward f, const QuelmarH2OProperties& x) { return f == &QuelmarH2ORegion5::FromPH ? x.h : x.s; }

// T (the result for target Y at P) is the nearer end of a bracket of two
// neighbouring doubles without either within 1e-9 of Y: T and its neighbour
// on the far side of Y bracket it, and T's difference is the smaller in
// magnitude (or equal, T the lower).
::testing::AssertionResult IsTheNearerEndOfAStuckBracket(Backward f, double T, double Y, double P)
{
    const double d = Y - Target(f, QuelmarH2ORegion5::Evaluate(T, P));
    const double other = std::nextafter(T, d > 0 ? HUGE_VAL : -HUGE_VAL);
    const double dOther = Y - Target(f, QuelmarH2ORegion5::Evaluate(other, P));
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << std::hexfloat << "T " << T << " (difference "
                                                                       << d << "), neighbour " << other
                                                                       << " (difference " << dOther << ")";
    if (!(d * dOther < 0)) return failure << ": the two do not bracket the target";
    if (std::fabs(d) < 1e-9) return failure << ": T is within the tolerance, not stuck";
    const bool nearer = std::fabs(d) < std::fabs(dOther) || (std::fabs(d) == std::fabs(dOther) && T < other);
    if (!nearer) return failure << ": the neighbour is nearer";
    return ::testing::AssertionSuccess();
}

// From the state at (T, P): the temperature for its enthalpy and for its
// entropy reproduces the target within 1e-9 J/kg (J/(kg K)) and lies within
// 1e-9 K of T, or is the nearer end of a stuck bracket; the result's state
// is the basic equation's at the result.
void CheckRoundTrip(double T, double P, int& within, int& total)
{
    const QuelmarH2OProperties state = QuelmarH2ORegion5::Evaluate(T, P);
    for (Backward f : {&QuelmarH2ORegion5::FromPH, &QuelmarH2ORegion5::FromPS}) {
        const double Y = Target(f, state);
        const QuelmarH2ORegion5::Result r = f(P, Y);
        ++total;
        ASSERT_TRUE(r.Ok()) << T << " K, " << P << " Pa";
        EXPECT_LE(std::fabs(r.state.T - T), 1e-9) << T << " K, " << P << " Pa";
        EXPECT_TRUE(SameState(r.state, QuelmarH2ORegion5::Evaluate(r.state.T, P))) << T << " K, " << P << " Pa";
        if (std::fabs(Target(f, r.state) - Y) < 1e-9)
            ++within;
        else
            EXPECT_TRUE(IsTheNearerEndOfAStuckBracket(f, r.state.T, Y, P)) << T << " K, " << P << " Pa";
    }
}

TEST(Region5, BackwardTemperatureRoundTripsOverTheRegion)
{
    int within = 0, total = 0;
    for (double P : {1e-3, 611.0, 0.01e6, 0.1e6, 0.5e6, 1e6, 5e6, 10e6, 20e6, 30e6, 40e6, 50e6})
        for (double T : {1073.15, 1073.16, 1100.0, 1250.0, 1500.0, 1750.0, 2000.0, 2200.0, 2273.14, 2273.15})
            CheckRoundTrip(T, P, within, total);
    std::mt19937_64 random(5);
    auto unit = [&]() { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 300; ++i) {
        const double T = 1073.15 + 1200 * unit(), P = 1 + (50e6 - 1) * unit();
        CheckRoundTrip(T, P, within, total);
    }
    // Entropy is always found within the tolerance; enthalpy, whose spacing
    // is near 1e-9 J/kg, often to the last bit.
    EXPECT_GT(within, total / 2);
}

// The published h and s lead back to Table 42's temperatures within what
// their nine digits resolve (5 J/kg and 5e-3 J/(kg K) over cp and cp / T).
TEST(Region5, Table42EnthalpyAndEntropyGiveItsTemperatures)
{
    for (const CheckRow& c : kTable42) {
        const QuelmarH2ORegion5::Result h = QuelmarH2ORegion5::FromPH(c.p * 1e6, c.h * 1000);
        const QuelmarH2ORegion5::Result s = QuelmarH2ORegion5::FromPS(c.p * 1e6, c.s * 1000);
        ASSERT_TRUE(h.Ok() && s.Ok()) << c.T << " K, " << c.p << " MPa";
        EXPECT_NEAR(c.T, h.state.T, 5 / (c.cp * 1000) * 1.01) << c.T << " K, " << c.p << " MPa";
        EXPECT_NEAR(c.T, s.state.T, 5e-3 / (c.cp * 1000 / c.T) * 1.01) << c.T << " K, " << c.p << " MPa";
    }
}

// The refinement's shortcut skips midpoints only where their outcome is
// certain: the results, and the states, are those of the plain bisection.
TEST(Region5, ShortcutGivesThePlainBisectionsResults)
{
    QuelmarH2ORefinementCounters& counters = QuelmarH2ORefinementCount();
    const QuelmarH2ORefinementCounters saved = counters;
    counters = {};
    std::mt19937_64 random(11);
    auto unit = [&]() { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 400; ++i) {
        const double T = 1073.15 + 1200 * unit(), P = i % 3 == 0 ? 1 + (50e6 - 1) * unit() : 1e-3 + 1e6 * unit();
        const QuelmarH2OProperties state = QuelmarH2ORegion5::Evaluate(T, P);
        for (Backward f : {&QuelmarH2ORegion5::FromPH, &QuelmarH2ORegion5::FromPS}) {
            // Targets a little off the state's, as well as the state's own.
            const double Y = Target(f, state) * (i % 2 ? 1 : 1 + 1e-12 * (unit() - 0.5));
            counters.plainOnly = false;
            const QuelmarH2ORegion5::Result fast = f(P, Y);
            counters.plainOnly = true;
            const QuelmarH2ORegion5::Result plain = f(P, Y);
            EXPECT_EQ(fast.Ok(), plain.Ok());
            EXPECT_TRUE(SameState(fast.state, plain.state)) << std::hexfloat << T << " K, " << P << " Pa, " << Y;
        }
    }
    EXPECT_GT(counters.shortcuts, 0);
    counters = saved;
}

TEST(Region5, TargetsOutsideTheRegionAreNotFound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    for (double P : {1e3, 10e6, 50e6}) {
        const QuelmarH2OProperties low = QuelmarH2ORegion5::Evaluate(1073.15, P);
        const QuelmarH2OProperties high = QuelmarH2ORegion5::Evaluate(2273.15, P);
        // The property at either limit is found; beyond it, not.
        for (Backward f : {&QuelmarH2ORegion5::FromPH, &QuelmarH2ORegion5::FromPS}) {
            EXPECT_TRUE(f(P, Target(f, low)).Ok()) << P;
            EXPECT_TRUE(f(P, Target(f, high)).Ok()) << P;
            for (double Y : {std::nextafter(Target(f, low), 0.0), std::nextafter(Target(f, high), inf), 0.0, -1.0,
                             1e300, nan, inf, -inf}) {
                const QuelmarH2ORegion5::Result r = f(P, Y);
                EXPECT_FALSE(r.Ok()) << P << " Pa, " << Y;
                EXPECT_TRUE(std::isnan(r.state.T));
                EXPECT_EQ(P, r.state.p);
                EXPECT_TRUE(Unknown(r.state));
            }
        }
    }
    for (double P : {0.0, -1.0, std::nextafter(50e6, 1e9), nan, inf}) {
        const double h = QuelmarH2ORegion5::Evaluate(1500, 1e6).h, s = QuelmarH2ORegion5::Evaluate(1500, 1e6).s;
        EXPECT_FALSE(QuelmarH2ORegion5::FromPH(P, h).Ok()) << P;
        EXPECT_FALSE(QuelmarH2ORegion5::FromPS(P, s).Ok()) << P;
    }
}

} // namespace
