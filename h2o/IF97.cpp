// SPDX-License-Identifier: MIT
// The IF97 API: region selection over the whole range and the states of
// each region's equations, with a status for every refusal.
#include "IF97.h"

#include <cmath>
#include <limits>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Refinement.h"
#include "QuelmarH2ORegion5.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace if97 {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const State kNoState = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, Region::kNone, Phase::kNone};

Result Refuse(Status status) { return {status, kNoState}; }

double Psat(double T) { return QuelmarH2OFluidRegion4().P_TX(T, 0); } // Eq. 30, Pa
double Tsat(double p) { return QuelmarH2OFluidRegion4().T_PX(p, 0); } // Eq. 31, K
// Eq. 30 at the ends of the saturation line's regions 1 and 2, computed once.
double PsatLow() // 611.212677 Pa
{
    static const double p = Psat(kTMin);
    return p;
}
double Psat623() // 16.529 MPa
{
    static const double p = Psat(kT13);
    return p;
}

// The phase of a single-phase state, by one rule: supercritical where T >=
// Tc and p >= pc; below pc liquid on the low-temperature side of the
// saturation line (region 1; region 3 below Tsat(p) of Eq. 31) and vapour
// on the other (regions 2 and 5; region 3 above Tsat(p)); at pc and above,
// liquid below Tc. (Region 2 at p >= pc lies above T_B23(p) > Tc.)
Phase PhaseOf(double T, double p, Region region)
{
    if (T >= kTc && p >= kPc) return Phase::kSupercritical;
    if (p >= kPc) return Phase::kLiquid;
    switch (region) {
    case Region::k1: return Phase::kLiquid;
    case Region::k3: return T < Tsat(p) ? Phase::kLiquid : Phase::kVapour;
    default: return Phase::kVapour;
    }
}

// Every field a state reports is a finite double: T, p, v, u, h and s
// always, cp, cv and w except for wet steam (0 < x < 1). A state whose
// fields overflow (v and s of steam at pressures below some 1e-300 Pa) is
// out of range.
bool AllFinite(const State& st)
{
    for (double f : {st.T, st.p, st.v, st.u, st.h, st.s})
        if (!std::isfinite(f)) return false;
    if (st.region == Region::k4 && !std::isfinite(st.x)) return false;
    if (st.region == Region::k4 && st.x != 0 && st.x != 1) return true;
    return std::isfinite(st.cp) && std::isfinite(st.cv) && std::isfinite(st.w);
}

Result Checked(const Result& r)
{
    if (r && !AllFinite(r.state)) return {Status::kOutOfRange, kNoState};
    return r;
}

// The region of (T, p), or the status of its refusal: the one selection of
// FromTP, which the states by (p, h) and (p, s) follow too (their
// temperature lies where FromTP gives their region). On the saturation
// line (OnSaturationLine: p = psat(T) of Eq. 30 or T = Tsat(p) of Eq. 31)
// kWrongSide, on either side of 623.15 K.
struct Selection {
    Status status;
    Region region;
    bool Ok() const { return status == Status::kOk; }
};

Selection SelectTP(double T, double p)
{
    if (std::isnan(T) || std::isnan(p)) return {Status::kNotANumber, Region::kNone};
    if (!(T >= kTMin && T <= kTMax && p > 0)) return {Status::kOutOfRange, Region::kNone};
    if (T > kT25) {
        if (p > kP5Max) return {Status::kOutOfRange, Region::kNone};
        return {Status::kOk, Region::k5};
    }
    if (p > kPMax) return {Status::kOutOfRange, Region::kNone};
    if (QuelmarH2ORegion3::OnSaturationLine(T, p)) return {Status::kWrongSide, Region::kNone};
    if (T <= kT13) return {Status::kOk, p > Psat(T) ? Region::k1 : Region::k2};
    if (p <= Psat623() || T >= QuelmarH2OIF97::B23_T(p / 1000000)) return {Status::kOk, Region::k2};
    return {Status::kOk, Region::k3};
}

bool InRegion(double T, double p, Region region)
{
    const Selection s = SelectTP(T, p);
    return s.Ok() && s.region == region;
}

// The temperatures of region 1, 2 or 5 at p, from FromTP's selection: the
// closed interval [lo, hi] of doubles it gives the region (next to the
// saturation line, the last doubles off it). False where the region has
// none at p.
bool Temperatures(Region region, double p, double& lo, double& hi)
{
    auto step = [&](double& T, double toward) {
        for (int k = 0; k < 64 && !InRegion(T, p, region); ++k) T = std::nextafter(T, toward);
        return InRegion(T, p, region);
    };
    switch (region) {
    case Region::k1:
        lo = kTMin;
        hi = p > Psat623() ? kT13 : std::nextafter(Tsat(p), 0);
        if (hi > kT13) hi = kT13;
        return step(hi, 0) && lo <= hi;
    case Region::k2:
        hi = kT25;
        if (p < PsatLow()) lo = kTMin;
        else if (p <= Psat623()) lo = std::nextafter(Tsat(p), kT25);
        else lo = QuelmarH2OIF97::B23_T(p / 1000000);
        return step(lo, kT25) && lo <= hi;
    case Region::k5:
        lo = std::nextafter(kT25, kTMax), hi = kTMax;
        return p <= kP5Max;
    default: return false;
    }
}

State FromProperties(const QuelmarH2OProperties& q, Region region)
{
    return {q.T, q.p, q.v, q.u, q.h, q.s, q.cp, q.cv, q.w, kNaN, region, PhaseOf(q.T, q.p, region)};
}

// Region 3's state at the requested pressure p (Eq. 28's pressure at the
// state's density and temperature lies within a few units in the last
// place of p: the refinements' rule).
State FromRegion3(const QuelmarH2ORegion3::State& q, double p)
{
    return {q.T, p, q.v, q.u, q.h, q.s, q.cp, q.cv, q.w, kNaN, Region::k3, PhaseOf(q.T, p, Region::k3)};
}

Status FromRegion3Status(QuelmarH2ORegion3::Status status)
{
    switch (status) {
    case QuelmarH2ORegion3::Status::kOk: return Status::kOk;
    case QuelmarH2ORegion3::Status::kNotFinite: return Status::kNotANumber;
    case QuelmarH2ORegion3::Status::kOutside: return Status::kOutOfRange;
    case QuelmarH2ORegion3::Status::kTwoPhase: return Status::kWrongSide;
    case QuelmarH2ORegion3::Status::kNearCritical: return Status::kWrongSide;
    case QuelmarH2ORegion3::Status::kNotConverged: return Status::kNotConverged;
    case QuelmarH2ORegion3::Status::kSeam: return Status::kWrongSide;
    case QuelmarH2ORegion3::Status::kBetweenPhases: return Status::kBetweenPhases;
    }
    return Status::kNotConverged;
}

Result Region3Result(const QuelmarH2ORegion3::Result& r, double p)
{
    if (!r.Ok()) return Refuse(FromRegion3Status(r.status));
    return {Status::kOk, FromRegion3(r.state, p)};
}

// The lever rule between the saturated liquid L and vapour V at (T, p):
// each of v, u, h, s is x (V - L) + L, at x = 1 V's own (the rule's
// rounding would move it); cp, cv and w those of the phase at x = 0 and 1,
// NaN between.
State Wet(const State& L, const State& V, double T, double p, double x)
{
    auto lever = [x](double l, double v) { return x == 1 ? v : x * (v - l) + l; };
    const State* at = x == 0 ? &L : x == 1 ? &V : nullptr;
    return {T, p, lever(L.v, V.v), lever(L.u, V.u), lever(L.h, V.h), lever(L.s, V.s),
            at ? at->cp : kNaN, at ? at->cv : kNaN, at ? at->w : kNaN, x, Region::k4, Phase::kTwoPhase};
}

// The saturated liquid and vapour at (T, p) on the saturation line: regions
// 1 and 2 up to 623.15 K (psat(623.15 K)), region 3's two branches above.
struct Phases {
    Status status;
    State liquid, vapour;
    bool Ok() const { return status == Status::kOk; }
};

Phases SaturatedPhases(double T, double p, bool region3)
{
    if (!region3)
        return {Status::kOk, FromProperties(QuelmarH2OPropertiesTP(1, T, p), Region::k1),
                FromProperties(QuelmarH2OPropertiesTP(2, T, p), Region::k2)};
    const QuelmarH2ORegion3::Boundary b = QuelmarH2ORegion3::SaturationBoundaryTP(T, p);
    if (!b.Ok()) return {FromRegion3Status(b.status), kNoState, kNoState};
    return {Status::kOk, FromRegion3(b.liquid, p), FromRegion3(b.vapour, p)};
}

Result Saturated(double T, double p, double x, bool region3)
{
    const Phases phases = SaturatedPhases(T, p, region3);
    if (!phases.Ok()) return Refuse(phases.status);
    return {Status::kOk, Wet(phases.liquid, phases.vapour, T, p, x)};
}

// (p, y) with y the enthalpy or the entropy: one routine with the property
// as a parameter.
struct Enthalpy {
    template <class S> static double Of(const S& state) { return state.h; }
    static double Slope(const QuelmarH2OProperties& q) { return q.cp; }
    static constexpr bool kEntropy = false;
    static constexpr double kBelowVapourAll1073 = QuelmarH2OIF97::kVapourAll1073H;
    static double Of2(const QuelmarH2OFluidRegion2& r) { return r.H; }
    static double Slope(const QuelmarH2OSample& q, double) { return q.cp; }
    static double Backward(const QuelmarH2OFluidRegion1& r, double y, double p) { return r.TB_HP(y, p); }
    static double Backward(const QuelmarH2OFluidRegion2& r, double y, double p) { return r.TB_HP(y, p); }
    static int Index(double y, double p) { return QuelmarH2OFluidRegionIndex().R_HP(y, p); }
    static QuelmarH2ORegion3::Result Region3(double p, double y) { return QuelmarH2ORegion3::FromPH(p, y); }
    static QuelmarH2ORegion5::Result Region5(double p, double y) { return QuelmarH2ORegion5::FromPH(p, y); }
};
struct Entropy {
    template <class S> static double Of(const S& state) { return state.s; }
    static double Slope(const QuelmarH2OProperties& q) { return q.cp / q.T; }
    static constexpr bool kEntropy = true;
    static constexpr double kBelowVapourAll1073 = QuelmarH2OIF97::kVapourAll1073S;
    static double Of2(const QuelmarH2OFluidRegion2& r) { return r.S; }
    static double Slope(const QuelmarH2OSample& q, double T) { return q.cp / T; }
    static double Backward(const QuelmarH2OFluidRegion1& r, double y, double p) { return r.TB_SP(y, p); }
    static double Backward(const QuelmarH2OFluidRegion2& r, double y, double p) { return r.TB_SP(y, p); }
    static int Index(double y, double p) { return QuelmarH2OFluidRegionIndex().R_SP(y, p); }
    static QuelmarH2ORegion3::Result Region3(double p, double y) { return QuelmarH2ORegion3::FromPS(p, y); }
    static QuelmarH2ORegion5::Result Region5(double p, double y) { return QuelmarH2ORegion5::FromPS(p, y); }
};

// A state of region 1, 2 or 5 of which only T (and p) is wanted.
State Temperature(double T, double p, Region region)
{
    State st = kNoState;
    st.T = T, st.p = p, st.region = region;
    return st;
}

// The temperature at which the forward equation of region 1, 2 or 5 gives
// y at p, refined to the last bit from T0 within [lo, hi] (the rule of
// QuelmarH2ORegion3Refinement.h: no neighbouring temperature's y lies
// nearer y), and the state there. The property rises with T (its slope is
// cp, or cp / T for the entropy). Next to the saturation line the rounding
// errors of Eq. 30 (up to some 1e-13 relative: psat(T) is not monotonic
// over the last few doubles of T) leave doubles of the other region, or on
// the line, among the region's: a result there moves to the nearest
// temperature of the region towards its interior, and the neighbours
// compared are those of the region. A target beyond the region's values
// at the ends of [lo, hi] by less than 64 steps of a double (where Eq. 30's
// rounding ends the region a few doubles short of the saturation line)
// gets the end's state; farther, it lies in a seam between two equations
// (next to psat(623.15 K), where Eq. 31 gives 623.15000000000157 K):
// kWrongSide.
template <class Property>
Result Refined(Region region, double p, double y, double T0, double lo, double hi, bool onlyT)
{
    const int number = static_cast<int>(region);
    auto miss = [&](double T) -> QuelmarH2ORegion3Refinement::Sample {
#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
        if (QuelmarH2ORefinementCount().plainOnly) { // every property at each step, as the plain path does
            const QuelmarH2OProperties q = QuelmarH2OPropertiesTP(number, T, p);
            return {Property::Of(q) - y, Property::Slope(q)};
        }
#endif
        const QuelmarH2OSample q = QuelmarH2OSampleTP(number, T, p, Property::kEntropy);
        return {q.value - y, Property::Slope(q, T)};
    };
    const QuelmarH2ORegion3Refinement::Root root =
        QuelmarH2ORegion3Refinement::Solve(miss, T0, 1e-9 * T0, 0.25 * (hi - lo), lo, hi);
    double T = root.x;
    if (!root.Ok()) {
        if (root.outcome != QuelmarH2ORegion3Refinement::Outcome::kNotBracketed) return Refuse(Status::kNotConverged);
        // Beyond the region's values: within 64 steps of a double of its
        // last state, that state (the nearest double the region has);
        // farther, the seam.
        const double dLo = miss(lo).difference, dHi = miss(hi).difference;
        if (dLo <= 0 && dHi >= 0) return Refuse(Status::kNotConverged);
        const double end = dLo > 0 ? lo : hi;
        const QuelmarH2ORegion3Refinement::Sample atEnd = miss(end);
        const double step = atEnd.slope * (std::nextafter(end, HUGE_VAL) - end);
        if (!(std::fabs(atEnd.difference) <= 64 * step)) return Refuse(Status::kWrongSide);
        T = end;
    }
    if (!InRegion(T, p, region)) {
        const double inward = T - lo < hi - T ? hi : lo;
        for (int k = 0; k < 64 && !InRegion(T, p, region); ++k) T = std::nextafter(T, inward);
        if (!InRegion(T, p, region)) return Refuse(Status::kNotConverged);
        double d = std::fabs(miss(T).difference);
        for (bool moved = true; moved && d != 0;) {
            moved = false;
            for (const double next : {std::nextafter(T, lo), std::nextafter(T, hi)}) {
                if (next < lo || next > hi || !InRegion(next, p, region)) continue;
                const double dNext = std::fabs(miss(next).difference);
                if (dNext < d) {
                    T = next, d = dNext, moved = true;
                    break;
                }
            }
        }
    }
    if (onlyT) return {Status::kOk, Temperature(T, p, region)};
    return {Status::kOk, FromProperties(QuelmarH2OPropertiesTP(number, T, p), region)};
}

// Region 1 or 2: the refinement from the temperature of the region's
// backward equation (Eqs. 11 and 13, 22 to 27), within some 25 mK of the
// solution, within the region's temperatures at p.
template <class Property, class Equation>
Result ByRefinement(Region region, double p, double y, bool onlyT)
{
    double lo, hi;
    if (!Temperatures(region, p, lo, hi)) return Refuse(Status::kNotConverged);
    const double T0 = Property::Backward(Equation(), y, p);
    return Refined<Property>(region, p, y, std::isfinite(T0) ? T0 : 0.5 * (lo + hi), lo, hi, onlyT);
}

// Below the triple point's pressure region 2 reaches to 0 Pa, far beyond
// the range where its backward equations start the refinement within 5 K:
// there the refinement starts from the linear interpolation between
// 273.15 K and 1073.15 K.
template <class Property>
Result LowPressure(double p, double y, bool onlyT)
{
    auto miss = [&](double T) { return QuelmarH2OSampleTP(2, T, p, Property::kEntropy).value - y; };
    const double dLo = miss(kTMin), dHi = miss(kT25);
    if (!(dLo <= 0 && dHi >= 0)) return Refuse(Status::kOutOfRange);
    const double T0 = dHi > dLo ? kTMin + -dLo / (dHi - dLo) * (kT25 - kTMin) : kTMin;
    return Refined<Property>(Region::k2, p, y, T0, kTMin, kT25, onlyT);
}

// Wet steam at p with y between the saturated phases' values.
template <class Property>
Result WetByProperty(double p, double y, bool region3)
{
    const double T = Tsat(p);
    const Phases phases = SaturatedPhases(T, p, region3);
    if (!phases.Ok()) return Refuse(phases.status);
    const double yL = Property::Of(phases.liquid), yV = Property::Of(phases.vapour);
    const double x = yV > yL ? (y - yL) / (yV - yL) : 0;
    return {Status::kOk, Wet(phases.liquid, phases.vapour, T, p, x)};
}

// Above region 2's value at 1073.15 K: region 5, up to its value at
// 2273.15 K and 50 MPa; between region 2's value at 1073.15 K and region
// 5's just above it (where the two equations differ) no equation has the
// state.
template <class Property>
Result HighTemperature(double p, double y, bool onlyT)
{
    if (p > kP5Max) return Refuse(Status::kOutOfRange);
    double lo, hi;
    Temperatures(Region::k5, p, lo, hi);
    if (y < Property::Of(QuelmarH2ORegion5::Evaluate(lo, p))) return Refuse(Status::kWrongSide);
    const QuelmarH2ORegion5::Result r = Property::Region5(p, y);
    if (!r.Ok()) return Refuse(Status::kOutOfRange);
    return Refined<Property>(Region::k5, p, y, r.state.T, lo, hi, onlyT);
}

// Region 3's state by (p, y), its temperature checked against FromTP's
// selection (the refinement keeps it in region 3 and off the saturation
// line).
Result Region3ByProperty(const QuelmarH2ORegion3::Result& r, double p)
{
    if (r.Ok() && !InRegion(r.state.T, p, Region::k3)) return Refuse(Status::kWrongSide);
    return Region3Result(r, p);
}

// The state at (p, y); with onlyT, in regions 1, 2 and 5 the temperature
// alone (the other fields NaN).
template <class Property>
Result ByProperty(double p, double y, bool onlyT = false)
{
    if (std::isnan(p) || std::isnan(y)) return Refuse(Status::kNotANumber);
    if (!(p > 0 && p <= kPMax) || !std::isfinite(y)) return Refuse(Status::kOutOfRange);
    // Below kVapourAll1073 (QuelmarH2OIF97.h) y lies below region 2's value
    // at 1073.15 K at every pressure; else that value (the region's class
    // keeps it for the selection by y, which compares it too).
    if (y > Property::kBelowVapourAll1073 && y > Property::Of2(QuelmarH2OFluidRegion2(kT25, p)))
        return HighTemperature<Property>(p, y, onlyT);
    if (p < PsatLow()) return LowPressure<Property>(p, y, onlyT); // only steam: region 2 from 273.15 K
    switch (Property::Index(y, p)) {
    case 1: return ByRefinement<Property, QuelmarH2OFluidRegion1>(Region::k1, p, y, onlyT);
    case 2: return ByRefinement<Property, QuelmarH2OFluidRegion2>(Region::k2, p, y, onlyT);
    case 4: return WetByProperty<Property>(p, y, false);
    case 3: {
        const QuelmarH2ORegion3::Result r = Property::Region3(p, y);
        if (r.status == QuelmarH2ORegion3::Status::kTwoPhase) return WetByProperty<Property>(p, y, true);
        return Region3ByProperty(r, p);
    }
    default: return Refuse(Status::kOutOfRange);
    }
}

// At and above this pressure every field of a state of region 1, 2 or 5 is
// finite (v below 2e106 m3/kg, s below 2e5 J/(kg K)): the check of the whole
// state passes without it being computed. Below, the functions of one field
// take the whole state.
const double kFinitePressure = 1e-100;

Result StateTP(const Selection& s, double T, double p);

double Field(const State& st, Quantity q)
{
    switch (q) {
    case Quantity::kT: return st.T;
    case Quantity::kV: return st.v;
    case Quantity::kU: return st.u;
    case Quantity::kH: return st.h;
    case Quantity::kS: return st.s;
    case Quantity::kCp: return st.cp;
    case Quantity::kCv: return st.cv;
    case Quantity::kW: return st.w;
    case Quantity::kX: return st.x;
    }
    return kNaN;
}

Value FieldOf(const Result& r, Quantity q) { return {r.status, r ? Field(r.state, q) : kNaN}; }

// The field of a state by (p, y): T alone where the refinement gives it.
template <class Property>
Value PropertyBy(Quantity q, double p, double y)
{
    if (q == Quantity::kT && p >= kFinitePressure) {
        const Result r = ByProperty<Property>(p, y, true);
        const Region region = r.state.region;
        if (r && (region == Region::k1 || region == Region::k2 || region == Region::k5)) return {Status::kOk, r.state.T};
        return FieldOf(Checked(r), q);
    }
    return FieldOf(Checked(ByProperty<Property>(p, y)), q);
}

} // namespace

Value PropertyTP(Quantity q, double T, double p)
{
    const Selection s = SelectTP(T, p);
    if (!s.Ok()) return {s.status, kNaN};
    if ((s.region == Region::k1 || s.region == Region::k2) && p >= kFinitePressure) {
        const bool one = s.region == Region::k1;
        auto field = [&](char which) {
            return one ? QuelmarH2ORegion1Property(which, T, p) : QuelmarH2ORegion2Property(which, T, p);
        };
        switch (q) {
        case Quantity::kT: return {Status::kOk, T};
        case Quantity::kV: return {Status::kOk, field('v')};
        case Quantity::kU: return {Status::kOk, field('u')};
        case Quantity::kH: return {Status::kOk, field('h')};
        case Quantity::kS: return {Status::kOk, field('s')};
        case Quantity::kCp: return {Status::kOk, field('c')};
        case Quantity::kX: return {Status::kOk, kNaN};
        default: break;
        }
    }
    return FieldOf(StateTP(s, T, p), q);
}

Value PropertyPH(Quantity q, double p, double h) { return PropertyBy<Enthalpy>(q, p, h); }
Value PropertyPS(Quantity q, double p, double s) { return PropertyBy<Entropy>(q, p, s); }

Result FromTP(double T, double p)
{
    const Selection s = SelectTP(T, p);
    if (!s.Ok()) return Refuse(s.status);
    return StateTP(s, T, p);
}

namespace {
// The state at (T, p) of the region selected there.
Result StateTP(const Selection& s, double T, double p)
{
    switch (s.region) {
    case Region::k5: return Checked({Status::kOk, FromProperties(QuelmarH2ORegion5::Evaluate(T, p), Region::k5)});
    case Region::k3: return Checked(Region3Result(QuelmarH2ORegion3::FromTPUnchecked(T, p), p));
    default: {
        const int region = s.region == Region::k1 ? 1 : 2;
        return Checked({Status::kOk, FromProperties(QuelmarH2OPropertiesTP(region, T, p), s.region)});
    }
    }
}
} // namespace

Result FromPH(double p, double h) { return Checked(ByProperty<Enthalpy>(p, h)); }
Result FromPS(double p, double s) { return Checked(ByProperty<Entropy>(p, s)); }

Result SaturatedFromT(double T, double x)
{
    if (std::isnan(T) || std::isnan(x)) return Refuse(Status::kNotANumber);
    if (!(T >= kTMin && T <= kTc)) return Refuse(Status::kOutOfRange);
    if (!(x >= 0 && x <= 1)) return Refuse(Status::kWrongSide);
    return Checked(Saturated(T, Psat(T), x, T > kT13));
}

Result SaturatedFromP(double p, double x)
{
    if (std::isnan(p) || std::isnan(x)) return Refuse(Status::kNotANumber);
    if (!(p >= PsatLow() && p <= kPc)) return Refuse(Status::kOutOfRange);
    if (!(x >= 0 && x <= 1)) return Refuse(Status::kWrongSide);
    return Checked(Saturated(Tsat(p), p, x, p > Psat623()));
}

Value SaturationPressure(double T)
{
    if (std::isnan(T)) return {Status::kNotANumber, kNaN};
    if (!(T >= kTMin && T <= kTc)) return {Status::kOutOfRange, kNaN};
    return {Status::kOk, Psat(T)};
}

Value SaturationTemperature(double p)
{
    if (std::isnan(p)) return {Status::kNotANumber, kNaN};
    if (!(p >= PsatLow() && p <= kPc)) return {Status::kOutOfRange, kNaN};
    return {Status::kOk, Tsat(p)};
}

const char* Name(Region region)
{
    switch (region) {
    case Region::k1: return "1";
    case Region::k2: return "2";
    case Region::k3: return "3";
    case Region::k4: return "4";
    case Region::k5: return "5";
    case Region::kNone: break;
    }
    return "none";
}

const char* Name(Phase phase)
{
    switch (phase) {
    case Phase::kLiquid: return "liquid";
    case Phase::kVapour: return "vapour";
    case Phase::kSupercritical: return "supercritical";
    case Phase::kTwoPhase: return "two-phase";
    case Phase::kNone: break;
    }
    return "none";
}

const char* Name(Status status)
{
    switch (status) {
    case Status::kOk: return "ok";
    case Status::kOutOfRange: return "out of range of IF97";
    case Status::kWrongSide: return "on the wrong side of a boundary";
    case Status::kNotANumber: return "not a number";
    case Status::kNotConverged: return "not converged";
    case Status::kBetweenPhases: return "between the phases of region 3's equation next to the critical point";
    }
    return "unknown";
}

} // namespace if97
