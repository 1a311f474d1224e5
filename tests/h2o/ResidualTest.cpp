// SPDX-License-Identifier: MIT
// The residuals of the library's refinements in 100-bit arithmetic (MPFR,
// MpfrIF97.h) over the random states of ResidualStates.h: region 3 by
// (T, p) over the whole region and around the critical point, the
// saturated states of region 3 from 623.15 K to Tc, and states of every
// region asked back by (p, h) and (p, s). Each test prints the median, the
// 90th percentile and the worst of what it measures (and records them as
// test properties); COGEN_RESIDUAL_STATES=N draws N states of each kind
// instead of ResidualStates.h's kStates, for a long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IF97.h"
#include "MpfrIF97.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Equation.h"
#include "QuelmarH2ORegion5.h"
#include "Region3Nearest.h"
#include "ResidualStates.h"

namespace {

using mpfr_if97::Big;
using residual::Kind;

long States()
{
    const char* wanted = std::getenv("COGEN_RESIDUAL_STATES");
    return wanted != nullptr && std::atol(wanted) > 0 ? std::atol(wanted) : residual::kStates;
}

double Ulp(double x) { return std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x); }

// A measured quantity over the states: its median, 90th percentile and
// worst, printed and recorded.
class Spread {
public:
    explicit Spread(std::string name) : name_(std::move(name)) {}
    void Add(double x) { values_.push_back(x); }
    double Worst() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
    void Report()
    {
        if (values_.empty()) return;
        std::sort(values_.begin(), values_.end());
        auto at = [&](double q) { return values_[static_cast<std::size_t>(q * (values_.size() - 1))]; };
        char text[200];
        std::snprintf(text, sizeof text, "median %.3g, 90th percentile %.3g, worst %.3g (%zu states)", at(0.5), at(0.9),
                      values_.back(), values_.size());
        std::printf("%s: %s\n", name_.c_str(), text);
        ::testing::Test::RecordProperty(name_, text);
    }

private:
    std::string name_;
    std::vector<double> values_;
};

// The exact Eq. 28 at the library's density: the relative residual of the
// pressure and the distance, in units in the last place of the density,
// from the exact root (Newton's method in MPFR from that density).
struct DensityResidual {
    double relative, doubles;
};

DensityResidual Measure(double rho, double T, double p)
{
    const mpfr_if97::Properties at = mpfr_if97::Region3(Big(rho), Big(T));
    const Big exact = mpfr_if97::Region3Density(rho, T, p);
    return {std::fabs(((at.p - Big(p)) / Big(p)).ToDouble()), std::fabs(((Big(rho) - exact) / Big(Ulp(rho))).ToDouble())};
}

// Region 3 by (T, p), and its saturated states (at psat(T) of Eq. 30): the
// density is the double nearest the exact root of Eq. 28 (within half a
// unit in the last place, and a millionth for the double-double
// evaluation's own error), so Eq. 28's pressure there lies within 2e-13 of
// p, relative (it does within some 1e-15).
TEST(Residual, Region3DensitiesAreTheDoublesNearestEq28sRoots)
{
    Spread relative[3] = {Spread("region3_tp_pressure_residual"), Spread("near_critical_tp_pressure_residual"),
                          Spread("saturated_pressure_residual")};
    Spread doubles[3] = {Spread("region3_tp_doubles_from_root"), Spread("near_critical_tp_doubles_from_root"),
                         Spread("saturated_doubles_from_root")};
    residual::ForEachState(States(), [&](Kind kind, double T, double b, const if97::Result& r) {
        if (kind == Kind::kByEnthalpy || kind == Kind::kByEntropy || !r || r.state.region == if97::Region::k2) return;
        const int k = kind == Kind::kRegion3 ? 0 : kind == Kind::kNearCritical ? 1 : 2;
        double rho, p;
        if (kind == Kind::kSaturated) {
            if (T <= 623.15) return;
            p = QuelmarH2OFluidRegion4().P_TX(T, 0);
            const QuelmarH2ORegion3::Boundary sat = QuelmarH2ORegion3::SaturationBoundaryTP(T, p);
            rho = b == 0 ? sat.liquid.rho : sat.vapour.rho;
        } else {
            p = b;
            rho = QuelmarH2ORegion3::FromTPUnchecked(T, p).state.rho;
        }
        ASSERT_EQ(1 / rho, r.state.v) << T << " K, " << p << " Pa";
        const DensityResidual d = Measure(rho, T, p);
        relative[k].Add(d.relative);
        doubles[k].Add(d.doubles);
        EXPECT_LE(d.relative, 2e-13) << T << " K, " << p << " Pa";
        EXPECT_LE(d.doubles, 0.500001) << std::hexfloat << T << " K, " << p << " Pa, rho " << rho;
    });
    for (Spread& s : relative) s.Report();
    for (Spread& s : doubles) s.Report();
}

// The exact h or s of a state of region 1, 2 or 5 at (T, p), and the
// library's.
struct Pair {
    Big exact;
    double library;
};

Pair PropertyAt(int region, double T, double p, bool byEnthalpy)
{
    const mpfr_if97::Properties e = region == 1   ? mpfr_if97::Region1(T, p)
                                    : region == 2 ? mpfr_if97::Region2(T, p)
                                                  : mpfr_if97::Region5(T, p);
    const QuelmarH2OProperties q = QuelmarH2OPropertiesTP(region, T, p);
    return {byEnthalpy ? e.h : e.s, byEnthalpy ? q.h : q.s};
}

// States by (p, h) and (p, s) in every region: in exact arithmetic the
// result lies as near the target as its neighbours do, up to the library's
// rounding errors at the three (the refinement compares the library's
// values: e0 <= min(e-, e+) + 2 max|library - exact|). The residual in
// units in the last place of the target, and for regions 1, 2 and 5 the
// distance in doubles of T from the exact solution, are reported; region
// 3's pairs reproduce p within 2e-13 relative.
TEST(Residual, StatesByEnthalpyAndEntropyLieNearestTheirTargetsUpToRoundingErrors)
{
    Spread units[2] = {Spread("ph_h_residual_ulps"), Spread("ps_s_residual_ulps")};
    Spread doubles[2] = {Spread("ph_T_doubles_from_solution"), Spread("ps_T_doubles_from_solution")};
    Spread pressure("ph_ps_region3_pressure_residual");
    residual::ForEachState(States(), [&](Kind kind, double p, double y, const if97::Result& r) {
        if (kind != Kind::kByEnthalpy && kind != Kind::kByEntropy) return;
        const bool byEnthalpy = kind == Kind::kByEnthalpy;
        ASSERT_TRUE(r) << p << " Pa, " << y << ": " << if97::Name(r.status);
        const int region = static_cast<int>(r.state.region);
        double e[3], noise = 0;
        if (region == 3) {
            const QuelmarH2ORegion3::Result q = byEnthalpy ? QuelmarH2ORegion3::FromPH(p, y) : QuelmarH2ORegion3::FromPS(p, y);
            ASSERT_TRUE(q.Ok());
            ASSERT_EQ(q.state.T, r.state.T);
            const double rho = q.state.rho, T = q.state.T;
            const mpfr_if97::Properties at = mpfr_if97::Region3(Big(rho), Big(T));
            const double relative = std::fabs(((at.p - Big(p)) / Big(p)).ToDouble());
            pressure.Add(relative);
            EXPECT_LE(relative, 2e-13) << p << " Pa, " << y;
            const double densities[3] = {std::nextafter(rho, 0), rho, std::nextafter(rho, HUGE_VAL)};
            for (int i = 0; i < 3; ++i) {
                const double t = i == 1 ? T : NearestTemperature(densities[i], p, T);
                const mpfr_if97::Properties x = mpfr_if97::Region3(Big(densities[i]), Big(t));
                const QuelmarH2ORegion3::State l = QuelmarH2ORegion3::AtDensity(densities[i], t);
                const Big exact = byEnthalpy ? x.h : x.s;
                e[i] = std::fabs((exact - Big(y)).ToDouble());
                noise = std::fmax(noise, std::fabs((exact - Big(byEnthalpy ? l.h : l.s)).ToDouble()));
            }
        } else {
            const double T = r.state.T;
            const double temperatures[3] = {std::nextafter(T, 0), T, std::nextafter(T, HUGE_VAL)};
            Big exact[3];
            for (int i = 0; i < 3; ++i) {
                const Pair at = PropertyAt(region, temperatures[i], p, byEnthalpy);
                exact[i] = at.exact;
                e[i] = std::fabs((at.exact - Big(y)).ToDouble());
                noise = std::fmax(noise, std::fabs((at.exact - Big(at.library)).ToDouble()));
                // A neighbour of another region (or refused) is no candidate.
                const if97::Result other = if97::FromTP(temperatures[i], p);
                if (i != 1 && (!other || static_cast<int>(other.state.region) != region)) e[i] = HUGE_VAL;
            }
            const Big slope = (exact[2] - exact[0]) / Big(temperatures[2] - temperatures[0]);
            doubles[byEnthalpy ? 0 : 1].Add(std::fabs(((exact[1] - Big(y)) / slope).ToDouble()) / Ulp(T));
        }
        units[byEnthalpy ? 0 : 1].Add(e[1] / Ulp(y));
        EXPECT_LE(e[1], std::fmin(e[0], e[2]) + 2 * noise)
            << "region " << region << ", " << p << " Pa, " << y << ": " << e[1] << " against " << e[0] << ", " << e[2];
    });
    for (Spread& s : units) s.Report();
    for (Spread& s : doubles) s.Report();
    pressure.Report();
}

// The states checked here are the ones a run without MPFR computes
// (IF97CriticalTest's digest test, under WebAssembly too): the digest of
// their results is ResidualStates.h's.
TEST(Residual, StatesAreTheOnesOfTheDigest)
{
    if (States() != residual::kStates) GTEST_SKIP() << "not the run's number of states";
    const std::uint64_t digest = residual::ForEachState(residual::kStates, [](Kind, double, double, const if97::Result&) {});
    EXPECT_EQ(residual::kDigest, digest) << std::hex << "the digest is 0x" << digest;
}

} // namespace
