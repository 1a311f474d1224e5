// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_EQUATION_H
#define QUELMAR_H2O_REGION3_EQUATION_H

#include "QuelmarH2ODoubleDouble.h"
#include "QuelmarH2OPowers.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Refinement.h"

// IAPWS-IF97 Eq. 28 at one temperature, evaluated at one density after
// another, for the quantities asked (QuelmarH2ORegion3.cpp). The sums are
// those of Eq. 28 and its derivatives (IF97 Table 32) term by term in the
// row order of Table 30, the ln(delta) term of row 1 first, each term
// formed as n * delta^I * tau^J (or its derivative), from the correctly
// rounded powers of tau (taken once per temperature) and of delta (once per
// density).
class QuelmarH2ORegion3Equation {
public:
    enum Quantities {
        kPressure, // phi_delta, phi_deltadelta: p and dp/drho
        kGibbs,    // and phi: g
        kAll,      // and phi_tau, phi_tautau, phi_deltatau: every property
        kAllButS,  // kAll without phi (no logarithm): every property but s
    };

    explicit QuelmarH2ORegion3Equation(double T);

    void At(double rho, Quantities q);

    double Pressure() const;      // Pa
    double PressureSlope() const; // dp/drho at constant T, Pa m3/kg
    double Gibbs() const;         // f + p v, J/kg
    QuelmarH2ORegion3::State Properties() const; // after kAll (s after kAll alone)
    double PressureRise() const;  // dp/dT at constant density, Pa/K; after kAll or kAllButS

    // The first three derivatives of the pressure with respect to the
    // density at this T, at rho (Pa m3/kg, Pa m6/kg2, Pa m9/kg3), from the
    // polynomial of PressureResidual in double, for the shape of a
    // near-critical isotherm; the last evaluation (At) stays as it was.
    void Shape(double rho, double& first, double& second, double& third);

    // Whether the last evaluation was at rho for the quantities q (or more).
    bool Holds(double rho, Quantities q) const
    {
        if (!(rho == rho_ && evaluated_)) return false;
        if (quantities_ == kAllButS) return q == kPressure || q == kAllButS;
        return q == kAllButS ? quantities_ == kAll : quantities_ >= q;
    }

    // Eq. 28's pressure at rho in double-double arithmetic, minus target,
    // rounded to a double: p = 1000 R T rho (delta phi_delta) with
    // delta phi_delta = n1 + sum_k C_k delta^k, a polynomial of degree 11
    // in delta whose coefficients C_k = k sum_{I = k} n tau^J are taken
    // once per temperature, and delta, tau, the powers, the products and
    // the sums all in double-double (relative errors of some 1e-30 before
    // the cancellation of the sum, which is at most some 1e3 in region 3).
    // The refinements decide on this pressure, which lies within far less
    // than a unit in the last place of the exact Eq. 28 (with the
    // library's coefficients) at the double rho: the rounding errors of
    // the double evaluation (Pressure(), some 1e-13 relative at worst) do
    // not enter. The last evaluation (At) stays as it was.
    double PressureResidual(double rho, double target);

    // The same with dp/drho (from the polynomial in double), as the
    // refinement takes it.
    QuelmarH2ORegion3Refinement::Sample PressureSample(double rho, double target);

    double Temperature() const { return T_; }

private:
    using DeltaPowers = QuelmarH2OPowers<-2, 11>; // delta^I, ^(I - 1), ^(I - 2) of Table 30
    using TauPowers = QuelmarH2OPowers<-2, 26>;   // tau^J, ^(J - 1), ^(J - 2) of Table 30

    double T_, tau_;
    double rho_ = 0, delta_ = 0;
    Quantities quantities_ = kPressure;
    bool evaluated_ = false;
    double phi_ = 0, phiD_ = 0, phiDD_ = 0, phiT_ = 0, phiTT_ = 0, phiDT_ = 0;
    DeltaPowers deltaPow_;
    TauPowers tauPow_;
    bool polynomial_ = false;                  // the coefficients below are taken
    QuelmarH2OMathDetail::DD coefficient_[12]; // C_0 = n1, C_k (k = 1 to 11)
    QuelmarH2OMathDetail::DD scale_;           // 1000 R T, J/kg

    void TakePolynomial();
    QuelmarH2OMathDetail::DD Delta(double rho) const;
};

#endif
