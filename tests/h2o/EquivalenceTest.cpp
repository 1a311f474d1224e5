// SPDX-License-Identifier: MIT
// The fast evaluation path against the straightforward one (ReferenceIF97.h),
// bit for bit: forward equations, refined temperatures and the fields the
// refinement leaves, over thousands of points in every region and subregion,
// along the saturation line, at states where the bisection gets stuck, and
// for input far outside the regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OTemperatureRefinement.h"
#include "ReferenceIF97.h"

namespace {

// Equal bit for bit, or both NaN.
bool Same(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult SameFields(double V, double H, double S, const reference::Properties& r)
{
    if (Same(V, r.V) && Same(H, r.H) && Same(S, r.S)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "V " << V << " vs " << r.V << ", H " << H << " vs "
                                         << r.H << ", S " << S << " vs " << r.S;
}

const QuelmarH2OFluidRegion4 kRegion4;

// Temperatures and pressures over both regions and beyond: a grid, the
// saturation line with metastable states a few kelvin either side, and
// pseudo-random points (fixed seed).
std::vector<std::pair<double, double>> States()
{
    std::vector<std::pair<double, double>> states;
    for (double T = 273.15; T <= 1073.15; T += 12.5)
        for (double P : {611.213, 1e3, 1e4, 0.1e6, 1e6, 4e6, 5e6, 6.546699678e6, 10e6, 16.5e6, 20e6, 50e6, 100e6})
            states.push_back({T, P});
    for (double P = 611.213; P <= 16529200; P *= 1.17) {
        const double Ts = kRegion4.T_PX(P, 0);
        for (double dT : {-5.0, -0.3, 0.0, 1e-9, 0.3, 5.0}) states.push_back({Ts + dT, P});
    }
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> t(273.15, 1073.15), logP(std::log(611.213), std::log(100e6));
    for (int i = 0; i < 1500; ++i) states.push_back({t(random), std::exp(logP(random))});
    return states;
}

// Input outside every region: zero, negative, huge, tiny, infinite, NaN.
const double kOdd[] = {0.0, -0.0, -1.0, 1e-300, 5e-324, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")};

// The refinement's tolerance test takes |d| where the straightforward
// bisection takes the square root of the rounded square of d: the same
// decision for every double, next to the tolerance, where the square
// underflows or overflows, and for the special values.
TEST(Equivalence, ToleranceTestIsTheRootOfTheSquare)
{
    std::vector<double> values = {0.0, 4.9406564584124654e-324, 2.2250738585072014e-308, 1.4916681462400413e-154,
                                  1e-200, 1e-10, 1e-9, 1.0, 1.3407807929942596e154, 1e300,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (double d = 1e-9, up = 1e-9, k = 0; k < 5000; ++k) {
        d = std::nextafter(d, 0.0);
        up = std::nextafter(up, 1.0);
        values.push_back(d);
        values.push_back(up);
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-330, 310);
    for (int k = 0; k < 200000; ++k) values.push_back(std::pow(10.0, exponent(random)));
    for (const double v : values)
        for (const double d : {v, -v})
            ASSERT_EQ(QuelmarH2OMath::PowQuarter(d * d, 2) < 1e-9, QuelmarH2ORefinementDetail::Within(d)) << d;
}

TEST(Equivalence, ForwardEquations)
{
    QuelmarH2OFluidRegion1 r1;
    QuelmarH2OFluidRegion2 r2;
    auto check = [&](double T, double P) {
        r1.Compute(T, P);
        r2.Compute(T, P);
        EXPECT_TRUE(SameFields(r1.V, r1.H, r1.S, reference::Region1(T, P))) << "region 1 at " << T << " K, " << P << " Pa";
        EXPECT_TRUE(SameFields(r2.V, r2.H, r2.S, reference::Region2(T, P))) << "region 2 at " << T << " K, " << P << " Pa";
        const QuelmarH2OFluidRegion1 c1(T, P);
        const QuelmarH2OFluidRegion2 c2(T, P);
        EXPECT_TRUE(SameFields(c1.V, c1.H, c1.S, reference::Region1(T, P)));
        EXPECT_TRUE(SameFields(c2.V, c2.H, c2.S, reference::Region2(T, P)));
    };
    for (const auto& [T, P] : States()) check(T, P);
    for (double x : kOdd) {
        check(x, 1e6);
        check(500, x);
        check(x, x);
    }
}

// Each backward-equation table's sum against the term-by-term one, over the
// ranges its arguments take and beyond (negative bases, the odd values).
template <int Rows>
void CheckBackwardSum(const char* name, const double (&n)[Rows], const double (&I)[Rows], const double (&J)[Rows])
{
    const QuelmarH2OIF97::BackwardTable table(n, I, J);
    std::vector<double> values(std::begin(kOdd), std::end(kOdd));
    for (double v : {0.5, 1.0, 2.0, 3.0, 14.0, 16.5, 100.0}) values.push_back(v);
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> small(-3, 3), large(-30, 130);
    for (int i = 0; i < 300; ++i) {
        values.push_back(small(random));
        values.push_back(large(random));
    }
    int mismatches = 0;
    for (double x : values)
        for (double y : values) {
            const double fast = QuelmarH2OIF97::BackwardSum(table, x, y);
            const double straight = reference::BackwardSum(n, I, J, x, y);
            if (!Same(fast, straight) && ++mismatches <= 5)
                ADD_FAILURE() << name << std::hexfloat << " at x = " << x << ", y = " << y << ": " << fast << " vs "
                              << straight;
        }
    EXPECT_EQ(mismatches, 0) << name;
}

TEST(Equivalence, BackwardEquationSums)
{
    using namespace QuelmarH2OIF97;
    CheckBackwardSum("Table 6", Table6N, Table6I, Table6J);
    CheckBackwardSum("Table 8", Table8N, Table8I, Table8J);
    CheckBackwardSum("Table 20", Table20N, Table20I, Table20J);
    CheckBackwardSum("Table 21", Table21N, Table21I, Table21J);
    CheckBackwardSum("Table 22", Table22N, Table22I, Table22J);
    CheckBackwardSum("Table 25", Table25N, Table25I, Table25J);
    CheckBackwardSum("Table 26", Table26N, Table26I, Table26J);
    CheckBackwardSum("Table 27", Table27N, Table27I, Table27J);
}

// A pure function of (T, P) with its last few results remembered by the
// exact bits of the arguments: the straightforward bisection evaluates each
// bracket end again in every iteration, and the same call gives the same
// doubles, so looking them up changes nothing but the time it takes.
template <class Forward>
class Remembered {
public:
    explicit Remembered(Forward forward) : forward_(forward) {}

    reference::Properties operator()(double T, double P)
    {
        for (const Entry& e : entries_)
            if (e.used && std::memcmp(&e.T, &T, sizeof T) == 0 && std::memcmp(&e.P, &P, sizeof P) == 0)
                return e.value;
        Entry& e = entries_[next_++ % 4];
        e = {true, T, P, forward_(T, P)};
        return e.value;
    }

private:
    struct Entry {
        bool used;
        double T, P;
        reference::Properties value;
    };
    Forward forward_;
    Entry entries_[4] = {};
    unsigned next_ = 0;
};

// The refined temperature and the fields left behind, for enthalpy and
// entropy targets in both regions.
int stuckSearches = 0;

template <class Region, class Forward>
void CheckRefinement(double H, double S, double P, Forward forward, const char* name)
{
    Region region;
    const double tH = region.T_HP(H, P);
    const reference::Refined rH =
        reference::Refine(Remembered<Forward>(forward), region.TB_HP(H, P), H, P, &reference::Properties::H);
    EXPECT_TRUE(Same(rH.T, tH)) << name << " T_HP " << std::hexfloat << H << ", " << P;
    EXPECT_TRUE(SameFields(region.V, region.H, region.S, rH.last)) << name << " T_HP " << std::hexfloat << H << ", " << P;

    const double tS = region.T_SP(S, P);
    const reference::Refined rS =
        reference::Refine(Remembered<Forward>(forward), region.TB_SP(S, P), S, P, &reference::Properties::S);
    EXPECT_TRUE(Same(rS.T, tS)) << name << " T_SP " << std::hexfloat << S << ", " << P;
    EXPECT_TRUE(SameFields(region.V, region.H, region.S, rS.last)) << name << " T_SP " << std::hexfloat << S << ", " << P;
    stuckSearches += rH.stuck + rS.stuck;
}

TEST(Equivalence, RefinedTemperaturesAndTheFieldsTheyLeave)
{
    for (const auto& [T, P] : States()) {
        // Targets of each region at its own states; each region also gets
        // the other's targets (not bracketed, or far outside).
        const reference::Properties liquid = reference::Region1(T, P), steam = reference::Region2(T, P);
        CheckRefinement<QuelmarH2OFluidRegion1>(liquid.H, liquid.S, P, reference::Region1, "region 1");
        CheckRefinement<QuelmarH2OFluidRegion2>(steam.H, steam.S, P, reference::Region2, "region 2");
        CheckRefinement<QuelmarH2OFluidRegion1>(steam.H, steam.S, P, reference::Region1, "region 1, steam target");
        CheckRefinement<QuelmarH2OFluidRegion2>(liquid.H, liquid.S, P, reference::Region2, "region 2, liquid target");
    }
    for (double x : kOdd) {
        CheckRefinement<QuelmarH2OFluidRegion1>(x, x, 1e6, reference::Region1, "region 1, odd target");
        CheckRefinement<QuelmarH2OFluidRegion2>(x, x, 1e6, reference::Region2, "region 2, odd target");
        CheckRefinement<QuelmarH2OFluidRegion1>(1e6, 3000, x, reference::Region1, "region 1, odd pressure");
        CheckRefinement<QuelmarH2OFluidRegion2>(3e6, 7000, x, reference::Region2, "region 2, odd pressure");
    }
}

// States where the bracket shrinks to two neighbouring doubles without
// reaching the tolerance (steep enthalpy near 623 K at 15 to 16.5 MPa):
// a sweep of targets there, of which many get stuck.
TEST(Equivalence, StuckBracketStates)
{
    stuckSearches = 0;
    for (double P = 15e6; P <= 16.5292e6; P += 0.0917e6) {
        const double Ts = kRegion4.T_PX(P, 0);
        const reference::Properties vapour = reference::Region2(Ts, P), liquid = reference::Region1(Ts - 0.5, P);
        for (int k = 0; k < 40; ++k) {
            CheckRefinement<QuelmarH2OFluidRegion2>(vapour.H + 37.1234567 * k, vapour.S + 0.01 * k, P,
                                                    reference::Region2, "region 2 near saturation");
            CheckRefinement<QuelmarH2OFluidRegion1>(liquid.H - 53.7 * k, liquid.S - 0.1 * k, P, reference::Region1,
                                                    "region 1 near 623 K");
        }
    }
    EXPECT_GT(stuckSearches, 50);
}

// The refinement skips the bisection midpoints whose outcome it can prove;
// here it meets the straightforward bisection over many refinements (100000
// by default; COGEN_EQUIVALENCE_REFINEMENTS sets the number, for a longer
// run) spread over both regions, enthalpy and entropy: states anywhere in
// the regions, next to the saturation line, near 623.15 K and 16.5 MPa,
// targets between the states, targets of the other region (mostly not
// bracketed) and input far outside.
TEST(Equivalence, ShortcutAgreesWithTheStraightforwardBisection)
{
    const char* wanted = std::getenv("COGEN_EQUIVALENCE_REFINEMENTS");
    const long refinements = wanted != nullptr ? std::atol(wanted) : 100000;
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    auto logBetween = [&](double a, double b) { return std::exp(between(std::log(a), std::log(b))); };

    QuelmarH2ORefinementCount() = {};
    stuckSearches = 0;
    // Each check refines an enthalpy and an entropy target in one region.
    for (long done = 0; done < refinements; done += 4) {
        const int kind = static_cast<int>(done / 4 % 20);
        double T1, P1, T2, P2; // a region-1 and a region-2 state
        if (kind < 8) { // anywhere in the regions
            P1 = logBetween(1e5, 100e6);
            T1 = between(273.15, std::fmin(623.15, kRegion4.T_PX(std::fmin(P1, 16.5292e6), 0)));
            P2 = logBetween(611.213, 16.5292e6);
            T2 = between(kRegion4.T_PX(P2, 0), 1073.15);
            if (kind == 7) P2 = logBetween(16.5292e6, 100e6), T2 = between(863.15, 1073.15);
        } else if (kind < 13) { // next to the saturation line
            P1 = P2 = logBetween(611.213, 16.5292e6);
            const double Ts = kRegion4.T_PX(P1, 0);
            T1 = Ts - between(0, 2);
            T2 = Ts + between(0, 2);
        } else if (kind < 17) { // near 623.15 K and 16.5 MPa
            P1 = P2 = between(15e6, 16.5292e6);
            T1 = between(613.15, kRegion4.T_PX(P1, 0));
            T2 = kRegion4.T_PX(P2, 0) + between(0, 10);
        } else { // the other region's targets
            P1 = P2 = logBetween(611.213, 16.5292e6);
            const double Ts = kRegion4.T_PX(P1, 0);
            T1 = Ts + between(0, 50);
            T2 = Ts - between(0, 50);
        }
        // Targets at the state or a little off it.
        const double offset = kind % 2 == 0 ? 0 : between(-50, 50);
        const reference::Properties liquid = reference::Region1(T1, P1), steam = reference::Region2(T2, P2);
        CheckRefinement<QuelmarH2OFluidRegion1>(liquid.H + offset, liquid.S + offset / 1000, P1, reference::Region1,
                                                "region 1");
        CheckRefinement<QuelmarH2OFluidRegion2>(steam.H + offset, steam.S + offset / 1000, P2, reference::Region2,
                                                "region 2");
        if (::testing::Test::HasFailure()) break;
    }
    for (double x : kOdd) {
        CheckRefinement<QuelmarH2OFluidRegion1>(x, x, 16e6, reference::Region1, "region 1, odd target");
        CheckRefinement<QuelmarH2OFluidRegion2>(x, x, 16e6, reference::Region2, "region 2, odd target");
        CheckRefinement<QuelmarH2OFluidRegion1>(1.6e6, 3700, x, reference::Region1, "region 1, odd pressure");
        CheckRefinement<QuelmarH2OFluidRegion2>(2.6e6, 5300, x, reference::Region2, "region 2, odd pressure");
    }

    const QuelmarH2ORefinementCounters c = QuelmarH2ORefinementCount();
    const long plain = c.evaluations - c.extra + c.skipped;
    std::printf("%ld refinements (%d with a stuck bracket), %ld took the shortcut (%.1f %%); evaluations %ld "
                "against %ld for the plain bisection (%.2f against %.2f per refinement)\n",
                c.refinements, stuckSearches, c.shortcuts, 100.0 * c.shortcuts / c.refinements, c.evaluations, plain,
                double(c.evaluations) / c.refinements, double(plain) / c.refinements);
    EXPECT_GT(c.shortcuts, c.refinements / 4) << "the shortcut should serve most bracketed searches";
}

} // namespace
