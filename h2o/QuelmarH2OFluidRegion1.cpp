// SPDX-License-Identifier: MIT
#include "QuelmarH2OFluidRegion1.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "QuelmarH2OConstants.h"
#include "QuelmarH2OGibbsEquation.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMemo.h"
#include "QuelmarH2OPowers.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace QuelmarH2OIF97 {

// IAPWS-IF97 Table 2: region 1, dimensionless Gibbs free energy, Eq. 7 (34 rows)
const double Table2N[34] = {
         0.14632971213167,     -0.84548187169114,   -0.37563603672040e1,    0.33855169168385e1,  // 1-4
        -0.95791963387872,      0.15772038513228,  -0.16616417199501e-1,   0.81214629983568e-3,  // 5-8
      0.28319080123804e-3,  -0.60706301565874e-3,  -0.18990068218419e-1,  -0.32529748770505e-1,  // 9-12
     -0.21841717175414e-1,  -0.52838357969930e-4,  -0.47184321073267e-3,  -0.30001780793026e-3,  // 13-16
      0.47661393906987e-4,  -0.44141845330846e-5, -0.72694996297594e-15,  -0.31679644845054e-4,  // 17-20
     -0.28270797985312e-5,  -0.85205128120103e-9,  -0.22425281908000e-5,  -0.65171222895601e-6,  // 21-24
    -0.14341729937924e-12,  -0.40516996860117e-6,  -0.12734301741641e-8,  -0.17424871230634e-9,  // 25-28
    -0.68762131295531e-18,  0.14478307828521e-19,  0.26335781662795e-22, -0.11947622640071e-22,  // 29-32
     0.18228094581404e-23, -0.93537087292458e-25,  // 33-34
};
const double Table2I[34] = {
     0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  1.0,  1.0,  // 1-10
     1.0,  1.0,  1.0,  1.0,  2.0,  2.0,  2.0,  2.0,  2.0,  3.0,  // 11-20
     3.0,  3.0,  4.0,  4.0,  4.0,  5.0,  8.0,  8.0, 21.0, 23.0,  // 21-30
    29.0, 30.0, 31.0, 32.0,  // 31-34
};
const double Table2J[34] = {
     -2.0,  -1.0,   0.0,   1.0,   2.0,   3.0,   4.0,   5.0,  -9.0,  -7.0,  // 1-10
     -1.0,   0.0,   1.0,   3.0,  -3.0,   0.0,   1.0,   3.0,  17.0,  -4.0,  // 11-20
      0.0,   6.0,  -5.0,  -2.0,  10.0,  -8.0, -11.0,  -6.0, -29.0, -31.0,  // 21-30
    -38.0, -39.0, -40.0, -41.0,  // 31-34
};

// IAPWS-IF97 Table 6: region 1, backward equation T(p, h), Eq. 11 (20 rows)
const double Table6N[20] = {
      -0.23872489924521e3,    0.40421188637945e3,    0.11349746881718e3,   -0.58457616048039e1,  // 1-4
     -0.15285482413140e-3,  -0.10866707695377e-5,   -0.13391744872602e2,    0.43211039183559e2,  // 5-8
      -0.54010067170506e2,    0.30535892203916e2,   -0.65964749423638e1,   0.93965400878363e-2,  // 9-12
      0.11573647505340e-6,  -0.25858641282073e-4,  -0.40644363084799e-8,   0.66456186191635e-7,  // 13-16
     0.80670734103027e-10, -0.93477771213947e-12,  0.58265442020601e-14, -0.15020185953503e-16,  // 17-20
};
const double Table6I[20] = {
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0,  // 1-10
    1.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0, 5.0, 6.0,  // 11-20
};
const double Table6J[20] = {
     0.0,  1.0,  2.0,  6.0, 22.0, 32.0,  0.0,  1.0,  2.0,  3.0,  // 1-10
     4.0, 10.0, 32.0, 10.0, 32.0, 10.0, 32.0, 32.0, 32.0, 32.0,  // 11-20
};

// IAPWS-IF97 Table 8: region 1, backward equation T(p, s), Eq. 13 (20 rows)
const double Table8N[20] = {
       0.17478268058307e3,    0.34806930892873e2,    0.65292584978455e1,      0.33039981775489,  // 1-4
     -0.19281382923196e-6, -0.24909197244573e-22,     -0.26107636489332,      0.22592965981586,  // 5-8
     -0.64256463395226e-1,   0.78876289270526e-2,   0.35672110607366e-9,  0.17332496994895e-23,  // 9-12
      0.56608900654837e-3,  -0.32635483139717e-3,   0.44778286690632e-4,  -0.51322156908507e-9,  // 13-16
    -0.42522657042207e-25,  0.26400441360689e-12,  0.78124600459723e-28, -0.30732199903668e-30,  // 17-20
};
const double Table8I[20] = {
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0,  // 1-10
    1.0, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0, 3.0, 3.0, 4.0,  // 11-20
};
const double Table8J[20] = {
     0.0,  1.0,  2.0,  3.0, 11.0, 31.0,  0.0,  1.0,  2.0,  3.0,  // 1-10
    12.0, 31.0,  0.0,  1.0,  2.0,  9.0, 31.0, 10.0, 32.0, 32.0,  // 11-20
};

} // namespace QuelmarH2OIF97

using namespace QuelmarH2OIF97;

namespace {
// Reducing and shift constants of Eq. 7.
const double kPStar = 16.53;  // MPa
const double kTStar = 1386.0; // K

using APowers = QuelmarH2OPowers<-2, 32>;  // (7.1 - pi)^I, ^(I - 1), ^(I - 2) of Table 2
using BPowers = QuelmarH2OPowers<-43, 17>; // (tau - 1.222)^J, ^(J - 1), ^(J - 2) of Table 2

// The powers each quantity of Region1Equation needs. Those of 7.1 - pi are
// taken per pressure, those of every property (I, I - 1 and I - 2) for all.
struct Region1Exponents {
    APowers::ExponentSet aProperties;
    BPowers::ExponentSet bEnthalpy, bBoth, bProperties;
    std::ptrdiff_t I[34], J[34];

    Region1Exponents()
    {
        aProperties.Add(Table2I).Add(Table2I, -1).Add(Table2I, -2);
        bEnthalpy.Add(Table2J, -1);
        bBoth.Add(Table2J).Add(Table2J, -1);
        bProperties.Add(Table2J).Add(Table2J, -1).Add(Table2J, -2);
        for (int i = 0; i < 34; ++i) {
            I[i] = static_cast<std::ptrdiff_t>(Table2I[i]);
            J[i] = static_cast<std::ptrdiff_t>(Table2J[i]);
        }
    }
};

const Region1Exponents& Exponents()
{
    static const Region1Exponents exponents;
    return exponents;
}

// Per thread: the powers of (7.1 - pi) at the last pressures evaluated,
// those of every property (I, I - 1 and I - 2) whatever the quantities: the
// fields of the class and the IF97 API's refinement and states at one
// pressure share them.
QUELMAR_H2O_THREAD_STATE QuelmarH2OLast<APowers>& LastPressure()
{
    thread_local QuelmarH2OLast<APowers> all;
    return all;
}

// Per thread: the powers of tau - 1.222 of every property (J, J - 1 and
// J - 2) at the last temperatures evaluated for them or for a slope.
QUELMAR_H2O_THREAD_STATE QuelmarH2OMemo<4, BPowers::kSize>& KeptPowers()
{
    thread_local QuelmarH2OMemo<4, BPowers::kSize> kept;
    return kept;
}

// Recent evaluations of the fields (V, H, S) by (T, P).
QUELMAR_H2O_THREAD_STATE QuelmarH2OMemo<8, 3>& Recent()
{
    thread_local QuelmarH2OMemo<8, 3> recent;
    return recent;
}

// The rounding errors of gamma and gamma_tau, from the terms as the sums
// add them: each term's magnitude times its roundings (its products, u
// each, and the two powers, w each) and the additions of the recursive
// summation that it passes through (the first, to zero, is exact); and
// sum n J (J - 1) a^I b^(J - 1), which is gamma_tautau times b, for the
// slope.
struct RoundingBounds {
    const double u = kQuelmarH2OUnitRoundoff, w = kQuelmarH2OPowerError;
    double gErr = 0, gTauErr = 0, gTauTauB = 0;

    static double Additions(int i) { return 34 - (i > 0 ? i : 1); }
    void Gamma(int i, double t) { gErr += std::fabs(t) * ((2 + Additions(i)) * u + 2 * w); }
    void GammaTau(int i, double t)
    {
        gTauErr += std::fabs(t) * ((3 + Additions(i)) * u + 2 * w);
        gTauTauB += t * (Table2J[i] - 1);
    }
};

// IAPWS-IF97 Eq. 7 at one pressure, evaluated at one temperature after
// another, for the quantities asked: the one evaluation of region 1. The
// class takes V, H and S from it and its refinement the sums with their
// error bounds, the IF97 API every property (QuelmarH2ORegion1Properties):
// the same sums and the same final expressions, so the same doubles.
//
// The sums are those of Eq. 7 and its derivatives (Table 4) term by term in
// the row order of Table 2, each term formed as n * (7.1 - pi)^I *
// (tau - 1.222)^J (or its derivative, the factors from left to right as
// written), from correctly rounded powers taken once per pressure (of
// 7.1 - pi, kept for the next evaluation at the same pressure) or once per
// temperature (of tau - 1.222).
class Region1Equation : public QuelmarH2OGibbsQuantities {
public:
    // The equation at P (the powers of 7.1 - pi are those of every
    // property, kept per pressure).
    explicit Region1Equation(double P)
        : e_(Exponents()), P_(P), p_(P / 1000000), pi_(p_ / kPStar)
    {
        aPow_ = LastPressure().Get(P, [this](APowers& aPow) { aPow.Fill(7.1 - pi_, e_.aProperties); });
    }

    template <Quantities q>
    void At(double T)
    {
        Prepare(T, q);
        Sums<q>(QuelmarH2ONoTerms());
    }

    // The same sums as At (bit for bit) for kEnthalpy or kEntropy, with the
    // slope of the compared property and a bound on its rounding error such
    // that the bounds at lo and at hi, added, hold at every temperature of
    // [lo, hi] (see QuelmarH2OTemperatureRefinement.h): the terms'
    // magnitudes are those at T, the T-dependent error factors their largest
    // over the bracket (tau at lo; the relative error of the base
    // tau - 1.222, (tau / b + 1) u, at hi).
    template <Quantities q>
    void AtWithBounds(double T, double lo, double hi)
    {
        Prepare(T, q);
        const RoundingBounds bounds = Sums<q>(RoundingBounds());
        const double u = bounds.u;
        const double b = tau_ - 1.222;
        const double tauMax = kTStar / lo, bMin = kTStar / hi - 1.222;
        const bool bounded = lo > 0 && bMin > 0 && std::isfinite(tauMax);
        // h is 1000 R T* gamma_tau computed as 1000 (tau gamma_tau R T), five
        // roundings with tau's; s = 1000 R (tau gamma_tau - gamma).
        const double eGTau = bounds.gTauErr, eG = bounds.gErr;
        const double H = Enthalpy(), S = Entropy(), sR = std::fabs(S) / (1000 * kRkJ);
        errorH_ = bounded ? kQuelmarH2OBoundSafety * (1000 * kRkJ * kTStar * eGTau + 5 * u * std::fabs(H)) : HUGE_VAL;
        errorS_ = bounded ? kQuelmarH2OBoundSafety *
                                (1000 * kRkJ * (tauMax * eGTau + 2 * u * tauMax * std::fabs(gTau_) + eG + u * sR) +
                                 2 * u * std::fabs(S))
                          : HUGE_VAL;
        // dh/dT = -1000 R T* gamma_tautau tau / T and ds/dT = (dh/dT) / T.
        slopeH_ = -1000 * kRkJ * kTStar * (bounds.gTauTauB / b) * tau_ / T;
        slopeS_ = slopeH_ / T;
    }

    double Slope(Quantities q) const { return q == kEnthalpy ? slopeH_ : slopeS_; }
    double ErrorBound(Quantities q) const { return q == kEnthalpy ? errorH_ : errorS_; }

    // Table 3, with R in kJ/(kg K) and the results in SI units: v after
    // kFields, h and s after the quantities that name them, every property
    // after kProperties.
    double Volume() const { return pi_ * gPi_ * kRkJ * T_ / p_ / 1000; }
    double Enthalpy() const { return 1000 * (tau_ * gTau_ * kRkJ * T_); }
    double Entropy() const { return 1000 * (kRkJ * (tau_ * gTau_ - g_)); }

    // u after kFields (or kProperties).
    double InternalEnergy() const { return 1000 * (kRkJ * T_ * (tau_ * gTau_ - pi_ * gPi_)); }

    // cp after kEnthalpySlope, kEntropySlope or kProperties.
    double Cp() const { return 1000 * (kRkJ * -(tau_ * tau_ * gTauTau_)); }

    QuelmarH2OProperties Properties() const
    {
        const double tt = tau_ * tau_ * gTauTau_; // tau^2 gamma_tautau
        const double x = gPi_ - tau_ * gPiTau_;   // gamma_pi - tau gamma_pitau
        QuelmarH2OProperties out;
        out.T = T_;
        out.p = P_;
        out.v = Volume();
        out.h = Enthalpy();
        out.s = Entropy();
        out.u = InternalEnergy();
        out.cp = Cp();
        out.cv = 1000 * (kRkJ * (-tt + x * x / gPiPi_));
        out.w = std::sqrt(1000 * kRkJ * T_ * (gPi_ * gPi_ / (x * x / tt - gPiPi_)));
        return out;
    }

private:
    const Region1Exponents& e_;
    const double P_, p_, pi_;
    double T_ = 0, tau_ = 0;
    double g_ = 0, gPi_ = 0, gTau_ = 0, gPiPi_ = 0, gTauTau_ = 0, gPiTau_ = 0;
    double slopeH_ = 0, slopeS_ = 0, errorH_ = HUGE_VAL, errorS_ = HUGE_VAL;
    APowers aPow_;
    BPowers bPow_;

    // The powers of tau - 1.222 for q: for the slopes and every property
    // (the same set) those kept from a recent such evaluation at T, else
    // computed (and kept): the refinement's last steps and the state at its
    // result take them once.
    void Prepare(double T, Quantities q)
    {
        T_ = T;
        tau_ = kTStar / T;
        if (q == kEnthalpy || q == kEntropy || q == kFields) {
            bPow_.Fill(tau_ - 1.222, q == kEnthalpy ? e_.bEnthalpy : e_.bBoth);
            return;
        }
        QuelmarH2OMemo<4, BPowers::kSize>& kept = KeptPowers();
        if (const double* b = kept.Find(T, 0)) {
            bPow_.CopyFrom(b);
            return;
        }
        bPow_.Fill(tau_ - 1.222, e_.bProperties);
        bPow_.CopyTo(kept.Store(T, 0));
    }

    // Eq. 7 and its derivatives (Table 4) for q, each term shown to visit
    // (its row and its value) as it is added: one loop, compiled for each q.
    // The pressure factor's base is 7.1 - pi, so each pi-derivative brings a
    // factor -1.
    template <Quantities q, class Visit>
    Visit Sums(Visit visit)
    {
        g_ = gPi_ = gTau_ = gPiPi_ = gTauTau_ = gPiTau_ = 0;
        for (int i = 0; i < 34; ++i) {
            const double n = Table2N[i], I = Table2I[i], J = Table2J[i];
            const std::ptrdiff_t iI = e_.I[i], iJ = e_.J[i];
            if (q != kEnthalpy && q != kEnthalpySlope) {
                const double t = n * aPow_[iI] * bPow_[iJ];
                g_ += t;
                visit.Gamma(i, t);
            }
            if (q >= kFields) gPi_ += -n * I * aPow_[iI - 1] * bPow_[iJ];
            const double tTau = n * aPow_[iI] * J * bPow_[iJ - 1];
            gTau_ += tTau;
            visit.GammaTau(i, tTau);
            if (q == kProperties) {
                gPiPi_ += n * I * (I - 1) * aPow_[iI - 2] * bPow_[iJ];
                gTauTau_ += n * aPow_[iI] * J * (J - 1) * bPow_[iJ - 2];
                gPiTau_ += -n * I * aPow_[iI - 1] * J * bPow_[iJ - 1];
            } else if (q == kEnthalpySlope || q == kEntropySlope) {
                gTauTau_ += n * aPow_[iI] * J * (J - 1) * bPow_[iJ - 2];
            }
        }
        return visit;
    }
};
} // namespace

QuelmarH2OProperties QuelmarH2ORegion1Properties(double T, double P)
{
    Region1Equation equation(P);
    equation.At<Region1Equation::kProperties>(T);
    return equation.Properties();
}

double QuelmarH2ORegion1Property(char which, double T, double P)
{
    return QuelmarH2OPropertyOf<Region1Equation>(which, T, P);
}

QuelmarH2OSample QuelmarH2ORegion1Sample(double T, double P, bool entropy)
{
    return QuelmarH2OSampleOf<Region1Equation>(T, P, entropy);
}

QuelmarH2OFluidRegion1::QuelmarH2OFluidRegion1() : V(0), H(0), S(0) {}

QuelmarH2OFluidRegion1::QuelmarH2OFluidRegion1(double T, double P) : V(0), H(0), S(0)
{
    Compute(T, P);
}

// Eq. 7 and the relations of Table 3: v = pi gamma_pi R T / p,
// h = tau gamma_tau R T, s = R (tau gamma_tau - gamma).
void QuelmarH2OFluidRegion1::Compute(double T, double P)
{
    QuelmarH2OComputeWith<Region1Equation>(*this, Recent(), T, P);
}

// Eq. 11: T(p, h) with p* = 1 MPa, h* = 2500 kJ/kg, T* = 1 K.
double QuelmarH2OFluidRegion1::TB_HP(double H, double P) const
{
    const double p = P / 1000000;
    const double h = H / 1000;
    const double pi = p / 1;
    const double eta = h / 2500;
    static const BackwardTable table(Table6N, Table6I, Table6J);
    return BackwardSum(table, pi, 1 + eta);
}

// Eq. 13: T(p, s) with p* = 1 MPa, s* = 1 kJ/(kg K), T* = 1 K.
double QuelmarH2OFluidRegion1::TB_SP(double S, double P) const
{
    const double p = P / 1000000;
    const double sigma = S / 1000;
    const double pi = p / 1;
    static const BackwardTable table(Table8N, Table8I, Table8J);
    return BackwardSum(table, pi, 2 + sigma);
}

double QuelmarH2OFluidRegion1::T_HP(double H, double P)
{
    return QuelmarH2ORefineWith<Region1Equation, Region1Equation::kEnthalpy>(*this, Recent(), TB_HP(H, P), H, P,
                                                                             &Region1Equation::Enthalpy);
}

double QuelmarH2OFluidRegion1::T_SP(double S, double P)
{
    return QuelmarH2ORefineWith<Region1Equation, Region1Equation::kEntropy>(*this, Recent(), TB_SP(S, P), S, P,
                                                                            &Region1Equation::Entropy);
}
