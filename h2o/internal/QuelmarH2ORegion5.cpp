// SPDX-License-Identifier: MIT
#include "QuelmarH2ORegion5.h"

#include <cmath>
#include <limits>

#include "QuelmarH2OMath.h"
#include "QuelmarH2OPowers.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace QuelmarH2OIF97 {

// IAPWS-IF97 Table 37: region 5, ideal-gas part, Eq. 33 (6 rows)
const double Table37N[6] = {
      -0.13179983674201e2,    0.68540841634434e1,  -0.24805148933466e-1,      0.36901534980333,  // 1-4
      -0.31161318213925e1,     -0.32961626538917,  // 5-6
};
const double Table37J[6] = {
     0.0,  1.0, -3.0, -2.0, -1.0,  2.0,  // 1-6
};

// IAPWS-IF97 Table 38: region 5, residual part, Eq. 34 (6 rows)
const double Table38N[6] = {
     0.15736404855259e-2,   0.90153761673944e-3,  -0.50270077677648e-2,   0.22440037409485e-5,  // 1-4
    -0.41163275453471e-5,   0.37919454822955e-7,  // 5-6
};
const double Table38I[6] = {
    1.0, 1.0, 1.0, 2.0, 2.0, 3.0,  // 1-6
};
const double Table38J[6] = {
    1.0, 2.0, 3.0, 3.0, 9.0, 7.0,  // 1-6
};

} // namespace QuelmarH2OIF97

using namespace QuelmarH2OIF97;

namespace {

// Reducing constants of Eqs. 32 to 34 (p* = 1 MPa), and the gas constant
// in SI units.
const double kTStar = 1000.0;               // K
const double kR = if97::kR;                 // J/(kg K)
const double kRTStar = if97::kR * kTStar;   // R T*, J/kg (exact: 461526)
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using PiPowers = QuelmarH2OPowers<-1, 3>;  // pi^I, ^(I - 1), ^(I - 2) of Table 38
using TauPowers = QuelmarH2OPowers<-5, 9>; // tau^J, ^(J - 1), ^(J - 2) of Tables 37 and 38

struct Region5Exponents {
    PiPowers::ExponentSet pi;
    TauPowers::ExponentSet tau;
    int I[6], J[6], J0[6];

    Region5Exponents()
    {
        pi.Add(Table38I).Add(Table38I, -1).Add(Table38I, -2);
        tau.Add(Table37J).Add(Table37J, -1).Add(Table37J, -2).Add(Table38J).Add(Table38J, -1).Add(Table38J, -2);
        for (int i = 0; i < 6; ++i) {
            I[i] = static_cast<int>(Table38I[i]);
            J[i] = static_cast<int>(Table38J[i]);
            J0[i] = static_cast<int>(Table37J[i]);
        }
    }
};

const Region5Exponents& Exponents()
{
    static const Region5Exponents exponents;
    return exponents;
}

// The rounding errors of gamma_o, gamma_o_tau, gamma_r and gamma_r_tau, and
// the sums of the magnitudes of their terms, from the terms as the sums add
// them: each term's magnitude times its roundings (the products and the
// powers, correctly rounded, u each; pi is the double given) and the
// additions of the recursive summation that it passes through (the first,
// to zero, is exact; gamma_o starts from ln pi, itself within u, and passes
// through six).
struct RoundingBounds {
    const double u = kQuelmarH2OUnitRoundoff, w = kQuelmarH2OPowerError;
    double goErr, goTauErr = 0, absGo, absGoTau = 0;
    double grErr = 0, grTauErr = 0, absGr = 0, absGrTau = 0;

    explicit RoundingBounds(double logPi) : goErr((w + 6 * u) * std::fabs(logPi)), absGo(std::fabs(logPi)) {}

    void Ideal(int i, double term)
    {
        const double t = std::fabs(term);
        goErr += t * ((1 + 6 - i) * u + w);
        absGo += t;
    }
    void IdealTau(int i, double term)
    {
        const double t = std::fabs(term);
        goTauErr += t * ((2 + 6 - (i > 0 ? i : 1)) * u + w);
        absGoTau += t;
    }
    static double Additions(int i) { return 6 - (i > 0 ? i : 1); }
    void Residual(int i, double term)
    {
        const double t = std::fabs(term);
        grErr += t * ((2 + Additions(i)) * u + 2 * w);
        absGr += t;
    }
    void ResidualTau(int i, double term)
    {
        const double t = std::fabs(term);
        grTauErr += t * ((3 + Additions(i)) * u + 2 * w);
        absGrTau += t;
    }
};

// The region-5 equation at one pressure, evaluated at one temperature after
// another: gamma_o (Eq. 33) and gamma_r (Eq. 34) with the derivatives of
// IAPWS-IF97 Tables 40 and 41, term by term in table order, each term
// formed as n * pi^I * tau^J (or its derivative, the factors from left to
// right as written), from correctly rounded powers taken once per pressure
// (pi, and ln pi) or once per temperature (tau). The one evaluation of
// region 5: of its states and of its refinement, which takes the sums with
// their error bounds.
class Region5Equation {
public:
    explicit Region5Equation(double P) : e_(Exponents()), P_(P), pi_(P / 1000000 / 1)
    {
        piPow_.Fill(pi_, e_.pi);
        logPi_ = QuelmarH2OMath::Log(pi_);
    }

    void At(double T) { Sums(T, QuelmarH2ONoTerms()); }

    // The same sums as At (bit for bit), with bounds on the rounding errors
    // of Enthalpy() and Entropy() for the refinement's shortcut
    // (QuelmarH2OTemperatureRefinement.h), such that the bounds at the two
    // ends of the bracket [lo, hi], added, hold at every temperature of it.
    // The property is compared with the exact equation at the temperature
    // whose tau is the computed one, so tau's rounding costs nothing here.
    // Every term's magnitude is monotonic in T (a power of tau times
    // constants), and so are the sums of magnitudes that stand in for
    // |gamma_tau|, |gamma| and the properties; the factor tau of the entropy
    // is taken at lo, its largest. The first-order bound is raised by
    // kQuelmarH2OBoundSafety.
    void AtWithBounds(double T, double lo, double hi)
    {
        const RoundingBounds bounds = Sums(T, RoundingBounds(logPi_));
        const double u = bounds.u;
        const double tauMax = kTStar / lo;
        const bool bounded = lo > 0 && hi >= lo && std::isfinite(tauMax);
        // gamma_tau = go_tau + gr_tau and gamma = go + gr: one addition each.
        const double absGTau = bounds.absGoTau + bounds.absGrTau, absG = bounds.absGo + bounds.absGr;
        const double eGTau = bounds.goTauErr + bounds.grTauErr + u * absGTau;
        const double eG = bounds.goErr + bounds.grErr + u * absG;
        // h = R T* gamma_tau: one product. s = R (tau gamma_tau - gamma): a
        // product, a subtraction and the product with R, the last two
        // relative to |s| / R <= tau |gamma_tau| + |gamma|.
        errorH_ = bounded ? kQuelmarH2OBoundSafety * kRTStar * (eGTau + u * absGTau) : HUGE_VAL;
        errorS_ = bounded ? kQuelmarH2OBoundSafety * kR *
                                (tauMax * (eGTau + u * absGTau) + eG + 2 * u * (tauMax * absGTau + absG))
                          : HUGE_VAL;
    }
    double ErrorBound(bool entropy) const { return entropy ? errorS_ : errorH_; }

    // h = R T tau gamma_tau = R T* gamma_tau; s = R (tau gamma_tau - gamma);
    // cp = -R tau^2 gamma_tautau (Table 39).
    double Enthalpy() const { return kRTStar * (goTau_ + grTau_); }
    double Entropy() const { return kR * (tau_ * (goTau_ + grTau_) - (go_ + gr_)); }
    double Cp() const { return -kR * (tau_ * tau_ * (goTauTau_ + grTauTau_)); }

    // Every property by the relations of Table 39, with pi gamma_o_pi = 1.
    QuelmarH2OProperties Properties() const
    {
        const double piGrPi = pi_ * grPi_;
        const double z = 1 + piGrPi;                       // p v / (R T)
        const double x = 1 + piGrPi - tau_ * pi_ * grPiTau_; // 1 + pi gr_pi - tau pi gr_pitau
        const double y = 1 - pi_ * pi_ * grPiPi_;          // 1 - pi^2 gr_pipi
        const double tt = tau_ * tau_ * (goTauTau_ + grTauTau_);
        QuelmarH2OProperties out;
        out.T = T_;
        out.p = P_;
        out.v = kR * T_ / P_ * z;
        out.h = Enthalpy();
        out.u = out.h - kR * T_ * z;
        out.s = Entropy();
        out.cp = Cp();
        out.cv = out.cp - kR * (x * x / y);
        out.w = std::sqrt(kR * T_ * ((1 + 2 * piGrPi + piGrPi * piGrPi) / (y + x * x / tt)));
        return out;
    }

private:
    const Region5Exponents& e_;
    const double P_, pi_;
    double logPi_;
    double T_ = 0, tau_ = 0;
    double go_ = 0, goTau_ = 0, goTauTau_ = 0;
    double gr_ = 0, grPi_ = 0, grPiPi_ = 0, grTau_ = 0, grTauTau_ = 0, grPiTau_ = 0;
    double errorH_ = HUGE_VAL, errorS_ = HUGE_VAL;
    PiPowers piPow_;
    TauPowers tauPow_;

    // Eqs. 33 and 34 and their derivatives at T, each term of gamma_o,
    // gamma_o_tau, gamma_r and gamma_r_tau shown to visit (its row and its
    // value) as it is added.
    template <class Visit>
    Visit Sums(double T, Visit visit)
    {
        T_ = T;
        tau_ = kTStar / T;
        tauPow_.Fill(tau_, e_.tau);

        // Ideal-gas part, Eq. 33 (gamma_o_pi = 1/pi is used as such).
        go_ = logPi_;
        goTau_ = goTauTau_ = 0;
        for (int i = 0; i < 6; ++i) {
            const double n = Table37N[i], J = Table37J[i];
            const int j = e_.J0[i];
            const double t = n * tauPow_[j];
            go_ += t;
            visit.Ideal(i, t);
            const double tTau = n * J * tauPow_[j - 1];
            goTau_ += tTau;
            visit.IdealTau(i, tTau);
            goTauTau_ += n * J * (J - 1) * tauPow_[j - 2];
        }

        // Residual part, Eq. 34.
        gr_ = grPi_ = grPiPi_ = grTau_ = grTauTau_ = grPiTau_ = 0;
        for (int i = 0; i < 6; ++i) {
            const double n = Table38N[i], I = Table38I[i], J = Table38J[i];
            const int a = e_.I[i], b = e_.J[i];
            const double t = n * piPow_[a] * tauPow_[b];
            gr_ += t;
            visit.Residual(i, t);
            grPi_ += n * I * piPow_[a - 1] * tauPow_[b];
            grPiPi_ += n * I * (I - 1) * piPow_[a - 2] * tauPow_[b];
            const double tTau = n * piPow_[a] * J * tauPow_[b - 1];
            grTau_ += tTau;
            visit.ResidualTau(i, tTau);
            grTauTau_ += n * piPow_[a] * J * (J - 1) * tauPow_[b - 2];
            grPiTau_ += n * I * piPow_[a - 1] * J * tauPow_[b - 1];
        }
        return visit;
    }
};

QuelmarH2OProperties Unknown(double T, double P)
{
    return {T, P, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
}

// What the refinement calls the region: it holds the state of the last full
// evaluation.
struct Search {
    QuelmarH2OProperties last;
    void Compute(double T, double P) { last = QuelmarH2ORegion5::Evaluate(T, P); }
};

// The compared property (enthalpy or entropy) at one pressure, with what the
// refinement's shortcut needs: its slope (cp, or cp / T) and the bound on its
// rounding error.
class Property {
public:
    Property(double P, bool entropy) : equation_(P), entropy_(entropy) {}

    double Value(double T)
    {
        equation_.At(T);
        return Compared();
    }
    double Slope(double T) const { return entropy_ ? equation_.Cp() / T : equation_.Cp(); }
    QuelmarH2OProbe Probe(double T, double lo, double hi)
    {
        equation_.AtWithBounds(T, lo, hi);
        return {Compared(), Slope(T), equation_.ErrorBound(entropy_)};
    }
    // The full evaluation at the result (the same doubles as Evaluate).
    void Found(Search& search, double T, double)
    {
        equation_.At(T);
        search.last = equation_.Properties();
    }

private:
    double Compared() const { return entropy_ ? equation_.Entropy() : equation_.Enthalpy(); }

    Region5Equation equation_;
    bool entropy_;
};

// A temperature next to the root of F(T) = Y, for F(1073.15 K) = yMin <= Y
// <= yMax = F(2273.15 K) and F rising: Newton steps from the linear interpolation,
// each kept inside the bracket that the values seen so far leave (a
// bisection where a step would leave it), until a step is below 1e-6 K.
// It is where the refinement's bracket [T - 5, T + 5] is centred.
double Start(Property& property, double Y, double yMin, double yMax)
{
    double a = if97::kT25, b = if97::kTMax;
    double T = yMax > yMin ? a + (Y - yMin) / (yMax - yMin) * (b - a) : 0.5 * (a + b);
    for (int k = 0; k < 100; ++k) {
        const double d = Y - property.Value(T);
        if (d == 0) return T;
        if (d > 0)
            a = T;
        else
            b = T;
        double next = T + d / property.Slope(T);
        if (!(next > a && next < b)) next = 0.5 * (a + b);
        if (std::fabs(next - T) < 1e-6) return next;
        T = next;
    }
    return T;
}

QuelmarH2ORegion5::Result Backward(double P, double Y, bool entropy)
{
    using QuelmarH2ORegion5::Status;
    QuelmarH2ORegion5::Result result{Status::kOutside, Unknown(kNaN, P)};
    if (!(P > 0 && P <= if97::kP5Max) || !std::isfinite(Y)) return result;
    Property property(P, entropy);
    const double yMin = property.Value(if97::kT25);
    const double yMax = property.Value(if97::kTMax);
    if (!(Y >= yMin && Y <= yMax)) return result;
    const double Tb = Start(property, Y, yMin, yMax);
    Search search{Unknown(kNaN, P)};
    const double T = QuelmarH2ORefineTemperature(search, Tb, Y, P, property);
    // The target is bracketed by [Tb - 5, Tb + 5] many times over, so the
    // refinement finds its temperature and leaves the state there; the state
    // of a search that gave up would lie elsewhere.
    if (search.last.T != T) return {Status::kNotConverged, Unknown(kNaN, P)};
    return {Status::kOk, search.last};
}

} // namespace

QuelmarH2OProperties QuelmarH2ORegion5::Evaluate(double T, double P)
{
    Region5Equation equation(P);
    equation.At(T);
    return equation.Properties();
}

QuelmarH2OSample QuelmarH2ORegion5::Sample(double T, double P, bool entropy)
{
    Region5Equation equation(P);
    equation.At(T);
    return {entropy ? equation.Entropy() : equation.Enthalpy(), equation.Cp()};
}

QuelmarH2ORegion5::Result QuelmarH2ORegion5::FromTP(double T, double P)
{
    if (T >= if97::kT25 && T <= if97::kTMax && P > 0 && P <= if97::kP5Max) return {Status::kOk, Evaluate(T, P)};
    return {Status::kOutside, Unknown(T, P)};
}

QuelmarH2ORegion5::Result QuelmarH2ORegion5::FromPH(double P, double H)
{
    return Backward(P, H, false);
}

QuelmarH2ORegion5::Result QuelmarH2ORegion5::FromPS(double P, double S)
{
    return Backward(P, S, true);
}
