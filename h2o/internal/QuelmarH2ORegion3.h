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
#include "IF97.h"

namespace QuelmarH2ORegion3 {

// A state of region 3: every field from one evaluation of Eq. 28 at
// (rho, T) (p too: the pressure of Eq. 28 there, the nearest to a
// requested one that the refinement finds).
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
    kSeam,          // (p, h), (p, s): Eq. 28 reaches the value only beyond region 3's temperatures
                    // (623.15 K, T_B23(p)), where region 1's or 2's equation gives other values
    kBetweenPhases, // (p, h), (p, s): next to the critical point, only a state that IF97 does not
                    // choose at its (T, p) has the value (FromPH)
};

// A state or why there is none: the one form of the library's internal
// results (a status, the value when it is kOk, and Ok()).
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

// Eq. 28 and Table 31 at (rho, T), unchecked.
State AtDensity(double rho, double T);

// The pressure of Eq. 28 and its derivative dp/drho at constant T (Pa,
// Pa m3/kg), and the specific Gibbs energy f + p v (J/kg).
double Pressure(double rho, double T);
double PressureSlope(double rho, double T);
double Gibbs(double rho, double T);

// States of region 3 by input pair, each refined to the last bit (the rule
// of QuelmarH2ORegion3Refinement.h: no neighbouring double comes nearer).
//
// (T, p): the density on the branch that IF97 assigns at (T, p), from
// SR5-05's start value of the subregion of (T, p) (Tables 2 and 10), until
// Eq. 28's pressure, evaluated in double-double
// (QuelmarH2ORegion3Equation::PressureResidual), lies nearest p: the double
// nearest the exact root. Where the isotherm has a loop and two stable
// densities at p (next to the saturation line, below pc), the liquid at
// T <= Tsat(p) of Eq. 31 and the vapour above (above pc, T3ef(p) parts
// them, as SR5-05 does); where only one branch reaches p (within
// micro-kelvins of the critical point, where Eq. 31 and Eq. 28's own phase
// boundary part), the one root there; never the unstable middle root.
// Next to the critical point the isotherm is so flat (Eq. 28's pressure
// changes by 1e-4 Pa over 0.2 kg/m3 at Tc) that the double evaluation's
// rounding errors (some 1e-7 Pa there) would span many densities: the
// double-double pressure pins the root down there too.
//
// (p, h) and (p, s): the density on the isobar p, with the temperature of
// each density refined on the pressure, until h (s) lies nearest the
// target, from SR3-03's start values (StateByProperty in the source has
// the rule). This is well conditioned at the critical point too, where the
// (T, p) refinement is not: the state reproduces h (s) to the last bits
// and p as a (T, p) state does, but its density need not be the double
// that FromTP returns at its temperature (either lies within the rounding
// errors of the other's pressure). Refused: kSeam where the solution's
// temperature leaves region 3 (the equations of regions 1, 3 and 2 differ
// by tens of J/kg at 623.15 K and at T_B23), kBetweenPhases where the only
// state with the value is mechanically unstable or not the branch IF97
// assigns at its (T, p).
[[nodiscard]] Result FromTP(double T, double p);
[[nodiscard]] Result FromPH(double p, double h);
[[nodiscard]] Result FromPS(double p, double s);

// The same without the membership test, for temperatures and pressures
// next to region 3 (refinement steps, the region boundaries).
[[nodiscard]] Result FromTPUnchecked(double T, double p);

// Whether (T, p) lies on the saturation line as the IF97 API draws it:
// p = psat(T) by Eq. 30 (273.15 K to Tc) or T = Tsat(p) by Eq. 31
// (psat(273.15 K) to pc). The two equations agree to some parts in 1e13
// but not to the last bit; either puts a (T, p) on the line.
bool OnSaturationLine(double T, double p);

// Whether IF97 assigns the liquid branch of Eq. 28 at (T, p) where the
// isotherm has two: T <= Tsat(p) of Eq. 31 for p <= pc, T <= T3ef(p) of
// SR5-05 above (the subregions' choice).
bool LiquidSideTP(double T, double p);

// Membership in region 3.
Place WhereTP(double T, double p);
Place WherePH(double p, double h);
Place WherePS(double p, double s);

// The saturated liquid and vapour of Eq. 28 at T, 623.15 K <= T <= Tc: the
// pressure at which the two phases' Gibbs energies lie nearest equal (to
// the last bit), each phase's density at that pressure refined on its
// branch. At Tc both are the critical state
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
constexpr double kNearCriticalTemperature = if97::kTc - 1e-4; // K
[[nodiscard]] Saturation SaturationT(double T);

// The states on the region-3 side of region 4 (Eq. 31) at a pressure p of
// region 3 below pc: liquid and vapour of Eq. 28 at (Tsat(p), p) on their
// branches (as FromTP finds them; where one branch does not reach p, both
// are the one state there, bit for bit). They bound region 3 in (p, h) and
// (p, s) (WherePH, WherePS), as the saturated states of regions 1 and 2 do
// below 623.15 K.
struct Boundary {
    Status status;
    State liquid, vapour;
    bool Ok() const { return status == Status::kOk; }
};
[[nodiscard]] Boundary SaturationBoundaryP(double p);

// The same at a given saturation temperature and pressure: the liquid and
// vapour of Eq. 28 at (T, p) on their branches, T from Eq. 31 or p from
// Eq. 30 (SaturationBoundaryP is this at (Tsat(p), p)).
[[nodiscard]] Boundary SaturationBoundaryTP(double T, double p);

} // namespace QuelmarH2ORegion3

#endif
