// SPDX-License-Identifier: MIT
// The cogeneration model in process: the state its operations leave.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "Cogen.h"

namespace {

Cogen Model(double turT, double turP, double cdrP, double stxT)
{
    Cogen model;
    model.TUR_T = turT;
    model.TUR_P = turP;
    model.CDR_P = cdrP;
    model.STX_T = stxT;
    return model;
}

TEST(Cogen, Construction)
{
    const Cogen model;
    EXPECT_TRUE(model.Error.empty());
    EXPECT_EQ(0.0, model.CDR_TSAT);
    EXPECT_EQ(0.0, model.TUR_TSAT);
    EXPECT_EQ(0.0, model.a);
    EXPECT_EQ(1.0, model.Turbine.Ratio);
    EXPECT_EQ(1.0, model.Turbine.Efficiency);
    EXPECT_EQ(298.15, model.Point.T0);
    EXPECT_EQ(1.0, model.Point.V);
}

TEST(Cogen, SuccessfulCalculationFillsEveryResult)
{
    Cogen model = Model(400, 40, 0.1, 120);
    model.Error = "left over";
    ASSERT_TRUE(model.Calculate());
    EXPECT_TRUE(model.Error.empty());
    EXPECT_NEAR(0.179126, model.a, 5e-7);
    EXPECT_NEAR(2.24141, model.b, 5e-6);
    EXPECT_EQ((model.STX_H - model.CDR_H) / (model.STX_H - model.STX_HL), model.a);
    EXPECT_EQ((model.STX_H - model.STX_HL) / (model.TUR_H - model.CDR_H), model.b);
    EXPECT_NEAR(273.15, model.CDR_TSAT_K - model.CDR_TSAT, 1e-12);
    EXPECT_NEAR(273.15, model.TUR_TSAT_K - model.TUR_TSAT, 1e-12);
    EXPECT_NEAR(1.9867e5, model.STX_P_PA, 10);
    // The work point ends as saturated liquid at the condenser pressure,
    // with the reference temperature it was built with.
    EXPECT_EQ(0.0, model.Point.X);
    EXPECT_EQ(0.1 * 100000, model.Point.P);
    EXPECT_EQ(model.CDR_HL, model.Point.H);
    EXPECT_EQ(298.15, model.Point.T0);
    EXPECT_EQ(0.88, model.Turbine.Efficiency);
}

TEST(Cogen, FailedLimitsKeepsTheStepsDoneBefore)
{
    Cogen model = Model(400, 40, 0.1, 120);
    ASSERT_TRUE(model.Limits());
    const double turTsat = model.TUR_TSAT, turTsatK = model.TUR_TSAT_K;

    model.CDR_P = 0.05;
    model.TUR_P = 170; // fails at the inlet pressure, after the condenser
    EXPECT_FALSE(model.Limits());
    EXPECT_EQ("turbine inlet pressure 170 bar is outside the supported range of the steam tables", model.Error);
    EXPECT_NEAR(32.87, model.CDR_TSAT, 0.01); // new
    EXPECT_EQ(turTsat, model.TUR_TSAT);       // still the earlier value
    EXPECT_EQ(turTsatK, model.TUR_TSAT_K);

    model.TUR_P = 40;
    EXPECT_TRUE(model.Limits());
    EXPECT_TRUE(model.Error.empty()) << "a successful Limits empties the message";
}

TEST(Cogen, FailedCalculationLeavesEarlierResults)
{
    Cogen model = Model(400, 40, 0.1, 120);
    ASSERT_TRUE(model.Calculate());
    const double stxP = model.STX_P_PA, a = model.a, b = model.b;

    // A Limits failure: the message is Limits' own, results are untouched.
    model.CDR_P = 50;
    EXPECT_FALSE(model.Calculate());
    EXPECT_EQ("condenser pressure 50 bar must be positive and below the turbine inlet pressure 40 bar", model.Error);
    EXPECT_EQ(stxP, model.STX_P_PA);
    EXPECT_EQ(a, model.a);
    EXPECT_EQ(b, model.b);

    // A non-finite extraction temperature is reported before anything else
    // and does not even run Limits.
    model.TUR_T = std::nan("");
    model.STX_T = HUGE_VAL;
    model.CDR_TSAT = -1;
    EXPECT_FALSE(model.Calculate());
    EXPECT_EQ("extraction temperature must be finite", model.Error);
    EXPECT_EQ(-1, model.CDR_TSAT);

    // A failure at the inlet state keeps the extraction pressure just found.
    model = Model(900, 40, 0.1, 150);
    EXPECT_FALSE(model.Calculate());
    EXPECT_EQ("turbine inlet state could not be evaluated", model.Error);
    EXPECT_NEAR(4.76e5, model.STX_P_PA, 1e3);
    EXPECT_EQ(0.0, model.TUR_H);
}

// Efficiencies other than the default: each expansion takes its own, the
// default reproduces the fixed-efficiency results, and values outside (0, 1]
// are refused before any property is evaluated.
TEST(Cogen, EfficienciesOfBothExpansions)
{
    Cogen standard = Model(400, 40, 0.1, 120);
    ASSERT_TRUE(standard.Calculate());
    EXPECT_EQ(0.88, standard.ETA_HP);
    EXPECT_EQ(0.88, standard.ETA_LP);

    Cogen ideal = Model(400, 40, 0.1, 120);
    ideal.ETA_HP = 1;
    ideal.ETA_LP = 1;
    ASSERT_TRUE(ideal.Calculate()) << ideal.Error;
    EXPECT_EQ(ideal.ExtractionIsentropic.H, ideal.STX_H);
    EXPECT_EQ(ideal.CondenserIsentropic.H, ideal.CDR_H);
    EXPECT_LT(ideal.STX_H, standard.STX_H);

    Cogen lowPressure = Model(400, 40, 0.1, 120);
    lowPressure.ETA_LP = 0.7;
    ASSERT_TRUE(lowPressure.Calculate());
    EXPECT_EQ(standard.STX_H, lowPressure.STX_H) << "the first expansion does not see ETA_LP";
    EXPECT_GT(lowPressure.CDR_H, standard.CDR_H);

    struct {
        double hp, lp;
        const char* message;
    } const refused[] = {
        {0, 0.88, "isentropic efficiency 0 of the expansion to the extraction pressure must be in (0, 1]"},
        {1.0000000000000002, 0.88,
         "isentropic efficiency 1.0000000000000002 of the expansion to the extraction pressure must be in (0, 1]"},
        {-0.5, 0.88, "isentropic efficiency -0.5 of the expansion to the extraction pressure must be in (0, 1]"},
        {std::nan(""), 0.88, "isentropic efficiency nan of the expansion to the extraction pressure must be in (0, 1]"},
        {0.88, 1.5, "isentropic efficiency 1.5 of the expansion to the condenser pressure must be in (0, 1]"},
        {0.88, -HUGE_VAL, "isentropic efficiency -inf of the expansion to the condenser pressure must be in (0, 1]"},
    };
    for (const auto& c : refused) {
        Cogen model = Model(400, 40, 0.1, 120);
        model.ETA_HP = c.hp;
        model.ETA_LP = c.lp;
        EXPECT_FALSE(model.Calculate());
        EXPECT_EQ(c.message, model.Error);
        EXPECT_EQ(0.0, model.TUR_TSAT) << "refused before Limits";
    }
}

// a is the drop of the expansion to the condenser pressure, ETA_LP times the
// isentropic one, over the heat delivered: in exact arithmetic ETA_LP times
// a of ETA_LP = 1. An efficiency so small that the drop is lost in rounding
// h3 is refused; every one accepted gives a within 2^-20 of that line, down
// to the least one accepted (about 1e-9 here), and a far smaller isentropic
// drop (an extraction within a hair of the condenser pressure) is not blamed
// on the efficiency.
TEST(Cogen, EfficiencyTooSmallForTheDropToBeResolved)
{
    Cogen ideal = Model(400, 40, 0.1, 120);
    ideal.ETA_LP = 1;
    ASSERT_TRUE(ideal.Calculate()) << ideal.Error;
    int accepted = 0;
    for (double eta = 1; eta > 1e-12; eta /= 1.25) {
        Cogen model = Model(400, 40, 0.1, 120);
        model.ETA_LP = eta;
        if (!model.Calculate()) {
            EXPECT_LT(eta, 1e-9);
            EXPECT_EQ(0u, model.Error.find("isentropic efficiency ")) << model.Error;
            EXPECT_NE(std::string::npos,
                      model.Error.find(" of the expansion to the condenser pressure is too small: its enthalpy drop, "))
                << model.Error;
            continue;
        }
        ++accepted;
        EXPECT_GT(eta, 1e-9);
        EXPECT_LT(std::fabs(model.a / eta - ideal.a) / ideal.a, 0x1p-20) << eta;
    }
    EXPECT_GT(accepted, 80);

    struct {
        double lp;
        const char* message; // nullptr: computed
    } const cases[] = {
        {1e-17, "isentropic efficiency 1e-17 of the expansion to the condenser pressure is too small: its enthalpy "
                "drop, 4.35467e-12 J/kg, is below 2^20 times the spacing of the doubles at the extraction enthalpy "
                "(0.000488281 J/kg)"},
        {1e-15, "isentropic efficiency 1e-15 of the expansion to the condenser pressure is too small: its enthalpy "
                "drop, 4.35467e-10 J/kg, is below 2^20 times the spacing of the doubles at the extraction enthalpy "
                "(0.000488281 J/kg)"},
        {5e-324, "isentropic efficiency 5e-324 of the expansion to the condenser pressure is too small: its "
                 "enthalpy drop, 2.15149e-318 J/kg, is below 2^20 times the spacing of the doubles at the extraction "
                 "enthalpy (0.000488281 J/kg)"},
        {2e-9, nullptr},
    };
    for (const auto& c : cases) {
        Cogen model = Model(400, 40, 0.1, 120);
        model.ETA_LP = c.lp;
        EXPECT_EQ(c.message == nullptr, model.Calculate()) << c.lp;
        EXPECT_EQ(c.message == nullptr ? "" : c.message, model.Error);
    }

    // The first expansion's end state, not its drop, enters a and b: a tiny
    // ETA_HP is the case without that expansion, whose a*b is not below 1.
    Cogen direct = Model(400, 40, 0.1, 120);
    direct.ETA_HP = 1e-300;
    EXPECT_FALSE(direct.Calculate());
    EXPECT_EQ("coefficients a = 0.206503, b = 4.84253 are not admissible (need 0 < a < 1, b > 0, a*b < 1)",
              direct.Error);
}

// The states a successful calculation keeps: the points each enthalpy of the
// coefficients came from, at the pressures of the case.
TEST(Cogen, StatesOfTheCase)
{
    Cogen model = Model(540, 140, 0.05, 120);
    ASSERT_TRUE(model.Calculate());
    EXPECT_EQ(model.TUR_H, model.InletState.H);
    EXPECT_EQ(540 + 273.15, model.InletState.T);
    EXPECT_EQ(140 * 1e5, model.InletState.P);
    EXPECT_EQ(model.STX_H, model.ExtractionState.H);
    EXPECT_EQ(model.CDR_H, model.CondenserState.H);
    EXPECT_EQ(model.STX_HL, model.ExtractionLiquid.H);
    EXPECT_EQ(model.CDR_HL, model.CondenserLiquid.H);
    EXPECT_EQ(0.0, model.ExtractionLiquid.X);
    EXPECT_EQ(0.0, model.CondenserLiquid.X);
    for (const QuelmarH2OPt* p : {&model.ExtractionIsentropic, &model.ExtractionState, &model.ExtractionLiquid})
        EXPECT_EQ(model.STX_P_PA, p->P);
    for (const QuelmarH2OPt* p : {&model.CondenserIsentropic, &model.CondenserState, &model.CondenserLiquid})
        EXPECT_EQ(0.05 * 1e5, p->P);
    // Isentropic ends keep the entropy of their inlet; the actual ends lie
    // above them in enthalpy and entropy.
    EXPECT_NEAR(model.InletState.S, model.ExtractionIsentropic.S, 1e-6);
    EXPECT_NEAR(model.ExtractionState.S, model.CondenserIsentropic.S, 1e-6);
    EXPECT_GT(model.ExtractionState.H, model.ExtractionIsentropic.H);
    EXPECT_GT(model.CondenserState.S, model.CondenserIsentropic.S);
    EXPECT_GT(model.CondenserState.X, 0.0);
    EXPECT_LT(model.CondenserState.X, 1.0);
}

// A host program (a Python interpreter, say) may set a locale whose decimal
// separator is a comma: the model's messages keep the full stop.
TEST(Cogen, MessagesDoNotDependOnTheLocale)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    Cogen model = Model(400, 40, 50.5, 120);
    EXPECT_FALSE(model.Calculate());
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ("condenser pressure 50.5 bar must be positive and below the turbine inlet pressure 40 bar", model.Error);
}

} // namespace
