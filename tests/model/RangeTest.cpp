// SPDX-License-Identifier: MIT
// The model over the whole of IAPWS-IF97 (cogen --range if97): the very
// outcome of the default range wherever that range computes a case or
// refuses it for anything but its range; supercritical and high-temperature
// inlets computed, continuous across the default range's top and the
// boundary of regions 2 and 3; inlets that are no expanding steam refused
// with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "CaseGrid.h"
#include "Cogen.h"
#include "Model.h"

namespace {

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

cogen::Case CaseOf(double turT, double turP, double cdrP, double stxT, cogen::Range range)
{
    cogen::Case c;
    c.tur_t = turT;
    c.tur_p = turP;
    c.cdr_p = cdrP;
    c.stx_t = stxT;
    c.range = range;
    return c;
}

// Every field of two outcomes, bit for bit.
void ExpectSame(const cogen::Outcome& a, const cogen::Outcome& b, const std::string& where)
{
    EXPECT_EQ(a.status, b.status) << where;
    EXPECT_EQ(a.message, b.message) << where;
    EXPECT_EQ(a.input, b.input) << where;
    for (const auto member : {&cogen::Outcome::a, &cogen::Outcome::b, &cogen::Outcome::cdr_tsat,
                              &cogen::Outcome::tur_tsat, &cogen::Outcome::stx_p, &cogen::Outcome::work_hp,
                              &cogen::Outcome::work_lp, &cogen::Outcome::heat})
        EXPECT_EQ(Bits(a.*member), Bits(b.*member)) << where;
    for (int k = 0; k < cogen::kStates; ++k)
        for (const auto field : {&cogen::State::T, &cogen::State::p, &cogen::State::h, &cogen::State::s, &cogen::State::x})
            EXPECT_EQ(Bits(a.states[k].*field), Bits(b.states[k].*field)) << where << " state " << k;
}

// The golden grid and random cases over the default range, both modes: the
// whole range's outcome is the default's, but where the default range cannot
// evaluate a state (and then the whole range computes the case, or refuses
// it for its own reason).
TEST(WholeRange, TheDefaultRangesOutcomeWhereItApplies)
{
    std::vector<CaseInput> inputs = CaseGrid();
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const double turP = 0.01 + 165.282 * unit(random), cdrP = 0.00611213 + (turP - 0.00611213) * unit(random);
        inputs.push_back({50 + 760 * unit(random), turP, cdrP, 1 + 360 * unit(random)});
    }
    int same = 0, beyond = 0;
    for (const CaseInput& in : inputs) {
        for (const cogen::Mode mode : {cogen::Mode::kCalculate, cogen::Mode::kLimits}) {
            Cogen model;
            const cogen::Outcome seed =
                cogen::Evaluate(CaseOf(in.turT, in.turP, in.cdrP, in.stxT, cogen::Range::kDefault), mode, model);
            const cogen::Outcome whole =
                cogen::Evaluate(CaseOf(in.turT, in.turP, in.cdrP, in.stxT, cogen::Range::kIf97), mode);
            const std::string where = std::to_string(in.turT) + " " + std::to_string(in.turP) + " " +
                                      std::to_string(in.cdrP) + " " + std::to_string(in.stxT);
            if (seed.Computed() || !model.OutsideTables) {
                ExpectSame(seed, whole, where);
                ++same;
            } else {
                ++beyond;
            }
        }
    }
    EXPECT_GT(same, 10000);
    EXPECT_GT(beyond, 10);
}

// Supercritical and high-temperature units: computed, the admissible
// coefficients, the extraction temperatures topped by the critical
// temperature for a supercritical inlet.
TEST(WholeRange, SupercriticalAndHotInlets)
{
    const struct {
        double turT, turP, cdrP, stxT;
    } cases[] = {
        {560, 250, 0.05, 120}, {600, 300, 0.05, 90}, {600, 300, 0.05, 130}, {580, 280, 0.1, 110},
        {350.0002, 165.292, 0.1, 200}, {1500, 40, 0.1, 120}, {2000, 500, 0.05, 300}, {650, 1000, 0.05, 100},
    };
    for (const auto& c : cases) {
        const cogen::Outcome out = cogen::Evaluate(CaseOf(c.turT, c.turP, c.cdrP, c.stxT, cogen::Range::kIf97));
        ASSERT_TRUE(out.Computed()) << c.turT << " " << c.turP << ": " << out.message;
        EXPECT_TRUE(out.a > 0 && out.a < 1 && out.b > 0) << c.turT << " " << c.turP;
        EXPECT_EQ(c.turP * cogen::kPascalPerBar, out.states[cogen::kInlet].p);
        EXPECT_LT(out.states[cogen::kCondenser].h, out.states[cogen::kExtraction].h);
    }
    const cogen::Outcome limits = cogen::Evaluate(CaseOf(560, 250, 0.05, 0, cogen::Range::kIf97), cogen::Mode::kLimits);
    ASSERT_TRUE(limits.Computed()) << limits.message;
    EXPECT_EQ(647.096 - cogen::kKelvinAtZeroCelsius, limits.tur_tsat) << "a supercritical inlet: the critical temperature";
    EXPECT_EQ(32.875489523760166, limits.cdr_tsat);
}

// a and b change smoothly across the top of the default range (165.292
// bar, where the default range's steam tables end and the whole range's go
// on) and across the boundary of regions 2 and 3 (the B23 line, here at
// 250 bar): over ten even steps straddling the edge, the step across it
// changes a and b by no more than twice the largest of the steps on either
// side (a jump from one equation to the other would stand out).
TEST(WholeRange, ContinuousAcrossTheDefaultTopAndTheB23Line)
{
    const struct {
        double turT, turP, dT, dP; // the edge lies between steps 0 and 1
    } edges[] = {
        {500, 165.292, 0, 1e-3},   // the default range's top pressure
        {360, 165.292, 0, 1e-3},   // region 2 on both sides, just above 623.15 K
        {403.6605, 250, 0.01, 0},  // the B23 line at 250 bar (T_B23 = 676.810 K = 403.660 C)
        {600, 220.64, 0, 1e-3},    // the critical pressure: the inlet turns supercritical
    };
    for (const auto& e : edges) {
        double a[11], b[11];
        for (int k = 0; k <= 10; ++k) {
            const double turT = e.turT + (k - 4.5) * e.dT, turP = e.turP + (k - 4.5) * e.dP;
            const cogen::Outcome out = cogen::Evaluate(CaseOf(turT, turP, 0.05, 120, cogen::Range::kIf97));
            ASSERT_TRUE(out.Computed()) << turT << " " << turP << ": " << out.message;
            a[k] = out.a;
            b[k] = out.b;
        }
        for (const double* y : {a, b}) {
            double largest = 0;
            for (int k = 1; k <= 10; ++k)
                if (k != 5) largest = std::fmax(largest, std::fabs(y[k] - y[k - 1]));
            EXPECT_LE(std::fabs(y[5] - y[4]), 2 * largest) << e.turT << " " << e.turP << (y == a ? " a" : " b");
            EXPECT_GT(largest, 0) << "the steps change the coefficients";
        }
    }
}

// Inlets that are no steam that expands, and states outside IF97.
TEST(WholeRange, Refusals)
{
    const struct {
        double turT, turP, cdrP, stxT;
        int input;
        const char* message;
    } cases[] = {
        {200, 40, 0.1, 120, cogen::kTurT,
         "turbine inlet steam must be superheated: 200 C is not above the saturation temperature 250.358 C at 40 bar"},
        {360, 200, 0.1, 120, cogen::kTurT,
         "turbine inlet steam must be superheated: 360 C is not above the saturation temperature 365.746 C at 200 bar"},
        {300, 250, 0.05, 120, cogen::kTurT,
         "turbine inlet steam at 250 bar must be above the critical temperature 373.946 C: 300 C is compressed water"},
        {2100, 40, 0.1, 120, cogen::kTurT,
         "turbine inlet state 2100 C, 40 bar is not steam within the range of IAPWS-IF97 (up to 2000 C; up to 1000 "
         "bar, 500 bar above 800 C)"},
        {1000, 600, 0.1, 120, cogen::kTurT,
         "turbine inlet state 1000 C, 600 bar is not steam within the range of IAPWS-IF97 (up to 2000 C; up to 1000 "
         "bar, 500 bar above 800 C)"},
        {600, 1001, 0.1, 120, cogen::kTurP,
         "turbine inlet pressure 1001 bar is outside the supported range of the steam tables"},
        {600, 300, 250, 120, cogen::kCdrP,
         "condenser pressure 250 bar is outside the supported range of the steam tables"},
        {600, 300, 0.05, 380, cogen::kStxT,
         "extraction temperature 380 C is outside the supported range (32.87548952, 373.946) C, boundaries excluded: "
         "the saturation temperature at the condenser pressure (0.05 bar) and the critical temperature, the turbine "
         "inlet (300 bar) being supercritical"},
    };
    for (const auto& c : cases) {
        const cogen::Outcome out = cogen::Evaluate(CaseOf(c.turT, c.turP, c.cdrP, c.stxT, cogen::Range::kIf97));
        EXPECT_EQ(cogen::Status::kRejected, out.status) << c.message;
        EXPECT_EQ(c.message, out.message);
        EXPECT_EQ(c.input, out.input) << c.message;
    }
}

TEST(WholeRange, Names)
{
    cogen::Range range = cogen::Range::kDefault;
    EXPECT_TRUE(cogen::RangeNamed("if97", range));
    EXPECT_EQ(cogen::Range::kIf97, range);
    EXPECT_TRUE(cogen::RangeNamed("default", range));
    EXPECT_EQ(cogen::Range::kDefault, range);
    EXPECT_FALSE(cogen::RangeNamed("IF97", range));
    EXPECT_STREQ("if97", cogen::RangeName(cogen::Range::kIf97));
}

} // namespace
