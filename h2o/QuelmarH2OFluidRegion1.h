// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_FLUID_REGION1_H
#define QUELMAR_H2O_FLUID_REGION1_H

// IAPWS-IF97 region 1: compressed (liquid) water.
//
// Units at the interface: T in K, P in Pa, H in J/kg, S in J/(kg K),
// V in m3/kg. The class knows nothing about region boundaries: every
// operation evaluates its equation for whatever input it is given and
// reports no error.
class QuelmarH2OFluidRegion1 {
public:
    double V; // specific volume of the last evaluation, m3/kg
    double H; // specific enthalpy of the last evaluation, J/kg
    double S; // specific entropy of the last evaluation, J/(kg K)

    QuelmarH2OFluidRegion1();
    QuelmarH2OFluidRegion1(double T, double P);

    // Forward equation, Eq. 7: sets V, H and S at (T, P).
    void Compute(double T, double P);

    // Backward equations: Eq. 11 T(p, h) and Eq. 13 T(p, s).
    double TB_HP(double H, double P) const;
    double TB_SP(double S, double P) const;

    // Backward temperature refined by bisection on Compute until the
    // forward equation reproduces H (or S) to within 1e-9 J/kg (J/(kg K)).
    // Leave the last evaluation in V, H and S.
    double T_HP(double H, double P);
    double T_SP(double S, double P);

};

#endif
