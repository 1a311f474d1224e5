// SPDX-License-Identifier: MIT
// The IF97 API at and around the critical point and on every boundary: the
// faults once reported (states by (p, h) and (p, s) off their target or
// unstable next to the critical point, underflowing pressures, results
// outside the range or their region, the saturation line asked two ways,
// the phase at the critical pressure), a dense grid across the top of the
// dome, the phase rule on both sides of each edge, and each boundary of the
// range and between the regions from both sides, by (T, p) and by (p, h)
// and (p, s).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "IF97.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Equation.h"
#include "QuelmarH2ORegion5.h"
#include "ResidualStates.h"

namespace {

using namespace if97;

const double kInf = std::numeric_limits<double>::infinity();
const double kTc = 647.096, kPc = 22.064e6;

double Up(double x, int n = 1)
{
    for (int i = 0; i < n; ++i) x = std::nextafter(x, kInf);
    return x;
}
double Down(double x, int n = 1)
{
    for (int i = 0; i < n; ++i) x = std::nextafter(x, -kInf);
    return x;
}

double Psat(double T) { return QuelmarH2OFluidRegion4().P_TX(T, 0); }
double Tsat(double p) { return QuelmarH2OFluidRegion4().T_PX(p, 0); }

// The first pressure from psat(T) towards `toward` that is off the
// saturation line (Eq. 31 is flat over several doubles of p: Tsat(p) = T
// there too).
double OffTheLine(double T, double toward)
{
    double p = Psat(T);
    for (int k = 0; k < 64 && QuelmarH2ORegion3::OnSaturationLine(T, p); ++k) p = std::nextafter(p, toward);
    return p;
}

std::string Where(double a, double b)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)", a, b);
    return text;
}

// What every state with kOk holds: finite fields (cp, cv and w NaN only for
// wet steam), within the range, and FromTP's region and phase at its (T, p)
// (wet steam: on the saturation line); a single-phase state is stable
// (cp > 0 and, in region 3, dp/drho > 0: a positive isothermal
// compressibility).
::testing::AssertionResult Sound(const Result& r)
{
    const State& st = r.state;
    if (!r) return ::testing::AssertionFailure() << Name(r.status);
    for (double f : {st.T, st.p, st.v, st.u, st.h, st.s})
        if (!std::isfinite(f)) return ::testing::AssertionFailure() << "a field is not finite";
    if (!(st.T >= 273.15 && st.T <= 2273.15 && st.p > 0 && st.p <= 100e6 && (st.T <= 1073.15 || st.p <= 50e6)))
        return ::testing::AssertionFailure() << "T " << st.T << " K, p " << st.p << " Pa: outside the range";
    if (st.region == Region::k4) {
        if (!(st.x >= 0 && st.x <= 1)) return ::testing::AssertionFailure() << "quality " << st.x;
        if (!QuelmarH2ORegion3::OnSaturationLine(st.T, st.p))
            return ::testing::AssertionFailure() << "wet steam off the saturation line";
        return ::testing::AssertionSuccess();
    }
    if (!(std::isfinite(st.cp) && std::isfinite(st.cv) && std::isfinite(st.w)))
        return ::testing::AssertionFailure() << "cp, cv or w not finite";
    if (!(st.cp > 0 && st.cv > 0)) return ::testing::AssertionFailure() << "cp " << st.cp << ", cv " << st.cv;
    if (st.region == Region::k3 && !(QuelmarH2ORegion3::PressureSlope(1 / st.v, st.T) > 0))
        return ::testing::AssertionFailure() << "dp/drho not positive";
    const Result at = FromTP(st.T, st.p);
    if (!at) return ::testing::AssertionFailure() << "FromTP refuses its (T, p): " << Name(at.status);
    if (at.state.region != st.region || at.state.phase != st.phase)
        return ::testing::AssertionFailure() << "region " << Name(st.region) << ", " << Name(st.phase) << "; FromTP: "
                                             << Name(at.state.region) << ", " << Name(at.state.phase);
    return ::testing::AssertionSuccess();
}

// The state by (p, h) or (p, s) lies nearest its target: in regions 1, 2
// and 5 no neighbouring temperature of the same region has h (s) nearer;
// in region 3 (a pair of doubles with its own rule, Region3Test) the target
// is reproduced within 1e-12 relative.
::testing::AssertionResult Nearest(const Result& r, double target, bool byEnthalpy)
{
    auto y = [&](const State& st) { return byEnthalpy ? st.h : st.s; };
    const double miss = std::fabs(y(r.state) - target);
    if (r.state.region == Region::k4) return ::testing::AssertionSuccess();
    if (r.state.region == Region::k3) {
        if (miss <= 1e-12 * std::fabs(target)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "misses by " << miss;
    }
    for (const double T : {Down(r.state.T), Up(r.state.T)}) {
        const Result other = FromTP(T, r.state.p);
        if (other && other.state.region == r.state.region && std::fabs(y(other.state) - target) < miss)
            return ::testing::AssertionFailure() << "misses by " << miss << ", the neighbour " << T << " by "
                                                 << std::fabs(y(other.state) - target);
    }
    return ::testing::AssertionSuccess();
}

// Every fault of the report, by its own input, with what it gives now.
TEST(IF97Critical, ReportedFaultsGiveACorrectStateOrTheirRefusal)
{
    struct Case {
        const char* what;
        Result result;
        Status status;
        double target; // h or s for (p, h), (p, s); NaN otherwise
        bool byEnthalpy;
    };
    const double s273 = FromTP(273.15, 100e6).state.s;
    const double s1073 = FromTP(1073.15, 10e6).state.s;
    const Case cases[] = {
        // The state's h was 263.5 J/kg off; no stable state of the branch
        // IF97 chooses has this h at pc - 1 Pa.
        {"(pc - 1 Pa, 2087460.25 J/kg)", FromPH(22063999, 2087460.25), Status::kBetweenPhases, NAN, true},
        // cp was -5.6e12 J/(kg K): an unstable state.
        {"(pc - 1 Pa, 4411.882 J/(kg K))", FromPS(22063999, 4411.882), Status::kBetweenPhases, NAN, false},
        {"(pc, 2087476.75 J/kg)", FromPH(22064000, 2087476.75), Status::kOk, 2087476.75, true},
        {"(pc + 1 Pa, 2087476.75 J/kg)", FromPH(22064001, 2087476.75), Status::kOk, 2087476.75, true},
        // v and s were NaN or infinite with kOk.
        {"T 300 K at 5e-324 Pa", FromTP(300, 5e-324), Status::kOutOfRange, NAN, true},
        {"T 1000 K at 1e-300 Pa", FromTP(1000, 1e-300), Status::kOutOfRange, NAN, true},
        {"h 2.6e6 J/kg at 5e-324 Pa", FromPH(5e-324, 2.6e6), Status::kOutOfRange, NAN, true},
        // T was 273.14999999993375 K, below the range.
        {"s(273.15 K, 100 MPa)", FromPS(100e6, s273), Status::kOk, s273, false},
        // Labelled region 2 at 1073.15000000042 K, where FromTP gives region 5.
        {"region 2's s(1073.15 K, 10 MPa)", FromPS(10e6, s1073), Status::kOk, s1073, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, c.result.status) << c.what << ": " << Name(c.result.status);
        if (c.result.status != Status::kOk) continue;
        EXPECT_TRUE(Sound(c.result)) << c.what;
        if (!std::isnan(c.target)) {
            EXPECT_TRUE(Nearest(c.result, c.target, c.byEnthalpy)) << c.what;
        }
    }
    EXPECT_EQ(273.15, FromPS(100e6, s273).state.T);
    EXPECT_EQ(Region::k2, FromPS(10e6, s1073).state.region);
    EXPECT_EQ(1073.15, FromPS(10e6, s1073).state.T);

    // The phase at the critical pressure: gas-like at 650 K, and at 647.1 K
    // with 297 kg/m3; on both sides of pc at 650 K.
    struct { double T, p; Phase phase; } const phases[] = {
        {650, kPc, Phase::kSupercritical},  {647.1, kPc, Phase::kSupercritical},
        {650, 22.0639e6, Phase::kVapour}, {650, 22.0641e6, Phase::kSupercritical},
    };
    for (const auto& c : phases) EXPECT_EQ(c.phase, FromTP(c.T, c.p).state.phase) << Where(c.T, c.p);
}

// The same point asked two ways: (T, psat(T)) and (Tsat(p), p) are both on
// the saturation line, from 273.15 K to the critical point, though Eq. 30
// and Eq. 31 are not each other's inverse to the last bit.
TEST(IF97Critical, SaturationLineAskedTwoWaysIsRefusedBothWays)
{
    int differ = 0;
    for (double T = 273.16; T <= kTc; T += T < 623 ? 17.3 : 0.0731) {
        const double p = Psat(T);
        const double T2 = Tsat(p);
        EXPECT_EQ(Status::kWrongSide, FromTP(T, p).status) << Where(T, p);
        if (p <= kPc) {
            EXPECT_EQ(Status::kWrongSide, FromTP(T2, p).status) << Where(T2, p);
        }
        differ += T2 != T;
    }
    for (double T : {623.15, kTc}) {
        EXPECT_EQ(Status::kWrongSide, FromTP(T, Psat(T)).status) << T;
        EXPECT_EQ(Status::kWrongSide, FromTP(Tsat(std::fmin(Psat(T), kPc)), std::fmin(Psat(T), kPc)).status) << T;
    }
    EXPECT_EQ(Status::kWrongSide, FromTP(Tsat(kPc), kPc).status);
    EXPECT_GT(differ, 10); // the two equations do part at the last bit
}

// One rule: supercritical where T >= Tc and p >= pc; else liquid or vapour
// by the side of the saturation line (liquid below Tc at pc and above).
// Each edge from both sides, by one double.
TEST(IF97Critical, PhaseRuleOnBothSidesOfEachEdge)
{
    const double p = 22.06e6, Ts = Tsat(p);
    struct { double T, p; Phase phase; } const cases[] = {
        // T = Tc at and above pc
        {kTc, kPc, Phase::kSupercritical},   {Down(kTc), kPc, Phase::kLiquid},
        {kTc, 30e6, Phase::kSupercritical},  {Down(kTc), 30e6, Phase::kLiquid},
        {kTc, 100e6, Phase::kSupercritical}, {Down(kTc), 100e6, Phase::kLiquid},
        // p = pc at and above Tc
        {kTc, Down(kPc), Phase::kVapour},    {700, kPc, Phase::kSupercritical},
        {700, Down(kPc), Phase::kVapour},    {1500, kPc, Phase::kSupercritical},
        {1500, Down(kPc), Phase::kVapour},   {Up(kTc), Down(kPc, 1000), Phase::kVapour},
        // the saturation line below pc: in region 3 by T against Tsat(p) of
        // Eq. 31, below 623.15 K by p against psat(T) of Eq. 30
        {Down(Ts), p, Phase::kLiquid},       {Up(Ts), p, Phase::kVapour},
        {Down(Tsat(20e6)), 20e6, Phase::kLiquid}, {Up(Tsat(20e6)), 20e6, Phase::kVapour},
        {372.76, OffTheLine(372.76, kInf), Phase::kLiquid}, {372.76, OffTheLine(372.76, 0), Phase::kVapour},
        {600, OffTheLine(600, kInf), Phase::kLiquid},       {600, OffTheLine(600, 0), Phase::kVapour},
        // below Tc at pc and above: liquid, whatever the density
        {Down(kTc, 1000), Up(kPc), Phase::kLiquid}, {640, kPc, Phase::kLiquid},
        // between Tsat(pc) (Tc - 1.2 nK by Eq. 31) and Tc just below pc
        {Down(kTc), Down(kPc), Phase::kVapour},
    };
    for (const auto& c : cases) {
        const Result r = FromTP(c.T, c.p);
        ASSERT_TRUE(r) << Where(c.T, c.p) << ": " << Name(r.status);
        EXPECT_EQ(c.phase, r.state.phase) << Where(c.T, c.p) << ": " << Name(r.state.phase);
    }
}

// The pressures of the grid across the top of the dome: pc - 10 kPa to
// pc + 10 kPa, denser towards pc, and the doubles around pc and around
// Eq. 28's own critical pressure (0.23 mPa above pc).
std::vector<double> GridPressures()
{
    std::vector<double> p;
    for (double d : {1e4, 3e3, 1e3, 300.0, 100.0, 30.0, 12.0, 10.0, 9.7, 9.0, 7.0, 5.0, 3.0, 2.0, 1.0, 0.5, 0.1, 0.01,
                     1e-3, 1e-4})
        p.push_back(kPc - d), p.push_back(kPc + d);
    for (double x : {kPc, Up(kPc), Down(kPc), kPc + 2.2e-4, kPc + 2.4e-4}) p.push_back(x);
    return p;
}

// The dense grid: at each pressure, h across the dome's top (1.98 to 2.2
// MJ/kg, finer within 20 kJ/kg of the critical enthalpy) and s likewise
// (4.25 to 4.6 kJ/(kg K)). Every state is sound (Sound), reproduces its
// target to the rounding of Eq. 28's double evaluation (1e-14 relative
// here), and rises in T with the target; the states that are not single
// phase form one band per isobar: wet steam below pc - 9.28 Pa, where the
// saturation line of Eq. 31 lies between Eq. 28's spinodals, the
// kBetweenPhases band from there (9.28 Pa below pc, where Eq. 28's vapour
// spinodal crosses Eq. 31) to Eq. 28's own critical pressure, none above
// it. COGEN_CRITICAL_GRID=N makes the grid N times denser.
TEST(IF97Critical, GridAcrossTheTopOfTheDome)
{
    const char* wanted = std::getenv("COGEN_CRITICAL_GRID");
    const int dense = wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : 1;
    int ok = 0, wet = 0, between = 0;
    for (double p : GridPressures()) {
        for (const bool byEnthalpy : {true, false}) {
            std::vector<double> targets;
            const double lo = byEnthalpy ? 1.98e6 : 4250, hi = byEnthalpy ? 2.2e6 : 4600;
            const double c = byEnthalpy ? 2.0875e6 : 4412, near = byEnthalpy ? 2e4 : 30;
            for (int i = 0; i <= 60 * dense; ++i) targets.push_back(lo + (hi - lo) * i / (60 * dense));
            for (int i = 0; i <= 240 * dense; ++i) targets.push_back(c - near + 2 * near * i / (240 * dense));
            std::sort(targets.begin(), targets.end());
            std::string bands;
            double lastT = 0;
            for (double y : targets) {
                const Result r = byEnthalpy ? FromPH(p, y) : FromPS(p, y);
                const std::string where = Where(p, y) + (byEnthalpy ? " h" : " s");
                char kind = 'o';
                if (r.status == Status::kBetweenPhases) {
                    kind = 'b', ++between;
                } else {
                    ASSERT_TRUE(Sound(r)) << where;
                    if (r.state.region == Region::k4) {
                        kind = 'w', ++wet;
                    } else {
                        ++ok;
                        EXPECT_EQ(Region::k3, r.state.region) << where;
                        const double miss = (byEnthalpy ? r.state.h : r.state.s) - y;
                        EXPECT_LE(std::fabs(miss), 1e-14 * y) << where;
                    }
                    EXPECT_GE(r.state.T, lastT) << where;
                    lastT = r.state.T;
                }
                if (bands.empty() || bands.back() != kind) bands += kind;
            }
            const std::string where = Where(p, 0) + (byEnthalpy ? " h" : " s");
            if (p < kPc - 9.5) {
                EXPECT_EQ("owo", bands) << where;
            } else if (p < kPc + 2.2e-4) {
                EXPECT_TRUE(bands == "obo" || bands == "o") << where << ": " << bands;
                if (p <= kPc - 0.5) {
                    EXPECT_EQ("obo", bands) << where; // wider than the grid's spacing
                }
            } else {
                EXPECT_EQ("o", bands) << where;
            }
        }
    }
    EXPECT_GT(between, 50);
    EXPECT_GT(wet, 100);
    EXPECT_GT(ok, 20000);
}

// Below pc by less than 9.28 Pa, Eq. 31's saturation temperature lies
// below the least temperature of Eq. 28's vapour branch on the isobar (its
// vapour spinodal): the saturated states are one, the liquid, and the band
// of h and s from the liquid's at the spinodal's temperature to the
// spinodal's own belongs to no state IF97 chooses. Its ends, found
// independently by a root search on Eq. 28 in 40-digit arithmetic (T in K,
// p in Pa, h in J/kg, s in J/(kg K)), within 0.01 J/kg and 1e-5 J/(kg K).
TEST(IF97Critical, BetweenPhasesBandEndsWhereEq28SpinodalSays)
{
    struct { double p, T, hL, hV, sL, sV; } const bands[] = {
        {22063999, 647.09599627174577, 2087198.19831, 2087721.30405, 4411.48270019, 4412.2910899},
        {22063995, 647.09598135463263, 2086767.82362, 2087937.03475, 4410.81763305, 4412.62449195},
    };
    for (const auto& b : bands) {
        for (const bool byEnthalpy : {true, false}) {
            const double lo = byEnthalpy ? b.hL : b.sL, hi = byEnthalpy ? b.hV : b.sV;
            const double margin = byEnthalpy ? 0.01 : 1e-5;
            auto at = [&](double y) { return byEnthalpy ? FromPH(b.p, y) : FromPS(b.p, y); };
            const Result below = at(lo - margin), above = at(hi + margin);
            EXPECT_TRUE(Sound(below)) << b.p << (byEnthalpy ? " h" : " s");
            EXPECT_TRUE(Sound(above)) << b.p << (byEnthalpy ? " h" : " s");
            EXPECT_NEAR(b.T, below.state.T, 1e-9);
            EXPECT_NEAR(b.T, above.state.T, 1e-9);
            EXPECT_GT(1 / below.state.v, 322); // the liquid branch, labelled vapour: T > Tsat(p)
            EXPECT_EQ(Phase::kVapour, below.state.phase);
            for (double y : {lo + margin, 0.5 * (lo + hi), hi - margin})
                EXPECT_EQ(Status::kBetweenPhases, at(y).status) << b.p << ", " << y;
        }
        // The saturated liquid and vapour at Tsat(p) are the same state.
        const Result l = SaturatedFromP(b.p, 0), v = SaturatedFromP(b.p, 1);
        EXPECT_EQ(l.state.v, v.state.v);
        EXPECT_EQ(l.state.h, v.state.h);
    }
}

// Region 3 by (T, p) around the critical point and next to the saturation
// line: the density is the double whose pressure of Eq. 28 (in
// double-double) lies nearest p, neither neighbour's nearer, on a stable
// branch; (p, h) and (p, s) of such a state come back to its temperature.
TEST(IF97Critical, DensitiesAroundTheCriticalPointAreTheNearestDoubles)
{
    int states = 0;
    for (double dT : {-1e-3, -1e-5, -1e-7, -1e-9, 0.0, 1e-9, 1e-7, 1e-5, 1e-3}) {
        for (double p : {kPc - 1e4, kPc - 9.0, kPc - 1, kPc, kPc + 1, kPc + 1e4, 30e6}) {
            const double T = kTc + dT;
            const Result r = FromTP(T, p);
            if (r.status == Status::kWrongSide) continue;
            ASSERT_TRUE(Sound(r)) << Where(T, p);
            const QuelmarH2ORegion3::Result internal = QuelmarH2ORegion3::FromTPUnchecked(T, p);
            const double rho = internal.state.rho;
            EXPECT_EQ(1 / rho, r.state.v);
            QuelmarH2ORegion3Equation equation(T);
            const double d = std::fabs(equation.PressureResidual(rho, p));
            EXPECT_LE(d, std::fabs(equation.PressureResidual(Up(rho), p))) << Where(T, p);
            EXPECT_LE(d, std::fabs(equation.PressureResidual(Down(rho), p))) << Where(T, p);
            for (const bool byEnthalpy : {true, false}) {
                const Result back = byEnthalpy ? FromPH(p, r.state.h) : FromPS(p, r.state.s);
                ASSERT_TRUE(back) << Where(T, p) << ": " << Name(back.status);
                EXPECT_NEAR(T, back.state.T, 1e-9) << Where(T, p);
            }
            ++states;
        }
    }
    EXPECT_GT(states, 50);
}

// The random states whose residuals ResidualTest checks against MPFR give
// the same results here, bit for bit: where MPFR is missing (WebAssembly),
// this ties the run to the states checked.
TEST(IF97Critical, ResidualStatesAreTheOnesCheckedAgainstMpfr)
{
    const std::uint64_t digest =
        residual::ForEachState(residual::kStates, [](residual::Kind, double, double, const Result&) {});
    EXPECT_EQ(residual::kDigest, digest) << std::hex << "the digest is 0x" << digest;
}

// Each boundary of the range and between the regions, by (T, p), from both
// sides: the region (or the refusal) on each side, and every state sound.
TEST(IF97Boundaries, TemperatureAndPressureOnBothSides)
{
    const double ps623 = Psat(623.15);
    const double b23 = QuelmarH2OIF97::B23_T(50);
    struct Case {
        double T, p;
        Status status;
        Region region;
    } const cases[] = {
        {273.15, 1e6, Status::kOk, Region::k1},           {Down(273.15), 1e6, Status::kOutOfRange, Region::kNone},
        {273.15, 100e6, Status::kOk, Region::k1},         {273.15, Up(100e6), Status::kOutOfRange, Region::kNone},
        {623.15, 50e6, Status::kOk, Region::k1},          {Up(623.15), 50e6, Status::kOk, Region::k3},
        {623.15, Up(ps623), Status::kOk, Region::k1},     {623.15, Down(ps623), Status::kOk, Region::k2},
        {Down(b23), 50e6, Status::kOk, Region::k3},       {b23, 50e6, Status::kOk, Region::k2},
        {1073.15, 50e6, Status::kOk, Region::k2},         {Up(1073.15), 50e6, Status::kOk, Region::k5},
        {Up(1073.15), Up(50e6), Status::kOutOfRange, Region::kNone},
        {1073.15, 100e6, Status::kOk, Region::k2},        {2273.15, 50e6, Status::kOk, Region::k5},
        {Up(2273.15), 1e5, Status::kOutOfRange, Region::kNone},
        {372.76, OffTheLine(372.76, kInf), Status::kOk, Region::k1}, {372.76, OffTheLine(372.76, 0), Status::kOk, Region::k2},
        {372.76, Psat(372.76), Status::kWrongSide, Region::kNone},
        {Down(Tsat(20e6)), 20e6, Status::kOk, Region::k3}, {Up(Tsat(20e6)), 20e6, Status::kOk, Region::k3},
        {Tsat(20e6), 20e6, Status::kWrongSide, Region::kNone},
        // the smallest pressures: finite states, or out of range where v or s overflow
        {1000, 1e-290, Status::kOk, Region::k2},          {1000, 1e-303, Status::kOutOfRange, Region::kNone},
        {2273.15, 1e-290, Status::kOk, Region::k5},       {300, 5e-324, Status::kOutOfRange, Region::kNone},
        {300, 0, Status::kOutOfRange, Region::kNone},
    };
    for (const Case& c : cases) {
        const Result r = FromTP(c.T, c.p);
        EXPECT_EQ(c.status, r.status) << Where(c.T, c.p) << ": " << Name(r.status);
        EXPECT_EQ(c.region, r.state.region) << Where(c.T, c.p);
        if (r) {
            EXPECT_TRUE(Sound(r)) << Where(c.T, c.p);
        }
    }
    // Down to the smallest positive double every state is sound or out of range.
    for (double p = 1e-250; p > 0; p *= 1e-3)
        for (double T : {273.15, 300.0, 1073.15, 2273.15}) {
            const Result r = FromTP(T, p);
            EXPECT_TRUE(r.status == Status::kOutOfRange || Sound(r)) << Where(T, p);
        }
}

// Each boundary by (p, h) and (p, s), from both sides: targets a few
// doubles and further beyond the values of the two sides' equations at the
// boundary. Below both lies the lower side's region (or its refusal, at
// the ends of the range), above both the upper side's; between them, where
// the two equations do not meet, either region or the seam (kWrongSide).
// Every state is sound and reproduces its target.
TEST(IF97Boundaries, EnthalpyAndEntropyOnBothSides)
{
    const double ps623 = Psat(623.15);
    for (const bool byEnthalpy : {true, false}) {
        auto y = [&](const Result& r) { return byEnthalpy ? r.state.h : r.state.s; };
        auto yAt = [&](int region, double T, double p) {
            const QuelmarH2OProperties q = region == 5 ? QuelmarH2ORegion5::Evaluate(T, p) : QuelmarH2OPropertiesTP(region, T, p);
            return byEnthalpy ? q.h : q.s;
        };
        struct Edge {
            std::string what;
            double p, a, b;         // each side's equation at the boundary
            Region low, high;       // kNone: beyond the range
        };
        std::vector<Edge> edges;
        for (double p : {1e3, 1e6, 30e6, 100e6})
            edges.push_back({"273.15 K", p, yAt(1, 273.15, p), yAt(1, 273.15, p), Region::kNone, Region::k1});
        for (double p : {1e-3, 100.0})
            edges.push_back({"273.15 K, steam", p, yAt(2, 273.15, p), yAt(2, 273.15, p), Region::kNone, Region::k2});
        for (double p : {1e3, 10e6, 50e6}) {
            edges.push_back({"1073.15 K", p, yAt(2, 1073.15, p), yAt(5, Up(1073.15), p), Region::k2, Region::k5});
            edges.push_back({"2273.15 K", p, yAt(5, 2273.15, p), yAt(5, 2273.15, p), Region::k5, Region::kNone});
        }
        for (double p : {1e3, 10e6, 50e6, 100e6})
            if (p > 50e6) edges.push_back({"1073.15 K above 50 MPa", p, yAt(2, 1073.15, p), yAt(2, 1073.15, p), Region::k2, Region::kNone});
        for (double p : {17e6, 25e6, 60e6, 100e6}) {
            edges.push_back({"623.15 K", p, yAt(1, 623.15, p), y(FromTP(Up(623.15), p)), Region::k1, Region::k3});
            const double b23 = QuelmarH2OIF97::B23_T(p / 1e6);
            if (b23 > 623.15) edges.push_back({"B23", p, y(FromTP(Down(b23), p)), yAt(2, b23, p), Region::k3, Region::k2});
        }
        for (double p : {1e5, 10e6, 20e6, 22e6, 22.06e6}) {
            const Result l = SaturatedFromP(p, 0), v = SaturatedFromP(p, 1);
            const Region single = p > ps623 ? Region::k3 : Region::k1;
            edges.push_back({"saturated liquid", p, y(l), y(l), single, Region::k4});
            edges.push_back({"saturated vapour", p, y(v), y(v), Region::k4, p > ps623 ? Region::k3 : Region::k2});
        }
        for (const Edge& e : edges) {
            const double lo = std::fmin(e.a, e.b), hi = std::fmax(e.a, e.b);
            std::vector<double> targets = {lo, hi, 0.5 * (lo + hi)};
            for (int k : {1, 2, 3, 10, 1000, 1000000}) targets.push_back(Down(lo, k)), targets.push_back(Up(hi, k));
            for (double t : targets) {
                const Result r = byEnthalpy ? FromPH(e.p, t) : FromPS(e.p, t);
                const std::string where = e.what + " " + Where(e.p, t) + (byEnthalpy ? " h" : " s");
                const Region expected = t < lo ? e.low : t > hi ? e.high : Region::kNone;
                if (r) {
                    EXPECT_TRUE(Sound(r)) << where;
                    EXPECT_TRUE(Nearest(r, t, byEnthalpy)) << where;
                    if (t < lo || t > hi) {
                        EXPECT_EQ(expected, r.state.region) << where;
                    } else {
                        EXPECT_TRUE(r.state.region == e.low || r.state.region == e.high) << where;
                    }
                    continue;
                }
                if (t < lo || t > hi)
                    EXPECT_TRUE(expected == Region::kNone && r.status == Status::kOutOfRange) << where << ": " << Name(r.status);
                else
                    EXPECT_TRUE(r.status == Status::kWrongSide || r.status == Status::kOutOfRange) << where << ": " << Name(r.status);
            }
        }
    }
}

} // namespace
