// SPDX-License-Identifier: MIT
// The C API of the web page (web/Bindings.cpp), built natively: the lines
// it gives for refused cases are cogen's, each with the input it concerns;
// a and b and the limits as cogen prints them; the sweep's CSV is
// cogen-sweep's, byte for byte; numbers in the styles of the page; the
// curves of the diagrams agree with the property library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Bindings.h"
#include "IF97.h"
#include "Model.h"
#include "QuelmarH2OPt.h"
#include "Report.h"
#include "RunProgram.h"
#include "SameBits.h"

namespace {

const double kNaN = std::nan("");

// The inputs' texts, efficiencies 0.88 unless given.
void SetInputs(const std::vector<std::string>& texts)
{
    for (int i = 0; i < cogen::kInputs; ++i) {
        const std::string text = i < static_cast<int>(texts.size()) ? texts[i] : "0.88";
        char* room = cogen_web_input(i, static_cast<int>(text.size()));
        ASSERT_NE(nullptr, room);
        std::memcpy(room, text.data(), text.size());
    }
}

std::string Format(double value, int style, int precision = 0) { return cogen_web_format(value, style, precision); }

// a and b, or the limits, as the page shows them from the numbers.
std::string Printed(int mode)
{
    if (mode == 1) return Format(cogen_web_result(2), 0, 17) + " " + Format(cogen_web_result(3), 0, 17);
    return Format(cogen_web_result(0), 0, 6) + " " + Format(cogen_web_result(1), 0, 6);
}

struct Case {
    std::vector<std::string> texts; // TUR_T TUR_P CDR_P STX_T [ETA_HP ETA_LP]
    int mode;                       // 0 calculate, 1 limits
    std::string line;               // cogen's output line, or its error line
    int input;                      // the input the message concerns; -1 the whole case (or computed)
};

const std::string kRange = " C is outside the supported range (45.80754821, 250.3575191) C, boundaries excluded: "
                           "the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) "
                           "pressures";

const Case kCases[] = {
    {{"400", "40", "0.1", "120"}, 0, "0.179126 2.24141", -1},
    {{"400", "40", "0.1", "120"}, 1, "45.807548207023501 250.35751912406556", -1},
    {{"800", "40", "0.1", "120"}, 0, "0.203381 1.77325", -1},
    {{"400", "165.292", "0.1", "350"}, 0, "0.769299 1.29988", -1},
    {{"0x1.9p+8", " 4e1", "1e-1", "+120.0"}, 0, "0.179126 2.24141", -1},
    // The efficiencies reach the model (as cogen.calculate(..., eta_hp=, eta_lp=) gives them).
    {{"400", "40", "0.1", "120", "1", "1"}, 0, "0.204113 1.92674", -1},
    {{"400", "40", "0.1", "120", "0.5", "0.75"}, 0, "0.156104 3.42307", -1},

    {{"", "40", "0.1", "120"}, 0, "error: argument '' is not a number", cogen::kTurT},
    {{"400", "40 ", "0.1", "120"}, 0, "error: argument '40 ' is not a number", cogen::kTurP},
    {{"400", "40", "1,5", "120"}, 0, "error: argument '1,5' is not a number", cogen::kCdrP},
    {{"400", "40", "0.1", "1e"}, 0, "error: argument '1e' is not a number", cogen::kStxT},
    {{"400", "40", "0.1", "120", "x", "0.88"}, 0, "error: argument 'x' is not a number", cogen::kEtaHp},
    {{"400", "40", "0.1", "120", "0.88", "\xc2\xb0"}, 0, "error: argument '\xc2\xb0' is not a number", cogen::kEtaLp},
    {{"400", "40", "0.1x", "z"}, 1, "error: argument '0.1x' is not a number", cogen::kCdrP},

    {{"inf", "40", "0.1", "120"}, 0, "error: turbine and condenser conditions must be finite", cogen::kTurT},
    {{"400", "nan", "0.1", "120"}, 0, "error: turbine and condenser conditions must be finite", cogen::kTurP},
    {{"400", "40", "-INFINITY", "120"}, 0, "error: turbine and condenser conditions must be finite", cogen::kCdrP},
    {{"400", "inf", "0.1", "120"}, 1, "error: turbine and condenser conditions must be finite", cogen::kTurP},
    {{"400", "40", "0.1", "nan"}, 0, "error: extraction temperature must be finite", cogen::kStxT},

    {{"400", "40", "0.1", "120", "0", "0.88"}, 0,
     "error: isentropic efficiency 0 of the expansion to the extraction pressure must be in (0, 1]", cogen::kEtaHp},
    {{"400", "40", "0.1", "120", "0.88", "1.0000000000000002"}, 0,
     "error: isentropic efficiency 1.0000000000000002 of the expansion to the condenser pressure must be in (0, 1]",
     cogen::kEtaLp},

    {{"400", "40", "0.1", "120", "0.88", "1e-17"}, 0,
     "error: isentropic efficiency 1e-17 of the expansion to the condenser pressure is too small: its enthalpy drop, "
     "4.35467e-12 J/kg, is below 2^20 times the spacing of the doubles at the extraction enthalpy (0.000488281 J/kg)",
     cogen::kEtaLp},

    {{"400", "40", "40", "120"}, 0,
     "error: condenser pressure 40 bar must be positive and below the turbine inlet pressure 40 bar", cogen::kCdrP},
    {{"400", "40", "0.006", "120"}, 0,
     "error: condenser pressure 0.006 bar is outside the supported range of the steam tables", cogen::kCdrP},
    {{"400", "170", "0.1", "120"}, 0,
     "error: turbine inlet pressure 170 bar is outside the supported range of the steam tables", cogen::kTurP},
    {{"200", "40", "0.1", "120"}, 1,
     "error: turbine inlet steam must be superheated: 200 C is not above the saturation temperature 250.358 C at 40 bar",
     cogen::kTurT},
    {{"400", "40", "0.1", "300.5"}, 0, "error: extraction temperature 300.5" + kRange, cogen::kStxT},
    {{"400", "165.292", "0.1", "350.0001"}, 0,
     "error: saturated steam at the extraction temperature could not be evaluated", cogen::kStxT},
    {{"800", "0.015", "0.01", "13.019743284254217"}, 0,
     "error: extraction pressure 0.015 bar does not lie between the condenser and inlet pressures", cogen::kStxT},
    {{"800.0001", "40", "0.1", "120"}, 0, "error: turbine inlet state could not be evaluated", cogen::kTurT},
    {{"800", "40", "0.1", "250.3575191240655"}, 0,
     "error: expansion from inlet to extraction pressure could not be evaluated", cogen::kStxT},
    {{"800", "40", "0.1", "45.807548207023508"}, 0,
     "error: coefficients a = -5.93302e-14, b = 1.71563 are not admissible (need 0 < a < 1, b > 0, a*b < 1)", -1},
};

std::string Describe(const Case& c)
{
    std::string text = c.mode == 1 ? "limits" : "calculate";
    for (const std::string& t : c.texts) text += " '" + t + "'";
    return text;
}

TEST(WebBindings, LinesAndInputsOfATableOfCases)
{
    for (const Case& c : kCases) {
        SetInputs(c.texts);
        const int status = cogen_web_evaluate(c.mode);
        const std::string error(cogen_web_error(), static_cast<std::size_t>(cogen_web_error_size()));
        if (status == 0) {
            EXPECT_EQ(c.line, Printed(c.mode)) << Describe(c);
            EXPECT_EQ("", error) << Describe(c);
        } else {
            EXPECT_EQ(c.line, error) << Describe(c);
            EXPECT_EQ(c.line.find("error: argument ") == 0 ? 2 : 3, status) << Describe(c);
        }
        EXPECT_EQ(c.input, cogen_web_error_input()) << Describe(c);
    }
}

// The hint after a number written with a decimal comma: only where the
// text would be a number with its commas read as full stops, and only for
// the input that is not a number.
TEST(WebBindings, DecimalCommaHint)
{
    const std::string hint = " (the decimal separator is a full stop, not a comma)";
    const struct {
        std::vector<std::string> texts;
        std::string hint;
    } cases[] = {
        {{"400", "40", "0,1", "120"}, hint},
        {{"400", "40", "0.1", "120", "0.88", "0,8"}, hint},
        {{"400", "40", "0.1", "1,2e2"}, hint},
        {{"400", "40", "0,1,2", "120"}, ""},
        {{"400", "40", "0.1,5", "120"}, ""},
        {{"400", "40", "x", "120"}, ""},
        {{"400", "40", "0.1", "120"}, ""},
        {{"400", "40", "0.1", "300"}, ""},
        {{"400", "40", "0.1", "120", "1,5", "0.88"}, hint}, // a number then, though not an efficiency
    };
    for (const auto& c : cases) {
        SetInputs(c.texts);
        cogen_web_evaluate(0);
        EXPECT_EQ(c.hint, cogen_web_error_hint()) << c.texts[2] << " " << c.texts[3];
    }
}

// The report's texts are the model's report of the case of the texts; a
// refused case and a limits run leave none.
TEST(WebBindings, ReportOfTheLastCase)
{
    SetInputs({"0x1.9p+8", " 4e1", "0.1", "+120.0", "0.9", "0.85"});
    ASSERT_EQ(0, cogen_web_evaluate(0));
    cogen::Case in{400, 40, 0.1, 120};
    in.eta_hp = 0.9;
    in.eta_lp = 0.85;
    const cogen::Report report = cogen::MakeReport(in, cogen::Evaluate(in));
    EXPECT_EQ(cogen::ReportText(report), cogen_web_report(3, 0, 0));
    EXPECT_EQ(report.heading[1], cogen_web_report(0, 1, 0));
    EXPECT_EQ(report.cells[cogen::kCondenser][4], cogen_web_report(1, cogen::kCondenser, 4));
    EXPECT_EQ(report.quantities[2], cogen_web_report(2, 2, 0));
    EXPECT_STREQ("2s", cogen_web_report(4, 1, 0));
    EXPECT_STREQ("saturated liquid, condenser p", cogen_web_report(5, 6, 0));
    EXPECT_STREQ("b (heat delivered per work)", cogen_web_report(6, 4, 0));
    EXPECT_STREQ("", cogen_web_report(1, 7, 0));
    SetInputs({"400", "40", "0.1", "300"});
    cogen_web_evaluate(0);
    EXPECT_STREQ("", cogen_web_report(3, 0, 0));
}

// The inlet's saturation temperature for its hint: the bits of the limits'.
TEST(WebBindings, InletSaturationTemperatureIsTheLimits)
{
    for (const char* bar : {"0.0061122", "0.1", "1", "40", "100", "165.292"}) {
        SetInputs({"1000", bar, "0.00611213", "120"});
        ASSERT_EQ(0, cogen_web_evaluate(1)) << bar;
        const double limits = cogen_web_result(3);
        EXPECT_TRUE(SameBits(limits, cogen_web_saturation_temperature(std::strtod(bar, nullptr)))) << bar;
    }
    for (const double bar : {170.0, 0.006, kNaN, HUGE_VAL, -1.0})
        EXPECT_TRUE(std::isnan(cogen_web_saturation_temperature(bar))) << bar;
}

TEST(WebBindings, StatesAndQuantitiesOfTheLastCase)
{
    SetInputs({"400", "40", "0.1", "120"});
    ASSERT_EQ(0, cogen_web_evaluate(0));
    const cogen::Outcome out = cogen::Evaluate(cogen::Case{400, 40, 0.1, 120});
    for (int k = 0; k < cogen::kStates; ++k) {
        const cogen::State& s = out.states[k];
        const double fields[] = {cogen::Celsius(s.T), cogen::Bar(s.p), s.h / 1000, s.s / 1000, s.x};
        for (int f = 0; f < 5; ++f) {
            const double got = cogen_web_state(k, f);
            if (std::isnan(fields[f])) EXPECT_TRUE(std::isnan(got)) << k << " " << f;
            else EXPECT_EQ(fields[f], got) << k << " " << f;
        }
    }
    // As cogen-report prints them for this case.
    EXPECT_EQ("1.98665", Format(cogen_web_result(4), 0, 6));
    EXPECT_EQ("571.25", Format(cogen_web_result(5), 1, 2));
    EXPECT_EQ("383.21", Format(cogen_web_result(6), 1, 2));
    EXPECT_EQ("2139.34", Format(cogen_web_result(7), 1, 2));
    EXPECT_EQ("45.81", Format(cogen_web_state(cogen::kCondenser, 0), 1, 2));
    EXPECT_EQ("0.8646", Format(cogen_web_state(cogen::kCondenser, 4), 1, 4));
    EXPECT_EQ("6.7712", Format(cogen_web_state(cogen::kInlet, 3), 1, 4));
    EXPECT_TRUE(std::isnan(cogen_web_state(cogen::kInlet, 4)));
    EXPECT_TRUE(std::isnan(cogen_web_state(7, 0)));
    EXPECT_EQ(out.states[cogen::kExtraction].p, cogen_web_state(cogen::kExtraction, 5));
    EXPECT_TRUE(std::isnan(cogen_web_state(0, 6)));
    EXPECT_TRUE(std::isnan(cogen_web_result(8)));
    // A refused case leaves no numbers of the one before.
    SetInputs({"400", "40", "0.1", "300"});
    ASSERT_EQ(3, cogen_web_evaluate(0));
    EXPECT_TRUE(std::isnan(cogen_web_result(0)));
    EXPECT_TRUE(std::isnan(cogen_web_result(5)));
    EXPECT_TRUE(std::isnan(cogen_web_state(0, 0)));
}

TEST(WebBindings, InputValuesAsTheModelReadsThem)
{
    SetInputs({"0x1.9p+8", " 4e1", "1,5", "", "0.88", "inf"});
    EXPECT_EQ(400, cogen_web_value(0));
    EXPECT_EQ(40, cogen_web_value(1));
    EXPECT_TRUE(std::isnan(cogen_web_value(2)));
    EXPECT_TRUE(std::isnan(cogen_web_value(3)));
    EXPECT_EQ(0.88, cogen_web_value(4));
    EXPECT_TRUE(std::isinf(cogen_web_value(5)));
    EXPECT_TRUE(std::isnan(cogen_web_value(6)));
    EXPECT_EQ(cogen::kDefaultEfficiency, cogen_web_default_efficiency());
}

TEST(WebBindings, UnknownInputsHaveNoRoom)
{
    EXPECT_EQ(nullptr, cogen_web_input(-1, 3));
    EXPECT_EQ(nullptr, cogen_web_input(cogen::kInputs, 3));
    EXPECT_EQ(nullptr, cogen_web_input(0, -1));
}

TEST(WebBindings, NumberStyles)
{
    const struct {
        double value;
        int style, precision;
        const char* text;
    } cases[] = {
        {0.17912637, 0, 6, "0.179126"},
        {45.807548207023501, 0, 17, "45.807548207023501"},
        {1e-5, 0, 6, "1e-05"},
        {400, 1, 2, "400.00"},
        {0.125, 1, 2, "0.12"}, // exact tie: to even, as printf and Python's format
        {2.5, 1, 0, "2"},
        {3.14159, 1, 4, "3.1416"},
        {0.1 + 0.2, 2, 0, "0.30000000000000004"},
        {1.0000000000000002, 2, 0, "1.0000000000000002"},
        {1e22, 2, 0, "1e+22"},
        // cogen-report's inputs: %g where it reads back, else Python's repr.
        {540, 3, 0, "540"},
        {0.05, 3, 0, "0.05"},
        {1234567, 3, 0, "1234567.0"},
        {123456.7, 3, 0, "123456.7"},
        {0.1 + 0.2, 3, 0, "0.30000000000000004"},
        {1.2345678e-5, 3, 0, "1.2345678e-05"},
        {0.00012345678, 3, 0, "0.00012345678"},
        {-2.5e-300, 3, 0, "-2.5e-300"},
        {1.2345678e17, 3, 0, "1.2345678e+17"},
        {123456789012345.6, 3, 0, "123456789012345.6"},
        {kNaN, 3, 0, "nan"},
        {-0.0, 3, 0, "-0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Format(c.value, c.style, c.precision)) << c.text;
}

// The sweep of the page and cogen-sweep's CSV for the same inputs.
TEST(WebBindings, SweepIsCogenSweeps)
{
    const struct {
        std::vector<std::string> texts;
        int points;
    } cases[] = {
        {{"400", "40", "0.1"}, 20},
        {{"540", "140", "0.05"}, 7},
        {{"800", "40", "0.1"}, 1},
        {{"350.6621472936049", "165.01905326781912", "163.06049631071104"}, 33},
        {{"0x1.9p+8", "4e1", "0.1"}, 3},
    };
    for (const auto& c : cases) {
        SetInputs({c.texts[0], c.texts[1], c.texts[2], "0"});
        const int rows = cogen_web_sweep(c.points);
        const Outcome sweep = ::Run(COGEN_SWEEP_EXECUTABLE, "cogen-sweep",
                                  {"-n", std::to_string(c.points), c.texts[0], c.texts[1], c.texts[2]});
        ASSERT_EQ(0, sweep.status) << sweep.err;
        EXPECT_EQ(sweep.out, cogen_web_sweep_csv()) << c.texts[0];
        int lines = 0;
        for (char ch : sweep.out) lines += ch == '\n';
        EXPECT_EQ(lines - 1, rows) << c.texts[0];
        const double* r = cogen_web_sweep_rows();
        for (int i = 1; i < rows; ++i) EXPECT_LT(r[3 * (i - 1)], r[3 * i]);
    }
    SetInputs({"400", "40", "40", "0"});
    EXPECT_EQ(-1, cogen_web_sweep(20));
    EXPECT_STREQ("", cogen_web_sweep_csv());
}

TEST(WebBindings, SaturationAndQualityLines)
{
    const int n = cogen_web_saturation(301);
    ASSERT_EQ(301, n);
    const std::vector<double> rows(cogen_web_curve(), cogen_web_curve() + 5 * n);
    EXPECT_EQ(273.16 - 273.15, rows[0]);
    EXPECT_EQ(647.096 - 273.15, rows[5 * (n - 1)]);
    // Every point is the IF97 API's saturated liquid and vapour at its
    // temperature; below 623.15 K they are also those of the classes.
    QuelmarH2OPt liquid, vapour;
    for (int i = 0; i < n; ++i) {
        const double t = rows[5 * i] + 273.15;
        const if97::Result l = if97::SaturatedFromT(t, 0), v = if97::SaturatedFromT(t, 1);
        ASSERT_TRUE(l && v) << t;
        EXPECT_EQ(l.state.s / 1000, rows[5 * i + 1]) << t;
        EXPECT_EQ(l.state.h / 1000, rows[5 * i + 2]) << t;
        EXPECT_EQ(v.state.s / 1000, rows[5 * i + 3]) << t;
        EXPECT_EQ(v.state.h / 1000, rows[5 * i + 4]) << t;
        if (i > 0) {
            EXPECT_LT(rows[5 * (i - 1)], rows[5 * i]) << t;
        }
        if (t > 623.15 || i % 25 != 0) continue;
        ASSERT_TRUE(liquid.Set_TX(t, 0));
        ASSERT_TRUE(vapour.Set_TX(t, 1));
        EXPECT_DOUBLE_EQ(liquid.S / 1000, rows[5 * i + 1]);
        EXPECT_DOUBLE_EQ(liquid.H / 1000, rows[5 * i + 2]);
        EXPECT_DOUBLE_EQ(vapour.S / 1000, rows[5 * i + 3]);
        EXPECT_DOUBLE_EQ(vapour.H / 1000, rows[5 * i + 4]);
    }
    // Known points of the line: boiling near 100 C, about 419 kJ/kg and
    // 2676 kJ/kg; its top the critical point, where both branches meet at
    // h = 2087.5 kJ/kg and s = 4.412 kJ/(kg K).
    int boiling = 0;
    for (int i = 0; i < n; ++i)
        if (std::fabs(rows[5 * i] - 100) < std::fabs(rows[5 * boiling] - 100)) boiling = i;
    EXPECT_NEAR(100, rows[5 * boiling], 1.0);
    EXPECT_NEAR(419.1 + 4.2 * (rows[5 * boiling] - 100), rows[5 * boiling + 2], 1);
    EXPECT_NEAR(2676.1 + 1.9 * (rows[5 * boiling] - 100), rows[5 * boiling + 4], 1);
    const double* top = &rows[5 * (n - 1)];
    for (const double s : {top[1], top[3]}) EXPECT_NEAR(4.412, s, 0.01);
    for (const double h : {top[2], top[4]}) EXPECT_NEAR(2087.5, h, 1);
    // The points lie evenly along the line up to the top: no step of the
    // vapour branch in the h-s plane longer than three times its first.
    const auto step = [&](int i) {
        return std::hypot(rows[5 * i + 3] - rows[5 * (i - 1) + 3], (rows[5 * i + 4] - rows[5 * (i - 1) + 4]) / 1000);
    };
    for (int i = 2; i < n; ++i) EXPECT_LT(step(i), 3 * step(1)) << rows[5 * i];

    ASSERT_EQ(301, cogen_web_quality(301, 0.9));
    const double* q = cogen_web_curve();
    for (int i = 0; i < 301; i += 60) {
        EXPECT_DOUBLE_EQ(rows[5 * i], q[3 * i]);
        EXPECT_NEAR(rows[5 * i + 1] + 0.9 * (rows[5 * i + 3] - rows[5 * i + 1]), q[3 * i + 1], 1e-12);
        EXPECT_NEAR(rows[5 * i + 2] + 0.9 * (rows[5 * i + 4] - rows[5 * i + 2]), q[3 * i + 2], 1e-9);
    }
}

TEST(WebBindings, Isobars)
{
    // 1 bar up to 500 C: water from 0.01 C, boiling at 99.6 C, steam with a
    // point at 200 C among its own temperatures; cut at the first point
    // beyond s = 8 kJ/(kg K).
    const int n = cogen_web_isobar(1e5, 500, 8.0, 200);
    const std::vector<double> rows(cogen_web_curve(), cogen_web_curve() + 3 * n);
    ASSERT_GT(n, 42);
    EXPECT_EQ(273.16 - 273.15, rows[0]);
    QuelmarH2OPt sat;
    ASSERT_TRUE(sat.Set_PX(1e5, 0));
    EXPECT_NEAR(99.606, sat.T - 273.15, 1e-3);
    for (int x = 0; x < 2; ++x) {
        ASSERT_TRUE(sat.Set_PX(1e5, x));
        EXPECT_EQ(sat.T - 273.15, rows[3 * (40 + x)]);
        EXPECT_EQ(sat.S / 1000, rows[3 * (40 + x) + 1]);
        EXPECT_EQ(sat.H / 1000, rows[3 * (40 + x) + 2]);
    }
    bool extra = false;
    for (int i = 1; i < n; ++i) {
        EXPECT_LE(rows[3 * (i - 1)], rows[3 * i]) << i;
        EXPECT_LT(rows[3 * (i - 1) + 1], rows[3 * i + 1]) << i;
        EXPECT_LT(rows[3 * (i - 1) + 2], rows[3 * i + 2]) << i;
        extra = extra || rows[3 * i] == 200 + 273.15 - 273.15;
    }
    EXPECT_TRUE(extra);
    EXPECT_GT(rows[3 * (n - 1) + 1], 8.0);
    EXPECT_LE(rows[3 * (n - 2) + 1], 8.0);
    EXPECT_LT(rows[3 * (n - 1)], 500);
    // Up to the top without a cut: 40 + 2 + 120 points, the last at 500 C.
    EXPECT_EQ(162, cogen_web_isobar(1e5, 500, 100, 0));
    EXPECT_EQ(500 + 273.15 - 273.15, cogen_web_curve()[3 * 161]);
    // Above the saturation line's range one fluid from 0.01 C (IF97 up to
    // 1000 bar); beyond IF97's pressures: nothing.
    const int one_fluid = cogen_web_isobar(1e8, 500, 100, 0);
    EXPECT_GT(one_fluid, 100);
    for (int i = 1; i < one_fluid; ++i) EXPECT_LT(cogen_web_curve()[3 * (i - 1) + 1], cogen_web_curve()[3 * i + 1]) << i;
    EXPECT_EQ(0, cogen_web_isobar(1.1e8, 500, 100, 0));
}

TEST(WebBindings, Version) { EXPECT_STREQ(cogen::Version(), cogen_web_version()); }

} // namespace
