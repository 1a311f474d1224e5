// SPDX-License-Identifier: MIT
#include "QuelmarH2OProperties.h"

#include <limits>

#include "QuelmarH2ORegion5.h"

QuelmarH2OProperties QuelmarH2OPropertiesTP(int region, double T, double P)
{
    // A quiet NaN passes silently through any arithmetic a caller does on the unfilled fields.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    switch (region) {
    case 1: return QuelmarH2ORegion1Properties(T, P);
    case 2: return QuelmarH2ORegion2Properties(T, P);
    case 5: return QuelmarH2ORegion5::Evaluate(T, P);
    // Regions 3 and 4 also land here, since only 1, 2 and 5 have cases; the initializer follows
    // the struct's field order.
    default: return {T, P, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    }
}

QuelmarH2OSample QuelmarH2OSampleTP(int region, double T, double P, bool entropy)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    switch (region) {
    case 1: return QuelmarH2ORegion1Sample(T, P, entropy);
    case 2: return QuelmarH2ORegion2Sample(T, P, entropy);
    case 5: return QuelmarH2ORegion5::Sample(T, P, entropy);
    // Braces fill value first, then cp, so both are NaN.
    default: return {kNaN, kNaN};
    }
}
