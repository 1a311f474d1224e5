// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_H
#define QUELMAR_H2O_REGION3_H

// IAPWS-IF97 region 3 as internal building blocks: the basic equation
// (Eq. 28, Table 30, the relations of Table 31), states by (T, p), (p, h)
// and (p, s) refined on it from the backward equations of SR5-05 and SR3-03
// (QuelmarH2ORegion3Backward.h) with the one refinement of
// QuelmarH2ORegion3Refinement.h, the saturation line from 623.15 K to the
// critical point by the phase equilibrium on Eq. 28, and the membership of
// a state in region 3.
//
// Units at the interface: T in K, p in Pa, rho in kg/m3, v in m3/kg, u and
// h in J/kg, s, cp and cv in J/(kg K), w in m/s. Every power, root and
// logarithm is the correctly rounded one (QuelmarH2OMath); results are the
// same doubles on every machine.
namespace QuelmarH2ORegion3 {

// A state of region 3: every field from one evaluation of Eq. 28 at
// (rho, T) (p too: the pressure of Eq. 28 there, within the refinement's
// tolerance of a requested one).
struct State {
    double T, rho, p, v, u, h, s, cp, cv, w;
};

// Why a function gives no state.
enum class Status {
    kOk,
    kNotFinite,     // an input is NaN or infinite
    kOutside,       // the input lies outside region 3 (Where* says where)
    kTwoPhase,      // (p, h) or (p, s) between the saturated liquid and vapour
    kNearCritical,  // saturation closer to the critical temperature than double precision resolves
    kNotConverged,  // the refinement found no solution on the branch of its start value
};

struct Result {
    Status status;
    State state; // set when status is kOk
    bool Ok() const { return status == Status::kOk; }
};

// Where a state lies relative to region 3 (its own boundaries, as the
// region selection of QuelmarH2OFluidRegionIndex draws them).
enum class Place {
    kInside,
    kNotFinite,
    kPressureAbove100MPa,
    kPressureBelow623K,  // p <= psat(623.15 K) of Eq. 30: regions 1, 2 and 4
    kRegion1,            // T <= 623.15 K, or h, s at most region 1's at 623.15 K
    kRegion2,            // T >= T_B23(p), or h, s at least region 2's at T_B23(p)
    kTwoPhase,           // (p, h), (p, s) between the saturated states at Tsat(p)
};

// The critical point of IF97 (Tc, rhoc, pc).
constexpr double kCriticalTemperature = 647.096; // K
constexpr double kCriticalDensity = 322;         // kg/m3
constexpr double kCriticalPressure = 22.064e6;   // Pa

// Eq. 28 and Table 31 at (rho, T), unchecked.
State AtDensity(double rho, double T);

// The pressure of Eq. 28 and its derivative dp/drho at constant T (Pa,
// Pa m3/kg), and the specific Gibbs energy f + p v (J/kg).
double Pressure(double rho, double T);
double PressureSlope(double rho, double T);
double Gibbs(double rho, double T);

// States of region 3 by input pair. (T, p): the density of SR5-05's
// subregion equation refined until Eq. 28 gives p to within the bound on
// the rounding error of its computed pressure (some 1e-13 relative; 1e-9 Pa
// is finer than the doubles there), or the nearer of two neighbouring
// densities (QuelmarH2ORegion3Refinement.h). (p, h) and (p, s): the
// temperature of SR3-03's equation refined until the (T, p) state gives h
// (s) to within 1e-9 J/kg (J/(kg K)), or the nearest of two neighbouring
// temperatures; the state is then the (T, p) state at that temperature, bit
// for bit.
Result StateTP(double T, double p);
Result StatePH(double p, double h);
Result StatePS(double p, double s);

// The same without the membership test, for temperatures and pressures
// next to region 3 (refinement steps, the region boundaries).
Result StateTPUnchecked(double T, double p);

// Membership in region 3.
Place WhereTP(double T, double p);
Place WherePH(double p, double h);
Place WherePS(double p, double s);

// The saturated liquid and vapour of Eq. 28 at T, 623.15 K <= T <= Tc: the
// pressure at which the two phases have equal Gibbs energy (to 1e-9 J/kg,
// or the nearest of two neighbouring pressures), each phase's density at
// that pressure refined on its branch. At Tc both are the critical state
// (rhoc, Tc; Eq. 28 gives 22.06399999995 MPa there). Between
// kNearCriticalTemperature and Tc the two phases differ by less than 1.9
// kg/m3 and the isotherm is so flat that the rounding errors of Eq. 28 move
// each phase's density by more than that: kNearCritical.
struct Saturation {
    Status status;
    double p; // Pa
    State liquid, vapour;
    bool Ok() const { return status == Status::kOk; }
};
constexpr double kNearCriticalTemperature = kCriticalTemperature - 1e-4; // K
Saturation SaturationT(double T);

// The states on the region-3 side of region 4 (Eq. 31) at a pressure p of
// region 3 below pc: liquid and vapour of Eq. 28 at (Tsat(p), p) on their
// branches. They bound region 3 in (p, h) and (p, s) (WherePH, WherePS), as
// the saturated states of regions 1 and 2 do below 623.15 K.
struct Boundary {
    Status status;
    State liquid, vapour;
};
Boundary SaturationBoundaryP(double p);

// The same at a given saturation temperature and pressure: the liquid and
// vapour of Eq. 28 at (T, p) on their branches, T from Eq. 31 or p from
// Eq. 30 (SaturationBoundaryP is this at (Tsat(p), p)).
Boundary SaturationBoundaryTP(double T, double p);

} // namespace QuelmarH2ORegion3

#endif
