#ifndef QUELMAR_H2O_TEMPERATURE_REFINEMENT_H
#define QUELMAR_H2O_TEMPERATURE_REFINEMENT_H

#include "QuelmarH2OMath.h"

// Temperature refinement shared by regions 1 and 2.
//
// Starting from the backward-equation temperature Tb, bisect the bracket
// [Tb - 5, Tb + 5] on the region's forward equation until the property
// (H or S, as `property(T)` evaluates it at the pressure P) is within 1e-9
// of Y. Every iteration looks at the lower end, the midpoint and the upper
// end, in that order, and the first within tolerance is the result. When Y
// is not bracketed or a difference is NaN, the result is Tb. When the
// bracket has shrunk to two neighbouring doubles without either end coming
// within the tolerance (1e-9 is finer than the spacing of the property
// there), the temperature is found to the last bit: the result is the end
// whose difference from Y is smaller in magnitude, the lower end on a tie.
//
// A new bracket end is always the previous midpoint, so after the first
// iteration only the midpoint needs evaluating: the differences at the ends
// are those computed before (the same call on the same arguments gives the
// same double), and they have already failed the tolerance test. At the end
// the region's V, H and S are set by one Compute: at the result, or, when
// the search gives up with Tb, at the upper end of the last bracket.
template <class Region, class Property>
double QuelmarH2ORefineTemperature(Region& region, double Tb, double Y, double P, Property property)
{
    const double tolerance = 1e-9;
    const long maxIterations = 1000000000L;
    auto within = [&](double d) { return QuelmarH2OMath::PowQuarter(d * d, 2) < tolerance; };
    auto found = [&](double T) {
        region.Compute(T, P);
        return T;
    };

    double lo = Tb - 5;
    double hi = lo + 10;
    double mid = 0.5 * (hi + lo);

    double dLo = Y - property(lo);
    if (within(dLo)) return found(lo);
    double dMid = Y - property(mid);
    if (within(dMid)) return found(mid);
    double dHi = Y - property(hi);
    if (within(dHi)) return found(hi);

    // The bracket as the last iteration looked at it.
    double loLooked = lo, hiLooked = hi;
    for (long count = 0; count < maxIterations; ++count) {
        loLooked = lo;
        hiLooked = hi;
        if (dLo * dMid < 0) {
            hi = mid;
            dHi = dMid;
        } else if (dHi * dMid < 0) {
            lo = mid;
            dLo = dMid;
        } else {
            break; // not bracketed (or NaN)
        }
        // The bracket has reached two neighbouring doubles: no iteration can
        // change it any more, and the nearer end is the answer.
        if (lo == loLooked && hi == hiLooked) return found(std::fabs(dLo) <= std::fabs(dHi) ? lo : hi);
        if (count + 1 == maxIterations) break;

        mid = 0.5 * (hi + lo);
        dMid = Y - property(mid);
        if (within(dMid)) return found(mid);
    }
    region.Compute(hiLooked, P);
    return Tb;
}

// The refinement with a region's equation class: Equation(P) prepares the
// pressure, At(T, quantities) evaluates at T, and `value` reads the compared
// property (Enthalpy or Entropy).
template <class Equation, class Region>
double QuelmarH2ORefineWith(Region& region, double Tb, double Y, double P, typename Equation::Quantities quantities,
                            double (Equation::*value)() const)
{
    Equation equation(P);
    return QuelmarH2ORefineTemperature(region, Tb, Y, P, [&](double T) {
        equation.At(T, quantities);
        return (equation.*value)();
    });
}

#endif
