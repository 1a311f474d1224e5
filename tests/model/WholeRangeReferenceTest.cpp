// SPDX-License-Identifier: MIT
// a and b of supercritical units (cogen --range if97) against an independent
// evaluation of the same formulas: the forward equations of regions 1 and 2
// and the saturation equations (Eqs. 30 and 31) in 100-bit MPFR arithmetic
// (tests/h2o/MpfrIF97.h), every state of the expansion found afresh (the
// isentropic ends by bisection on the entropy, the wet ones by the lever
// rule between the saturated liquid and vapour), nothing of the library's
// refinements or of the IF97 API used.
#include <gtest/gtest.h>

#include <cmath>

#include "IF97.h"
#include "Model.h"
#include "MpfrIF97.h"

namespace {

using mpfr_if97::Big;

// IAPWS-IF97 Table 34: the coefficients of the saturation equation.
const double n[11] = {0,
                      0.11670521452767e4,  -0.72421316703206e6, -0.17073846940092e2, 0.12020824702470e5,
                      -0.32325550322333e7, 0.14915108613530e2,  -0.48232657361591e4, 0.40511340542057e6,
                      -0.23855557567849,   0.65017534844798e3};

// Eq. 30: the saturation pressure (Pa) at T (K).
Big SaturationPressure(const Big& T)
{
    const Big theta = T + Big(n[9]) / (T - Big(n[10]));
    const Big A = theta * theta + Big(n[1]) * theta + Big(n[2]);
    const Big B = Big(n[3]) * theta * theta + Big(n[4]) * theta + Big(n[5]);
    const Big C = Big(n[6]) * theta * theta + Big(n[7]) * theta + Big(n[8]);
    const Big root = Big(2) * C / (Big(0) - B + Sqrt(B * B - Big(4) * A * C));
    return Pow(root, 4) * Big(1000000);
}

// Eq. 31: the saturation temperature (K) at p (Pa).
Big SaturationTemperature(const Big& p)
{
    const Big beta = Sqrt(Sqrt(p / Big(1000000)));
    const Big E = beta * beta + Big(n[3]) * beta + Big(n[6]);
    const Big F = Big(n[1]) * beta * beta + Big(n[4]) * beta + Big(n[7]);
    const Big G = Big(n[2]) * beta * beta + Big(n[5]) * beta + Big(n[8]);
    const Big D = Big(2) * G / (Big(0) - F - Sqrt(F * F - Big(4) * E * G));
    const Big sum = Big(n[10]) + D;
    return (sum - Sqrt(sum * sum - Big(4) * (Big(n[9]) + Big(n[10]) * D))) / Big(2);
}

struct Point {
    Big h, s;
};

// The state of steam at p (Pa) whose property (h or s) is y: wet between
// the saturated liquid (region 1) and vapour (region 2) at Tsat(p), else
// superheated steam of region 2, its temperature found by bisection.
Point AtPressure(double p, const Big& y, Big Point::*property)
{
    const double T = SaturationTemperature(Big(p)).ToDouble();
    const mpfr_if97::Properties liquid = mpfr_if97::Region1(T, p), vapour = mpfr_if97::Region2(T, p);
    const Point l{liquid.h, liquid.s}, v{vapour.h, vapour.s};
    if ((y - v.*property).ToDouble() <= 0) {
        const Big x = (y - l.*property) / (v.*property - l.*property);
        return {l.h + x * (v.h - l.h), l.s + x * (v.s - l.s)};
    }
    double lo = T, hi = 1073.15;
    for (int k = 0; k < 200 && lo < hi; ++k) {
        const double mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi) break;
        const mpfr_if97::Properties at = mpfr_if97::Region2(mid, p);
        const Big value = property == &Point::h ? at.h : at.s;
        ((value - y).ToDouble() < 0 ? lo : hi) = mid;
    }
    const mpfr_if97::Properties at = mpfr_if97::Region2(lo, p);
    return {at.h, at.s};
}

// a and b of the case, evaluated afresh.
void Reference(double turT, double turP, double cdrP, double stxT, double eta, double& a, double& b)
{
    const double inletT = turT + 273.15, inletP = turP * 1e5, condenserP = cdrP * 1e5;
    const double extractionP = SaturationPressure(Big(stxT + 273.15)).ToDouble();
    const mpfr_if97::Properties in = mpfr_if97::Region2(inletT, inletP);
    const Point h2s = AtPressure(extractionP, in.s, &Point::s);
    const Big h2 = in.h + Big(eta) * (h2s.h - in.h);
    const Point state2 = AtPressure(extractionP, h2, &Point::h);
    const Point h3s = AtPressure(condenserP, state2.s, &Point::s);
    const Big h3 = h2 + Big(eta) * (h3s.h - h2);
    const Big hl = mpfr_if97::Region1(SaturationTemperature(Big(extractionP)).ToDouble(), extractionP).h;
    a = ((h2 - h3) / (h2 - hl)).ToDouble();
    b = ((h2 - hl) / (in.h - h3)).ToDouble();
}

TEST(WholeRangeReference, SupercriticalUnits)
{
    const struct {
        double turT, turP, cdrP, stxT;
    } units[] = {
        {560, 250, 0.05, 90},  {560, 250, 0.05, 110}, {560, 250, 0.05, 130}, {600, 300, 0.05, 90},
        {600, 300, 0.05, 110}, {600, 300, 0.05, 130}, {580, 280, 0.1, 120},  {620, 240, 0.08, 100},
        {400, 40, 0.1, 120}, // a unit of the default range, which both ranges compute alike
    };
    for (const auto& u : units) {
        // The inlet is superheated steam of region 2, above the B23 line.
        ASSERT_EQ(if97::Region::k2, if97::FromTP(u.turT + 273.15, u.turP * 1e5).state.region);
        cogen::Case c;
        c.tur_t = u.turT;
        c.tur_p = u.turP;
        c.cdr_p = u.cdrP;
        c.stx_t = u.stxT;
        c.range = cogen::Range::kIf97;
        const cogen::Outcome out = cogen::Evaluate(c);
        ASSERT_TRUE(out.Computed()) << out.message;
        double a = 0, b = 0;
        Reference(u.turT, u.turP, u.cdrP, u.stxT, 0.88, a, b);
        EXPECT_LT(std::fabs(out.a / a - 1), 1e-12) << u.turT << " C " << u.turP << " bar " << u.stxT << " C: " << out.a
                                                  << " against " << a;
        EXPECT_LT(std::fabs(out.b / b - 1), 1e-12) << u.turT << " C " << u.turP << " bar " << u.stxT << " C: " << out.b
                                                  << " against " << b;
        std::printf("%g C %g bar %g bar %g C: a %.17g (reference %.17g, relative %.1e), b %.17g (reference %.17g, "
                    "relative %.1e)\n",
                    u.turT, u.turP, u.cdrP, u.stxT, out.a, a, std::fabs(out.a / a - 1), out.b, b,
                    std::fabs(out.b / b - 1));
    }
}

} // namespace
