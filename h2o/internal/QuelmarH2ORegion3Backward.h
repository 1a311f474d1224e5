// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_BACKWARD_H
#define QUELMAR_H2O_REGION3_BACKWARD_H

// The backward equations of IAPWS-IF97 region 3: start values of the
// refinement on the forward equation (QuelmarH2ORegion3.h), and their own
// check values in the tests.
//
//   SR5-05 (2016 revision): v(p, T) in 26 subregions, 3a to 3t and the
//   auxiliary near-critical subregions 3u to 3z, chosen by the boundary
//   equations T3xy(p) (Eqs. 1 to 3) and the saturation temperature of IF97
//   Eq. 31 (Tables 2 and 10); Eq. 4 in every subregion but 3n, Eq. 5 there.
//   SR3-03 (2014 revision): the boundary h3ab(p) (Eq. 1), T(p, h) and
//   v(p, h) of 3a and 3b (Eqs. 2 to 5), T(p, s) and v(p, s) (Eqs. 6 to 9),
//   and the saturation pressure of region 3 from h or s (Eqs. 10 and 11).
//
// Units at the interface: T in K, p in Pa, h in J/kg, s in J/(kg K), v in
// m3/kg. Every power, root, logarithm and exponential is the correctly
// rounded one (QuelmarH2OMath); each sum runs in its table's row order. The
// functions evaluate their equation for whatever input they are given.
namespace QuelmarH2ORegion3Backward {

// SR5-05 subregions, in the order of its tables.
enum Subregion : int { k3a, k3b, k3c, k3d, k3e, k3f, k3g, k3h, k3i, k3j, k3k, k3l, k3m,
                       k3n, k3o, k3p, k3q, k3r, k3s, k3t, k3u, k3v, k3w, k3x, k3y, k3z };
constexpr char Name(Subregion r) { return static_cast<char>('a' + r); }

// SR5-05 boundaries between subregions: Eq. 1 (cd, gh, ij, jk, mn, qu, rx,
// uv), Eq. 2 (ab, op, wx) and Eq. 3 (ef); T in K for p in Pa.
enum Boundary : int { kAB, kCD, kEF, kGH, kIJ, kJK, kMN, kOP, kQU, kRX, kUV, kWX };
double BoundaryT(Boundary b, double p);

// The subregion of (T, p) by SR5-05 Tables 2 and 10, for a state of
// region 3 (a temperature equal to a boundary belongs to the lower
// subregion; next to the saturation line, T <= Tsat(p) of IF97 Eq. 31 is
// the liquid side).
Subregion SubregionTP(double T, double p);

// The subregion of the saturated liquid (3c, 3s, 3q, 3u or 3y) or of the
// saturated vapour (3t, 3r, 3k, 3x or 3z) at (T, p) next to the saturation
// line, p up to 22.064 MPa: Table 2 and 10's choice on the named side,
// whichever side of Tsat(p) the temperature lies.
Subregion LiquidSubregionTP(double T, double p);
Subregion VapourSubregionTP(double T, double p);

// SR5-05 Eq. 4 (Eq. 5 for 3n): v(p, T) of one subregion, m3/kg.
double VolumeTP(Subregion r, double T, double p);

// SR3-03 Eq. 1: the boundary h3ab(p) between 3a and 3b, J/kg.
double H3ab(double p);

// SR3-03 Eqs. 2 to 9, subregion 3a or 3b named by the function.
double T3a_PH(double p, double h);
double T3b_PH(double p, double h);
double V3a_PH(double p, double h);
double V3b_PH(double p, double h);
double T3a_PS(double p, double s);
double T3b_PS(double p, double s);
double V3a_PS(double p, double s);
double V3b_PS(double p, double s);

// The subregion chosen by SR3-03: 3a for h <= h3ab(p) (s <= sc), else 3b.
bool IsSubregion3a_PH(double p, double h);
bool IsSubregion3a_S(double s);
// The critical entropy sc of SR3-03, J/(kg K).
constexpr double kCriticalEntropy = 4.41202148223476e3;

// SR3-03 Eqs. 10 and 11: the saturation pressure of region 3 as a function
// of h (for h'(623.15 K) <= h <= h''(623.15 K)) or of s, Pa.
double P3sat_H(double h);
double P3sat_S(double s);

} // namespace QuelmarH2ORegion3Backward

#endif
