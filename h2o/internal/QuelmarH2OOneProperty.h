// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_ONE_PROPERTY_H
#define QUELMAR_H2O_ONE_PROPERTY_H

#include <limits>

#include "QuelmarH2OProperties.h"

// One property, or h (s) with cp, of a Gibbs region's equation class
// (Region1Equation, Region2Equation): the class evaluated for only the sums
// that the asked quantity takes, which are the very doubles of its full
// evaluation. Each region's source file instantiates these for its class.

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
