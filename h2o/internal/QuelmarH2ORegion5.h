// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION5_H
#define QUELMAR_H2O_REGION5_H

// IAPWS-IF97 region 5: high-temperature steam, 1073.15 K <= T <= 2273.15 K
// and 0 < p <= 50 MPa. The basic equation (Eqs. 32 to 34) gives every
// property from (T, p); from (p, h) and (p, s), for which IF97 has no
// backward equation, the temperature is found on the basic equation by the
// temperature refinement of regions 1 and 2 (QuelmarH2OTemperatureRefinement.h).
#include "IF97.h"
#include "QuelmarH2OProperties.h"

namespace QuelmarH2OIF97 {

// Region 5 (QuelmarH2ORegion5.cpp)
extern const double Table37N[6], Table37J[6];              // Eq. 33, ideal-gas part
extern const double Table38N[6], Table38I[6], Table38J[6]; // Eq. 34, residual part

} // namespace QuelmarH2OIF97

namespace QuelmarH2ORegion5 {

// Why a function gives no state.
enum class Status {
    kOk,
    kOutside,      // (T, P), P or the target outside region 5
    kNotConverged, // the refinement found no temperature (not expected)
};

// A state or why there is none: unless Ok(), every field of the state but p
// (and T for FromTP) is NaN.
struct Result {
    Status status;
    QuelmarH2OProperties state;
    bool Ok() const { return status == Status::kOk; }
};

// The state at (T, P); Ok() when (T, P) lies within the range of region 5.
[[nodiscard]] Result FromTP(double T, double P);

// The state at P with the enthalpy H (J/kg) or the entropy S (J/(kg K)): Ok()
// when 0 < P <= 50 MPa and the target lies between the property's values at
// 1073.15 K and at 2273.15 K (it rises with T). The temperature is then the
// one the refinement finds on the basic equation: the first point of its
// bisection whose property lies within 1e-9 (J/kg, J/(kg K)) of the target,
// or, where 1e-9 is finer than the spacing of the property, the nearer of
// the two neighbouring doubles the bisection closes on. It lies within the
// refinement's tolerance of the region's range (it may pass a limit by a
// fraction of 1e-9 K when the target is the property at that limit).
[[nodiscard]] Result FromPH(double P, double H);
[[nodiscard]] Result FromPS(double P, double S);

// The basic equation at any (T, P), inside the range or not.
[[nodiscard]] QuelmarH2OProperties Evaluate(double T, double P);

// Its enthalpy (or entropy) and cp there: the doubles of Evaluate.
[[nodiscard]] QuelmarH2OSample Sample(double T, double P, bool entropy);

} // namespace QuelmarH2ORegion5

#endif
