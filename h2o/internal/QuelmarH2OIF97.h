// SPDX-License-Identifier: MIT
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

// Region selection by enthalpy or entropy (QuelmarH2OFluidRegionIndex.cpp):
// from the lowest saturation pressure up to kWetShortcutP (MPa), region 1 at
// 273.15 K gives at most kLiquid273H (J/kg) and kLiquid273S (J/(kg K)), and
// region 2 at 1073.15 K at least kVapour1073H and kVapour1073S (there
// h1 <= 16.1 kJ/kg, s1 <= 0.47 J/(kg K), h2 >= 4086 kJ/kg, s2 >= 7170
// J/(kg K)); and the saturation temperature lies 2.6 K or more below
// 623.15 K, so that the saturated vapour's h and s lie well below region 2's
// at 623.15 K (by 36 kJ/kg and 58 J/(kg K) at 16 MPa).
constexpr double kWetShortcutP = 16.0;
constexpr double kLiquid273H = 1e5, kLiquid273S = 100;
constexpr double kVapour1073H = 4e6, kVapour1073S = 7000;

// The same above the saturation pressure at 623.15 K, up to 100 MPa (and
// kVapourAll1073 at every pressure up to 100 MPa): region 1 at 273.15 K
// gives at most kHighLiquid273H and kHighLiquid273S (h1 <= 95.4 kJ/kg,
// s1 <= 0.48 J/(kg K), most at 100 MPa), region 2 at
// 1073.15 K at least kVapourAll1073H and kVapourAll1073S (h2 >= 3715 kJ/kg,
// s2 >= 6040 J/(kg K), least at 100 MPa), region 1 at 623.15 K at least
// kLiquid623H and kLiquid623S (h1 >= 1553.9 kJ/kg, s1 >= 3397 J/(kg K)), and
// region 2 on B23 at most kVapourB23H and kVapourB23S (h2 <= 2813 kJ/kg,
// s2 <= 5261 J/(kg K)). A value between kHighLiquid273 and kLiquid623 is region
// 1's, one between kVapourB23 and kVapourAll1073 region 2's, without those
// bounds computed.
// Up to psat(623.15 K) the saturated vapour's h (Eq. 31's temperature,
// region 2) is at most 2803.3 kJ/kg: above kSaturatedVapourH (and below
// kVapourAll1073H) a value is region 2's at every such pressure. (The
// saturated vapour's s reaches 9155 J/(kg K) at 611.2 Pa, above region 2's
// s at 1073.15 K and 100 MPa: no such bound for s.)
constexpr double kSaturatedVapourH = 2.9e6;
// And at least kSaturatedVapourMinH and kSaturatedVapourMinS (hV >= 2500.9
// kJ/kg, sV >= 5246 J/(kg K), up to psat(623.15 K)): a saturated liquid's
// value below them lies below the vapour's.
constexpr double kSaturatedVapourMinH = 2.45e6, kSaturatedVapourMinS = 4.5e3;
constexpr double kHighLiquid273H = 2e5, kHighLiquid273S = 100;
constexpr double kVapourAll1073H = 3.6e6, kVapourAll1073S = 5900;
constexpr double kLiquid623H = 1.5e6, kLiquid623S = 3300;
constexpr double kVapourB23H = 2.9e6, kVapourB23S = 5400;
// Region 1 at 623.15 K gives at most kLiquid623MaxH and kLiquid623MaxS
// there (h1 <= 1670.9 kJ/kg, s1 <= 3778.3 J/(kg K), most at psat(623.15 K)),
// region 2 on B23 at least kVapourB23MinH and kVapourB23MinS (h2 >= 2563.6
// kJ/kg, s2 >= 5048.1 J/(kg K)): a value between them is region 3's.
constexpr double kLiquid623MaxH = 1.7e6, kLiquid623MaxS = 3850;
constexpr double kVapourB23MinH = 2.5e6, kVapourB23MinS = 4950;

// The most rows of a backward-equation table (Table 25 has 46).
constexpr int kBackwardRows = 46;

// The distinct exponents of one column of a backward-equation table, as
// QuelmarH2OMath::Powers takes them: integers (d = 1) or, when any is not an
// integer, quarters (d = 4, the exponents times four); at[i] is row i's
// place in the array of powers.
struct BackwardColumn {
    int d = 1, lo = 0, hi = 0, count = 0; // lo and hi: the least and greatest exponent and 0
    int list[kBackwardRows] = {}, at[kBackwardRows] = {};

    BackwardColumn(const double* e, int rows)
    {
        for (int i = 0; i < rows; ++i)
            if (e[i] != static_cast<int>(e[i])) d = 4;
        for (int i = 0; i < rows; ++i) {
            const int k = static_cast<int>(e[i] * d);
            lo = k < lo ? k : lo;
            hi = k > hi ? k : hi;
            bool seen = false;
            for (int c = 0; c < count; ++c) seen = seen || list[c] == k;
            if (!seen) list[count++] = k;
        }
        for (int i = 0; i < rows; ++i) at[i] = static_cast<int>(e[i] * d) - lo;
    }
};

// A backward-equation table (coefficients n, exponents I and J) with its
// exponent columns.
struct BackwardTable {
    const double* n;
    int rows;
    BackwardColumn I, J;

    template <int Rows>
    BackwardTable(const double (&n_)[Rows], const double (&I_)[Rows], const double (&J_)[Rows])
        : n(n_), rows(Rows), I(I_, Rows), J(J_, Rows)
    {
        static_assert(Rows <= kBackwardRows, "a table longer than kBackwardRows");
    }
};

// A backward-equation sum: n_i * x^I_i * y^J_i over the rows in table order,
// each term formed as (n * first power) * second power, each power the
// correctly rounded one (integer or quarter exponents), the powers of each
// base taken together in one pass.
inline double BackwardSum(const BackwardTable& t, double x, double y)
{
    double xPow[129], yPow[129]; // exponents -64 to 64 (quarters: -16 to 16)
    QuelmarH2OMath::Powers(x, t.I.d, t.I.list, t.I.count, xPow, t.I.lo, t.I.lo, t.I.hi);
    QuelmarH2OMath::Powers(y, t.J.d, t.J.list, t.J.count, yPow, t.J.lo, t.J.lo, t.J.hi);
    double sum = 0;
    for (int i = 0; i < t.rows; ++i) sum += t.n[i] * xPow[t.I.at[i]] * yPow[t.J.at[i]];
    return sum;
}

} // namespace QuelmarH2OIF97

#endif
