// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3: the basic equation (Eq. 28), states by (T, p),
// (p, h) and (p, s) refined on it, and the membership of a state.
#include "QuelmarH2ORegion3.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OConstants.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OMemo.h"
#include "QuelmarH2ORegion3Backward.h"
#include "QuelmarH2ORegion3Equation.h"
#include "QuelmarH2ORegion3Refinement.h"
#include "QuelmarH2ORegion3Tables.h"

namespace QuelmarH2OIF97 {

// IAPWS-IF97 Table 30: region 3, dimensionless Helmholtz free energy, Eq. 28
// (40 rows). Row 1 is n1, the coefficient of ln(delta); its exponents are
// held as 0 and not used.
const double Table30N[40] = {
       0.10658070028513e1,   -0.15732845290239e2,    0.20944396974307e2,   -0.76867707878716e1,  // 1-4
       0.26185947787954e1,   -0.28080781148620e1,    0.12053369696517e1,  -0.84566812812502e-2,  // 5-8
      -0.12654315477714e1,   -0.11524407806681e1,      0.88521043984318,     -0.64207765181607,  // 9-12
         0.38493460186671,     -0.85214708824206,    0.48972281541877e1,   -0.30502617256965e1,  // 13-16
      0.39420536879154e-1,      0.12558408424308,     -0.27999329698710,    0.13899799569460e1,  // 17-20
      -0.20189915023570e1,  -0.82147637173963e-2,     -0.47596035734923,   0.43984074473500e-1,  // 21-24
        -0.44476435428739,      0.90572070719733,      0.70522450087967,      0.10770512626332,  // 25-28
        -0.32913623258954,     -0.50871062041158,  -0.22175400873096e-1,   0.94260751665092e-1,  // 29-32
         0.16436278447961,  -0.13503372241348e-1,  -0.14834345352472e-1,   0.57922953628084e-3,  // 33-36
      0.32308904703711e-2,   0.80964802996215e-4,  -0.16557679795037e-3,  -0.44923899061815e-4,  // 37-40
};
const double Table30I[40] = {
     0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  1.0,  1.0,  // 1-10
     1.0,  1.0,  2.0,  2.0,  2.0,  2.0,  2.0,  2.0,  3.0,  3.0,  // 11-20
     3.0,  3.0,  3.0,  4.0,  4.0,  4.0,  4.0,  5.0,  5.0,  5.0,  // 21-30
     6.0,  6.0,  6.0,  7.0,  8.0,  9.0,  9.0, 10.0, 10.0, 11.0,  // 31-40
};
const double Table30J[40] = {
     0.0,  0.0,  1.0,  2.0,  7.0, 10.0, 12.0, 23.0,  2.0,  6.0,  // 1-10
    15.0, 17.0,  0.0,  2.0,  6.0,  7.0, 22.0, 26.0,  0.0,  2.0,  // 11-20
     4.0, 16.0, 26.0,  0.0,  2.0,  4.0, 26.0,  1.0,  3.0, 26.0,  // 21-30
     0.0,  2.0, 26.0,  2.0, 26.0,  2.0, 26.0,  0.0,  1.0, 26.0,  // 31-40
};

} // namespace QuelmarH2OIF97

using namespace QuelmarH2OIF97;
using QuelmarH2ORegion3::State;

namespace {
// Reducing constants of Eq. 28: the critical density and temperature.
const double kRhoStar = if97::kRhoc; // kg/m3
const double kTStar = if97::kTc;     // K

using DeltaPowers = QuelmarH2OPowers<-2, 11>;
using TauPowers = QuelmarH2OPowers<-2, 26>;

// The powers each quantity needs.
struct Region3Exponents {
    DeltaPowers::ExponentSet deltaPressure, deltaAll;
    TauPowers::ExponentSet tauAll;
    int I[40], J[40];

    Region3Exponents()
    {
        deltaPressure.Add(Table30I, -1).Add(Table30I, -2);
        deltaAll.Add(Table30I).Add(Table30I, -1).Add(Table30I, -2);
        tauAll.Add(Table30J).Add(Table30J, -1).Add(Table30J, -2);
        for (int i = 0; i < 40; ++i) I[i] = static_cast<int>(Table30I[i]), J[i] = static_cast<int>(Table30J[i]);
    }
};

const Region3Exponents& Exponents()
{
    static const Region3Exponents exponents;
    return exponents;
}
} // namespace

QuelmarH2ORegion3Equation::QuelmarH2ORegion3Equation(double T) : T_(T), tau_(kTStar / T)
{
    tauPow_.Fill(tau_, Exponents().tauAll);
}

// Eq. 28 and IF97 Table 32:
//   phi = n1 ln delta + sum n delta^I tau^J
//   phi_delta = n1 / delta + sum n I delta^(I - 1) tau^J
//   phi_deltadelta = -n1 / delta^2 + sum n I (I - 1) delta^(I - 2) tau^J
//   phi_tau = sum n J delta^I tau^(J - 1)
//   phi_tautau = sum n J (J - 1) delta^I tau^(J - 2)
//   phi_deltatau = sum n I J delta^(I - 1) tau^(J - 1)
void QuelmarH2ORegion3Equation::At(double rho, Quantities q)
{
    const Region3Exponents& e = Exponents();
    rho_ = rho;
    quantities_ = q;
    evaluated_ = true;
    delta_ = rho / kRhoStar;
    deltaPow_.Fill(delta_, q == kPressure ? e.deltaPressure : e.deltaAll);
    const double n1 = Table30N[0];
    phiD_ = n1 / delta_;
    phiDD_ = -n1 / deltaPow_[2];
    phi_ = q == kPressure || q == kAllButS ? 0 : n1 * QuelmarH2OMath::Log(delta_);
    phiT_ = phiTT_ = phiDT_ = 0;
    for (int i = 1; i < 40; ++i) {
        const double n = Table30N[i], I = Table30I[i], J = Table30J[i];
        const int iI = e.I[i], iJ = e.J[i];
        const double termD = n * I * deltaPow_[iI - 1] * tauPow_[iJ];
        phiD_ += termD;
        phiDD_ += n * I * (I - 1) * deltaPow_[iI - 2] * tauPow_[iJ];
        if (q == kPressure) continue;
        if (q != kAllButS) phi_ += n * deltaPow_[iI] * tauPow_[iJ];
        if (q == kGibbs) continue;
        phiT_ += n * J * deltaPow_[iI] * tauPow_[iJ - 1];
        phiTT_ += n * J * (J - 1) * deltaPow_[iI] * tauPow_[iJ - 2];
        phiDT_ += n * I * J * deltaPow_[iI - 1] * tauPow_[iJ - 1];
    }
}

// Table 31: p / (rho R T) = delta phi_delta; R T in kJ/kg, rho R T in kPa.
double QuelmarH2ORegion3Equation::Pressure() const
{
    return 1000 * (rho_ * kRkJ * T_ * (delta_ * phiD_));
}

// dp/drho = R T (2 delta phi_delta + delta^2 phi_deltadelta).
double QuelmarH2ORegion3Equation::PressureSlope() const
{
    return 1000 * (kRkJ * T_ * (2 * delta_ * phiD_ + delta_ * delta_ * phiDD_));
}

namespace {
using QuelmarH2OMathDetail::DD;

// x + y in double-double with one error-free sum of the high parts (the
// error is some u^2 (|x| + |y|): the sums here cancel by at most some
// 1e3).
inline DD QuickAdd(const DD& x, const DD& y)
{
    const DD s = QuelmarH2OMathDetail::TwoSum(x.hi, y.hi);
    return QuelmarH2OMathDetail::FastTwoSum(s.hi, s.lo + (x.lo + y.lo));
}

// x y for a double y whose Dekker split is given.
inline DD MulSplit(const QuelmarH2OMathDetail::SplitDD& x, double y, double yh, double yl)
{
    const double p = x.v.hi * y;
    const double e = ((x.h * yh - p) + x.h * yl + x.l * yh) + x.l * yl;
    return QuelmarH2OMathDetail::FastTwoSum(p, e + x.v.lo * y);
}

// The rows of Table 30 with I >= 1, for the polynomial in delta: n with
// its Dekker split, I and J.
struct PolynomialRows {
    int count = 0;
    double n[40], nh[40], nl[40];
    int I[40], J[40];
    PolynomialRows()
    {
        for (int i = 1; i < 40; ++i) {
            if (Table30I[i] == 0) continue;
            n[count] = Table30N[i];
            QuelmarH2OMathDetail::Split(n[count], nh[count], nl[count]);
            I[count] = static_cast<int>(Table30I[i]);
            J[count] = static_cast<int>(Table30J[i]);
            ++count;
        }
    }
};
} // namespace

// The coefficients of Eq. 28's delta phi_delta as a polynomial in delta at
// this temperature, in double-double: tau = 647.096 / T, the powers of tau
// that Table 30 has for I >= 1 (1, 2, 3, 4, 6, 7, 15, 16, 17, 22 and 26)
// by products, C_k = k sum over the rows with I = k of n tau^J.
void QuelmarH2ORegion3Equation::TakePolynomial()
{
    using namespace QuelmarH2OMathDetail;
    static const PolynomialRows rows;
    const double tauHi = kTStar / T_;
    const DD back = TwoProd(tauHi, T_);
    const DD tau = FastTwoSum(tauHi, ((kTStar - back.hi) - back.lo) / T_);
    DD t[27];
    t[1] = tau;
    t[2] = Mul(tau, tau);
    t[3] = Mul(t[2], tau);
    t[4] = Mul(t[2], t[2]);
    t[6] = Mul(t[4], t[2]);
    t[7] = Mul(t[6], tau);
    t[8] = Mul(t[4], t[4]);
    t[15] = Mul(t[8], t[7]);
    t[16] = Mul(t[8], t[8]);
    t[17] = Mul(t[16], tau);
    t[22] = Mul(t[16], t[6]);
    t[26] = Mul(t[22], t[4]);
    SplitDD split[27];
    for (int j : {1, 2, 3, 4, 6, 7, 15, 16, 17, 22, 26}) split[j] = SplitDD(t[j]);
    DD sums[12] = {};
    for (int r = 0; r < rows.count; ++r) {
        const int J = rows.J[r];
        const DD term = J == 0 ? DD{rows.n[r], 0} : MulSplit(split[J], rows.n[r], rows.nh[r], rows.nl[r]);
        sums[rows.I[r]] = QuickAdd(sums[rows.I[r]], term);
    }
    coefficient_[0] = {Table30N[0], 0};
    for (int k = 1; k <= 11; ++k) coefficient_[k] = Mul(sums[k], static_cast<double>(k));
    scale_ = Mul(TwoProd(kRkJ, T_), 1000.0);
    polynomial_ = true;
}

// delta = rho / 322 in double-double.
QuelmarH2OMathDetail::DD QuelmarH2ORegion3Equation::Delta(double rho) const
{
    using namespace QuelmarH2OMathDetail;
    const double hi = rho / kRhoStar;
    const DD back = TwoProd(hi, kRhoStar);
    return FastTwoSum(hi, ((rho - back.hi) - back.lo) / kRhoStar);
}

double QuelmarH2ORegion3Equation::PressureResidual(double rho, double target)
{
    using namespace QuelmarH2OMathDetail;
    if (!polynomial_) TakePolynomial();
    const DD delta = Delta(rho);
    DD sum = coefficient_[11];
    for (int k = 10; k >= 0; --k) sum = QuickAdd(Mul(sum, delta), coefficient_[k]);
    const DD p = Mul(Mul(scale_, rho), sum);
    const DD r = Add(p, DD{-target, 0});
    return r.hi + r.lo;
}

// dp/drho = 1000 R T (S + delta S') with S = delta phi_delta and S' its
// derivative in delta, from the polynomial's high parts.
QuelmarH2ORegion3Refinement::Sample QuelmarH2ORegion3Equation::PressureSample(double rho, double target)
{
    const double residual = PressureResidual(rho, target);
    const double delta = rho / kRhoStar;
    double sum = coefficient_[11].hi, slope = 0;
    for (int k = 10; k >= 0; --k) {
        slope = slope * delta + sum;
        sum = sum * delta + coefficient_[k].hi;
    }
    return {residual, scale_.hi * (sum + delta * slope)};
}

// (dp/dT) at constant density = rho R (delta phi_delta - delta tau phi_deltatau).
double QuelmarH2ORegion3Equation::PressureRise() const
{
    return 1000 * (rho_ * kRkJ * (delta_ * phiD_ - delta_ * tau_ * phiDT_));
}

// The derivatives of p = 1000 R T rho S(delta) with respect to rho, S =
// delta phi_delta = sum C_k delta^k, from the polynomial's high parts in
// double (the derivatives of S in delta by Horner's rule alongside S):
//   dp/drho = 1000 R T (S + delta dS),
//   d2p/drho2 = 1000 R T / rhoc (2 dS + delta d2S),
//   d3p/drho3 = 1000 R T / rhoc^2 (3 d2S + delta d3S).
void QuelmarH2ORegion3Equation::Shape(double rho, double& first, double& second, double& third)
{
    if (!polynomial_) TakePolynomial();
    const double delta = rho / kRhoStar;
    double s = coefficient_[11].hi, s1 = 0, s2 = 0, s3 = 0;
    for (int k = 10; k >= 0; --k) {
        s3 = s3 * delta + 3 * s2;
        s2 = s2 * delta + 2 * s1;
        s1 = s1 * delta + s;
        s = s * delta + coefficient_[k].hi;
    }
    const double scale = scale_.hi;
    first = scale * (s + delta * s1);
    second = scale / kRhoStar * (2 * s1 + delta * s2);
    third = scale / (kRhoStar * kRhoStar) * (3 * s2 + delta * s3);
}

// g / (R T) = phi + delta phi_delta.
double QuelmarH2ORegion3Equation::Gibbs() const
{
    return 1000 * (kRkJ * T_ * (phi_ + delta_ * phiD_));
}

// Table 31: u, h, s, cv, cp and w from phi and its derivatives.
State QuelmarH2ORegion3Equation::Properties() const
{
    const double tau2PhiTT = tau_ * tau_ * phiTT_;
    const double dPhiD = delta_ * phiD_;
    const double x = dPhiD - delta_ * tau_ * phiDT_;
    const double y = 2 * dPhiD + delta_ * delta_ * phiDD_;
    State st;
    st.T = T_;
    st.rho = rho_;
    st.p = Pressure();
    st.v = 1 / rho_;
    st.u = 1000 * (kRkJ * T_ * (tau_ * phiT_));
    st.h = 1000 * (kRkJ * T_ * (tau_ * phiT_ + dPhiD));
    st.s = 1000 * (kRkJ * (tau_ * phiT_ - phi_));
    st.cv = 1000 * (kRkJ * -tau2PhiTT);
    st.cp = 1000 * (kRkJ * (-tau2PhiTT + x * x / y));
    st.w = QuelmarH2OMath::PowQuarter(1000 * (kRkJ * T_ * (y - x * x / tau2PhiTT)), 2);
    return st;
}

namespace QuelmarH2ORegion3 {

using QuelmarH2ORegion3Backward::Subregion;
using QuelmarH2ORegion3Refinement::Root;

State AtDensity(double rho, double T)
{
    QuelmarH2ORegion3Equation equation(T);
    equation.At(rho, QuelmarH2ORegion3Equation::kAll);
    return equation.Properties();
}

double Pressure(double rho, double T)
{
    QuelmarH2ORegion3Equation equation(T);
    equation.At(rho, QuelmarH2ORegion3Equation::kPressure);
    return equation.Pressure();
}

double PressureSlope(double rho, double T)
{
    QuelmarH2ORegion3Equation equation(T);
    equation.At(rho, QuelmarH2ORegion3Equation::kPressure);
    return equation.PressureSlope();
}

double Gibbs(double rho, double T)
{
    QuelmarH2ORegion3Equation equation(T);
    equation.At(rho, QuelmarH2ORegion3Equation::kGibbs);
    return equation.Gibbs();
}
namespace {

double SaturationTemperature(double p) { return QuelmarH2OFluidRegion4().T_PX(p, 0); }
double SaturationPressure(double T) { return QuelmarH2OFluidRegion4().P_TX(T, 0); }

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Where an isotherm of Eq. 28 can have two stable densities at one pressure
// close enough together that SR5-05's start value may lie on the other
// branch: between 646 K and Eq. 28's own critical temperature, below its
// own critical pressure. (Eq. 28 has its critical point, dp/drho =
// d2p/drho2 = 0, at 647.096000001 K, 322.00000001 kg/m3 and
// 22.0640000002 MPa, found in 50-digit arithmetic; the limits here keep a
// margin above it. Below 646 K the saturated densities lie more than 70
// kg/m3 from the inflection of the isotherm, far beyond the error of the
// start values.)
const double kShapeTemperatureLow = 646;        // K
const double kShapeTemperatureHigh = 647.0961;  // K
const double kShapePressureHigh = 22064000.01;  // Pa

bool NearCritical(double T, double p) { return T > kShapeTemperatureLow && T < kShapeTemperatureHigh && p < kShapePressureHigh; }

// The shape of the isotherm of the equation's temperature: its inflection
// (least dp/drho) next to the critical density, and where dp/drho is
// negative there (a loop), its two spinodals (dp/drho = 0) and the
// pressures at them (in double-double), the greatest of the vapour branch
// and the least of the liquid branch. Newton's method on d2p/drho2 and on
// dp/drho (QuelmarH2ORegion3Equation::Shape), until a step no longer
// shrinks to half the one before (the rounding errors of the derivatives,
// some 1e-9 Pa m3/kg, end it within some 1e-8 kg/m3): these auxiliary
// densities only sort the roots into branches, and at the spinodals the
// pressure is stationary.
struct Isotherm {
    bool found;
    bool loop;
    double inflection;
    double vapourSpinodal, liquidSpinodal;
    double pMax, pMin;
};

Isotherm Shape(QuelmarH2ORegion3Equation& equation)
{
    Isotherm shape{false, false, if97::kRhoc, NAN, NAN, NAN, NAN};
    // Newton's method on f from x until its steps stop halving.
    auto newton = [](double x, auto&& f) -> double {
        double last = HUGE_VAL;
        for (int k = 0; k < 60; ++k) {
            double value, slope;
            f(x, value, slope);
            const double step = value / slope;
            if (!std::isfinite(step)) return NAN;
            if (!(std::fabs(step) < 0.5 * last)) return x;
            x -= step;
            last = std::fabs(step);
        }
        return NAN;
    };
    double first, second, third;
    const double rhoI = newton(if97::kRhoc, [&](double rho, double& value, double& slope) {
        equation.Shape(rho, first, value, slope);
    });
    if (!(rhoI > 0)) return shape;
    equation.Shape(rhoI, first, second, third);
    shape.found = true;
    shape.inflection = rhoI;
    if (!(first < 0)) return shape;
    const double half = std::sqrt(-2 * first / third); // dp/drho ~ first + third (rho - rhoI)^2 / 2
    double spinodal[2];
    for (int side = 0; side < 2; ++side) {
        spinodal[side] = newton(rhoI + (side == 0 ? -1.5 : 1.5) * half, [&](double rho, double& value, double& slope) {
            equation.Shape(rho, value, slope, third);
        });
    }
    if (!(spinodal[0] < rhoI && rhoI < spinodal[1])) return shape.found = false, shape;
    shape.loop = true;
    shape.vapourSpinodal = spinodal[0];
    shape.liquidSpinodal = spinodal[1];
    shape.pMax = equation.PressureResidual(spinodal[0], 0);
    shape.pMin = equation.PressureResidual(spinodal[1], 0);
    return shape;
}

// The density at (T, p) from rho0 within [lo, hi], on the branch of rho0:
// the refinement of Eq. 28's pressure in double-double
// (PressureResidual), which ends on the double nearest the exact root.
//
// Newton's method first, each step at most 1 % of the density: once a step
// is at most four doubles long, the pressure's residual r at its start x
// and the slope there give the residual at each double c next to the
// step's end as r + slope (c - x) (the second-order term, below 1e-20 Pa
// over so few doubles, cannot reorder them), and the double with the
// least is the result (the lower on a tie). Where Newton's method does not
// settle that way (a slope that is not positive, a step beyond the limits
// or too long), the bracketing refinement of QuelmarH2ORegion3Refinement.h
// takes over from rho0, with the same rule at its end.
Root DensityFrom(QuelmarH2ORegion3Equation& equation, double p, double rho0, double lo, double hi)
{
    using QuelmarH2ORegion3Refinement::Outcome;
    auto pressure = [&](double rho) { return equation.PressureSample(rho, p); };
    double x = rho0;
    for (int evaluations = 1; evaluations <= 20 && lo <= x && x <= hi; ++evaluations) {
        const QuelmarH2ORegion3Refinement::Sample s = pressure(x);
        if (s.difference == 0) return {x, Outcome::kExact, s, evaluations};
        if (!(s.slope > 0) || !std::isfinite(s.difference)) break;
        const double next = x - s.difference / s.slope;
        if (!(std::fabs(next - x) <= 1e-2 * x)) break;
        const double ulp = std::nextafter(x, HUGE_VAL) - x;
        if (std::fabs(next - x) <= 4 * ulp) {
            double best = next, bestMiss = HUGE_VAL;
            for (const double c : {std::nextafter(next, 0), next, std::nextafter(next, HUGE_VAL)}) {
                const double miss = std::fabs(s.difference + s.slope * (c - x));
                if (miss < bestMiss) best = c, bestMiss = miss;
            }
            if (best < lo || best > hi) break;
            return {best, Outcome::kNearestDouble, {s.difference + s.slope * (best - x), s.slope}, evaluations};
        }
        x = next;
    }
    return QuelmarH2ORegion3Refinement::Solve(pressure, rho0, 1e-4 * rho0, 1e-2 * rho0, lo, hi);
}

Root DensityFrom(QuelmarH2ORegion3Equation& equation, double T, double p, Subregion r)
{
    const double rho0 = 1 / QuelmarH2ORegion3Backward::VolumeTP(r, T, p);
    return DensityFrom(equation, p, rho0, 0.5 * rho0, 2 * rho0);
}

bool Stable(const Root& root) { return root.Ok() && root.at.slope > 0; }

// A density at (T, p) and whether it is the only root there (no other
// branch reaches p, as far as the shape of the isotherm tells).
struct Density {
    Root root;
    bool only;
};

// The root on the branch IF97 assigns, by the shape of the isotherm: where
// it has a loop and p lies between the pressures of its spinodals, the
// liquid (above the liquid spinodal) or the vapour (below the vapour
// spinodal) as asked; where the branch asked does not reach p, the one
// root there is. `found` is a root already found (from SR5-05's start
// value), kept when it lies on that branch.
Density OnAssignedBranch(QuelmarH2ORegion3Equation& equation, double p, bool liquid, const Root& found)
{
    const Isotherm shape = Shape(equation);
    if (!shape.found) return {found, false};
    const double rhoI = shape.inflection;
    if (!shape.loop) {
        if (Stable(found)) return {found, true};
        return {DensityFrom(equation, p, rhoI, 0.25 * rhoI, 3 * rhoI), true};
    }
    const bool hasLiquid = p > shape.pMin, hasVapour = p < shape.pMax;
    const bool wantLiquid = liquid ? hasLiquid : !hasVapour;
    const bool only = !(hasLiquid && hasVapour);
    if (Stable(found) && (wantLiquid ? found.x > shape.liquidSpinodal : found.x < shape.vapourSpinodal))
        return {found, only};
    if (wantLiquid) {
        const double s = shape.liquidSpinodal;
        return {DensityFrom(equation, p, s + (s - rhoI), s, 2 * s), only};
    }
    const double s = shape.vapourSpinodal;
    return {DensityFrom(equation, p, s - (rhoI - s), 0.5 * s, s), only};
}

// The density at (T, p) on the branch IF97 assigns (liquid or vapour next
// to the saturation line), from SR5-05's start value of subregion r.
Density DensityTP(QuelmarH2ORegion3Equation& equation, double T, double p, Subregion r, bool liquid)
{
    const Root root = DensityFrom(equation, T, p, r);
    if (Stable(root) && !NearCritical(T, p)) return {root, false};
    return OnAssignedBranch(equation, p, liquid, root);
}

Result StateAt(QuelmarH2ORegion3Equation& equation, const Root& root)
{
    if (!root.Ok()) return {root.outcome == QuelmarH2ORegion3Refinement::Outcome::kNotFinite ? Status::kNotFinite
                                                                                               : Status::kNotConverged,
                               {}};
    if (!equation.Holds(root.x, QuelmarH2ORegion3Equation::kAll)) equation.At(root.x, QuelmarH2ORegion3Equation::kAll);
    return {Status::kOk, equation.Properties()};
}
} // namespace

bool OnSaturationLine(double T, double p)
{
    if (T >= if97::kTMin && T <= if97::kTc && p == SaturationPressure(T)) return true;
    static const double pMin = SaturationPressure(if97::kTMin); // computed once
    return p >= pMin && p <= if97::kPc && T == SaturationTemperature(p);
}

bool LiquidSideTP(double T, double p)
{
    if (p <= if97::kPc) return T <= SaturationTemperature(p);
    return T <= QuelmarH2ORegion3Backward::BoundaryT(QuelmarH2ORegion3Backward::kEF, p);
}

// SR5-05's subregion (Tables 2 and 10) gives the start value; its side of
// the saturation line (or of T3ef above pc) the branch.
Result FromTPUnchecked(double T, double p)
{
    if (!Finite(T, p)) return {Status::kNotFinite, {}};
    QuelmarH2ORegion3Equation equation(T);
    return StateAt(equation, DensityTP(equation, T, p, QuelmarH2ORegion3Backward::SubregionTP(T, p), LiquidSideTP(T, p)).root);
}

Result FromTP(double T, double p)
{
    const Place place = WhereTP(T, p);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    return FromTPUnchecked(T, p);
}

namespace {
// Eq. 28 at (rho, T) for every quantity, and the partial derivatives of
// the pressure and of y (the enthalpy or the entropy) there:
//   (dh/drho)_T = ((dp/drho)_T - T (dp/dT)_rho / rho) / rho, (dh/dT)_rho = cv + (dp/dT)_rho / rho,
//   (ds/drho)_T = -(dp/dT)_rho / rho^2,                      (ds/dT)_rho = cv / T.
struct Point {
    double rho, T;
    State st;
    double pRho, pT, yRho, yT;
};

//
// The search by h needs no s: its steps take kAllButS (no logarithm), the
// state it ends on is evaluated again for every property (Full), the same
// doubles and s.
template <bool Enthalpy, bool Full = !Enthalpy>
Point Evaluate(QuelmarH2ORegion3Equation& equation, double rho)
{
    equation.At(rho, Full ? QuelmarH2ORegion3Equation::kAll : QuelmarH2ORegion3Equation::kAllButS);
    Point pt;
    pt.rho = rho;
    pt.T = equation.Temperature();
    pt.st = equation.Properties();
    pt.pRho = equation.PressureSlope();
    pt.pT = equation.PressureRise();
    if (Enthalpy) {
        pt.yRho = (pt.pRho - pt.T * pt.pT / rho) / rho;
        pt.yT = pt.st.cv + pt.pT / rho;
    } else {
        pt.yRho = -pt.pT / (rho * rho);
        pt.yT = pt.st.cv / pt.T;
    }
    return pt;
}

template <bool Enthalpy>
double Y(const State& st) { return Enthalpy ? st.h : st.s; }

// The equations of the last few temperatures evaluated (their powers of
// tau and their double-double polynomials are kept), each made at its
// first use.
class Equations {
public:
    QuelmarH2ORegion3Equation& At(double T)
    {
        for (int i = 0; i < kKept; ++i)
            if (equation_[i] && T_[i] == T) return *equation_[i];
        const int i = next_++ % kKept;
        T_[i] = T;
        equation_[i].emplace(T);
        return *equation_[i];
    }

private:
    static const int kKept = 8;
    std::optional<QuelmarH2ORegion3Equation> equation_[kKept];
    double T_[kKept] = {};
    int next_ = 0;
};

// The first stage: Newton's method on the pair (rho, T) for p(rho, T) = p
// and y(rho, T) = y in double arithmetic, each step halved while it does not
// lower |p - p*| / p* + |y - y*| / |y*|, until a step lowers it no more.
// Well conditioned at the critical point too: there p hardly depends on
// rho but strongly on T, and y strongly on rho.
template <bool Enthalpy>
bool Approach(Equations& equations, double p, double y, Point& pt)
{
    auto merit = [&](const Point& q) { return std::fabs(q.st.p - p) / p + std::fabs(Y<Enthalpy>(q.st) - y) / std::fabs(y); };
    double m = merit(pt);
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double f1 = pt.st.p - p, f2 = Y<Enthalpy>(pt.st) - y;
        const double det = pt.pRho * pt.yT - pt.pT * pt.yRho;
        const double dRho = (-pt.yT * f1 + pt.pT * f2) / det, dT = (pt.yRho * f1 - pt.pRho * f2) / det;
        if (!std::isfinite(dRho) || !std::isfinite(dT)) return false;
        const bool small = std::fabs(dRho) <= 1e-12 * pt.rho && std::fabs(dT) <= 1e-12 * pt.T;
        bool better = false;
        for (double lambda = 1; lambda >= 1.0 / 1024; lambda /= 2) {
            const double rho = pt.rho + lambda * dRho, T = pt.T + lambda * dT;
            if (!(rho > 0 && T > 0)) continue;
            const Point q = Evaluate<Enthalpy>(equations.At(T), rho);
            const double mq = merit(q);
            if (mq < m) {
                pt = q, m = mq, better = true;
                break;
            }
            if (small) break;
        }
        if (!better) return m < 1e-9;
    }
    return false;
}

// The fallback of the first stage: the density on the isobar by the
// bracketing refinement, with the temperature of each density refined on
// the pressure (along an isobar y falls as rho rises, through the loop of
// a near-critical isotherm too, where cp and dp/drho are both negative:
// one root).
template <bool Enthalpy>
bool AlongIsobar(Equations& equations, double p, double y, double rho0, double T0, double tLo, double tHi, Point& pt)
{
    double lastRho = rho0, lastT = T0, lastDTdRho = 0;
    bool found = false;
    auto property = [&](double rho) -> QuelmarH2ORegion3Refinement::Sample {
        double guess = lastT + lastDTdRho * (rho - lastRho);
        guess = guess < tLo ? tLo : guess > tHi ? tHi : guess;
        Point at{};
        auto pressure = [&](double T) -> QuelmarH2ORegion3Refinement::Sample {
            at = Evaluate<Enthalpy>(equations.At(T), rho);
            return {at.st.p - p, at.pT};
        };
        const Root root = QuelmarH2ORegion3Refinement::Solve(pressure, guess, 1e-6, 1.0, tLo, tHi);
        double T = root.x;
        if (!root.Ok()) { // beyond a limit (next to the saturation line): the limit
            if (pressure(tLo).difference >= 0)
                T = tLo;
            else if (pressure(tHi).difference <= 0)
                T = tHi;
            else
                return {NAN, NAN};
        }
        if (at.T != T) pressure(T);
        lastRho = rho, lastT = at.T, lastDTdRho = -at.pRho / at.pT;
        pt = at, found = true;
        // y falls with rho: the difference y* - y rises, at the rate -(dy/drho) along the isobar.
        return {y - Y<Enthalpy>(at.st), -(at.yRho + at.yT * lastDTdRho)};
    };
    const Root root = QuelmarH2ORegion3Refinement::Solve(property, rho0, 1e-4 * rho0, 1e-2 * rho0, 0.5 * rho0, 2 * rho0);
    if (!root.Ok()) return false;
    if (pt.rho != root.x) property(root.x);
    return found;
}

// The limits of the temperature of a state of region 3 on one side of the
// saturation line at p (-1 liquid, +1 vapour; 0: none): the last
// temperatures next to the line that are not on it (OnSaturationLine).
// Elsewhere the limits are wider than region 3: a state beyond 623.15 K or
// T_B23(p) is refused afterwards.
void TemperatureLimits(double p, int side, double& lo, double& hi)
{
    lo = 500, hi = 1000;
    if (side == 0) return;
    const double toward = side < 0 ? 0 : HUGE_VAL;
    double T = std::nextafter(SaturationTemperature(p), toward);
    while (OnSaturationLine(T, p)) T = std::nextafter(T, toward);
    (side < 0 ? hi : lo) = T;
}

// The state at (p, y), y the enthalpy or the entropy, on the side `side`
// of the saturation line (-1 liquid, +1 vapour, 0 at pc and above), from
// SR3-03's (rho0, T0).
//
// The state is a pair of doubles (rho, T) on Eq. 28: T the double whose
// pressure at rho lies nearest p (Eq. 28's pressure in double-double, the
// refinements' PressureResidual: within far less than a unit in the last
// place of the exact pressure), and rho the double whose y (the double
// evaluation of Eq. 28 that the state reports) at its T lies nearest y
// among its neighbours. First stage: Newton's method on the pair in double
// arithmetic (Approach; AlongIsobar where it fails). Last bits: the
// double-double pressure at the first stage's temperature T1 and its
// first-order change in T (the second-order term, some 1e-16 Pa over the
// hundreds of doubles the first stage can miss by, stays far below the
// spacing of the pressures) give each density's temperature; the density
// is then refined on y by the rule of QuelmarH2ORegion3Refinement.h.
//
// Unlike the (T, p) refinement, this is well conditioned at the critical
// point, where the pressure hardly depends on the density and h and s
// strongly do: the state reproduces h (s) to its evaluation's rounding
// errors and p as a (T, p) state does, but its density need not be the
// double that FromTP returns at its temperature.
//
// The state is then checked against IF97's logic for (T, p): its
// temperature must lie in region 3 (above 623.15 K, below T_B23(p); else
// the target lies in the seam between Eq. 28 and region 1's or 2's
// equation: kSeam), it must be mechanically stable (dp/drho > 0, hence
// cp > 0), and it must be the root that IF97 assigns at its (T, p)
// (kBetweenPhases otherwise: next to the critical point, where Eq. 31's
// saturation line and Eq. 28's own phase boundary part, the h and s of a
// band at each pressure belong only to unstable states or to the branch
// that IF97 does not choose).
template <bool Enthalpy>
Result StateByProperty(double p, double y, double rho0, double T0, int side)
{
    double tLo, tHi;
    TemperatureLimits(p, side, tLo, tHi);
    Equations equations;
    T0 = T0 < tLo ? tLo : T0 > tHi ? tHi : T0;
    Point first = Evaluate<Enthalpy>(equations.At(T0), rho0);
    // A first stage that ends a few doubles beyond a limit next to the
    // saturation line (a target within the spacing of the doubles of the
    // saturated state's) goes on from the limit.
    const bool approached = Approach<Enthalpy>(equations, p, y, first);
    if (approached && (first.T < tLo || first.T > tHi) && std::fabs(first.T - (first.T < tLo ? tLo : tHi)) <= 1e-9)
        first = Evaluate<Enthalpy>(equations.At(first.T < tLo ? tLo : tHi), first.rho);
    if (!approached || first.T < tLo || first.T > tHi)
        if (!AlongIsobar<Enthalpy>(equations, p, y, rho0, T0, tLo, tHi, first)) return {Status::kNotConverged, {}};

    // The last bits.
    const double T1 = first.T, pT1 = first.pT;
    QuelmarH2ORegion3Equation base = equations.At(T1);
    auto temperature = [&](double rho) {
        const double r = base.PressureResidual(rho, p);
        const double guess = T1 - r / pT1;
        double best = guess < tLo ? tLo : guess > tHi ? tHi : guess, bestMiss = HUGE_VAL;
        for (const double T : {std::nextafter(best, 0), best, std::nextafter(best, HUGE_VAL)}) {
            if (T < tLo || T > tHi) continue;
            const double miss = std::fabs(r + pT1 * (T - T1));
            if (miss < bestMiss) best = T, bestMiss = miss;
        }
        return best;
    };
    Point at = first;
    auto property = [&](double rho) -> QuelmarH2ORegion3Refinement::Sample {
        at = Evaluate<Enthalpy>(equations.At(temperature(rho)), rho);
        return {y - Y<Enthalpy>(at.st), -(at.yRho - at.yT * at.pRho / at.pT)};
    };
    const double rho1 = first.rho;
    const Root root = QuelmarH2ORegion3Refinement::Solve(property, rho1, 1e-9 * rho1, 1e-6 * rho1, rho1 * (1 - 1e-4),
                                                         rho1 * (1 + 1e-4));
    if (!root.Ok()) return {Status::kNotConverged, {}};
    if (at.rho != root.x) property(root.x);

    // A temperature a few doubles beyond region 3's (at 623.15 K, T_B23(p),
    // or on the saturation line, where Eq. 30's rounding errors put a few
    // doubles next to it): the (T, p) state at the nearest one of region 3
    // within 64 doubles. Farther: the seam.
    const double TB23 = QuelmarH2OIF97::B23_T(p / 1000000);
    auto inside = [&](double T) { return T > if97::kT13 && T < TB23 && !OnSaturationLine(T, p); };
    if (!inside(at.T)) {
        const double away = at.T <= if97::kT13 ? HUGE_VAL
                            : at.T >= TB23 ? 0
                            : side < 0 || (side == 0 && at.T < SaturationTemperature(p)) ? 0 : HUGE_VAL;
        double T = at.T;
        for (int k = 0; k < 64 && !inside(T); ++k) T = std::nextafter(T, away);
        if (!inside(T)) return {Status::kSeam, {}};
        const Result r = FromTPUnchecked(T, p);
        if (!r.Ok()) return {Status::kSeam, {}};
        QuelmarH2ORegion3Equation& equation = equations.At(T);
        at = Evaluate<Enthalpy>(equation, r.state.rho);
    }
    if (Enthalpy) at = Evaluate<Enthalpy, true>(equations.At(at.T), at.rho);
    const double T = at.T;
    if (!(at.pRho > 0 && at.st.cp > 0)) return {Status::kBetweenPhases, {}};
    if (NearCritical(T, p)) {
        const Isotherm shape = Shape(equations.At(T));
        const bool liquidSide = LiquidSideTP(T, p);
        if (shape.found && shape.loop && (at.rho > shape.inflection) != liquidSide &&
            (liquidSide ? p > shape.pMin : p < shape.pMax))
            return {Status::kBetweenPhases, {}};
    }
    return {Status::kOk, at.st};
}

// The side of the saturation line of a (p, y) in region 3 below pc: the
// liquid below the saturated liquid's y, the vapour above the vapour's.
template <bool Enthalpy>
int SideByProperty(double p, double y)
{
    if (!(p < if97::kPc)) return 0;
    const Boundary b = SaturationBoundaryP(p);
    return y < (Enthalpy ? b.liquid.h : b.liquid.s) ? -1 : 1;
}
} // namespace

Result FromPH(double p, double h)
{
    const Place place = WherePH(p, h);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place == Place::kTwoPhase) return {Status::kTwoPhase, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    using namespace QuelmarH2ORegion3Backward;
    const bool a = IsSubregion3a_PH(p, h);
    return StateByProperty<true>(p, h, 1 / (a ? V3a_PH(p, h) : V3b_PH(p, h)), a ? T3a_PH(p, h) : T3b_PH(p, h),
                                 SideByProperty<true>(p, h));
}

Result FromPS(double p, double s)
{
    const Place place = WherePS(p, s);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place == Place::kTwoPhase) return {Status::kTwoPhase, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    using namespace QuelmarH2ORegion3Backward;
    const bool a = IsSubregion3a_S(s);
    return StateByProperty<false>(p, s, 1 / (a ? V3a_PS(p, s) : V3b_PS(p, s)), a ? T3a_PS(p, s) : T3b_PS(p, s),
                                  SideByProperty<false>(p, s));
}

// Liquid and vapour at (Tsat(p), p), each on its branch; where one branch
// has no density at that pressure (next to the critical point) both are
// the one state there.
namespace {
// Per thread: the saturated states of the last two pressures (a state by
// (p, h) or (p, s) below pc asks for them twice: wet or not, and which side).
struct RecentBoundary {
    std::uint64_t p[2] = {};
    Boundary boundary[2] = {};
    bool used[2] = {};
    int next = 0;
};
QUELMAR_H2O_THREAD_STATE RecentBoundary& RecentBoundaries()
{
    thread_local RecentBoundary recent;
    return recent;
}
} // namespace

Boundary SaturationBoundaryP(double p)
{
    if (!std::isfinite(p)) return {Status::kNotFinite, {}, {}};
    std::uint64_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    RecentBoundary& recent = RecentBoundaries();
    for (int i = 0; i < 2; ++i)
        if (recent.used[i] && recent.p[i] == bits) return recent.boundary[i];
    const Boundary b = SaturationBoundaryTP(SaturationTemperature(p), p);
    const int i = recent.next;
    recent.next = 1 - i;
    recent.p[i] = bits, recent.boundary[i] = b, recent.used[i] = true;
    return b;
}

Boundary SaturationBoundaryTP(double T, double p)
{
    if (!Finite(T, p)) return {Status::kNotFinite, {}, {}};
    QuelmarH2ORegion3Equation equation(T);
    const Density liquidRoot = DensityTP(equation, T, p, QuelmarH2ORegion3Backward::LiquidSubregionTP(T, p), true);
    const Result liquid = StateAt(equation, liquidRoot.root);
    // One root at (T, p): the vapour is the liquid's state, bit for bit.
    if (liquid.Ok() && liquidRoot.only) return {Status::kOk, liquid.state, liquid.state};
    const Result vapour =
        StateAt(equation, DensityTP(equation, T, p, QuelmarH2ORegion3Backward::VapourSubregionTP(T, p), false).root);
    if (liquid.Ok() && vapour.Ok()) return {Status::kOk, liquid.state, vapour.state};
    if (liquid.Ok()) return {Status::kOk, liquid.state, liquid.state};
    if (vapour.Ok()) return {Status::kOk, vapour.state, vapour.state};
    return {Status::kNotConverged, {}, {}};
}

namespace {
// The limits of region 3 in pressure, as QuelmarH2OFluidRegionIndex draws
// them (MPa): above psat(623.15 K) of Eq. 30, at most 100 MPa.
Place PressurePlace(double P)
{
    const double p = P / 1000000;
    if (p > kPMaxMPa) return Place::kPressureAbove100MPa;
    static const double ps623 = QuelmarH2OFluidRegion4().P_TX(if97::kT13, 0) / 1000000; // computed once
    if (p <= ps623) return Place::kPressureBelow623K;
    return Place::kInside;
}

// (p, y) with y the enthalpy or the entropy: between region 1 at 623.15 K
// and region 2 at T_B23(p) (both excluded), and not between the saturated
// states of SaturationBoundaryP below pc (both included).
template <bool Enthalpy>
Place PlaceByProperty(double P, double y)
{
    if (!Finite(P, y)) return Place::kNotFinite;
    const Place pressure = PressurePlace(P);
    if (pressure != Place::kInside) return pressure;
    // Between region 1's greatest y at 623.15 K and region 2's least on B23
    // over these pressures (QuelmarH2OIF97.h) y is beyond both bounds.
    using namespace QuelmarH2OIF97;
    const bool between = Enthalpy ? y > kLiquid623MaxH && y < kVapourB23MinH : y > kLiquid623MaxS && y < kVapourB23MinS;
    if (!between) {
        const QuelmarH2OFluidRegion1 region1(if97::kT13, P);
        if (y <= (Enthalpy ? region1.H : region1.S)) return Place::kRegion1;
        const QuelmarH2OFluidRegion2 region2(QuelmarH2OIF97::B23_T(P / 1000000), P);
        if (y >= (Enthalpy ? region2.H : region2.S)) return Place::kRegion2;
    }
    if (P < if97::kPc) {
        const Boundary b = SaturationBoundaryP(P);
        const double yL = Enthalpy ? b.liquid.h : b.liquid.s, yV = Enthalpy ? b.vapour.h : b.vapour.s;
        if (b.Ok() && yL <= y && y <= yV) return Place::kTwoPhase;
    }
    return Place::kInside;
}
} // namespace

// As QuelmarH2OFluidRegionIndex::R_TP: region 3 is 623.15 K < T < T_B23(p)
// for psat(623.15 K) < p <= 100 MPa.
Place WhereTP(double T, double P)
{
    if (!Finite(T, P)) return Place::kNotFinite;
    const Place pressure = PressurePlace(P);
    if (pressure != Place::kInside) return pressure;
    if (T <= if97::kT13) return Place::kRegion1;
    if (T >= QuelmarH2OIF97::B23_T(P / 1000000)) return Place::kRegion2;
    return Place::kInside;
}

Place WherePH(double p, double h) { return PlaceByProperty<true>(p, h); }
Place WherePS(double p, double s) { return PlaceByProperty<false>(p, s); }

} // namespace QuelmarH2ORegion3
