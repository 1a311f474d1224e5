// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3: the basic equation (Eq. 28), states by (T, p),
// (p, h) and (p, s) refined on it, and the membership of a state.
#include "QuelmarH2ORegion3.h"

#include <cfloat>
#include <cmath>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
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
// Reducing constants of Eq. 28.
const double kRhoStar = 322.0;   // kg/m3
const double kTStar = 647.096;   // K
const double kR = 0.461526;      // kJ/(kg K)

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
    phiDError_ = std::fabs(phiD_) * 40;
    phiDD_ = -n1 / deltaPow_[2];
    phi_ = q == kPressure ? 0 : n1 * QuelmarH2OMath::Log(delta_);
    phiT_ = phiTT_ = phiDT_ = 0;
    for (int i = 1; i < 40; ++i) {
        const double n = Table30N[i], I = Table30I[i], J = Table30J[i];
        const int iI = e.I[i], iJ = e.J[i];
        const double termD = n * I * deltaPow_[iI - 1] * tauPow_[iJ];
        phiD_ += termD;
        phiDError_ += std::fabs(termD) * (45 - i);
        phiDD_ += n * I * (I - 1) * deltaPow_[iI - 2] * tauPow_[iJ];
        if (q == kPressure) continue;
        phi_ += n * deltaPow_[iI] * tauPow_[iJ];
        if (q == kGibbs) continue;
        phiT_ += n * J * deltaPow_[iI] * tauPow_[iJ - 1];
        phiTT_ += n * J * (J - 1) * deltaPow_[iI] * tauPow_[iJ - 2];
        phiDT_ += n * I * J * deltaPow_[iI - 1] * tauPow_[iJ - 1];
    }
}

// Table 31: p / (rho R T) = delta phi_delta; R T in kJ/kg, rho R T in kPa.
double QuelmarH2ORegion3Equation::Pressure() const
{
    return 1000 * (rho_ * kR * T_ * (delta_ * phiD_));
}

// dp/drho = R T (2 delta phi_delta + delta^2 phi_deltadelta).
double QuelmarH2ORegion3Equation::PressureSlope() const
{
    return 1000 * (kR * T_ * (2 * delta_ * phiD_ + delta_ * delta_ * phiDD_));
}

// A first-order bound on the rounding error of Pressure() as a function of
// rho at this T (the powers of tau are fixed): the term of row i of
// phi_delta (i = 2 to 40) has five roundings (three products, two correctly
// rounded powers) and passes through 41 - i additions, n1 / delta one
// rounding and 39 additions (phiDError_ counts them, in units of u, weighted
// by the terms' magnitudes); delta = rho / 322 carries one rounding, which
// moves p by at most u |rho dp/drho| + u p; the products forming p add five.
// The factor 1.01 covers the neglected higher orders.
double QuelmarH2ORegion3Equation::PressureError() const
{
    const double u = DBL_EPSILON / 2;
    const double p = std::fabs(Pressure());
    return 1.01 * (1000 * (rho_ * kR * T_ * delta_) * (u * phiDError_) + u * std::fabs(rho_ * PressureSlope()) + 6 * u * p);
}

// g / (R T) = phi + delta phi_delta.
double QuelmarH2ORegion3Equation::Gibbs() const
{
    return 1000 * (kR * T_ * (phi_ + delta_ * phiD_));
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
    st.u = 1000 * (kR * T_ * (tau_ * phiT_));
    st.h = 1000 * (kR * T_ * (tau_ * phiT_ + dPhiD));
    st.s = 1000 * (kR * (tau_ * phiT_ - phi_));
    st.cv = 1000 * (kR * -tau2PhiTT);
    st.cp = 1000 * (kR * (-tau2PhiTT + x * x / y));
    st.w = QuelmarH2OMath::PowQuarter(1000 * (kR * T_ * (y - x * x / tau2PhiTT)), 2);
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
const double kTolerance = 1e-9; // SI units: Pa, J/kg, J/(kg K)
const double kT13 = 623.15;     // K
const double kPHigh = 100.0;    // MPa

double SaturationTemperature(double p) { return QuelmarH2OFluidRegion4().T_PX(p, 0); }

// The density at (T, p) on the branch of the start value rho0 (the SR5-05
// volume of subregion r): the refinement of the pressure of Eq. 28.
//
// A point reached by a step shorter than 1e-6 of the density is likely the
// result: it is evaluated for every quantity at once (the same pressure,
// bit for bit, as the pressure alone), which saves the final evaluation.
Root DensityFrom(QuelmarH2ORegion3Equation& equation, double T, double p, Subregion r)
{
    const double rho0 = 1 / QuelmarH2ORegion3Backward::VolumeTP(r, T, p);
    double last = rho0;
    auto pressure = [&](double rho) {
        const bool likelyLast = std::fabs(rho - last) < 1e-6 * rho;
        last = rho;
        return equation.PressureSample(rho, p, likelyLast ? QuelmarH2ORegion3Equation::kAll
                                                          : QuelmarH2ORegion3Equation::kPressure);
    };
    return QuelmarH2ORegion3Refinement::Solve(pressure, rho0, 1e-4 * rho0, 1e-2 * rho0, 0.5 * rho0, 2 * rho0, kTolerance);
}

Result StateAt(QuelmarH2ORegion3Equation& equation, const Root& root)
{
    if (!root.Found()) return {root.outcome == QuelmarH2ORegion3Refinement::Outcome::kNotFinite ? Status::kNotFinite
                                                                                               : Status::kNotConverged,
                               {}};
    if (!equation.Holds(root.x, QuelmarH2ORegion3Equation::kAll)) equation.At(root.x, QuelmarH2ORegion3Equation::kAll);
    return {Status::kOk, equation.Properties()};
}

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }
} // namespace

// SR5-05's subregion (Tables 2 and 10) gives the start value and with it
// the branch. Within a few microkelvin of the critical temperature Eq. 30
// can lie outside the pressures of Eq. 28's two branches at T (its loop);
// there the one density at (T, p) is found from the other side's start.
Result StateTPUnchecked(double T, double p)
{
    if (!Finite(T, p)) return {Status::kNotFinite, {}};
    QuelmarH2ORegion3Equation equation(T);
    Root root = DensityFrom(equation, T, p, QuelmarH2ORegion3Backward::SubregionTP(T, p));
    if (!root.Found() && root.outcome != QuelmarH2ORegion3Refinement::Outcome::kNotFinite && p < kCriticalPressure) {
        const bool liquid = T <= SaturationTemperature(p);
        root = DensityFrom(equation, T, p, liquid ? QuelmarH2ORegion3Backward::VapourSubregionTP(T, p)
                                                  : QuelmarH2ORegion3Backward::LiquidSubregionTP(T, p));
    }
    return StateAt(equation, root);
}

Result StateTP(double T, double p)
{
    const Place place = WhereTP(T, p);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    return StateTPUnchecked(T, p);
}

namespace {
// The temperature at (p, y), y the enthalpy or the entropy: SR3-03's
// temperature refined on the (T, p) states, whose slope in T is cp (cp / T
// for the entropy). The last few states evaluated are kept: the result is
// one of them.
template <bool Enthalpy>
Result StateByProperty(double p, double y, double T0)
{
    struct Evaluated {
        double T;
        Result result;
    } recent[8];
    int count = 0;
    auto property = [&](double T) -> QuelmarH2ORegion3Refinement::Sample {
        const Result r = StateTPUnchecked(T, p);
        recent[count++ % 8] = {T, r};
        if (!r.Ok()) return {NAN, NAN};
        return Enthalpy ? QuelmarH2ORegion3Refinement::Sample{r.state.h - y, r.state.cp}
                        : QuelmarH2ORegion3Refinement::Sample{r.state.s - y, r.state.cp / T};
    };
    const Root root = QuelmarH2ORegion3Refinement::Solve(property, T0, 0.01, 1.0, T0 - 25, T0 + 25, kTolerance);
    if (!root.Found()) return {Status::kNotConverged, {}};
    for (int i = 0; i < 8 && i < count; ++i)
        if (recent[i].T == root.x) return recent[i].result;
    return StateTPUnchecked(root.x, p);
}
} // namespace

Result StatePH(double p, double h)
{
    const Place place = WherePH(p, h);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place == Place::kTwoPhase) return {Status::kTwoPhase, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    using namespace QuelmarH2ORegion3Backward;
    return StateByProperty<true>(p, h, IsSubregion3a_PH(p, h) ? T3a_PH(p, h) : T3b_PH(p, h));
}

Result StatePS(double p, double s)
{
    const Place place = WherePS(p, s);
    if (place == Place::kNotFinite) return {Status::kNotFinite, {}};
    if (place == Place::kTwoPhase) return {Status::kTwoPhase, {}};
    if (place != Place::kInside) return {Status::kOutside, {}};
    using namespace QuelmarH2ORegion3Backward;
    return StateByProperty<false>(p, s, IsSubregion3a_S(s) ? T3a_PS(p, s) : T3b_PS(p, s));
}

// Liquid and vapour at (Tsat(p), p), each on its branch; where one branch
// has no density at that pressure (next to the critical point) both are
// the one state there.
Boundary SaturationBoundaryP(double p)
{
    if (!std::isfinite(p)) return {Status::kNotFinite, {}, {}};
    return SaturationBoundaryTP(SaturationTemperature(p), p);
}

Boundary SaturationBoundaryTP(double T, double p)
{
    if (!Finite(T, p)) return {Status::kNotFinite, {}, {}};
    QuelmarH2ORegion3Equation equation(T);
    const Result liquid = StateAt(equation, DensityFrom(equation, T, p, QuelmarH2ORegion3Backward::LiquidSubregionTP(T, p)));
    const Result vapour = StateAt(equation, DensityFrom(equation, T, p, QuelmarH2ORegion3Backward::VapourSubregionTP(T, p)));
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
    if (p > kPHigh) return Place::kPressureAbove100MPa;
    if (p <= QuelmarH2OFluidRegion4().P_TX(kT13, 0) / 1000000) return Place::kPressureBelow623K;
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
    const QuelmarH2OFluidRegion1 region1(kT13, P);
    if (y <= (Enthalpy ? region1.H : region1.S)) return Place::kRegion1;
    const QuelmarH2OFluidRegion2 region2(QuelmarH2OIF97::B23_T(P / 1000000), P);
    if (y >= (Enthalpy ? region2.H : region2.S)) return Place::kRegion2;
    if (P < kCriticalPressure) {
        const Boundary b = SaturationBoundaryP(P);
        const double yL = Enthalpy ? b.liquid.h : b.liquid.s, yV = Enthalpy ? b.vapour.h : b.vapour.s;
        if (b.status == Status::kOk && yL <= y && y <= yV) return Place::kTwoPhase;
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
    if (T <= kT13) return Place::kRegion1;
    if (T >= QuelmarH2OIF97::B23_T(P / 1000000)) return Place::kRegion2;
    return Place::kInside;
}

Place WherePH(double p, double h) { return PlaceByProperty<true>(p, h); }
Place WherePS(double p, double s) { return PlaceByProperty<false>(p, s); }

} // namespace QuelmarH2ORegion3
