// SPDX-License-Identifier: MIT
// The state point: setters, Solve by key and by pair, the fields a failing
// setter leaves, exergy, Assign and Print.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Capture.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OPt.h"

namespace {

// Quiet NaN fed to the setters and to Solve, to check that they refuse it and still store it in
// their input fields.
const double kNaN = std::nan("");
// One region-4 object shared by all tests, giving the saturation values that the points must
// reproduce exactly.
const QuelmarH2OFluidRegion4 kRegion4;

// One ulp above x. Up and Down step just outside an inclusive bound; for example, Down(273.15) is
// the largest double below 273.15.
double Up(double x) { return std::nextafter(x, HUGE_VAL); }
double Down(double x) { return std::nextafter(x, -HUGE_VAL); }

// A point whose nine fields all hold distinct values that no setter writes.
QuelmarH2OPt Marked()
{
    // Each mark encodes its field's position: -11 is T (first) and -19 is T0 (ninth). A mismatch
    // in an expected vector therefore names the field that was written.
    QuelmarH2OPt point;
    point.T = -11; point.P = -12; point.X = -13; point.V = -14; point.H = -15;
    point.S = -16; point.E = -17; point.F = -18; point.T0 = -19;
    return point;
}

// The fields, in order, for comparing whole points bit for bit.
std::vector<double> Fields(const QuelmarH2OPt& p) { return {p.T, p.P, p.X, p.V, p.H, p.S, p.E, p.F, p.T0}; }

// Uses memcmp on the nine-field vectors, not ==. A NaN then equals a NaN with the same bits, and
// 0.0 differs from -0.0, so a round trip must reproduce every bit.
bool SameBits(const QuelmarH2OPt& a, const QuelmarH2OPt& b)
{
    const auto fa = Fields(a), fb = Fields(b);
    return std::memcmp(fa.data(), fb.data(), fa.size() * sizeof(double)) == 0;
}

TEST(Point, DefaultValues)
{
    // The default point has X = -1, V = 1, F = 1 and T0 equal to T (298.15 K).
    const QuelmarH2OPt p;
    EXPECT_EQ((std::vector<double>{298.15, 100000.0, -1.0, 1.0, 0, 0, 0, 1.0, 298.15}), Fields(p));
}

TEST(Point, PrintListsTheDefaultPointInDisplayUnits)
{
    // Print converts to display units: 298.15 K is shown as 25 C, 100000 Pa as 1 bar and X = -1 as
    // -100 %. The expected text ends at F, so T0 is not printed.
    const CapturedStreams out = CaptureStandardStreams([] { QuelmarH2OPt().Print(); });
    EXPECT_EQ("\n"
              "T (Temperature, C) = 25\n"
              "P (Pressure, bar) = 1\n"
              "X (Fraction of steam, %) = -100\n"
              "V (Volume, m3.kg-1) = 1\n"
              "H (Enthalpy, kJ.kg-1) = 0\n"
              "S (Entropy, kJ.kg-1.K-1) = 0\n"
              "E (Exergy, kJ.kg-1) = 0\n"
              "F (Mass flow rate, kg.s-1) = 1\n",
              out.out);
}

// A setter that fails writes exactly its inputs (and, on the wet path, the
// lever-rule X); every other field keeps its value.
TEST(Point, FailingSettersWriteOnlyTheirInputs)
{
    // Saturation pressure at 273.15 K. WetSteamBoundsAreInclusive shows it lies below 611.213 Pa,
    // so pBand falls strictly inside that band.
    const double ps273 = kRegion4.P_TX(273.15, 0);
    // The wet band below 611.213 Pa: region 4 by enthalpy, refused by Set_PX.
    const double pBand = 0.5 * (ps273 + 611.213);
    // Half-quality enthalpy in the band. Set_HP sees it as wet but then fails, because Set_PX
    // refuses pressures below 611.213 Pa.
    const double hWetBand = kRegion4.H_PX(pBand, 0.5);
    // One refused call: a label, the setter's call returning its bool, and the nine fields
    // expected afterwards in Fields order.
    struct Case {
        const char* what;
        std::function<bool(QuelmarH2OPt&)> call;
        std::vector<double> expected; // T, P, X, V, H, S, E, F, T0
    } const cases[] = {
        {"Set_TX above 623.15 K", [](QuelmarH2OPt& p) { return p.Set_TX(630, 0.5); },
         {630, -12, 0.5, -14, -15, -16, -17, -18, -19}},
        {"Set_TX X below 0", [](QuelmarH2OPt& p) { return p.Set_TX(400, -0.01); },
         {400, -12, -0.01, -14, -15, -16, -17, -18, -19}},
        {"Set_TX X above 1", [](QuelmarH2OPt& p) { return p.Set_TX(400, 1.01); },
         {400, -12, 1.01, -14, -15, -16, -17, -18, -19}},
        {"Set_PX below 611.213 Pa", [](QuelmarH2OPt& p) { return p.Set_PX(611.0, 0); },
         {-11, 611.0, 0, -14, -15, -16, -17, -18, -19}},
        {"Set_PX X above 1", [](QuelmarH2OPt& p) { return p.Set_PX(1e5, 1.01); },
         {-11, 1e5, 1.01, -14, -15, -16, -17, -18, -19}},
        {"Set_TP region 3", [](QuelmarH2OPt& p) { return p.Set_TP(640, 20e6); },
         {640, 20e6, -13, -14, -15, -16, -17, -18, -19}},
        {"Set_TP above 1073.15 K", [](QuelmarH2OPt& p) { return p.Set_TP(1100, 1e6); },
         {1100, 1e6, -13, -14, -15, -16, -17, -18, -19}},
        {"Set_TP below 273.15 K", [](QuelmarH2OPt& p) { return p.Set_TP(270, 1e6); },
         {270, 1e6, -13, -14, -15, -16, -17, -18, -19}},
        {"Set_TP above 100 MPa", [](QuelmarH2OPt& p) { return p.Set_TP(500, 101e6); },
         {500, 101e6, -13, -14, -15, -16, -17, -18, -19}},
        {"Set_TP below the lowest saturation pressure", [](QuelmarH2OPt& p) { return p.Set_TP(500, 600); },
         {500, 600, -13, -14, -15, -16, -17, -18, -19}},
        {"Set_HP region 3", [](QuelmarH2OPt& p) { return p.Set_HP(2000e3, 20e6); },
         {-11, 20e6, -13, -14, 2000e3, -16, -17, -18, -19}},
        {"Set_HP out of range", [](QuelmarH2OPt& p) { return p.Set_HP(9000e3, 1e6); },
         {-11, 1e6, -13, -14, 9000e3, -16, -17, -18, -19}},
        {"Set_SP region 3", [](QuelmarH2OPt& p) { return p.Set_SP(4000, 20e6); },
         {-11, 20e6, -13, -14, -15, 4000, -17, -18, -19}},
        {"Set_SP out of range", [](QuelmarH2OPt& p) { return p.Set_SP(-1000, 1e6); },
         {-11, 1e6, -13, -14, -15, -1000, -17, -18, -19}},
        {"Set_HP wet, refused by Set_PX", [=](QuelmarH2OPt& p) { return p.Set_HP(hWetBand, pBand); },
         {-11, pBand, 0.5, -14, hWetBand, -16, -17, -18, -19}},
    };
    // Each case starts from a fresh marked point, so a write from an earlier case cannot hide a
    // missing write in this one.
    for (const Case& c : cases) {
        QuelmarH2OPt point = Marked();
        EXPECT_FALSE(c.call(point)) << c.what;
        // The lever-rule X from hWetBand can differ from 0.5 in its last bits. It is checked to
        // 1e-9 and then pinned, so the exact vector comparison still covers the other eight
        // fields.
        if (std::string(c.what) == "Set_HP wet, refused by Set_PX") {
            EXPECT_NEAR(0.5, point.X, 1e-9) << c.what;
            point.X = 0.5;
        }
        EXPECT_EQ(c.expected, Fields(point)) << c.what;
    }
}

TEST(Point, NaNInputsAreRefusedAndStored)
{
    // Casts 0 to 4 to the five input pairs (5 is refused below). With every input NaN, each pair
    // fails, and the untouched V (-14) and E (-17) show that no output was written.
    for (int pair = 0; pair < 5; ++pair) {
        QuelmarH2OPt point = Marked();
        point.T = point.P = point.X = point.H = point.S = kNaN;
        EXPECT_FALSE(point.Solve(static_cast<QuelmarH2OPt::InputPair>(pair))) << pair;
        EXPECT_EQ(-14, point.V) << pair;
        EXPECT_EQ(-17, point.E) << pair;
    }
    // The NaN cases show that a refused Set_HP or Set_SP still stores both of its inputs,
    // including the NaN.
    QuelmarH2OPt point;
    EXPECT_FALSE(point.Set_HP(kNaN, 1e6));
    EXPECT_TRUE(std::isnan(point.H));
    EXPECT_EQ(1e6, point.P);
    EXPECT_FALSE(point.Set_SP(7000, kNaN));
    EXPECT_EQ(7000, point.S);
    EXPECT_TRUE(std::isnan(point.P));
    // Non-finite and extreme inputs are refused, never crash or hang.
    for (double x : {kNaN, HUGE_VAL, -HUGE_VAL, 1e308, -1e308, 5e-324})
        for (double y : {kNaN, HUGE_VAL, 0.0, 1e308}) {
            EXPECT_FALSE(point.Set_TX(x, y));
            EXPECT_FALSE(point.Set_PX(y, x));
            EXPECT_FALSE(point.Set_TP(x, y));
            // Results are ignored for these two: the loop only requires that they return. The x
            // values span infinities, ±1e308 and the smallest subnormal, 5e-324.
            point.Set_HP(x, y), point.Set_SP(y, x);
        }
}

TEST(Point, SolveMatchesOnlyTheExactKeys)
{
    // Each key reaches its own setter: a point set up with inputs for all
    // five pairs gives the setter's result.
    struct { const char* key; std::function<bool(QuelmarH2OPt&)> setter; } const keys[] = {
        {"T, P", [](QuelmarH2OPt& p) { return p.Set_TP(500, 1e6); }},
        {"H, P", [](QuelmarH2OPt& p) { return p.Set_HP(3000e3, 1e6); }},
        {"S, P", [](QuelmarH2OPt& p) { return p.Set_SP(7000, 1e6); }},
        {"T, X", [](QuelmarH2OPt& p) { return p.Set_TX(500, 0.25); }},
        {"P, X", [](QuelmarH2OPt& p) { return p.Set_PX(1e6, 0.25); }},
    };
    // All five inputs are set, so whichever pair Solve picks, its inputs are present. The copy
    // lets the key path and the direct setter start from identical points.
    for (const auto& k : keys) {
        QuelmarH2OPt byKey;
        byKey.T = 500; byKey.P = 1e6; byKey.X = 0.25; byKey.H = 3000e3; byKey.S = 7000;
        QuelmarH2OPt bySetter = byKey;
        EXPECT_TRUE(byKey.Solve(k.key)) << k.key;
        EXPECT_TRUE(k.setter(bySetter)) << k.key;
        EXPECT_TRUE(SameBits(bySetter, byKey)) << k.key;
    }
    // Keys that differ by spacing, case, order, separator or a trailing newline, and the empty
    // key, must fail and leave every field bit-identical. Only the exact strings match.
    for (const char* key : {"T,P", "t, p", "T, P ", " T, P", "", "P, T", "T,  P", "T; P", "P, X\n"}) {
        QuelmarH2OPt point = Marked();
        EXPECT_FALSE(point.Solve(key)) << '"' << key << '"';
        EXPECT_TRUE(SameBits(Marked(), point)) << '"' << key << '"';
    }
    // Enum values outside the five pairs are refused the same way, with no field written.
    for (int pair : {5, -1, 1000}) {
        QuelmarH2OPt point = Marked();
        EXPECT_FALSE(point.Solve(static_cast<QuelmarH2OPt::InputPair>(pair))) << pair;
        EXPECT_TRUE(SameBits(Marked(), point)) << pair;
    }
}

TEST(Point, WetSteamBoundsAreInclusive)
{
    // a is a temperature when byTemperature, otherwise a pressure. Each bound is accepted, and the
    // ulp just beyond it is refused.
    struct { double a, x; bool byTemperature, ok; } const cases[] = {
        {273.15, 0, true, true},    {623.15, 1, true, true},
        {Down(273.15), 0, true, false}, {Up(623.15), 1, true, false},
        {611.213, 0, false, true},  {16529200.0, 1, false, true},
        {Down(611.213), 0, false, false}, {Up(16529200.0), 1, false, false},
        {400, -0.01, true, false},  {1e5, 1.01, false, false},
    };
    for (const auto& c : cases) {
        QuelmarH2OPt point;
        EXPECT_EQ(c.ok, c.byTemperature ? point.Set_TX(c.a, c.x) : point.Set_PX(c.a, c.x)) << c.a;
    }
    // The saturation pressure at 273.15 K lies below 611.213 Pa: Set_TX
    // produces a point that Set_PX refuses. 16529200 Pa saturates above
    // 623.15 K, which Set_TX refuses.
    QuelmarH2OPt point;
    ASSERT_TRUE(point.Set_TX(273.15, 0));
    EXPECT_LT(point.P, 611.213);
    // A fresh point, so the refusal depends only on the pressure and quality passed.
    EXPECT_FALSE(QuelmarH2OPt().Set_PX(point.P, 0));
    ASSERT_TRUE(point.Set_PX(16529200.0, 1));
    EXPECT_GT(point.T, 623.15);
}

TEST(Point, WetSteamSettersUseTheSaturationLine)
{
    // A non-default T0 and F are set first. This checks that E uses T0 (E = H - 300 S) and that
    // the setters leave F and T0 unchanged.
    QuelmarH2OPt a, b;
    a.T0 = b.T0 = 300;
    a.F = b.F = 7;
    ASSERT_TRUE(a.Set_TX(450, 0.3));
    // Exact equality: the setter stores region 4's results unchanged, with no recomputation.
    EXPECT_EQ(kRegion4.P_TX(450, 0.3), a.P);
    EXPECT_EQ(kRegion4.V_TX(450, 0.3), a.V);
    EXPECT_EQ(kRegion4.H_TX(450, 0.3), a.H);
    EXPECT_EQ(kRegion4.S_TX(450, 0.3), a.S);
    EXPECT_EQ(a.H - 300 * a.S, a.E);
    EXPECT_EQ(0.3, a.X);
    ASSERT_TRUE(b.Set_PX(2e6, 1));
    EXPECT_EQ(kRegion4.T_PX(2e6, 1), b.T);
    EXPECT_EQ(kRegion4.H_PX(2e6, 1), b.H);
    EXPECT_EQ(1.0, b.X);
    EXPECT_EQ(7, b.F);
    EXPECT_EQ(300, b.T0);
}

TEST(Point, SetTPClassifiesTheState)
{
    // X = -1 marks compressed water (region 1) and X = 2 marks vapour (region 2). A pressure
    // exactly at saturation counts as water, and 1073.15 K is accepted as the upper bound.
    struct { double T, P, X; } const cases[] = {
        {300, 100000, -1.0},
        {500, 100000, 2.0},
        {500, kRegion4.P_TX(500, 0), -1.0},  // on the saturation line: compressed water
        {373.15, kRegion4.P_TX(373.15, 0), -1.0},
        {1073.15, 1e6, 2.0},
    };
    for (const auto& c : cases) {
        QuelmarH2OPt point;
        ASSERT_TRUE(point.Set_TP(c.T, c.P)) << c.T;
        EXPECT_EQ(c.X, point.X) << c.T;
        EXPECT_EQ(c.T, point.T);
        EXPECT_EQ(c.P, point.P);
        // Compares against the forward region that the phase code names. Equality shows that
        // Set_TP takes H and V or S directly from that evaluation.
        if (c.X < 0) {
            const QuelmarH2OFluidRegion1 r(c.T, c.P);
            EXPECT_EQ(r.H, point.H);
            EXPECT_EQ(r.V, point.V);
        } else {
            const QuelmarH2OFluidRegion2 r(c.T, c.P);
            EXPECT_EQ(r.H, point.H);
            EXPECT_EQ(r.S, point.S);
        }
        // The default T0 is 298.15 K, so E = H - 298.15 S.
        EXPECT_EQ(point.H - 298.15 * point.S, point.E);
    }
}

// Set_HP and Set_SP off the saturation line return the state's temperature
// within the accuracy of the refinement, with the same phase code.
TEST(Point, SinglePhaseRoundTrips)
{
    // States on both sides of saturation and across pressures; tp.X records which phase each falls
    // in.
    struct { double T, P; } const states[] = {
        {300, 1e5}, {450, 5e6}, {600, 50e6}, {400, 1e4}, {700, 1e6}, {900, 30e6}, {1000, 90e6},
    };
    for (const auto& s : states) {
        QuelmarH2OPt tp, hp, sp;
        ASSERT_TRUE(tp.Set_TP(s.T, s.P));
        ASSERT_TRUE(hp.Set_HP(tp.H, s.P)) << s.T;
        ASSERT_TRUE(sp.Set_SP(tp.S, s.P)) << s.T;
        // The inverse setters must recover T to within 1e-9 K and report the same phase code as
        // Set_TP.
        for (const QuelmarH2OPt* p : {&hp, &sp}) {
            EXPECT_NEAR(s.T, p->T, 1e-9) << s.T << " K, " << s.P << " Pa";
            EXPECT_EQ(tp.X, p->X);
            EXPECT_EQ(p->H - p->T0 * p->S, p->E);
        }
        // All of V, H, S come from one forward evaluation at the T found.
        EXPECT_EQ(tp.X < 0 ? QuelmarH2OFluidRegion1(hp.T, s.P).H : QuelmarH2OFluidRegion2(hp.T, s.P).H, hp.H);
        EXPECT_NEAR(tp.H, hp.H, 1e-9);
        EXPECT_NEAR(tp.S, sp.S, 1e-9);
    }
}

TEST(Point, WetPathOfEnthalpyAndEntropy)
{
    const double P = 1e5;
    // Saturation temperature at 1 bar. Evaluating both regions at exactly Ts gives the lever
    // rule's two end values.
    const double Ts = kRegion4.T_PX(P, 0);
    const QuelmarH2OFluidRegion1 liquid(Ts, P);
    const QuelmarH2OFluidRegion2 vapour(Ts, P);

    // A quarter liquid by enthalpy, 60 % liquid by entropy: the quality by
    // the lever rule, the state that of region 4 at that quality.
    const struct {
        bool enthalpy;
        double liquid, vapour;
    } cases[] = {{true, 0.25, 0.75}, {false, 0.6, 0.4}};
    for (const auto& c : cases) {
        // y mixes the end values by the stated fractions. For example, 0.25 hl + 0.75 hv gives x ≈
        // 0.75, and the entropy case gives x ≈ 0.4.
        const double yl = c.enthalpy ? liquid.H : liquid.S, yv = c.enthalpy ? vapour.H : vapour.S;
        const double y = c.liquid * yl + c.vapour * yv;
        QuelmarH2OPt point;
        ASSERT_TRUE(c.enthalpy ? point.Set_HP(y, P) : point.Set_SP(y, P));
        // Computed in the same form as the lever rule, so the setter's X must match it bit for
        // bit.
        const double x = (y - yl) / (yv - yl);
        EXPECT_EQ(x, point.X) << c.enthalpy;
        EXPECT_EQ(Ts, point.T);
        EXPECT_EQ(kRegion4.H_PX(P, x), point.H);
        EXPECT_EQ(kRegion4.S_PX(P, x), point.S);
        // At 1 bar, H is of order 1e6 J/kg and S of order 1e3 J/(kg K), so the looser absolute
        // bound on H is a similar relative error.
        EXPECT_NEAR(y, c.enthalpy ? point.H : point.S, c.enthalpy ? 1e-6 : 1e-9);
        EXPECT_EQ(point.H - point.T0 * point.S, point.E);
    }

    // The saturated-liquid enthalpy itself is wet steam with X = 0.
    QuelmarH2OPt saturated;
    // The exact saturated-liquid enthalpy takes the wet path with X = 0 rather than being treated
    // as compressed water.
    ASSERT_TRUE(saturated.Set_HP(kRegion4.H_PX(P, 0), P));
    EXPECT_EQ(0.0, saturated.X);
}

TEST(Point, AssignCopiesEightFieldsButNotT0)
{
    // Assign copies T through F from the marked source but keeps the target's T0 of 280. The later
    // Set_TP then uses 280 in E and leaves the copied F of -18 untouched.
    QuelmarH2OPt source = Marked(), target;
    target.T0 = 280;
    target.Assign(source);
    EXPECT_EQ((std::vector<double>{-11, -12, -13, -14, -15, -16, -17, -18, 280}), Fields(target));
    ASSERT_TRUE(target.Set_TP(500, 1e5));
    EXPECT_EQ(target.H - 280 * target.S, target.E);
    EXPECT_EQ(-18, target.F);
}

} // namespace
