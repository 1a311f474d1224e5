// SPDX-License-Identifier: MIT
// The IF97 API: the check values of IAPWS-IF97 and its supplementary
// releases through FromTP and the saturation functions, the round trips
// (T, p) -> h -> T and (T, p) -> s -> T over all five regions, continuity
// across the region boundaries and the saturation line, and the status of
// every kind of refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Digits.h"
#include "IF97.h"
#include "QuelmarH2OConstants.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion3.h"
#include "Region3CheckStates.h"
#include "QuelmarH2ORegion5.h"
#include "SameBits.h"

namespace {

using namespace if97;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool SameState(const State& a, const State& b)
{
    const double x[] = {a.T, a.p, a.v, a.u, a.h, a.s, a.cp, a.cv, a.w, a.x};
    const double y[] = {b.T, b.p, b.v, b.u, b.h, b.s, b.cp, b.cv, b.w, b.x};
    for (int i = 0; i < 10; ++i)
        if (!SameBits(x[i], y[i])) return false;
    return a.region == b.region && a.phase == b.phase;
}

// A row of IAPWS-IF97 Tables 5, 15 and 42: T in K, p in MPa, v in m3/kg, h
// and u in kJ/kg, s and cp in kJ/(kg K), w in m/s; cv in kJ/(kg K), which
// the tables do not list, from the relations of Tables 3, 12 and 39 in
// exact rational arithmetic (as in PropertiesTest and Region5Test).
struct CheckRow {
    double T, p, v, h, u, s, cp, w, cv;
    Region region;
    Phase phase;
};
const CheckRow kForwardChecks[] = {
    // Table 5, region 1
    {300, 3, 0.100215168e-2, 0.115331273e3, 0.112324818e3, 0.392294792, 0.417301218e1, 0.150773921e4, 0.412120160e1, Region::k1, Phase::kLiquid},
    {300, 80, 0.971180894e-3, 0.184142828e3, 0.106448356e3, 0.368563852, 0.401008987e1, 0.163469054e4, 0.391736606e1, Region::k1, Phase::kLiquid},
    {500, 3, 0.120241800e-2, 0.975542239e3, 0.971934985e3, 0.258041912e1, 0.465580682e1, 0.124071337e4, 0.322139223e1, Region::k1, Phase::kLiquid},
    // Table 15, region 2
    {300, 0.0035, 0.394913866e2, 0.254991145e4, 0.241169160e4, 0.852238967e1, 0.191300162e1, 0.427920172e3, 0.144132662e1, Region::k2, Phase::kVapour},
    {700, 0.0035, 0.923015898e2, 0.333568375e4, 0.301262819e4, 0.101749996e2, 0.208141274e1, 0.644289068e3, 0.161978333e1, Region::k2, Phase::kVapour},
    {700, 30, 0.542946619e-2, 0.263149474e4, 0.246861076e4, 0.517540298e1, 0.103505092e2, 0.480386523e3, 0.297553837e1, Region::k2, Phase::kSupercritical},
    // Table 42, region 5
    {1500, 0.5, 0.138455090e1, 0.521976855e4, 0.452749310e4, 0.965408875e1, 0.261609445e1, 0.917068690e3, 0.215337784e1, Region::k5, Phase::kVapour},
    {1500, 30, 0.230761299e-1, 0.516723514e4, 0.447495124e4, 0.772970133e1, 0.272724317e1, 0.928548002e3, 0.219274829e1, Region::k5, Phase::kSupercritical},
    {2000, 30, 0.311385219e-1, 0.657122604e4, 0.563707038e4, 0.853640523e1, 0.288569882e1, 0.106736948e4, 0.239589436e1, Region::k5, Phase::kSupercritical},
};

TEST(IF97, StateByTemperatureAndPressureReproducesTables5And15And42)
{
    for (const CheckRow& c : kForwardChecks) {
        const Result r = FromTP(c.T, c.p * 1e6);
        ASSERT_TRUE(r) << c.T << " K, " << c.p << " MPa";
        const State& st = r.state;
        EXPECT_EQ(Digits9(c.v), Digits9(st.v)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.h), Digits9(st.h / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.u), Digits9(st.u / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.s), Digits9(st.s / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.cp), Digits9(st.cp / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.cv), Digits9(st.cv / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.w), Digits9(st.w)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.T, st.T);
        EXPECT_EQ(c.p * 1e6, st.p);
        EXPECT_TRUE(std::isnan(st.x));
        EXPECT_EQ(c.region, st.region) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.phase, st.phase) << c.T << " K, " << c.p << " MPa";
    }
}

// Region 3 by (T, p): the states of SR5-05 Tables 5 and 11 (T in K, p in
// MPa) with the density of Eq. 28 there to nine digits (Region3CheckStates.h),
// and the state bit for bit that of region 3's refinement.
TEST(IF97, Region3StatesReproduceTheDensitiesAtTheSR505CheckStates)
{
    for (const Region3CheckState& c : kRegion3CheckStates) {
        const Result r = FromTP(c.T, c.p * 1e6);
        ASSERT_TRUE(r) << c.T << " K, " << c.p << " MPa: " << Name(r.status);
        EXPECT_EQ(Region::k3, r.state.region) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.rho), Digits9(1 / r.state.v)) << c.T << " K, " << c.p << " MPa";
        const QuelmarH2ORegion3::Result internal = QuelmarH2ORegion3::FromTP(c.T, c.p * 1e6);
        EXPECT_TRUE(SameBits(internal.state.v, r.state.v) && SameBits(internal.state.h, r.state.h) &&
                    SameBits(internal.state.s, r.state.s) && SameBits(internal.state.w, r.state.w))
            << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.p * 1e6, r.state.p);
    }
}

// Tables 35 and 36 (Eqs. 30 and 31): T in K, p in MPa; the values the
// existing saturation functions give, bit for bit.
TEST(IF97, SaturationFunctionsReproduceTables35And36)
{
    const QuelmarH2OFluidRegion4 region4;
    struct { double T, p; } const table35[] = {{300, 0.353658941e-2}, {500, 0.263889776e1}, {600, 0.123443146e2}};
    for (const auto& c : table35) {
        const Value ps = SaturationPressure(c.T);
        ASSERT_TRUE(ps);
        EXPECT_EQ(Digits9(c.p), Digits9(ps.value / 1e6)) << c.T << " K";
        EXPECT_TRUE(SameBits(region4.P_TX(c.T, 0), ps.value));
    }
    struct { double p, T; } const table36[] = {{0.1, 0.372755919e3}, {1, 0.453035632e3}, {10, 0.584149488e3}};
    for (const auto& c : table36) {
        const Value Ts = SaturationTemperature(c.p * 1e6);
        ASSERT_TRUE(Ts);
        EXPECT_EQ(Digits9(c.T), Digits9(Ts.value)) << c.p << " MPa";
        EXPECT_TRUE(SameBits(region4.T_PX(c.p * 1e6, 0), Ts.value));
    }
}

// The grid of the round trips and of the refusals: temperatures from
// 273.15 K to 2273.15 K and pressures from 1 Pa to 100 MPa, denser around
// the boundaries (623.15 K, B23, the critical point, 1073.15 K).
std::vector<double> GridTemperatures()
{
    std::vector<double> T;
    for (double t = 273.16; t < 2273.15; t += t < 600 ? 23.7 : t < 700 ? 3.1 : t < 1100 ? 17.3 : 61.9) T.push_back(t);
    for (double t : {273.15, 623.15, 623.16, 647.0, 647.096, 647.2, 863.15, 1073.14, 1073.15, 1073.16, 2273.15})
        T.push_back(t);
    return T;
}
std::vector<double> GridPressures()
{
    return {1,      611.0,  611.3,  1e3,    1e4,    1e5,    1e6,     4e6,    10e6,   16.5e6, 16.6e6, 18e6,
            20e6,   21.5e6, 22e6,   22.064e6, 22.1e6, 23e6, 25e6,    30e6,   40e6,   50e6,   60e6,   80e6, 100e6};
}

// (T, p) -> h -> T and (T, p) -> s -> T in every region: the state found
// is in the same region and phase, its temperature within 1e-9 K (1e-6 K
// in region 3, where cp can be large), and no neighbouring temperature's
// state has h (s) nearer the target (the refinement's rule, on the
// forward equation as the library evaluates it). In regions 1, 2 and 5 it
// is bit for bit the (T, p) state at its own temperature; in region 3 the
// state is a pair (rho, T) on Eq. 28 (Region3Test checks its rule), whose
// volume lies within 1e-9 of the (T, p) state's (Eq. 28's pressure hardly
// depends on the density next to the critical point, and neither pins the
// other down to the last bit there). The states at 273.15 K and 623.15 K
// come back within the range and region; those within 1e-6 K of B23 and
// within 0.1 K of 1073.15 K are left to the next test: there the two
// regions' equations do not meet exactly (region 2's h at 1073.15 K lies up
// to 94 J/kg above region 5's, and such an h belongs to region 2).
TEST(IF97, EnthalpyAndEntropyRoundTripsInEveryRegion)
{
    int trips[6] = {};
    for (double p : GridPressures()) {
        for (double T : GridTemperatures()) {
            const Result r = FromTP(T, p);
            if (!r) continue;
            const double TB23 = p > 16.5292e6 ? QuelmarH2OIF97::B23_T(p / 1e6) : 0;
            if (std::fabs(T - TB23) < 1e-6 || std::fabs(T - 1073.15) < 0.1) continue;
            for (const bool byEnthalpy : {true, false}) {
                const double y = byEnthalpy ? r.state.h : r.state.s;
                const Result back = byEnthalpy ? FromPH(p, y) : FromPS(p, y);
                const char* what = byEnthalpy ? "h" : "s";
                ASSERT_TRUE(back) << T << " K, " << p << " Pa, " << what << ": " << Name(back.status);
                EXPECT_EQ(r.state.region, back.state.region) << T << " K, " << p << " Pa, " << what;
                if (T != 647.096) { // the phase changes at Tc (the refined T may lie a double below)
                    EXPECT_EQ(r.state.phase, back.state.phase) << T << " K, " << p << " Pa, " << what;
                }
                EXPECT_NEAR(T, back.state.T, r.state.region == Region::k3 ? 1e-6 : 1e-9) << p << " Pa, " << what;
                EXPECT_EQ(p, back.state.p);
                const Result at = FromTP(back.state.T, p);
                ASSERT_TRUE(at) << T << " K, " << p << " Pa, " << what;
                EXPECT_EQ(at.state.region, back.state.region) << T << " K, " << p << " Pa, " << what;
                EXPECT_EQ(at.state.phase, back.state.phase) << T << " K, " << p << " Pa, " << what;
                if (back.state.region == Region::k3) {
                    EXPECT_NEAR(1, back.state.v / at.state.v, 1e-9) << T << " K, " << p << " Pa, " << what;
                    ++trips[3];
                    continue;
                }
                EXPECT_TRUE(SameState(at.state, back.state)) << T << " K, " << p << " Pa, " << what;
                const double miss = std::fabs((byEnthalpy ? back.state.h : back.state.s) - y);
                for (const double toward : {-kInf, kInf}) {
                    const Result other = FromTP(std::nextafter(back.state.T, toward), p);
                    if (!other || other.state.region != back.state.region) continue;
                    EXPECT_LE(miss, std::fabs((byEnthalpy ? other.state.h : other.state.s) - y))
                        << T << " K, " << p << " Pa, " << what << ": a neighbour lies nearer";
                }
                ++trips[static_cast<int>(back.state.region)];
            }
        }
    }
    for (Region region : {Region::k1, Region::k2, Region::k3, Region::k5})
        EXPECT_GT(trips[static_cast<int>(region)], 40) << "region " << Name(region);
}

// Continuity across the boundaries between regions: at the boundary and
// at the next double beyond it the two regions' equations agree within
// the consistency IF97 achieves there (v within 0.05 %, h within
// 0.2 kJ/kg, s within 0.2 J/(kg K), cp and w within 1 %; the largest found
// here are 0.013 %, 94 J/kg, 0.14 J/(kg K), 0.29 % and 0.41 %), and the
// region changes where it should.
TEST(IF97, PropertiesAreContinuousAcrossRegionBoundaries)
{
    struct Crossing {
        const char* name;
        double T, p;
        Region below, above;
    };
    std::vector<Crossing> crossings;
    for (double p : {16.6e6, 17e6, 20e6, 22.064e6, 25e6, 40e6, 60e6, 80e6, 100e6}) {
        crossings.push_back({"623.15 K", 623.15, p, Region::k1, Region::k3});
        crossings.push_back({"B23", std::nextafter(QuelmarH2OIF97::B23_T(p / 1e6), 0), p, Region::k3, Region::k2});
    }
    for (double p : {1.0, 1e3, 1e5, 1e6, 10e6, 22.064e6, 30e6, 50e6})
        crossings.push_back({"1073.15 K", 1073.15, p, Region::k2, Region::k5});
    for (const Crossing& c : crossings) {
        const Result a = FromTP(c.T, c.p), b = FromTP(std::nextafter(c.T, kInf), c.p);
        ASSERT_TRUE(a && b) << c.name << ", " << c.p << " Pa";
        EXPECT_EQ(c.below, a.state.region) << c.name << ", " << c.p << " Pa";
        EXPECT_EQ(c.above, b.state.region) << c.name << ", " << c.p << " Pa";
        EXPECT_NEAR(1, b.state.v / a.state.v, 5e-4) << c.name << ", " << c.p << " Pa";
        EXPECT_NEAR(a.state.h, b.state.h, 200) << c.name << ", " << c.p << " Pa";
        EXPECT_NEAR(a.state.s, b.state.s, 0.2) << c.name << ", " << c.p << " Pa";
        EXPECT_NEAR(1, b.state.cp / a.state.cp, 1e-2) << c.name << ", " << c.p << " Pa";
        EXPECT_NEAR(1, b.state.w / a.state.w, 1e-2) << c.name << ", " << c.p << " Pa";
    }
}

// The saturation line from 273.16 K to the critical point: by T and by p
// the same line (Eqs. 30 and 31 agree to a few parts in 1e13 here); the
// saturated liquid and vapour are the single-phase states beside the line
// (the (T, p) state a millikelvin off it), liquid below vapour in v, h, s
// until they meet at the critical point; the quality comes back through
// (p, h) and (p, s); x = 0 and 1 carry their phase's cp, cv and w, a wet
// state none.
TEST(IF97, SaturationLineRunsToTheCriticalPoint)
{
    int states = 0;
    for (double T = 273.16; T < 647.0; T += 7.3) {
        const Value ps = SaturationPressure(T);
        ASSERT_TRUE(ps) << T << " K";
        const Result liquid = SaturatedFromT(T, 0), vapour = SaturatedFromT(T, 1), wet = SaturatedFromT(T, 0.25);
        ASSERT_TRUE(liquid && vapour && wet) << T << " K";
        EXPECT_TRUE(SameBits(ps.value, liquid.state.p));
        EXPECT_EQ(Region::k4, wet.state.region);
        EXPECT_EQ(Phase::kTwoPhase, wet.state.phase);
        EXPECT_LT(liquid.state.v, vapour.state.v);
        EXPECT_LT(liquid.state.h, vapour.state.h);
        EXPECT_LT(liquid.state.s, vapour.state.s);
        EXPECT_TRUE(std::isnan(wet.state.cp) && std::isnan(wet.state.cv) && std::isnan(wet.state.w));
        EXPECT_FALSE(std::isnan(liquid.state.cp) || std::isnan(vapour.state.w));
        const Result byP = SaturatedFromP(ps.value, 0.25);
        ASSERT_TRUE(byP);
        EXPECT_NEAR(T, byP.state.T, 1e-9);
        EXPECT_NEAR(wet.state.h, byP.state.h, 1e-6 * wet.state.h);
        const Result compressed = FromTP(T - 1e-7, ps.value), superheated = FromTP(T + 1e-7, ps.value);
        ASSERT_TRUE(compressed && superheated) << T << " K";
        EXPECT_EQ(Phase::kLiquid, compressed.state.phase) << T << " K";
        EXPECT_EQ(Phase::kVapour, superheated.state.phase) << T << " K";
        EXPECT_NEAR(liquid.state.h, compressed.state.h, 2e-7 * liquid.state.cp + 1e-6) << T << " K";
        EXPECT_NEAR(vapour.state.h, superheated.state.h, 2e-7 * vapour.state.cp + 1e-6) << T << " K";
        EXPECT_NEAR(1, compressed.state.v / liquid.state.v, 1e-7) << T << " K";
        EXPECT_NEAR(1, superheated.state.v / vapour.state.v, 1e-7) << T << " K";
        for (const bool byEnthalpy : {true, false}) {
            const Result back = byEnthalpy ? FromPH(byP.state.p, byP.state.h) : FromPS(byP.state.p, byP.state.s);
            ASSERT_TRUE(back) << T << " K";
            EXPECT_EQ(Region::k4, back.state.region) << T << " K";
            EXPECT_NEAR(0.25, back.state.x, 1e-12) << T << " K";
            EXPECT_TRUE(SameBits(byP.state.T, back.state.T));
        }
        ++states;
    }
    EXPECT_GT(states, 50);
    const Result liquid = SaturatedFromT(647.096, 0), vapour = SaturatedFromT(647.096, 1);
    ASSERT_TRUE(liquid && vapour);
    EXPECT_TRUE(SameBits(liquid.state.v, vapour.state.v));
    EXPECT_NEAR(322, 1 / liquid.state.v, 0.5); // the critical density, on an isotherm flat there
    for (double dT : {1e-2, 1e-4, 1e-6}) {
        const Result l = SaturatedFromT(647.096 - dT, 0), v = SaturatedFromT(647.096 - dT, 1);
        ASSERT_TRUE(l && v) << dT;
        EXPECT_LE(l.state.v, v.state.v) << dT;
        // The phases meet as the square root of Tc - T (Eq. 28 is analytic).
        EXPECT_NEAR(liquid.state.h, l.state.h, 2e5 * std::sqrt(dT)) << dT;
        EXPECT_NEAR(vapour.state.h, v.state.h, 2e5 * std::sqrt(dT)) << dT;
    }
}

// Every kind of refusal, with every field of the state NaN.
TEST(IF97, EveryRefusalHasItsStatus)
{
    const double ps300 = QuelmarH2OFluidRegion4().P_TX(300, 0);
    const double Ts20 = QuelmarH2OFluidRegion4().T_PX(20e6, 0);
    struct Case {
        const char* what;
        Result result;
        Status status;
    } const cases[] = {
        {"T below 273.15 K", FromTP(273.14, 1e5), Status::kOutOfRange},
        {"T above 2273.15 K", FromTP(2273.16, 1e5), Status::kOutOfRange},
        {"p above 100 MPa", FromTP(500, 100.1e6), Status::kOutOfRange},
        {"p above 50 MPa in region 5", FromTP(1500, 50.1e6), Status::kOutOfRange},
        {"zero pressure", FromTP(500, 0), Status::kOutOfRange},
        {"negative pressure", FromTP(500, -1), Status::kOutOfRange},
        {"infinite T", FromTP(kInf, 1e5), Status::kOutOfRange},
        {"(T, p) on the saturation line, region 4", FromTP(300, ps300), Status::kWrongSide},
        {"(T, p) on the saturation line, region 3", FromTP(Ts20, 20e6), Status::kWrongSide},
        {"NaN T", FromTP(kNaN, 1e5), Status::kNotANumber},
        {"NaN p", FromTP(300, kNaN), Status::kNotANumber},
        {"h below region 1 at 273.15 K", FromPH(1e6, -1e4), Status::kOutOfRange},
        {"h above region 5 at 2273.15 K", FromPH(1e6, 8e6), Status::kOutOfRange},
        {"h above region 2 at 1073.15 K, 60 MPa", FromPH(60e6, 4.5e6), Status::kOutOfRange},
        {"h between regions 2 and 5 at 1073.15 K", FromPH(30e6, 4.02025e6), Status::kWrongSide},
        {"h below region 2 at 273.15 K, 100 Pa", FromPH(100, 2.4e6), Status::kOutOfRange},
        {"p zero by (p, h)", FromPH(0, 2e6), Status::kOutOfRange},
        {"p above 100 MPa by (p, s)", FromPS(101e6, 5e3), Status::kOutOfRange},
        {"infinite s", FromPS(1e6, kInf), Status::kOutOfRange},
        {"NaN h", FromPH(1e6, kNaN), Status::kNotANumber},
        {"NaN p by (p, s)", FromPS(kNaN, 5e3), Status::kNotANumber},
        {"saturation above Tc", SaturatedFromT(647.1, 0.5), Status::kOutOfRange},
        {"saturation below 273.15 K", SaturatedFromT(273.1, 0.5), Status::kOutOfRange},
        {"saturation above pc", SaturatedFromP(22.07e6, 0.5), Status::kOutOfRange},
        {"saturation below psat(273.15 K)", SaturatedFromP(600, 0.5), Status::kOutOfRange},
        {"quality below 0", SaturatedFromT(400, -0.01), Status::kWrongSide},
        {"quality above 1", SaturatedFromP(1e6, 1.01), Status::kWrongSide},
        {"NaN quality", SaturatedFromP(1e6, kNaN), Status::kNotANumber},
        {"NaN saturation temperature", SaturatedFromT(kNaN, 0), Status::kNotANumber},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, c.result.status) << c.what << ": " << Name(c.result.status);
        EXPECT_FALSE(static_cast<bool>(c.result)) << c.what;
        const State& st = c.result.state;
        for (double field : {st.T, st.p, st.v, st.u, st.h, st.s, st.cp, st.cv, st.w, st.x})
            EXPECT_TRUE(std::isnan(field)) << c.what;
        EXPECT_EQ(Region::kNone, st.region) << c.what;
        EXPECT_EQ(Phase::kNone, st.phase) << c.what;
    }
    struct { const char* what; Value value; Status status; } const values[] = {
        {"psat above Tc", SaturationPressure(647.1), Status::kOutOfRange},
        {"psat below 273.15 K", SaturationPressure(273.1), Status::kOutOfRange},
        {"Tsat above pc", SaturationTemperature(22.07e6), Status::kOutOfRange},
        {"Tsat below psat(273.15 K)", SaturationTemperature(600), Status::kOutOfRange},
        {"psat of NaN", SaturationPressure(kNaN), Status::kNotANumber},
        {"Tsat of NaN", SaturationTemperature(kNaN), Status::kNotANumber},
    };
    for (const auto& c : values) {
        EXPECT_EQ(c.status, c.value.status) << c.what;
        EXPECT_TRUE(std::isnan(c.value.value)) << c.what;
    }
}

// The constants, defined once in SI units (IF97.h), are the numbers IF97
// prints, and so are their conversions into the units the equations take
// (QuelmarH2OConstants.h): each conversion exact, the same double as the
// printed number.
TEST(IF97, ConstantsAreTheNumbersOfIF97InEveryUnit)
{
    struct { const char* name; double value, printed; } const constants[] = {
        {"R, J/(kg K)", kR, 461.526},         {"R, kJ/(kg K)", QuelmarH2OIF97::kRkJ, 0.461526},
        {"Tc, K", kTc, 647.096},              {"pc, Pa", kPc, 22064000},
        {"pc, MPa", QuelmarH2OIF97::kPcMPa, 22.064}, {"rhoc, kg/m3", kRhoc, 322},
        {"T min, K", kTMin, 273.15},          {"T 1|3, K", kT13, 623.15},
        {"T 2|5, K", kT25, 1073.15},          {"T max, K", kTMax, 2273.15},
        {"p max, Pa", kPMax, 100e6},          {"p max, MPa", QuelmarH2OIF97::kPMaxMPa, 100},
        {"p max of region 5, Pa", kP5Max, 50e6},
    };
    for (const auto& c : constants) EXPECT_TRUE(SameBits(c.printed, c.value)) << c.name;
}

// The ends of the range are inside it.
TEST(IF97, TheLimitsOfTheRangeAreInside)
{
    for (const auto& [T, p] : {std::pair(273.15, 100e6), std::pair(273.15, 1.0), std::pair(1073.15, 100e6),
                               std::pair(2273.15, 50e6), std::pair(2273.15, 1e-3), std::pair(623.15, 100e6)})
        EXPECT_TRUE(FromTP(T, p)) << T << " K, " << p << " Pa";
    EXPECT_TRUE(SaturatedFromT(273.15, 0.5));
    EXPECT_TRUE(SaturatedFromP(22.064e6, 0.5));
    EXPECT_TRUE(SaturationTemperature(QuelmarH2OFluidRegion4().P_TX(273.15, 0)));
}

// The phases of single-phase states.
TEST(IF97, PhaseFollowsTheCriticalPointAndTheSaturationLine)
{
    struct { double T, p; Phase phase; } const cases[] = {
        {300, 1e5, Phase::kLiquid},        {400, 1e5, Phase::kVapour},      {640, 21e6, Phase::kLiquid},
        {645, 21e6, Phase::kVapour},       {640, 30e6, Phase::kLiquid},     {650, 21e6, Phase::kVapour},
        {650, 30e6, Phase::kSupercritical}, {900, 30e6, Phase::kSupercritical}, {1500, 1e5, Phase::kVapour},
    };
    for (const auto& c : cases) {
        const Result r = FromTP(c.T, c.p);
        ASSERT_TRUE(r) << c.T << " K, " << c.p << " Pa";
        EXPECT_EQ(c.phase, r.state.phase) << c.T << " K, " << c.p << " Pa: " << Name(r.state.phase);
    }
}

} // namespace
