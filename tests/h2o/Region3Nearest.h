// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_H2O_REGION3NEAREST_H
#define COGEN_TESTS_H2O_REGION3NEAREST_H

#include <cmath>

#include "QuelmarH2ORegion3Equation.h"

// The temperature at which Eq. 28's pressure (in double-double) at rho
// lies nearest p, from T by neighbours: the rule of the (p, h) and (p, s)
// pairs in region 3.
inline double NearestTemperature(double rho, double p, double T)
{
    auto miss = [&](double t) { return std::fabs(QuelmarH2ORegion3Equation(t).PressureResidual(rho, p)); };
    for (double m = miss(T);;) {
        const double below = std::nextafter(T, 0), above = std::nextafter(T, HUGE_VAL);
        const double mBelow = miss(below), mAbove = miss(above);
        if (!(mBelow < m || mAbove < m)) return T;
        T = mBelow < mAbove ? below : above;
        m = std::fmin(mBelow, mAbove);
    }
}

#endif
