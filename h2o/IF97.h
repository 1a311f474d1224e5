// SPDX-License-Identifier: MIT
#ifndef COGEN_IF97_H
#define COGEN_IF97_H

// Water and steam by IAPWS-IF97, over the whole range of the formulation:
//
//   273.15 K <= T <= 1073.15 K   0 < p <= 100 MPa   regions 1, 2, 3 and 4
//   1073.15 K < T <= 2273.15 K   0 < p <= 50 MPa    region 5
//
// One free function per input pair; each returns a Result: a Status that
// says why there is no state, or Status::kOk and the State. Nothing is
// clamped or extrapolated: an input outside the range, on the wrong side of
// a boundary or NaN gets its status, and the state's fields are then NaN.
// A state with Status::kOk has every field finite (cp, cv and w are NaN for
// wet steam alone), lies within the range, and carries the region and the
// phase that FromTP gives at its (T, p). Pressures so low that a state's v
// or s would overflow the doubles (below some 1e-300 Pa) are out of range.
//
// SI units everywhere: T in K, p in Pa, v in m3/kg, u and h in J/kg, s, cp
// and cv in J/(kg K), w in m/s, the quality x as a mass fraction (0 to 1).
//
// Every power, root, logarithm and exponential is the correctly rounded one
// and the library is built without contraction into fused multiply-adds:
// the results are the same doubles on every machine. Every state that a
// refinement finds ends on the last bit: the result is the double among
// itself and its neighbours whose forward value, as the library evaluates
// it, lies nearest the given value; no tolerance stops a search earlier.
//   - Region 3 by (T, p) (and the saturated states above 623.15 K): the
//     density whose pressure of Eq. 28, evaluated in double-double, lies
//     nearest p: the double nearest the exact solution of Eq. 28 (with the
//     library's coefficients), whose pressure lies within 1e-15 of p
//     (relative).
//   - Regions 1, 2 and 5 by (p, h) and (p, s): the temperature whose h (s)
//     lies nearest the target among the temperatures of that region at p.
//   - Region 3 by (p, h) and (p, s): the pair (density, temperature) on Eq.
//     28, the temperature the one whose pressure at that density lies
//     nearest p, the density the one whose h (s) there lies nearest the
//     target. Near the critical point, where the pressure hardly depends on
//     the density, this reproduces h (s) to its last bits, as no (T, p)
//     state could; its density may therefore differ from FromTP's at the
//     same temperature (both lie within the rounding of the pressure).
// The residuals then lie at the rounding errors of the forward equations'
// double evaluation (docs/library.md has the measured bounds).
//
// Thread-safe: the functions keep no shared state.

namespace if97 {

// The constants of IAPWS-IF97, SI units: the specific gas constant (Eq. 1)
// and the critical point (Eqs. 2 to 4), and the range of the formulation.
constexpr double kR = 461.526;    // specific gas constant, J/(kg K)
constexpr double kTc = 647.096;   // critical temperature, K
constexpr double kPc = 22.064e6;  // critical pressure, Pa
constexpr double kRhoc = 322;     // critical density, kg/m3
constexpr double kTMin = 273.15;  // K: the lowest temperature of the range (regions 1, 2 and 4)
constexpr double kT13 = 623.15;   // K: region 1 up to here, region 3 above (and its saturation line)
constexpr double kT25 = 1073.15;  // K: regions 1 to 4 up to here, region 5 above
constexpr double kTMax = 2273.15; // K: the highest temperature of the range (region 5)
constexpr double kPMax = 100e6;   // Pa: the highest pressure up to kT25
constexpr double kP5Max = 50e6;   // Pa: the highest pressure of region 5

// The IF97 region whose equation gives the state: 1 compressed water,
// 2 steam, 3 around the critical point (Helmholtz form), 4 the saturation
// line (wet steam and the saturated states), 5 high-temperature steam.
enum class Region { kNone, k1, k2, k3, k4, k5 };

// The phase of a state, by one rule: supercritical where T >= 647.096 K
// (Tc) and p >= 22.064 MPa (pc); elsewhere liquid or vapour by the side of
// the saturation line: below pc liquid on its low-temperature side (region
// 1, whose p exceeds psat(T) of Eq. 30; region 3 below Tsat(p) of Eq. 31),
// vapour on the other (regions 2 and 5; region 3 above Tsat(p)); at pc and
// above, liquid below Tc. Two-phase: a state on the saturation line, given
// by its quality (the saturated liquid and vapour, x = 0 and 1, included).
enum class Phase { kNone, kLiquid, kVapour, kSupercritical, kTwoPhase };

// Why a function gives no state.
enum class Status {
    kOk,
    kOutOfRange,    // outside the range of IF97 (above), or T above the critical
                    // point on the saturation line
    kWrongSide,     // on the wrong side of a boundary: (T, p) on the saturation
                    // line (liquid or vapour?), a quality outside 0 to 1, (p, h)
                    // or (p, s) in the seam between two regions' equations (at
                    // 1073.15 K, 623.15 K and T_B23(p), where they differ by up
                    // to some 100 J/kg)
    kNotANumber,    // an input is NaN
    kNotConverged,  // the refinement found no state (not expected inside the range)
    kBetweenPhases, // (p, h) or (p, s) that only a mechanically unstable state of
                    // region 3's equation has, or one of its branch that IF97 does
                    // not choose at its (T, p): a band of h and s at each pressure
                    // from some 9 Pa below pc to 0.23 mPa above it (Eq. 28's own
                    // critical pressure), where Eq. 31's saturation line and Eq.
                    // 28's own phase boundary part
};

// A state of water or steam; the fields are NaN when there is none.
struct State {
    double T;   // temperature, K
    double p;   // pressure, Pa
    double v;   // specific volume, m3/kg
    double u;   // specific internal energy, J/kg
    double h;   // specific enthalpy, J/kg
    double s;   // specific entropy, J/(kg K)
    double cp;  // specific isobaric heat capacity, J/(kg K); NaN for 0 < x < 1
    double cv;  // specific isochoric heat capacity, J/(kg K); NaN for 0 < x < 1
    double w;   // speed of sound, m/s; NaN for 0 < x < 1
    double x;   // quality (vapour mass fraction) on the saturation line, else NaN
    Region region;
    Phase phase;
};

// A state or the reason why there is none.
struct Result {
    Status status;
    State state;
    explicit operator bool() const { return status == Status::kOk; }
};

// One number (a saturation pressure or temperature) or the reason why
// there is none (the value is then NaN).
struct Value {
    Status status;
    double value;
    explicit operator bool() const { return status == Status::kOk; }
};

// The state at temperature T (K) and pressure p (Pa), regions 1, 2, 3 and
// 5. A (T, p) on the saturation line is kWrongSide: p = psat(T) by Eq. 30 or
// T = Tsat(p) by Eq. 31 (the two agree to some parts in 1e13, not to the
// bit; either puts (T, p) on the line), so that FromTP(T, psat(T)) and
// FromTP(Tsat(p), p) give the same answer. Give the quality instead:
// SaturatedFromT or SaturatedFromP. In region 3, where next to the
// saturation line (up to 0.23 mPa above pc, within nanokelvins of Tc) Eq.
// 28 can have two stable densities, the state is the liquid at T <= Tsat(p)
// and the vapour above (above pc: T3ef(p) of the backward equations parts
// them), or the one root where only one is.
[[nodiscard]] Result FromTP(double T, double p);

// The state at pressure p (Pa) with specific enthalpy h (J/kg) or specific
// entropy s (J/(kg K)), regions 1 to 5 (wet steam included: then the
// quality x is set and T is the saturation temperature at p). The region
// is the one IF97's boundaries in (p, h) and (p, s) give; the state's
// temperature lies where FromTP gives that region.
[[nodiscard]] Result FromPH(double p, double h);
[[nodiscard]] Result FromPS(double p, double s);

// Wet steam of quality x (0 saturated liquid, 1 saturated vapour) at the
// saturation temperature T (K, 273.15 to 647.096) or the saturation
// pressure p (Pa, from psat(273.15 K) = 611.213 Pa to 22.064 MPa). Below
// 623.15 K the phases are those of regions 1 and 2, above it those of
// region 3's equation, each on its branch, at (T, p) of Eqs. 30 and 31.
[[nodiscard]] Result SaturatedFromT(double T, double x);
[[nodiscard]] Result SaturatedFromP(double p, double x);

// The saturation pressure (Pa) at T (K, 273.15 to 647.096): Eq. 30. The
// saturation temperature (K) at p (Pa, 611.213 Pa to 22.064 MPa): Eq. 31.
[[nodiscard]] Value SaturationPressure(double T);
[[nodiscard]] Value SaturationTemperature(double p);

// One field of a state, for the functions that give just that field.
enum class Quantity { kT, kV, kU, kH, kS, kCp, kCv, kW, kX };

// The field q of FromTP(T, p), FromPH(p, h) or FromPS(p, s): the status of
// that call and the very double its state has in that field (NaN when the
// status is not kOk), for a caller that wants one property and not seven.
// Only what the field needs is evaluated where that is less than the whole
// state: by (T, p) v, u, h, s and cp in regions 1 and 2 (h alone takes one
// of Eq. 7's six sums), by (p, h) and (p, s) T in regions 1, 2 and 5 (the
// refined temperature without the state there); every other field is
// taken from the whole state.
[[nodiscard]] Value PropertyTP(Quantity q, double T, double p);
[[nodiscard]] Value PropertyPH(Quantity q, double p, double h);
[[nodiscard]] Value PropertyPS(Quantity q, double p, double s);

// Names for messages: "1" to "5" ("none"), "liquid", "vapour",
// "supercritical", "two-phase" ("none"), and the statuses' "ok", "out of
// range of IF97", "on the wrong side of a boundary", "not a number", "not
// converged", "between the phases of region 3's equation next to the
// critical point".
[[nodiscard]] const char* Name(Region region);
[[nodiscard]] const char* Name(Phase phase);
[[nodiscard]] const char* Name(Status status);

} // namespace if97

#endif
