// SPDX-License-Identifier: MIT
// The report's texts: inputs written as short as they read back, the table
// of a case aligned in characters as cogen-report prints it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Model.h"
#include "Report.h"

namespace {

// Each case pairs a double with the text InputText must give; the noted cases are where %g's six
// significant digits would write a different number, so the expected text keeps the digits needed
// to read the same double back.
TEST(Report, InputsAsShortAsTheyReadBack)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {540, "540"},
        {0.05, "0.05"},
        {0.1, "0.1"},
        {std::nextafter(0.1, 1.0), "0.10000000000000002"}, // %g would read back as 0.1
        {123456.7, "123456.7"},                             // %g writes 123457
        {1e-5, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e16 + 2, "1.0000000000000002e+16"},
        {-0.0, "-0"},
        {350.30187484827917, "350.30187484827917"},
        {0.88, "0.88"},
    };
    // The case's text is streamed after the check so that a failure names the value it concerns.
    for (const auto& c : cases) EXPECT_EQ(c.text, cogen::InputText(c.value)) << c.text;
}

// cogen-report 540 140 0.05 120, as its manual page and the README show it.
TEST(Report, TableOfACase)
{
    // The fields are, in order: inlet temperature °C, inlet pressure bar, condenser pressure bar
    // and extraction temperature °C; the efficiencies are not set here and the heading shows 0.88
    // for both.
    const cogen::Case in{540, 140, 0.05, 120};
    const cogen::Outcome out = cogen::Evaluate(in);
    // Stops here with the model's message when the case is refused, instead of comparing the
    // table.
    ASSERT_TRUE(out.Computed()) << out.message;
    // The rows tie together: the works are 3434.20 − 2586.76 = 847.44 and 2586.76 − 2141.63 =
    // 445.13, and the heat is 2586.76 − 503.78 = 2082.97. So a is 445.13 / 2082.97 ≈ 0.2137 and b
    // is 2082.97 / (3434.20 − 2141.63) ≈ 1.6115.
    EXPECT_EQ("turbine inlet 540 \u00b0C, 140 bar; condenser 0.05 bar; extraction 120 \u00b0C\n"
              "isentropic efficiencies: 0.88 to the extraction pressure, 0.88 to the condenser pressure\n"
              "\n"
              "    state                           T (\u00b0C)  p (bar)  h (kJ/kg)  s (kJ/(kg K))       x\n"
              "1   inlet                           540.00      140    3434.20         6.5320\n"
              "2s  extraction, isentropic          120.00  1.98665    2471.20         6.5320  0.8934\n"
              "2   extraction                      120.00  1.98665    2586.76         6.8260  0.9459\n"
              "3s  condenser, isentropic            32.88     0.05    2080.93         6.8260  0.8020\n"
              "3   condenser                        32.88     0.05    2141.63         7.0243  0.8270\n"
              "2'  saturated liquid, extraction p  120.00  1.98665     503.78         1.5278  0.0000\n"
              "3'  saturated liquid, condenser p    32.88     0.05     137.77         0.4763  0.0000\n"
              "\n"
              "specific work, inlet to extraction        847.44 kJ/kg\n"
              "specific work, extraction to condenser    445.13 kJ/kg\n"
              "heat delivered per kg of extracted steam  2082.97 kJ/kg\n"
              "a (work lost per heat delivered)          0.213698\n"
              "b (heat delivered per work)               1.6115\n",
              cogen::ReportText(cogen::MakeReport(in, out)));
}

} // namespace
