// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_PROPERTIES_H
#define QUELMAR_H2O_PROPERTIES_H

// Every property of one state of a region's forward equation, all from the
// same Gibbs sums (IAPWS-IF97 Table 3 for region 1, Table 12 for region 2,
// Table 39 for region 5), each power and logarithm the correctly rounded one
// (QuelmarH2OMath). SI units throughout.
struct QuelmarH2OProperties {
    double T;  // temperature, K
    double p;  // pressure, Pa
    double v;  // specific volume, m3/kg
    double u;  // specific internal energy, J/kg
    double h;  // specific enthalpy, J/kg
    double s;  // specific entropy, J/(kg K)
    double cp; // specific isobaric heat capacity, J/(kg K)
    double cv; // specific isochoric heat capacity, J/(kg K)
    double w;  // speed of sound, m/s
};

// The properties at (T, P) by the forward equation of region 1 (Eq. 7),
// 2 (Eqs. 15 to 17) or 5 (Eqs. 32 to 34): T and p are T and P, the rest
// what the equation gives there, inside the region's range or not (the
// range is the caller's to check); for any other region number every field
// but T and p is NaN.
//
// In regions 1 and 2, v, h and s are the very doubles that
// QuelmarH2OFluidRegion1 and QuelmarH2OFluidRegion2 give for V, H and S.
[[nodiscard]] QuelmarH2OProperties QuelmarH2OPropertiesTP(int region, double T, double P);

// Region 1 and region 2 by that one evaluation of each region's equation
// that their classes take V, H and S from (QuelmarH2OFluidRegion1.cpp,
// QuelmarH2OFluidRegion2.cpp).
[[nodiscard]] QuelmarH2OProperties QuelmarH2ORegion1Properties(double T, double P);
[[nodiscard]] QuelmarH2OProperties QuelmarH2ORegion2Properties(double T, double P);

// The enthalpy (or the entropy) and cp at (T, P) by the forward equation of
// region 1, 2 or 5: the very doubles h (s) and cp of QuelmarH2OPropertiesTP
// at (T, P), from only the sums they take (what a refinement of T by (p, h)
// or (p, s) compares and steps with). For any other region number both are
// NaN.
struct QuelmarH2OSample {
    double value; // h, J/kg, or s, J/(kg K)
    double cp;    // J/(kg K)
};
[[nodiscard]] QuelmarH2OSample QuelmarH2OSampleTP(int region, double T, double P, bool entropy);
[[nodiscard]] QuelmarH2OSample QuelmarH2ORegion1Sample(double T, double P, bool entropy);
[[nodiscard]] QuelmarH2OSample QuelmarH2ORegion2Sample(double T, double P, bool entropy);

// One property at (T, P) by the forward equation of region 1 or 2: which
// is 'v', 'u', 'h', 's' or 'c' (cp), the very double of that field of
// QuelmarH2OPropertiesTP, from only the sums it takes; NaN for any other.
[[nodiscard]] double QuelmarH2ORegion1Property(char which, double T, double P);
[[nodiscard]] double QuelmarH2ORegion2Property(char which, double T, double P);

#endif
