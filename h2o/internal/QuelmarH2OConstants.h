// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_CONSTANTS_H
#define QUELMAR_H2O_CONSTANTS_H

// The constants of IAPWS-IF97 in the units the equations take them. Each is
// defined once, in SI units, in IF97.h (if97::kR, kTc, kPc, kRhoc and the
// range); here the same numbers in the units of the reduced variables, each
// conversion exact (the double of the number as IF97 prints it: 0.461526,
// 22.064, 100; tests/h2o/IF97Test.cpp checks them).
#include "IF97.h"

namespace QuelmarH2OIF97 {

// The specific gas constant in kJ/(kg K), as the relations of regions 1 to
// 3 take it (Tables 3, 12 and 31; region 5 takes if97::kR).
constexpr double kRkJ = if97::kR / 1000;

// Pressures in MPa, as the reduced pressures of the equations and the
// boundaries take them: the critical pressure and the highest pressure of
// regions 1 to 3.
constexpr double kPcMPa = if97::kPc / 1000000;
constexpr double kPMaxMPa = if97::kPMax / 1000000;

} // namespace QuelmarH2OIF97

#endif
