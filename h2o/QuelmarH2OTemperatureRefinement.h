#ifndef QUELMAR_H2O_TEMPERATURE_REFINEMENT_H
#define QUELMAR_H2O_TEMPERATURE_REFINEMENT_H

#include <cmath>

// Temperature refinement shared by regions 1 and 2.
//
// Starting from the backward-equation temperature Tb = (region.*backward)(Y, P),
// bisect the bracket [Tb - 5, Tb + 5] on the region's forward equation until
// the compared field (H or S) is within 1e-9 of Y. Each iteration evaluates
// the lower end, the midpoint and the upper end, in that order; the first one
// within tolerance is the result. When Y is not bracketed, a difference is
// NaN, or the bracket can no longer change, the backward-equation temperature
// is returned instead. The region's V, H and S keep the last evaluation.
template <class Region>
double QuelmarH2ORefineTemperature(Region& region,
                                   double (Region::*backward)(double, double) const,
                                   double Region::*field, double Y, double P)
{
    const double tolerance = 1e-9;
    const long maxIterations = 1000000000L;

    const double Tb = (region.*backward)(Y, P);
    double lo = Tb - 5;
    double hi = lo + 10;
    double mid = 0.5 * (hi + lo);

    for (long count = 0; count < maxIterations; ++count) {
        region.Compute(lo, P);
        const double dLo = Y - region.*field;
        if (std::pow(dLo * dLo, 0.5) < tolerance) return lo;

        region.Compute(mid, P);
        const double dMid = Y - region.*field;
        if (std::pow(dMid * dMid, 0.5) < tolerance) return mid;

        region.Compute(hi, P);
        const double dHi = Y - region.*field;
        if (std::pow(dHi * dHi, 0.5) < tolerance) return hi;

        const double loBefore = lo;
        const double hiBefore = hi;
        if (dLo * dMid < 0) {
            hi = mid;
        } else if (dHi * dMid < 0) {
            lo = mid;
        } else {
            break; // not bracketed (or NaN)
        }
        // The bracket has reached two neighbouring doubles: every further
        // iteration would repeat this one unchanged up to the iteration limit,
        // which ends without a result. Give up now with the same outcome.
        if (lo == loBefore && hi == hiBefore) break;
        mid = 0.5 * (hi + lo);
    }
    return (region.*backward)(Y, P);
}

#endif
