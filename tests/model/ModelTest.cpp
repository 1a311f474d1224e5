// SPDX-License-Identifier: MIT
// The model's entry point: what a case gives, against the Cogen object's
// fields and messages, bit for bit; inputs as texts; the sweep's points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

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

// Bit for bit, NaN included.
#define EXPECT_SAME(expected, actual) EXPECT_EQ(Bits(expected), Bits(actual)) << #actual
#define ASSERT_SAME(expected, actual) ASSERT_EQ(Bits(expected), Bits(actual)) << #actual

#define EXPECT_STATE(point, state)                               \
    do {                                                         \
        EXPECT_SAME((point).T, (state).T);                       \
        EXPECT_SAME((point).P, (state).p);                       \
        EXPECT_SAME((point).H, (state).h);                       \
        EXPECT_SAME((point).S, (state).s);                       \
        if ((point).X >= 0 && (point).X <= 1) {                  \
            EXPECT_SAME((point).X, (state).x);                   \
        } else {                                                 \
            EXPECT_TRUE(std::isnan((state).x)) << (point).X;     \
        }                                                        \
    } while (0)

const double kNaN = cogen::Outcome::kNone;

cogen::Case CaseOf(const CaseInput& in)
{
    cogen::Case c;
    c.tur_t = in.turT;
    c.tur_p = in.turP;
    c.cdr_p = in.cdrP;
    c.stx_t = in.stxT;
    return c;
}

void ExpectNothingButTheMessage(const cogen::Outcome& out)
{
    for (double v : {out.a, out.b, out.cdr_tsat, out.tur_tsat, out.stx_p, out.work_hp, out.work_lp, out.heat})
        EXPECT_SAME(kNaN, v);
    for (const cogen::State& s : out.states)
        for (double v : {s.T, s.p, s.h, s.s, s.x}) EXPECT_SAME(kNaN, v);
}

// Every case of the grid, both modes, efficiencies from 0.5 to 1: the
// outcome holds exactly what a Cogen object given the same inputs holds
// after Limits or Calculate, and NaN where the mode or a failure sets
// nothing.
TEST(Model, OutcomeIsWhatTheModelObjectHolds)
{
    int computed = 0, rejected = 0;
    for (const CaseInput& in : CaseGrid()) {
        for (const double eta : {0.88, 0.5, 1.0}) {
            for (const cogen::Mode mode : {cogen::Mode::kCalculate, cogen::Mode::kLimits}) {
                cogen::Case c = CaseOf(in);
                c.eta_hp = eta;
                c.eta_lp = eta == 0.88 ? 0.88 : 1.5 - eta;
                const cogen::Outcome out = cogen::Evaluate(c, mode);

                Cogen model;
                std::tie(model.TUR_T, model.TUR_P, model.CDR_P, model.STX_T, model.ETA_HP, model.ETA_LP) =
                    std::make_tuple(c.tur_t, c.tur_p, c.cdr_p, c.stx_t, c.eta_hp, c.eta_lp);
                const bool limits = mode == cogen::Mode::kLimits;
                const bool success = limits ? model.Limits() : model.Calculate();

                ASSERT_EQ(success, out.Computed()) << in.turT << ' ' << in.turP << ' ' << in.cdrP << ' ' << in.stxT;
                EXPECT_EQ(model.Error, out.message);
                EXPECT_EQ(success ? -1 : model.ErrorInput, out.input);
                if (!success) {
                    EXPECT_EQ(cogen::Status::kRejected, out.status);
                    EXPECT_FALSE(out.message.empty());
                    ExpectNothingButTheMessage(out);
                    ++rejected;
                    continue;
                }
                ++computed;
                EXPECT_SAME(model.CDR_TSAT, out.cdr_tsat);
                EXPECT_SAME(model.TUR_TSAT, out.tur_tsat);
                if (limits) {
                    for (double v : {out.a, out.b, out.stx_p, out.work_hp, out.work_lp, out.heat}) EXPECT_SAME(kNaN, v);
                    continue;
                }
                EXPECT_SAME(model.a, out.a);
                EXPECT_SAME(model.b, out.b);
                EXPECT_SAME(model.STX_P_PA, out.stx_p);
                EXPECT_STATE(model.InletState, out.states[cogen::kInlet]);
                EXPECT_STATE(model.ExtractionIsentropic, out.states[cogen::kExtractionIsentropic]);
                EXPECT_STATE(model.ExtractionState, out.states[cogen::kExtraction]);
                EXPECT_STATE(model.CondenserIsentropic, out.states[cogen::kCondenserIsentropic]);
                EXPECT_STATE(model.CondenserState, out.states[cogen::kCondenser]);
                EXPECT_STATE(model.ExtractionLiquid, out.states[cogen::kExtractionLiquid]);
                EXPECT_STATE(model.CondenserLiquid, out.states[cogen::kCondenserLiquid]);
            }
        }
    }
    EXPECT_GT(computed, 10000);
    EXPECT_GT(rejected, 100);
}

// The enthalpies behind a and b are those of the states; the pressures of
// the states are the model's: the inlet and condenser pressures times
// 100000, the extraction pressure.
TEST(Model, StatesOfACase)
{
    const cogen::Outcome out = cogen::Evaluate(cogen::Case{400, 40, 0.1, 120});
    ASSERT_TRUE(out.Computed()) << out.message;
    EXPECT_TRUE(out.message.empty());
    const cogen::State* s = out.states;
    EXPECT_EQ((s[cogen::kExtraction].h - s[cogen::kCondenser].h) / (s[cogen::kExtraction].h - s[cogen::kExtractionLiquid].h),
              out.a);
    EXPECT_EQ((s[cogen::kExtraction].h - s[cogen::kExtractionLiquid].h) / (s[cogen::kInlet].h - s[cogen::kCondenser].h),
              out.b);
    EXPECT_EQ(40 * cogen::kPascalPerBar, s[cogen::kInlet].p);
    // The derived quantities, from the same enthalpies.
    EXPECT_EQ(s[cogen::kInlet].h - s[cogen::kExtraction].h, out.work_hp);
    EXPECT_EQ(s[cogen::kExtraction].h - s[cogen::kCondenser].h, out.work_lp);
    EXPECT_EQ(s[cogen::kExtraction].h - s[cogen::kExtractionLiquid].h, out.heat);
    EXPECT_EQ(400 + cogen::kKelvinAtZeroCelsius, s[cogen::kInlet].T);
    EXPECT_EQ(0.1 * cogen::kPascalPerBar, s[cogen::kCondenserLiquid].p);
    EXPECT_EQ(out.stx_p, s[cogen::kExtractionLiquid].p);
    EXPECT_NEAR(1.9866539973930202e5, out.stx_p, 1e-9);
    EXPECT_EQ(120 + cogen::kKelvinAtZeroCelsius, s[cogen::kExtraction].T); // wet: at the saturation temperature
    EXPECT_TRUE(std::isnan(s[cogen::kInlet].x));                            // superheated
    EXPECT_EQ(0.0, s[cogen::kExtractionLiquid].x);
    EXPECT_EQ(0.0, s[cogen::kCondenserLiquid].x);
    EXPECT_GT(s[cogen::kCondenser].x, 0.8);
    EXPECT_LT(s[cogen::kCondenser].x, 0.9);
    EXPECT_STREQ("inlet", cogen::kStateNames[cogen::kInlet]);
    EXPECT_STREQ("condenser_liquid", cogen::kStateNames[cogen::kCondenserLiquid]);
}

// A case's outcome depends on its inputs only: one model for a sequence of
// cases (as cogen-batch's threads keep one) gives the bits of a fresh one.
TEST(Model, OneModelForManyCasesGivesTheBitsOfFreshOnes)
{
    Cogen model;
    const std::vector<CaseInput> grid = CaseGrid();
    for (std::size_t i = 0; i < grid.size(); i += 7) {
        const cogen::Case c = CaseOf(grid[i]);
        const cogen::Outcome reused = cogen::Evaluate(c, cogen::Mode::kCalculate, model);
        const cogen::Outcome fresh = cogen::Evaluate(c);
        ASSERT_EQ(fresh.status, reused.status);
        EXPECT_EQ(fresh.message, reused.message);
        EXPECT_SAME(fresh.a, reused.a);
        EXPECT_SAME(fresh.b, reused.b);
        for (int k = 0; k < cogen::kStates; ++k) {
            EXPECT_SAME(fresh.states[k].h, reused.states[k].h);
            EXPECT_SAME(fresh.states[k].s, reused.states[k].s);
        }
    }
}

struct Texts {
    cogen::Text text[cogen::kInputs];
    std::vector<std::string> keep;

    explicit Texts(std::vector<const char*> values)
    {
        keep.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] == nullptr) continue;
            keep.emplace_back(values[i]);
            text[i] = {keep.back().c_str(), keep.back().size()};
        }
    }
};

// Inputs as texts: the first text in the order of the inputs that is not a
// number gives kNotANumber, names the input, and nothing is computed.
TEST(Model, InputTextsThatAreNotNumbers)
{
    struct Row {
        std::vector<const char*> texts;
        cogen::Mode mode;
        int input;
        const char* message;
    } const rows[] = {
        {{"x", "40", "0.1", "120"}, cogen::Mode::kCalculate, cogen::kTurT, "'x' is not a number"},
        {{"400", "40 ", "0.1", "1,5"}, cogen::Mode::kCalculate, cogen::kTurP, "'40 ' is not a number"},
        {{"400", "40", "0.1", "1,5"}, cogen::Mode::kCalculate, cogen::kStxT, "'1,5' is not a number"},
        {{"400", "40", "0.1", "120", "", "0.8"}, cogen::Mode::kCalculate, cogen::kEtaHp, "'' is not a number"},
        {{"400", "40", "0.1", "120", nullptr, "a"}, cogen::Mode::kCalculate, cogen::kEtaLp, "'a' is not a number"},
        // Before the model looks at any value: an infinite inlet comes second.
        {{"inf", "40", "z", "120"}, cogen::Mode::kCalculate, cogen::kCdrP, "'z' is not a number"},
        {{"400", "40", "--limits"}, cogen::Mode::kLimits, cogen::kCdrP, "'--limits' is not a number"},
    };
    for (const Row& row : rows) {
        const Texts texts(row.texts);
        Cogen model;
        model.a = 7;
        const cogen::Outcome out = cogen::Evaluate(texts.text, row.mode, model);
        EXPECT_EQ(cogen::Status::kNotANumber, out.status) << row.message;
        EXPECT_EQ(row.input, out.input) << row.message;
        EXPECT_EQ(row.message, out.message);
        ExpectNothingButTheMessage(out);
        EXPECT_EQ(7, model.a) << "the model ran";
    }
}

// Texts that are numbers give the outcome of their values; inputs not given
// keep their defaults; limits mode reads neither STX_T nor the efficiencies.
TEST(Model, InputTextsThatAreNumbers)
{
    const cogen::Outcome byValue = cogen::Evaluate(cogen::Case{400, 40, 0.1, 120});
    const cogen::Outcome byText = cogen::Evaluate(Texts({"0x1.9p+8", " 4e1", "0.1", "+120.0"}).text);
    ASSERT_TRUE(byText.Computed()) << byText.message;
    EXPECT_SAME(byValue.a, byText.a);
    EXPECT_SAME(byValue.b, byText.b);

    const cogen::Outcome withDefaults = cogen::Evaluate(Texts({"400", "40", "0.1", "120", "0.88", "0.88"}).text);
    EXPECT_SAME(byValue.a, withDefaults.a);

    cogen::Case slower{400, 40, 0.1, 120};
    slower.eta_lp = 0.7;
    const cogen::Outcome lp = cogen::Evaluate(Texts({"400", "40", "0.1", "120", nullptr, "0.7"}).text);
    EXPECT_SAME(cogen::Evaluate(slower).a, lp.a);

    const cogen::Outcome limits =
        cogen::Evaluate(Texts({"400", "40", "0.1", "not read", "nor", "this"}).text, cogen::Mode::kLimits);
    ASSERT_TRUE(limits.Computed()) << limits.message;
    EXPECT_SAME(45.807548207023501, limits.cdr_tsat);
    EXPECT_SAME(250.35751912406556, limits.tur_tsat);

    const cogen::Outcome rejected = cogen::Evaluate(Texts({"400", "40", "0.1", "300"}).text);
    EXPECT_EQ(cogen::Status::kRejected, rejected.status);
    EXPECT_EQ(cogen::kStxT, rejected.input);
    EXPECT_EQ(0u, rejected.message.find("extraction temperature 300 C is outside the supported range"));
}

// A condenser pressure an ulp below the inlet pressure (regression input
// fuzz/regressions/model/condenser-an-ulp-below-inlet): limits mode
// computes both saturation temperatures, as the Cogen object does, though
// they need not come in order (the saturation equation evaluated in doubles
// is not monotonic to the ulp); Calculate rejects every extraction
// temperature, at either end of that range and inside the usual one, with
// the range's message and nothing else set.
TEST(Model, CondenserPressureAnUlpBelowTheInlet)
{
    cogen::Case c{400, 40, std::nextafter(40.0, 0.0), 120};
    const cogen::Outcome limits = cogen::Evaluate(c, cogen::Mode::kLimits);
    ASSERT_TRUE(limits.Computed()) << limits.message;
    Cogen model;
    std::tie(model.TUR_T, model.TUR_P, model.CDR_P) = std::make_tuple(c.tur_t, c.tur_p, c.cdr_p);
    ASSERT_TRUE(model.Limits()) << model.Error;
    EXPECT_SAME(model.CDR_TSAT, limits.cdr_tsat);
    EXPECT_SAME(model.TUR_TSAT, limits.tur_tsat);
    EXPECT_NEAR(250.35751912406556, limits.cdr_tsat, 1e-9);
    EXPECT_NEAR(250.35751912406556, limits.tur_tsat, 1e-9);
    for (const double stx : {limits.cdr_tsat, limits.tur_tsat, 120.0}) {
        c.stx_t = stx;
        const cogen::Outcome out = cogen::Evaluate(c);
        EXPECT_EQ(cogen::Status::kRejected, out.status) << stx;
        EXPECT_EQ(0u, out.message.find("extraction temperature ")) << out.message;
        EXPECT_NE(std::string::npos, out.message.find("boundaries excluded")) << out.message;
        ExpectNothingButTheMessage(out);
    }
}

// The points of a sweep: lo + (hi - lo) k / (n + 1), strictly inside (lo, hi).
TEST(Model, SweepTemperatures)
{
    const double lo = 45.807548207023501, hi = 250.35751912406556;
    const std::vector<double> three = cogen::SweepTemperatures(lo, hi, 3);
    ASSERT_EQ(3u, three.size());
    EXPECT_SAME(96.94504093628402, three[0]);
    EXPECT_SAME(148.08253366554453, three[1]);
    EXPECT_SAME(199.22002639480505, three[2]);
    EXPECT_TRUE(cogen::SweepTemperatures(lo, hi, 0).empty());
    const std::vector<double> many = cogen::SweepTemperatures(lo, hi, 100000);
    ASSERT_EQ(100000u, many.size());
    for (std::size_t k = 0; k < many.size(); ++k) {
        ASSERT_SAME(lo + (hi - lo) * double(k + 1) / 100001.0, many[k]);
        ASSERT_TRUE(many[k] > lo && many[k] < hi) << k;
        if (k > 0) {
            ASSERT_LT(many[k - 1], many[k]);
        }
    }
}

// The efficiencies on their own: the message and input a case gives for
// them, before anything else; from texts, an efficiency not given is the
// default, and one that is not a number is named.
TEST(Model, EfficienciesCheckedOnTheirOwn)
{
    struct Row {
        std::vector<const char*> texts; // the six inputs; the case's are valid
        cogen::Status status;
        int input;
    } const rows[] = {
        {{"400", "40", "0.1", "120", "0.8", "1"}, cogen::Status::kComputed, -1},
        {{"400", "40", "0.1", "120", nullptr, nullptr}, cogen::Status::kComputed, -1},
        {{"400", "40", "0.1", "120", "0", "0.88"}, cogen::Status::kRejected, cogen::kEtaHp},
        {{"400", "40", "0.1", "120", "0.88", "1.0000000000000002"}, cogen::Status::kRejected, cogen::kEtaLp},
        {{"400", "40", "0.1", "120", "nan", "2"}, cogen::Status::kRejected, cogen::kEtaHp},
        {{"400", "40", "0.1", "120", "0.8", "x"}, cogen::Status::kNotANumber, cogen::kEtaLp},
    };
    for (const Row& row : rows) {
        const Texts texts(row.texts);
        const cogen::Outcome alone = cogen::CheckEfficiencies(texts.text);
        const cogen::Outcome whole = cogen::Evaluate(texts.text);
        EXPECT_EQ(row.status, alone.status) << row.texts[4];
        EXPECT_EQ(row.input, alone.input) << row.texts[4];
        if (alone.Computed()) continue;
        EXPECT_EQ(whole.status, alone.status);
        EXPECT_EQ(whole.input, alone.input);
        EXPECT_EQ(whole.message, alone.message);
    }
    EXPECT_TRUE(cogen::CheckEfficiencies(1, 1e-300).Computed());
    EXPECT_EQ(cogen::kEtaHp, cogen::CheckEfficiencies(-0.0, 0.5).input);
}

// A sweep is the case at each of its temperatures, given as the text the
// CSV writes; its CSV rows are the computed points, a and b as cogen
// prints them. No points when the limits or the efficiencies are refused.
TEST(Model, SweepIsTheCaseAtEachTemperature)
{
    Cogen model;
    const Texts texts({"540", "140", "0.05", nullptr, "0.9", "0.85"});
    const cogen::SweepOutcome sweep = cogen::Sweep(texts.text, 7, model);
    ASSERT_TRUE(sweep.limits.Computed());
    ASSERT_TRUE(sweep.efficiencies.Computed());
    const std::vector<double> t = cogen::SweepTemperatures(sweep.limits.cdr_tsat, sweep.limits.tur_tsat, 7);
    ASSERT_EQ(t.size(), sweep.points.size());
    std::string csv = "stx_t_c,a,b\n";
    for (std::size_t k = 0; k < t.size(); ++k) {
        const cogen::SweepPoint& p = sweep.points[k];
        EXPECT_SAME(t[k], p.stx_t);
        EXPECT_EQ(cogen::SweepTemperatureText(t[k]), p.text);
        const cogen::Outcome one = cogen::Evaluate(Texts({"540", "140", "0.05", p.text.c_str(), "0.9", "0.85"}).text);
        EXPECT_EQ(one.status, p.status);
        EXPECT_SAME(one.a, p.a);
        EXPECT_SAME(one.b, p.b);
        char row[96];
        std::snprintf(row, sizeof row, "%s,%g,%g\n", p.text.c_str(), p.a, p.b);
        if (p.status == cogen::Status::kComputed) csv += row;
    }
    EXPECT_EQ(csv, cogen::SweepCsv(sweep));

    const cogen::SweepOutcome badEfficiency = cogen::Sweep(Texts({"540", "140", "0.05", nullptr, "1.5"}).text, 7, model);
    EXPECT_TRUE(badEfficiency.limits.Computed());
    EXPECT_EQ(cogen::kEtaHp, badEfficiency.efficiencies.input);
    EXPECT_TRUE(badEfficiency.points.empty());
    const cogen::SweepOutcome badLimits = cogen::Sweep(Texts({"540", "140", "200"}).text, 7, model);
    EXPECT_EQ(cogen::Status::kRejected, badLimits.limits.status);
    EXPECT_TRUE(badLimits.points.empty());
    EXPECT_EQ("stx_t_c,a,b\n", cogen::SweepCsv(badLimits));
}

} // namespace
