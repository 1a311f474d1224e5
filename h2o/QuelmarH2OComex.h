// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_COMEX_H
#define QUELMAR_H2O_COMEX_H

#include "QuelmarH2OPt.h"

// One adiabatic compression or expansion: the outlet state from the inlet
// state, the pressure ratio (outlet / inlet; at most 1 is an expansion) and
// the isentropic efficiency.
class QuelmarH2OComex {
public:
    double Ratio;         // outlet pressure / inlet pressure
    double Efficiency;    // isentropic efficiency
    QuelmarH2OPt Inlet;   // supplied by the caller
    QuelmarH2OPt Outlet;  // computed by Process
    QuelmarH2OPt Isentropic; // the isentropic outlet Process found on the way

    QuelmarH2OComex();                                // ratio 1, efficiency 1
    QuelmarH2OComex(double ratio, double efficiency);

    // Isentropic outlet at Inlet.P * Ratio, the efficiency applied to the
    // enthalpy change, then the outlet from (H, P). False when either state
    // cannot be evaluated.
    bool Process();
};

#endif
