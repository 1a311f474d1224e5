// The fast evaluation path against the straightforward one (ReferenceIF97.h),
// bit for bit: forward equations, refined temperatures and the fields the
// refinement leaves, over thousands of points in every region and subregion,
// along the saturation line, at states where the bisection gets stuck, and
// for input far outside the regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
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

// The refined temperature and the fields left behind, for enthalpy and
// entropy targets in both regions.
int stuckSearches = 0;

template <class Region, class Forward>
void CheckRefinement(double H, double S, double P, Forward forward, const char* name)
{
    Region region;
    const double tH = region.T_HP(H, P);
    const reference::Refined rH = reference::Refine(forward, region.TB_HP(H, P), H, P, &reference::Properties::H);
    EXPECT_TRUE(Same(rH.T, tH)) << name << " T_HP " << std::hexfloat << H << ", " << P;
    EXPECT_TRUE(SameFields(region.V, region.H, region.S, rH.last)) << name << " T_HP " << std::hexfloat << H << ", " << P;

    const double tS = region.T_SP(S, P);
    const reference::Refined rS = reference::Refine(forward, region.TB_SP(S, P), S, P, &reference::Properties::S);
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

} // namespace
