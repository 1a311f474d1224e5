// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3, backward equations: the check values of SR5-05
// (Tables 3, 5 and 11: boundaries and v(p, T) of every subregion) and of
// SR3-03 (h3ab, T and v from (p, h) and (p, s), p3sat from h and from s),
// each to the ten digits printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QuelmarH2ORegion3Backward.h"

namespace {

using namespace QuelmarH2ORegion3Backward;

// A value written with ten significant digits, as the supplementary
// releases print their check values.
std::string Digits10(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9e", value);
    return text;
}

// SR5-05 Tables 3 and 11: T3xy(p), p in MPa, T in K.
struct BoundaryCheck {
    Boundary b;
    const char* name;
    double p, T;
};
const BoundaryCheck kBoundaries[] = {
    {kAB, "ab", 40, 6.930341408e2},   {kCD, "cd", 25, 6.493659208e2},   {kEF, "ef", 40, 7.139593992e2},
    {kGH, "gh", 23, 6.498873759e2},   {kIJ, "ij", 23, 6.515778091e2},   {kJK, "jk", 23, 6.558338344e2},
    {kMN, "mn", 22.8, 6.496054133e2}, {kOP, "op", 22.8, 6.500106943e2}, {kQU, "qu", 22, 6.456355027e2},
    {kRX, "rx", 22, 6.482622754e2},   {kUV, "uv", 22.3, 6.477996121e2}, {kWX, "wx", 22.3, 6.482049480e2},
};

TEST(Region3Backward, SubregionBoundariesReproduceTables3And11)
{
    for (const BoundaryCheck& c : kBoundaries)
        EXPECT_EQ(Digits10(c.T), Digits10(BoundaryT(c.b, c.p * 1e6))) << "T3" << c.name << " at " << c.p << " MPa";
}

// SR5-05 Table 5 (3a to 3t) and Table 11 (3u to 3z): T in K, p in MPa, v in
// m3/kg, and the subregion the table names.
struct VolumeCheck {
    char subregion;
    double T, p, v;
};
const VolumeCheck kVolumes[] = {
    {'a', 630, 50, 1.470853100e-3},     {'a', 670, 80, 1.503831359e-3},     {'b', 710, 50, 2.204728587e-3},
    {'b', 750, 80, 1.973692940e-3},     {'c', 630, 20, 1.761696406e-3},     {'c', 650, 30, 1.819560617e-3},
    {'d', 656, 26, 2.245587720e-3},     {'d', 670, 30, 2.506897702e-3},     {'e', 661, 26, 2.970225962e-3},
    {'e', 675, 30, 3.004627086e-3},     {'f', 671, 26, 5.019029401e-3},     {'f', 690, 30, 4.656470142e-3},
    {'g', 649, 23.6, 2.163198378e-3},   {'g', 650, 24, 2.166044161e-3},     {'h', 652, 23.6, 2.651081407e-3},
    {'h', 654, 24, 2.967802335e-3},     {'i', 653, 23.6, 3.273916816e-3},   {'i', 655, 24, 3.550329864e-3},
    {'j', 655, 23.5, 4.545001142e-3},   {'j', 660, 24, 5.100267704e-3},     {'k', 660, 23, 6.109525997e-3},
    {'k', 670, 24, 6.427325645e-3},     {'l', 646, 22.6, 2.117860851e-3},   {'l', 646, 23, 2.062374674e-3},
    {'m', 648.6, 22.6, 2.533063780e-3}, {'m', 649.3, 22.8, 2.572971781e-3}, {'n', 649.0, 22.6, 2.923432711e-3},
    {'n', 649.7, 22.8, 2.913311494e-3}, {'o', 649.1, 22.6, 3.131208996e-3}, {'o', 649.9, 22.8, 3.221160278e-3},
    {'p', 649.4, 22.6, 3.715596186e-3}, {'p', 650.2, 22.8, 3.664754790e-3}, {'q', 640, 21.1, 1.970999272e-3},
    {'q', 643, 21.8, 2.043919161e-3},   {'r', 644, 21.1, 5.251009921e-3},   {'r', 648, 21.8, 5.256844741e-3},
    {'s', 635, 19.1, 1.932829079e-3},   {'s', 638, 20, 1.985387227e-3},     {'t', 626, 17, 8.483262001e-3},
    {'t', 640, 20, 6.227528101e-3},     {'u', 644.6, 21.5, 2.268366647e-3}, {'u', 646.1, 22, 2.296350553e-3},
    {'v', 648.6, 22.5, 2.832373260e-3}, {'v', 647.9, 22.3, 2.811424405e-3}, {'w', 647.5, 22.15, 3.694032281e-3},
    {'w', 648.1, 22.3, 3.622226305e-3}, {'x', 648, 22.11, 4.528072649e-3},  {'x', 649, 22.3, 4.556905799e-3},
    {'y', 646.84, 22, 2.698354719e-3},  {'y', 647.05, 22.064, 2.717655648e-3}, {'z', 646.89, 22, 3.798732962e-3},
};

TEST(Region3Backward, SubregionChoiceAndVolumeReproduceTables5And11)
{
    for (const VolumeCheck& c : kVolumes) {
        const Subregion r = SubregionTP(c.T, c.p * 1e6);
        EXPECT_EQ(c.subregion, Name(r)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits10(c.v), Digits10(VolumeTP(r, c.T, c.p * 1e6))) << "3" << c.subregion << ", " << c.T << " K, " << c.p << " MPa";
    }
}

// The second 3z state of Table 11 cancels heavily (its largest term is some
// 7500 times the sum): Eq. 4 gives 3.70194000947e-3 in exact arithmetic with
// the coefficients as printed, which rounds to ...009 in the tenth digit,
// one unit below the printed 3.701940010e-3.
TEST(Region3Backward, CancellingSubregion3zStateIsWithinOneUnitOfTheTenthDigit)
{
    const double T = 647.15, p = 22.064e6;
    EXPECT_EQ(k3z, SubregionTP(T, p));
    EXPECT_EQ(Digits10(3.701940009e-3), Digits10(VolumeTP(k3z, T, p)));
}

// Next to the saturation line each side has its own subregions, whichever
// side of Tsat(p) the temperature lies.
TEST(Region3Backward, SaturatedLiquidAndVapourSubregions)
{
    struct { double T, p; char liquid, vapour; } const cases[] = {
        {630, 18e6, 'c', 't'}, {638, 20e6, 's', 't'}, {642, 20.8e6, 's', 'r'},
        {645, 21.5e6, 'u', 'x'}, {647, 22.03e6, 'y', 'z'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.liquid, Name(LiquidSubregionTP(c.T, c.p))) << c.T << " K, " << c.p << " Pa";
        EXPECT_EQ(c.vapour, Name(VapourSubregionTP(c.T, c.p))) << c.T << " K, " << c.p << " Pa";
    }
}

// SR3-03 check values: p in MPa, h in kJ/kg, s in kJ/(kg K); T in K, v in
// m3/kg, and whether the state lies in 3a.
struct PropertyCheck {
    double p, y;
    bool in3a;
    double T, v;
};
const PropertyCheck kEnthalpy[] = {
    {20, 1700, true, 6.293083892e2, 1.749903962e-3},  {50, 2000, true, 6.905718338e2, 1.908139035e-3},
    {100, 2100, true, 7.336163014e2, 1.676229776e-3}, {20, 2500, false, 6.418418053e2, 6.670547043e-3},
    {50, 2400, false, 7.351848618e2, 2.801244590e-3}, {100, 2700, false, 8.420460876e2, 2.404234998e-3},
};
const PropertyCheck kEntropy[] = {
    {20, 3.8, true, 6.282959869e2, 1.733791463e-3},  {50, 3.6, true, 6.297158726e2, 1.469680170e-3},
    {100, 4.0, true, 7.056880237e2, 1.555893131e-3}, {20, 5.0, false, 6.401176443e2, 6.262101987e-3},
    {50, 4.5, false, 7.163687517e2, 2.332634294e-3}, {100, 5.0, false, 8.474332825e2, 2.449610757e-3},
};

TEST(Region3Backward, BoundaryH3abReproducesItsCheckValue)
{
    EXPECT_EQ(Digits10(2.095936454e3), Digits10(H3ab(25e6) / 1000));
}

TEST(Region3Backward, TemperatureAndVolumeFromEnthalpyReproduceSR303)
{
    for (const PropertyCheck& c : kEnthalpy) {
        const double p = c.p * 1e6, h = c.y * 1000;
        EXPECT_EQ(c.in3a, IsSubregion3a_PH(p, h)) << c.p << " MPa, " << c.y << " kJ/kg";
        EXPECT_EQ(Digits10(c.T), Digits10(c.in3a ? T3a_PH(p, h) : T3b_PH(p, h))) << c.p << " MPa, " << c.y << " kJ/kg";
        EXPECT_EQ(Digits10(c.v), Digits10(c.in3a ? V3a_PH(p, h) : V3b_PH(p, h))) << c.p << " MPa, " << c.y << " kJ/kg";
    }
}

TEST(Region3Backward, TemperatureAndVolumeFromEntropyReproduceSR303)
{
    for (const PropertyCheck& c : kEntropy) {
        const double p = c.p * 1e6, s = c.y * 1000;
        EXPECT_EQ(c.in3a, IsSubregion3a_S(s)) << c.y << " kJ/(kg K)";
        EXPECT_EQ(Digits10(c.T), Digits10(c.in3a ? T3a_PS(p, s) : T3b_PS(p, s))) << c.p << " MPa, " << c.y << " kJ/(kg K)";
        EXPECT_EQ(Digits10(c.v), Digits10(c.in3a ? V3a_PS(p, s) : V3b_PS(p, s))) << c.p << " MPa, " << c.y << " kJ/(kg K)";
    }
}

TEST(Region3Backward, SaturationPressureFromEnthalpyAndEntropyReproducesSR303)
{
    struct { double y, p; } const fromH[] = {{1700, 1.724175718e1}, {2000, 2.193442957e1}, {2400, 2.018090839e1}};
    struct { double y, p; } const fromS[] = {{3.8, 1.687755057e1}, {4.2, 2.164451789e1}, {5.2, 1.668968482e1}};
    for (const auto& c : fromH) EXPECT_EQ(Digits10(c.p), Digits10(P3sat_H(c.y * 1000) / 1e6)) << c.y << " kJ/kg";
    for (const auto& c : fromS) EXPECT_EQ(Digits10(c.p), Digits10(P3sat_S(c.y * 1000) / 1e6)) << c.y << " kJ/(kg K)";
}

} // namespace
