// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3: the basic equation against Table 33, cv by a second
// route, the states by (T, p), (p, h) and (p, s) refined on Eq. 28 (every
// SR5-05 check state, round trips over the region), and the membership of
// a state in region 3 beside the library's region selection.
#include <gtest/gtest.h>

#include <cmath>

#include "Digits.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Equation.h"
#include "Region3CheckStates.h"
#include "Region3Nearest.h"

namespace {

using namespace QuelmarH2ORegion3;

// Table 33: T in K, rho in kg/m3; p in MPa, h and u in kJ/kg, s and cp in
// kJ/(kg K), w in m/s.
struct Forward {
    double T, rho, p, h, u, s, cp, w;
};
const Forward kTable33[] = {
    {650, 500, 0.255837018e2, 0.186343019e4, 0.181226279e4, 0.405427273e1, 0.138935717e2, 0.502005554e3},
    {650, 200, 0.222930643e2, 0.237512401e4, 0.226365868e4, 0.485438792e1, 0.446579342e2, 0.383444594e3},
    {750, 500, 0.783095639e2, 0.225868845e4, 0.210206932e4, 0.446971906e1, 0.634165359e1, 0.760696041e3},
};

TEST(Region3, ForwardEquationReproducesTable33)
{
    for (const Forward& c : kTable33) {
        const State st = AtDensity(c.rho, c.T);
        EXPECT_EQ(Digits9(c.p), Digits9(st.p / 1e6)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(Digits9(c.h), Digits9(st.h / 1000)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(Digits9(c.u), Digits9(st.u / 1000)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(Digits9(c.s), Digits9(st.s / 1000)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(Digits9(c.cp), Digits9(st.cp / 1000)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(Digits9(c.w), Digits9(st.w)) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_EQ(c.T, st.T);
        EXPECT_EQ(c.rho, st.rho);
        EXPECT_EQ(1 / c.rho, st.v);
        EXPECT_EQ(Pressure(c.rho, c.T), st.p);
    }
}

// Table 33 has no cv. Two routes that do not use phi_tautau as cv does:
// the derivative (du/dT) at constant density by central differences of u,
// and the identity cv = cp (dp/drho)_T / w^2 with cp and w of Table 31 and
// (dp/drho)_T by central differences of p. Both agree with cv within 1e-7
// relative (the differences' truncation and rounding are far smaller).
TEST(Region3, IsochoricHeatCapacityAgreesWithTwoSecondRoutes)
{
    for (const Forward& c : kTable33) {
        const State st = AtDensity(c.rho, c.T);
        const double dT = 1e-3, dRho = 1e-3;
        const double dudT = (AtDensity(c.rho, c.T + dT).u - AtDensity(c.rho, c.T - dT).u) / (2 * dT);
        const double dpdRho = (Pressure(c.rho + dRho, c.T) - Pressure(c.rho - dRho, c.T)) / (2 * dRho);
        EXPECT_NEAR(1, dudT / st.cv, 1e-7) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_NEAR(1, st.cp * dpdRho / (st.w * st.w) / st.cv, 1e-7) << c.T << " K, " << c.rho << " kg/m3";
        EXPECT_NEAR(1, PressureSlope(c.rho, c.T) / dpdRho, 1e-7) << c.T << " K, " << c.rho << " kg/m3";
        // h = u + p v, s = (h - g) / T: the relations of Table 31 agree.
        EXPECT_NEAR(st.h, st.u + st.p * st.v, 1e-9 * st.h);
        EXPECT_NEAR(st.s, (st.h - Gibbs(c.rho, c.T)) / c.T, 1e-9 * st.s);
    }
}

// The refined density is the double whose pressure of Eq. 28 (in
// double-double, as the refinement takes it) lies nearest p: neither
// neighbour's lies nearer, and the state's p is the double evaluation of
// Eq. 28 there.
::testing::AssertionResult ReproducesPressure(const State& st, double p)
{
    QuelmarH2ORegion3Equation equation(st.T);
    equation.At(st.rho, QuelmarH2ORegion3Equation::kPressure);
    if (equation.Pressure() != st.p) return ::testing::AssertionFailure() << "the state's p is not Eq. 28's";
    const double d = equation.PressureResidual(st.rho, p);
    for (const double other : {std::nextafter(st.rho, 0), std::nextafter(st.rho, HUGE_VAL)}) {
        const double dOther = equation.PressureResidual(other, p);
        if (std::fabs(dOther) < std::fabs(d))
            return ::testing::AssertionFailure() << std::hexfloat << "rho " << st.rho << ": p(rho) - p = " << d
                                                 << ", at its neighbour " << other << ": " << dOther;
    }
    return ::testing::AssertionSuccess();
}

// The check states of SR5-05 Tables 5 and 11: Region3CheckStates.h.

TEST(Region3, StateByTemperatureAndPressureReproducesPressureAtEveryCheckState)
{
    for (const Region3CheckState& c : kRegion3CheckStates) {
        const Result r = FromTP(c.T, c.p * 1e6);
        ASSERT_TRUE(r.Ok()) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.T, r.state.T);
        EXPECT_TRUE(ReproducesPressure(r.state, c.p * 1e6)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.rho), Digits9(r.state.rho)) << c.T << " K, " << c.p << " MPa";
    }
}

// A grid of region 3: 623.15 K to T_B23(p), psat(623.15 K) to 100 MPa,
// with or without the last double below T_B23(p).
template <class Visit>
void OverRegion3(bool withB23, Visit visit)
{
    const double pressures[] = {16.6e6, 17e6, 18e6, 19e6, 20e6, 21e6, 21.5e6, 21.9e6, 22e6, 22.05e6,
                                22.064e6, 22.1e6, 22.5e6, 23e6, 25e6, 30e6, 40e6, 60e6, 80e6, 100e6};
    for (double p : pressures) {
        const double TB23 = QuelmarH2OIF97::B23_T(p / 1e6);
        for (double T = 623.25; T < TB23; T += 2.3) visit(T, p);
        if (withB23) visit(std::nextafter(TB23, 0), p);
    }
}

// The (p, h) or (p, s) state is the pair of doubles (rho, T) of FromPH's
// rule: at rho no neighbouring temperature gives Eq. 28's pressure nearer
// p, and no neighbouring density, at the temperature of its own nearest
// pressure, gives h (s) nearer the target.
::testing::AssertionResult ReproducesProperty(const Result& r, double p, double y, bool byEnthalpy)
{
    const double T = r.state.T, rho = r.state.rho;
    if (NearestTemperature(rho, p, T) != T)
        return ::testing::AssertionFailure() << std::hexfloat << "rho " << rho << ", T " << T
                                             << ": a neighbouring temperature's pressure lies nearer p";
    const double d = std::fabs((byEnthalpy ? r.state.h : r.state.s) - y);
    for (const double other : {std::nextafter(rho, 0), std::nextafter(rho, HUGE_VAL)}) {
        const State o = AtDensity(other, NearestTemperature(other, p, T));
        const double dOther = std::fabs((byEnthalpy ? o.h : o.s) - y);
        if (dOther < d)
            return ::testing::AssertionFailure() << std::hexfloat << "rho " << rho << ": difference " << d
                                                 << ", neighbour " << other << "'s " << dOther;
    }
    return ::testing::AssertionSuccess();
}

TEST(Region3, DensityRoundTripsReproducePressureOverTheRegion)
{
    int states = 0;
    OverRegion3(true, [&](double T, double p) {
        const Result r = FromTP(T, p);
        ASSERT_TRUE(r.Ok()) << T << " K, " << p << " Pa";
        EXPECT_TRUE(ReproducesPressure(r.state, p)) << T << " K, " << p << " Pa";
        EXPECT_GT(r.state.cp, 0);
        EXPECT_GT(PressureSlope(r.state.rho, T), 0) << "a stable state: " << T << " K, " << p << " Pa";
        ++states;
    });
    EXPECT_GT(states, 300);
}

// Liquid below Tsat(p) of Eq. 31 and vapour above, next to the saturation
// line: the densities lie on the two branches of Eq. 28.
TEST(Region3, StatesBesideTheSaturationLineLieOnTheirBranches)
{
    const QuelmarH2OFluidRegion4 region4;
    for (double p : {17e6, 20e6, 21.5e6, 22e6, 22.06e6}) {
        const double Ts = region4.T_PX(p, 0);
        const Result liquid = FromTP(Ts, p), vapour = FromTP(std::nextafter(Ts, HUGE_VAL), p);
        ASSERT_TRUE(liquid.Ok() && vapour.Ok()) << p << " Pa";
        EXPECT_GT(liquid.state.rho, vapour.state.rho + 10) << p << " Pa";
        const Boundary b = SaturationBoundaryP(p);
        EXPECT_EQ(liquid.state.rho, b.liquid.rho) << p << " Pa";
        EXPECT_EQ(vapour.state.T, std::nextafter(b.vapour.T, HUGE_VAL));
    }
}

// (T, p) -> h -> T and (T, p) -> s -> T over the region: the temperature
// comes back within 1e-9 K, the pair (rho, T) follows FromPH's rule
// (ReproducesProperty), and its density lies within 1e-9 of the (T, p)
// state's at its temperature, on the same branch; the state is stable.
// (Not at the last double below T_B23(p): there Eq. 28's h, and at 25 MPa
// its s, lie above region 2's at T_B23(p), by the inconsistency of the two
// equations on B23, and the state by (p, h) belongs to region 2.)
TEST(Region3, EnthalpyAndEntropyRoundTripsOverTheRegion)
{
    int trips = 0;
    OverRegion3(false, [&](double T, double p) {
        const Result st = FromTP(T, p);
        ASSERT_TRUE(st.Ok());
        for (const bool byEnthalpy : {true, false}) {
            const double y = byEnthalpy ? st.state.h : st.state.s;
            const Result r = byEnthalpy ? FromPH(p, y) : FromPS(p, y);
            ASSERT_TRUE(r.Ok()) << T << " K, " << p << " Pa, " << (byEnthalpy ? "h" : "s");
            EXPECT_NEAR(T, r.state.T, 1e-9) << p << " Pa, " << (byEnthalpy ? "h" : "s");
            const Result at = FromTPUnchecked(r.state.T, p);
            EXPECT_NEAR(1, at.state.rho / r.state.rho, 1e-9) << T << " K, " << p << " Pa";
            EXPECT_GT(r.state.cp, 0);
            EXPECT_GT(PressureSlope(r.state.rho, r.state.T), 0);
            EXPECT_TRUE(ReproducesProperty(r, p, y, byEnthalpy)) << T << " K, " << p << " Pa";
            ++trips;
        }
    });
    EXPECT_GT(trips, 600);
}

// SR3-03's own check states, refined: the temperature of Eq. 28 lies
// within the backward equations' permissible deviation (25 mK) of SR3-03's.
TEST(Region3, RefinedTemperaturesLieNearTheSR303CheckValues)
{
    struct { double p, h, T; } const byH[] = {{20, 1700, 629.3083892}, {50, 2000, 690.5718338}, {100, 2100, 733.6163014},
                                              {20, 2500, 641.8418053}, {50, 2400, 735.1848618}, {100, 2700, 842.0460876}};
    struct { double p, s, T; } const byS[] = {{20, 3.8, 628.2959869}, {50, 3.6, 629.7158726}, {100, 4.0, 705.6880237},
                                              {20, 5.0, 640.1176443}, {50, 4.5, 716.3687517}, {100, 5.0, 847.4332825}};
    for (const auto& c : byH) {
        const Result r = FromPH(c.p * 1e6, c.h * 1000);
        ASSERT_TRUE(r.Ok()) << c.p << " MPa, " << c.h << " kJ/kg";
        EXPECT_NEAR(c.T, r.state.T, 0.025);
        EXPECT_TRUE(ReproducesProperty(r, c.p * 1e6, c.h * 1000, true)) << c.p << " MPa, " << c.h << " kJ/kg";
    }
    for (const auto& c : byS) {
        const Result r = FromPS(c.p * 1e6, c.s * 1000);
        ASSERT_TRUE(r.Ok()) << c.p << " MPa, " << c.s << " kJ/(kg K)";
        EXPECT_NEAR(c.T, r.state.T, 0.025);
        EXPECT_TRUE(ReproducesProperty(r, c.p * 1e6, c.s * 1000, false)) << c.p << " MPa, " << c.s << " kJ/(kg K)";
    }
}

// Region 3 by (T, p) is region 3 of QuelmarH2OFluidRegionIndex::R_TP; by
// (p, h) and (p, s) it is R_HP's and R_SP's region 3 less the states
// between the saturated liquid and vapour.
TEST(Region3, MembershipAgreesWithTheRegionSelection)
{
    const QuelmarH2OFluidRegionIndex index;
    for (double p = 15e6; p <= 101e6; p += 0.37e6) {
        for (double T = 600; T <= 900; T += 3.1) {
            EXPECT_EQ(index.R_TP(T, p) == 3, WhereTP(T, p) == Place::kInside) << T << " K, " << p << " Pa";
        }
        for (double h = 1.5e6; h <= 2.9e6; h += 0.037e6) {
            const Place place = WherePH(p, h);
            EXPECT_EQ(index.R_HP(h, p) == 3, place == Place::kInside || place == Place::kTwoPhase) << h << ", " << p;
        }
        for (double s = 3.3e3; s <= 5.8e3; s += 0.061e3) {
            const Place place = WherePS(p, s);
            EXPECT_EQ(index.R_SP(s, p) == 3, place == Place::kInside || place == Place::kTwoPhase) << s << ", " << p;
        }
    }
}

TEST(Region3, MembershipNamesTheSideOfEachBoundary)
{
    const double ps623 = QuelmarH2OFluidRegion4().P_TX(623.15, 0);
    EXPECT_EQ(Place::kInside, WhereTP(650, 25e6));
    EXPECT_EQ(Place::kRegion1, WhereTP(623.15, 25e6));
    EXPECT_EQ(Place::kInside, WhereTP(std::nextafter(623.15, 700), 25e6));
    EXPECT_EQ(Place::kRegion2, WhereTP(QuelmarH2OIF97::B23_T(25), 25e6));
    EXPECT_EQ(Place::kPressureBelow623K, WhereTP(630, ps623));
    EXPECT_EQ(Place::kPressureAbove100MPa, WhereTP(650, 100.000001e6));
    EXPECT_EQ(Place::kInside, WhereTP(650, 100e6));
    EXPECT_EQ(Place::kNotFinite, WhereTP(NAN, 25e6));
    EXPECT_EQ(Place::kNotFinite, WherePH(25e6, HUGE_VAL));
    EXPECT_EQ(Place::kNotFinite, WherePS(NAN, 4000));

    const QuelmarH2OFluidRegion1 liquid623(623.15, 25e6);
    EXPECT_EQ(Place::kRegion1, WherePH(25e6, liquid623.H));
    EXPECT_EQ(Place::kInside, WherePH(25e6, std::nextafter(liquid623.H, HUGE_VAL)));
    const QuelmarH2OFluidRegion2 vapourB23(QuelmarH2OIF97::B23_T(25), 25e6);
    EXPECT_EQ(Place::kRegion2, WherePS(25e6, vapourB23.S));
    EXPECT_EQ(Place::kInside, WherePS(25e6, std::nextafter(vapourB23.S, 0)));

    // Between the saturated states at Tsat(p): region 4; at them too.
    const double p = 20e6;
    const Boundary b = SaturationBoundaryP(p);
    ASSERT_EQ(Status::kOk, b.status);
    EXPECT_EQ(Place::kTwoPhase, WherePH(p, 0.5 * (b.liquid.h + b.vapour.h)));
    EXPECT_EQ(Place::kTwoPhase, WherePH(p, b.liquid.h));
    EXPECT_EQ(Place::kTwoPhase, WherePS(p, b.vapour.s));
    EXPECT_EQ(Place::kInside, WherePH(p, std::nextafter(b.liquid.h, 0)));
    EXPECT_EQ(Place::kInside, WherePS(p, std::nextafter(b.vapour.s, HUGE_VAL)));
    EXPECT_EQ(Status::kTwoPhase, FromPH(p, 0.5 * (b.liquid.h + b.vapour.h)).status);
    EXPECT_EQ(Status::kTwoPhase, FromPS(p, 0.5 * (b.liquid.s + b.vapour.s)).status);
}

TEST(Region3, InputsOutsideTheRegionOrNotFiniteAreRefused)
{
    EXPECT_EQ(Status::kOutside, FromTP(600, 25e6).status);
    EXPECT_EQ(Status::kOutside, FromTP(900, 25e6).status);
    EXPECT_EQ(Status::kOutside, FromTP(650, 120e6).status);
    EXPECT_EQ(Status::kOutside, FromPH(25e6, 1e6).status);
    EXPECT_EQ(Status::kOutside, FromPS(10e6, 4000).status);
    EXPECT_EQ(Status::kNotFinite, FromTP(NAN, 25e6).status);
    EXPECT_EQ(Status::kNotFinite, FromTP(650, HUGE_VAL).status);
    EXPECT_EQ(Status::kNotFinite, FromPH(NAN, 2e6).status);
    EXPECT_EQ(Status::kNotFinite, FromPS(25e6, -HUGE_VAL).status);
    EXPECT_EQ(Status::kNotFinite, FromTPUnchecked(650, NAN).status);
}

// The same inputs give the same doubles, whatever was computed before.
TEST(Region3, ResultsDoNotDependOnWhatWasComputedBefore)
{
    const Result first = FromPH(25e6, 2.1e6);
    static_cast<void>(FromTP(700, 60e6));
    static_cast<void>(FromPS(22e6, 4.5e3));
    const Result second = FromPH(25e6, 2.1e6);
    ASSERT_TRUE(first.Ok());
    EXPECT_EQ(first.state.T, second.state.T);
    EXPECT_EQ(first.state.rho, second.state.rho);
    EXPECT_EQ(first.state.w, second.state.w);
}

} // namespace
