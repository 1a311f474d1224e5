// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_TABLES_H
#define QUELMAR_H2O_REGION3_TABLES_H

// The coefficient tables of IAPWS-IF97 region 3 and of the supplementary
// backward equations for it, SR3-03 (T, v from p and h or s, 2014 revision)
// and SR5-05 (v from p and T, 2016 revision), numbered as in the documents
// and held as parallel arrays in their row order (coefficients N, exponents
// I and J), like those of regions 1 and 2 in QuelmarH2OIF97.h. Each is
// defined in the source file named below.
namespace QuelmarH2OIF97 {

// Region 3, IF97 Eq. 28 (QuelmarH2ORegion3.cpp)
// Table 30, Eq. 28: dimensionless Helmholtz free energy (40 rows); row 1 is
// n1, the coefficient of ln(delta), and has no exponents (held as 0).
extern const double Table30N[40], Table30I[40], Table30J[40];

// SR3-03 (QuelmarH2ORegion3BackwardPH.cpp)
extern const double SR303Eq1N[4]; // SR3-03 Eq. 1: boundary h3ab(p) between subregions 3a and 3b (n1 to n4)
extern const double SR303Eq2N[31], SR303Eq2I[31], SR303Eq2J[31]; // SR3-03 Eq. 2: subregion 3a, T(p, h) (31 rows)
extern const double SR303Eq3N[33], SR303Eq3I[33], SR303Eq3J[33]; // SR3-03 Eq. 3: subregion 3b, T(p, h) (33 rows)
extern const double SR303Eq4N[32], SR303Eq4I[32], SR303Eq4J[32]; // SR3-03 Eq. 4: subregion 3a, v(p, h) (32 rows)
extern const double SR303Eq5N[30], SR303Eq5I[30], SR303Eq5J[30]; // SR3-03 Eq. 5: subregion 3b, v(p, h) (30 rows)
extern const double SR303Eq6N[33], SR303Eq6I[33], SR303Eq6J[33]; // SR3-03 Eq. 6: subregion 3a, T(p, s) (33 rows)
extern const double SR303Eq7N[28], SR303Eq7I[28], SR303Eq7J[28]; // SR3-03 Eq. 7: subregion 3b, T(p, s) (28 rows)
extern const double SR303Eq8N[28], SR303Eq8I[28], SR303Eq8J[28]; // SR3-03 Eq. 8: subregion 3a, v(p, s) (28 rows)
extern const double SR303Eq9N[31], SR303Eq9I[31], SR303Eq9J[31]; // SR3-03 Eq. 9: subregion 3b, v(p, s) (31 rows)
extern const double SR303Eq10N[14], SR303Eq10I[14], SR303Eq10J[14]; // SR3-03 Eq. 10: p3sat(h) (14 rows)
extern const double SR303Eq11N[10], SR303Eq11I[10], SR303Eq11J[10]; // SR3-03 Eq. 11: p3sat(s) (10 rows)

// SR5-05 boundaries (QuelmarH2ORegion3BackwardPT.cpp)
extern const double SR505T3abN[5], SR505T3abI[5]; // SR5-05 Eq. 2: boundary T3ab(p) (5 rows)
extern const double SR505T3cdN[4], SR505T3cdI[4]; // SR5-05 Eq. 1: boundary T3cd(p) (4 rows)
extern const double SR505T3ghN[5], SR505T3ghI[5]; // SR5-05 Eq. 1: boundary T3gh(p) (5 rows)
extern const double SR505T3ijN[5], SR505T3ijI[5]; // SR5-05 Eq. 1: boundary T3ij(p) (5 rows)
extern const double SR505T3jkN[5], SR505T3jkI[5]; // SR5-05 Eq. 1: boundary T3jk(p) (5 rows)
extern const double SR505T3mnN[4], SR505T3mnI[4]; // SR5-05 Eq. 1: boundary T3mn(p) (4 rows)
extern const double SR505T3opN[5], SR505T3opI[5]; // SR5-05 Eq. 2: boundary T3op(p) (5 rows)
extern const double SR505T3quN[4], SR505T3quI[4]; // SR5-05 Eq. 1: boundary T3qu(p) (4 rows)
extern const double SR505T3rxN[4], SR505T3rxI[4]; // SR5-05 Eq. 1: boundary T3rx(p) (4 rows)
extern const double SR505T3uvN[4], SR505T3uvI[4]; // SR5-05 Eq. 1: boundary T3uv(p) (4 rows)
extern const double SR505T3wxN[5], SR505T3wxI[5]; // SR5-05 Eq. 2: boundary T3wx(p) (5 rows)

// SR5-05 subregions (QuelmarH2ORegion3BackwardPT.cpp)
extern const double SR505Eq4aN[30], SR505Eq4aI[30], SR505Eq4aJ[30]; // SR5-05 Eq. 4: subregion 3a, v(p, T) (30 rows)
extern const double SR505Eq4bN[32], SR505Eq4bI[32], SR505Eq4bJ[32]; // SR5-05 Eq. 4: subregion 3b, v(p, T) (32 rows)
extern const double SR505Eq4cN[35], SR505Eq4cI[35], SR505Eq4cJ[35]; // SR5-05 Eq. 4: subregion 3c, v(p, T) (35 rows)
extern const double SR505Eq4dN[38], SR505Eq4dI[38], SR505Eq4dJ[38]; // SR5-05 Eq. 4: subregion 3d, v(p, T) (38 rows)
extern const double SR505Eq4eN[29], SR505Eq4eI[29], SR505Eq4eJ[29]; // SR5-05 Eq. 4: subregion 3e, v(p, T) (29 rows)
extern const double SR505Eq4fN[42], SR505Eq4fI[42], SR505Eq4fJ[42]; // SR5-05 Eq. 4: subregion 3f, v(p, T) (42 rows)
extern const double SR505Eq4gN[38], SR505Eq4gI[38], SR505Eq4gJ[38]; // SR5-05 Eq. 4: subregion 3g, v(p, T) (38 rows)
extern const double SR505Eq4hN[29], SR505Eq4hI[29], SR505Eq4hJ[29]; // SR5-05 Eq. 4: subregion 3h, v(p, T) (29 rows)
extern const double SR505Eq4iN[42], SR505Eq4iI[42], SR505Eq4iJ[42]; // SR5-05 Eq. 4: subregion 3i, v(p, T) (42 rows)
extern const double SR505Eq4jN[29], SR505Eq4jI[29], SR505Eq4jJ[29]; // SR5-05 Eq. 4: subregion 3j, v(p, T) (29 rows)
extern const double SR505Eq4kN[34], SR505Eq4kI[34], SR505Eq4kJ[34]; // SR5-05 Eq. 4: subregion 3k, v(p, T) (34 rows)
extern const double SR505Eq4lN[43], SR505Eq4lI[43], SR505Eq4lJ[43]; // SR5-05 Eq. 4: subregion 3l, v(p, T) (43 rows)
extern const double SR505Eq4mN[40], SR505Eq4mI[40], SR505Eq4mJ[40]; // SR5-05 Eq. 4: subregion 3m, v(p, T) (40 rows)
extern const double SR505Eq5nN[39], SR505Eq5nI[39], SR505Eq5nJ[39]; // SR5-05 Eq. 5: subregion 3n, v(p, T) (39 rows)
extern const double SR505Eq4oN[24], SR505Eq4oI[24], SR505Eq4oJ[24]; // SR5-05 Eq. 4: subregion 3o, v(p, T) (24 rows)
extern const double SR505Eq4pN[27], SR505Eq4pI[27], SR505Eq4pJ[27]; // SR5-05 Eq. 4: subregion 3p, v(p, T) (27 rows)
extern const double SR505Eq4qN[24], SR505Eq4qI[24], SR505Eq4qJ[24]; // SR5-05 Eq. 4: subregion 3q, v(p, T) (24 rows)
extern const double SR505Eq4rN[27], SR505Eq4rI[27], SR505Eq4rJ[27]; // SR5-05 Eq. 4: subregion 3r, v(p, T) (27 rows)
extern const double SR505Eq4sN[29], SR505Eq4sI[29], SR505Eq4sJ[29]; // SR5-05 Eq. 4: subregion 3s, v(p, T) (29 rows)
extern const double SR505Eq4tN[33], SR505Eq4tI[33], SR505Eq4tJ[33]; // SR5-05 Eq. 4: subregion 3t, v(p, T) (33 rows)
extern const double SR505Eq4uN[38], SR505Eq4uI[38], SR505Eq4uJ[38]; // SR5-05 Eq. 4: subregion 3u (auxiliary), v(p, T) (38 rows)
extern const double SR505Eq4vN[39], SR505Eq4vI[39], SR505Eq4vJ[39]; // SR5-05 Eq. 4: subregion 3v (auxiliary), v(p, T) (39 rows)
extern const double SR505Eq4wN[35], SR505Eq4wI[35], SR505Eq4wJ[35]; // SR5-05 Eq. 4: subregion 3w (auxiliary), v(p, T) (35 rows)
extern const double SR505Eq4xN[36], SR505Eq4xI[36], SR505Eq4xJ[36]; // SR5-05 Eq. 4: subregion 3x (auxiliary), v(p, T) (36 rows)
extern const double SR505Eq4yN[20], SR505Eq4yI[20], SR505Eq4yJ[20]; // SR5-05 Eq. 4: subregion 3y (auxiliary), v(p, T) (20 rows)
extern const double SR505Eq4zN[23], SR505Eq4zI[23], SR505Eq4zJ[23]; // SR5-05 Eq. 4: subregion 3z (auxiliary), v(p, T) (23 rows)
} // namespace QuelmarH2OIF97

#endif
