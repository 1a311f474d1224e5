// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_FLUID_REGION_INDEX_H
#define QUELMAR_H2O_FLUID_REGION_INDEX_H

// Selection of the IAPWS-IF97 region that holds a state.
//
// Returns 1, 2, 3 or 4 for the IF97 region (4, wet steam, only from the
// enthalpy and entropy forms), and 0 for states outside 273.15 K to 1073.15 K,
// below the saturation pressure at 273.15 K or above 100 MPa, and for NaN.
class QuelmarH2OFluidRegionIndex {
public:
    QuelmarH2OFluidRegionIndex();

    int R_TP(double T, double P) const; // T in K, P in Pa
    int R_HP(double H, double P) const; // H in J/kg, P in Pa
    int R_SP(double S, double P) const; // S in J/(kg K), P in Pa
};

#endif
