// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_EQUATION_H
#define QUELMAR_H2O_REGION3_EQUATION_H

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
    };

    explicit QuelmarH2ORegion3Equation(double T);

    void At(double rho, Quantities q);

    double Pressure() const;      // Pa
    double PressureSlope() const; // dp/drho at constant T, Pa m3/kg
    double PressureError() const; // bound on the rounding error of Pressure(), Pa
    double Gibbs() const;         // f + p v, J/kg
    QuelmarH2ORegion3::State Properties() const; // after kAll

    // Whether the last evaluation was at rho for the quantities q (or more).
    bool Holds(double rho, Quantities q) const { return rho == rho_ && quantities_ >= q && evaluated_; }

    // The pressure against a target, as the refinement takes it, evaluated
    // for the quantities q (kPressure or more: the same pressure).
    QuelmarH2ORegion3Refinement::Sample PressureSample(double rho, double target, Quantities q = kPressure)
    {
        At(rho, q);
        return {Pressure() - target, PressureSlope(), PressureError()};
    }

private:
    using DeltaPowers = QuelmarH2OPowers<-2, 11>; // delta^I, ^(I - 1), ^(I - 2) of Table 30
    using TauPowers = QuelmarH2OPowers<-2, 26>;   // tau^J, ^(J - 1), ^(J - 2) of Table 30

    double T_, tau_;
    double rho_ = 0, delta_ = 0;
    Quantities quantities_ = kPressure;
    bool evaluated_ = false;
    double phi_ = 0, phiD_ = 0, phiDD_ = 0, phiT_ = 0, phiTT_ = 0, phiDT_ = 0;
    double phiDError_ = 0; // the magnitudes of phi_delta's terms times their roundings
    DeltaPowers deltaPow_;
    TauPowers tauPow_;
};

#endif
