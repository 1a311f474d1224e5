// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_GIBBS_EQUATION_H
#define QUELMAR_H2O_GIBBS_EQUATION_H

#include <limits>

#include "QuelmarH2OProperties.h"

// What the equation classes of the Gibbs regions 1 and 2 (Region1Equation,
// Region2Equation, each in its region's source file) share: the quantities
// an evaluation forms, and one property, or h (s) with cp, from only the
// sums that the asked quantity takes, which are the very doubles of the full
// evaluation. Each region's source file instantiates these for its class.

// The quantities an evaluation forms, with the sums each takes (gamma:
// region 1's gamma, region 2's gamma^o + gamma^r).
struct QuelmarH2OGibbsQuantities {
    enum Quantities {
        kEnthalpy,      // gamma_tau: h
        kEntropy,       // and gamma: s
        kEnthalpySlope, // gamma_tau and gamma_tautau: h and cp
        kEntropySlope,  // gamma, gamma_tau and gamma_tautau: s and cp
        kFields,        // and gamma_pi: v, h and s, the fields of the class
        kProperties,    // and the second derivatives: every property
    };
};

// h or s with cp (what a refinement of T by (p, h) or (p, s) takes).
template <class Equation>
QuelmarH2OSample QuelmarH2OSampleOf(double T, double P, bool entropy)
{
    Equation equation(P);
    if (entropy) {
        equation.template At<Equation::kEntropySlope>(T);
        return {equation.Entropy(), equation.Cp()};
    }
    equation.template At<Equation::kEnthalpySlope>(T);
    return {equation.Enthalpy(), equation.Cp()};
}

// which: 'v', 'u', 'h', 's' or 'c' (cp); NaN for any other.
template <class Equation>
double QuelmarH2OPropertyOf(char which, double T, double P)
{
    Equation equation(P);
    switch (which) {
    case 'h': equation.template At<Equation::kEnthalpy>(T); return equation.Enthalpy();
    case 's': equation.template At<Equation::kEntropy>(T); return equation.Entropy();
    case 'v':
    case 'u':
        equation.template At<Equation::kFields>(T);
        return which == 'v' ? equation.Volume() : equation.InternalEnergy();
    case 'c': return QuelmarH2OSampleOf<Equation>(T, P, false).cp;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

#endif
