#ifndef QUELMAR_H2O_IF97_H
#define QUELMAR_H2O_IF97_H

// Internals of the IAPWS-IF97 regions shared with the tests: the coefficient
// tables, numbered as in the standard and held as parallel arrays in the
// standard's row order (coefficients N, exponents I and J), and the boundary
// equations. Each is defined in the source file of the class that uses it.
#include "QuelmarH2OMath.h"

namespace QuelmarH2OIF97 {

// Region 1 (QuelmarH2OFluidRegion1.cpp)
extern const double Table2N[34], Table2I[34], Table2J[34]; // Eq. 7, Gibbs free energy
extern const double Table6N[20], Table6I[20], Table6J[20]; // Eq. 11, T(p, h)
extern const double Table8N[20], Table8I[20], Table8J[20]; // Eq. 13, T(p, s)

// Region 2 (QuelmarH2OFluidRegion2.cpp)
extern const double Table10N[9], Table10J[9];                 // Eq. 16, ideal-gas part
extern const double Table11N[43], Table11I[43], Table11J[43]; // Eq. 17, residual part
extern const double Table20N[34], Table20I[34], Table20J[34]; // Eq. 22, 2a T(p, h)
extern const double Table21N[38], Table21I[38], Table21J[38]; // Eq. 23, 2b T(p, h)
extern const double Table22N[23], Table22I[23], Table22J[23]; // Eq. 24, 2c T(p, h)
extern const double Table25N[46], Table25I[46], Table25J[46]; // Eq. 25, 2a T(p, s)
extern const double Table26N[44], Table26I[44], Table26J[44]; // Eq. 26, 2b T(p, s)
extern const double Table27N[30], Table27I[30], Table27J[30]; // Eq. 27, 2c T(p, s)

// Region 4 (QuelmarH2OFluidRegion4.cpp): element i holds n_i, element 0 holds 0.
extern const double Table34N[11]; // Eqs. 28 to 31, saturation line

// B23 boundary, temperature form (Eq. 6): T in K for p in MPa
// (QuelmarH2OFluidRegionIndex.cpp).
double B23_T(double p);

// B2bc boundary, enthalpy form (Eq. 21): h in kJ/kg for p in MPa
// (QuelmarH2OFluidRegion2.cpp).
double B2bc_H(double p);

// A backward-equation sum: n_i * x^I_i * y^J_i over the rows in table order,
// each term formed as (n * first power) * second power, each power the
// correctly rounded one (integer or quarter exponents).
template <int Rows>
double BackwardSum(const double (&n)[Rows], const double (&I)[Rows], const double (&J)[Rows], double x, double y)
{
    double sum = 0;
    for (int i = 0; i < Rows; ++i)
        sum += n[i] * QuelmarH2OMath::PowTable(x, I[i]) * QuelmarH2OMath::PowTable(y, J[i]);
    return sum;
}

} // namespace QuelmarH2OIF97

#endif
