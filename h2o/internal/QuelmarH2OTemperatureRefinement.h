// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_TEMPERATURE_REFINEMENT_H
#define QUELMAR_H2O_TEMPERATURE_REFINEMENT_H

#include <cfloat>
#include <cmath>
#include <cstring>

#include "QuelmarH2OMath.h"
#include "QuelmarH2OMemo.h"

// Temperature refinement shared by regions 1 and 2.
//
// Starting from the backward-equation temperature Tb, bisect the bracket
// [Tb - 5, Tb + 5] on the region's forward equation until the property
// (H or S at the pressure P) is within 1e-9 of Y. Every iteration looks at
// the lower end, the midpoint and the upper end, in that order, and the
// first within tolerance is the result. When Y is not bracketed or a
// difference is NaN, the result is Tb. When the bracket has shrunk to two
// neighbouring doubles without either end coming within the tolerance
// (1e-9 is finer than the spacing of the property there), the temperature
// is found to the last bit: the result is the end whose difference from Y
// is smaller in magnitude, the lower end on a tie.
//
// A new bracket end is always the previous midpoint, so after the first
// iteration only the midpoint needs evaluating: the differences at the ends
// are those computed before (the same call on the same arguments gives the
// same double), and they have already failed the tolerance test. At the end
// the region's V, H and S are set by one Compute: at the result, or, when
// the search gives up with Tb, at the upper end of the last bracket.
//
// Skipping the midpoints whose outcome is certain
// ------------------------------------------------
// The midpoints of the bisection are fixed by its history, and the branch
// it takes at a midpoint depends only on the sign of the difference there.
// After the first iteration, a second-order step and Newton steps from the
// midpoint give an estimate T* of the root, and two evaluations at
// T* - delta and T* + delta decide, for every later midpoint outside
// [T* - delta, T* + delta] (widened by a few ulps), the sign of its
// difference and that it fails the tolerance test, without evaluating it.
// Why that is certain:
//
//   Let F be the exact property: the IF97 equation in real arithmetic, with
//   the coefficients and the reduced pressure as the doubles the program
//   holds. At a temperature m the program computes tau = T*/m and the base
//   b = tau - c (c = 1.222 or 0.5) with two roundings; that b is the exact
//   base of a temperature m' within a relative 2u of m (u = 2^-53), and the
//   computed property is F(m') plus the error e(m) of the rest of the
//   evaluation. The equation bounds |e| by a first-order error bound over
//   the terms of its sums: each term's magnitude times its relative error
//   (the roundings of its products, u for each power or logarithm, which are
//   correctly rounded, and for powers of tau, whose base carries the
//   subtraction's rounding, |k| u more), plus u for every rounding of the recursive summation that
//   the term passes through, plus the final products, all times 1.01 for
//   the neglected products of relative errors. Every term's magnitude is
//   monotonic in T (a power of a positive base monotonic in T), and the
//   T-dependent factors are taken at their largest over the bracket, so the
//   bounds at the bracket's two ends, added, bound |e| at every midpoint:
//   epsilon.
//
//   F increases with T (cp > 0). Let the computed differences d^ = Y - F^ at
//   the check points satisfy d^(T* - delta) > 2 epsilon + 1e-9 and
//   d^(T* + delta) < -(2 epsilon + 1e-9). A midpoint m at or below
//   (T* - delta)(1 - 8u) has m' at or below (T* - delta)', so
//   d^(m) = Y - F(m') - e(m) >= Y - F((T* - delta)') - e(m)
//         >= d^(T* - delta) - 2 epsilon > 1e-9:
//   positive and outside the tolerance; likewise negative above. A product
//   of two differences that both exceed 1e-9 in magnitude cannot underflow,
//   so the branch at such a midpoint is known from the signs alone.
//
// The walk over the midpoints then evaluates only those between the two
// limits; an end of the final bracket that was skipped is evaluated when the
// stuck rule needs its difference. The first iteration's three points, the
// tolerance test, the stuck rule, the iteration count and the final Compute
// are those of the plain bisection. Whenever a condition does not hold (the
// target is not bracketed with F rising from lo to mid to hi, the estimate
// does not settle, a check point fails its test or does not lie between the
// values at the ends, a NaN, a base that is not positive), the plain
// bisection runs on from the first iteration. Correctness never depends on
// the shortcut being taken: tests compare both bit for bit.

// Constants of the equations' error bounds. Every power and the logarithm
// are correctly rounded (QuelmarH2OMath), within u = 2^-53 relative; the
// first-order bounds neglect products of relative errors, which with at
// most a few hundred u in any term add less than one part in 10^12 of the
// bound, and the factor 1.01 covers them.
constexpr double kQuelmarH2OUnitRoundoff = DBL_EPSILON / 2;
constexpr double kQuelmarH2OPowerError = kQuelmarH2OUnitRoundoff;
constexpr double kQuelmarH2OBoundSafety = 1.01;

// The error bounds come from the terms of a region's sums as the sums add
// them: the evaluation shows each term (its row and its value) to a visitor,
// the bounds' accumulation, in the one loop that forms the sums. An
// evaluation without bounds shows them to nobody.
struct QuelmarH2ONoTerms {
    void Gamma(int, double) {}       // region 1: gamma
    void GammaTau(int, double) {}    // and gamma_tau
    void Ideal(int, double) {}       // regions 2 and 5: gamma_o
    void IdealTau(int, double) {}    // gamma_o_tau
    void Residual(int, double) {}    // gamma_r
    void ResidualTau(int, double) {} // gamma_r_tau
};

// One evaluation of the compared property with what the shortcut needs.
struct QuelmarH2OProbe {
    double value; // the property, bit for bit as the plain evaluation gives it
    double slope; // its derivative with respect to T (an estimate)
    double error; // bound on the rounding error of value (infinite when none holds)
};

#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
// How often the refinement ran, how often it took the shortcut, how many
// evaluations of the equation it made (of which `extra` the plain bisection
// would not have made: Newton steps, check points, skipped ends the stuck
// rule needed) and how many midpoints it skipped. The plain bisection makes
// evaluations - extra + skipped. Per thread; read by the tests and the
// benchmarks that compare the shortcut with the plain bisection, which may
// also set plainOnly to run the plain bisection alone. Only in a build of
// the library with QUELMAR_H2O_REFINEMENT_COUNTERS defined (the target
// quelmarh2o_counted, which those tests link); the library as its users
// build it has neither the counters nor the switch.
struct QuelmarH2ORefinementCounters {
    long refinements;
    long shortcuts;
    long evaluations;
    long extra;
    long skipped;
    bool plainOnly;
};
QuelmarH2ORefinementCounters& QuelmarH2ORefinementCount();
#endif

namespace QuelmarH2ORefinementDetail {

// What the refinement tells its counters: the counters of this thread with
// QUELMAR_H2O_REFINEMENT_COUNTERS, nothing (and the shortcut always
// allowed) without.
#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
class Tally {
public:
    Tally() : counters_(QuelmarH2ORefinementCount()) {}
    void Refinement() { ++counters_.refinements; }
    void Shortcut() { ++counters_.shortcuts; }
    void Evaluation() { ++counters_.evaluations; }
    void Extra() { ++counters_.extra; }
    void Skipped() { ++counters_.skipped; }
    bool PlainOnly() const { return counters_.plainOnly; }

private:
    QuelmarH2ORefinementCounters& counters_;
};
#else
struct Tally {
    void Refinement() {}
    void Shortcut() {}
    void Evaluation() {}
    void Extra() {}
    void Skipped() {}
    bool PlainOnly() const { return false; }
};
#endif

// The tolerance test |d| < 1e-9. (The square root of the rounded square of
// d, as the straightforward bisection states it, is |d| for every double:
// the same decision.)
inline bool Within(double d)
{
    return std::fabs(d) < 1e-9;
}

// A difference that is known only by its sign: a product with it has the
// sign of the true product (both exceed 1e-9 in magnitude).
struct Difference {
    double value; // the computed difference, or +-1 for a skipped point
    bool known;
};

} // namespace QuelmarH2ORefinementDetail

// The refinement on a property object: `property.Value(T)` evaluates the
// compared property at T, `property.Probe(T, lo, hi)` the same with slope
// and error bound, and `property.Found(region, T, P)` sets the region's
// fields to its full evaluation at the result T (`region.Compute(T, P)`
// where the result is the backward temperature).
template <class Region, class Property>
double QuelmarH2ORefineTemperature(Region& region, double Tb, double Y, double P, Property& property)
{
    using QuelmarH2ORefinementDetail::Difference;
    using QuelmarH2ORefinementDetail::Within;
    const double tolerance = 1e-9;
    const long maxIterations = 1000000000L;
    QuelmarH2ORefinementDetail::Tally tally;
    tally.Refinement();
    auto found = [&](double T) {
        property.Found(region, T, P);
        return T;
    };
    auto difference = [&](double T) {
        tally.Evaluation();
        return Y - property.Value(T);
    };
    auto extraDifference = [&](double T) {
        tally.Extra();
        return difference(T);
    };

    double lo = Tb - 5;
    double hi = lo + 10;
    double mid = 0.5 * (hi + lo);

    // The first iteration: lower end, midpoint, upper end. The ends are
    // probed (value, slope and error bound) when the shortcut may follow.
    tally.Evaluation();
    const QuelmarH2OProbe pLo = property.Probe(lo, lo, hi);
    Difference dLo{Y - pLo.value, true};
    if (Within(dLo.value)) return found(lo);
    tally.Evaluation();
    const QuelmarH2OProbe pMid = property.Probe(mid, lo, hi);
    Difference dMid{Y - pMid.value, true};
    if (Within(dMid.value)) return found(mid);
    tally.Evaluation();
    const QuelmarH2OProbe pHi = property.Probe(hi, lo, hi);
    Difference dHi{Y - pHi.value, true};
    if (Within(dHi.value)) return found(hi);

    // The shortcut: midpoints at or below skipBelow have a positive
    // difference beyond the tolerance, those at or above skipAbove a
    // negative one. With the plain bisection both stay outside the bracket.
    double skipBelow = -HUGE_VAL, skipAbove = HUGE_VAL;
    const double epsilon = pLo.error + pHi.error;
    const double margin = 2 * epsilon + tolerance * (1 + 1e-6);
    if (!tally.PlainOnly() && dLo.value > 0 && dHi.value < 0 && std::isfinite(epsilon) && std::isfinite(dMid.value) &&
        pLo.value < pMid.value && pMid.value < pHi.value) {
        // The root estimate: from the midpoint a second-order step on the
        // curvature that the three values show, then Newton steps. A Newton
        // step leaves an error of about |F''| / (2 F') step^2; c takes twice
        // that factor plus 1e-3 per K, and the estimate has settled when
        // c step^2 is below 1e-14 T (a few ulps), with F still rising.
        const double curvature = (pHi.value - 2 * pMid.value + pLo.value) / ((hi - mid) * (mid - lo));
        double T = mid, d = dMid.value, slope = pMid.slope, step = 0, c = HUGE_VAL;
        bool settled = false;
        if (slope > 0 && std::isfinite(curvature)) {
            step = d / slope;
            step = d / (slope + 0.5 * curvature * step);
            T += step;
            c = 2 * std::fabs(curvature) / slope + 1e-3;
        }
        for (int k = 0; k < 4 && T > lo && T < hi && slope > 0; ++k) {
            tally.Evaluation();
            tally.Extra();
            const QuelmarH2OProbe p = property.Probe(T, lo, hi);
            d = Y - p.value;
            slope = p.slope;
            step = d / slope;
            T += step;
            if (c * step * step <= 1e-14 * T) {
                settled = T > lo && T < hi && slope > 0;
                break;
            }
        }
        if (settled) {
            const double delta = 1.25 * margin / slope + c * step * step;
            const double below = T - delta, above = T + delta;
            if (below > lo && above < hi) {
                const double dBelow = extraDifference(below);
                const double dAbove = extraDifference(above);
                if (dBelow > margin && dAbove < -margin && dBelow < dLo.value && dAbove > dHi.value) {
                    skipBelow = below * (1 - 8 * kQuelmarH2OUnitRoundoff);
                    skipAbove = above * (1 + 8 * kQuelmarH2OUnitRoundoff);
                    tally.Shortcut();
                }
            }
        }
    }

    // The bracket as the last iteration looked at it.
    double loLooked = lo, hiLooked = hi;
    for (long count = 0; count < maxIterations; ++count) {
        loLooked = lo;
        hiLooked = hi;
        if (dLo.value * dMid.value < 0) {
            hi = mid;
            dHi = dMid;
        } else if (dHi.value * dMid.value < 0) {
            lo = mid;
            dLo = dMid;
        } else {
            break; // not bracketed (or NaN)
        }
        // The bracket has reached two neighbouring doubles: no iteration can
        // change it any more, and the nearer end is the answer.
        if (lo == loLooked && hi == hiLooked) {
            if (!dLo.known) dLo = {extraDifference(lo), true};
            if (!dHi.known) dHi = {extraDifference(hi), true};
            return found(std::fabs(dLo.value) <= std::fabs(dHi.value) ? lo : hi);
        }
        if (count + 1 == maxIterations) break;

        mid = 0.5 * (hi + lo);
        if (mid <= skipBelow) {
            tally.Skipped();
            dMid = {1.0, false};
        } else if (mid >= skipAbove) {
            tally.Skipped();
            dMid = {-1.0, false};
        } else {
            dMid = {difference(mid), true};
            if (Within(dMid.value)) return found(mid);
        }
    }
    region.Compute(hiLooked, P);
    return Tb;
}

// The refinement with a region's equation class for the compared quantity
// Q (kEnthalpy or kEntropy): Equation(P) prepares the pressure;
// At<quantities>(T) evaluates at T and `value` reads the compared property
// (Enthalpy or Entropy); AtWithBounds<Q>(T, lo, hi) evaluates the same sums
// with the slope and the error bound of the compared property for the
// bracket [lo, hi]. The region's full evaluation is QuelmarH2OComputeWith
// with its memo of recent ones.
//
// An entropy target needs the powers of a full evaluation anyway (gamma and
// gamma_tau): its midpoints are evaluated for the fields (kFields sums
// gamma and gamma_tau exactly as kEntropy does, plus gamma_pi), so that the
// result, when it is the last temperature evaluated, takes V, H and S from
// that evaluation instead of a second one. They are the doubles a full
// evaluation at that temperature gives, and go into the memo as such.
template <class Equation, typename Equation::Quantities Q, class Region, class Memo>
double QuelmarH2ORefineWith(Region& region, Memo& memo, double Tb, double Y, double P,
                            double (Equation::*value)() const)
{
    static_assert(Q == Equation::kEnthalpy || Q == Equation::kEntropy, "the refinement compares h or s");
    constexpr bool kFull = Q == Equation::kEntropy;
    struct Property {
        Equation equation;
        double (Equation::*value)() const;
        Memo& memo;
        bool full = false; // the equation holds a full evaluation at lastT
        double lastT = 0;

        double Value(double T)
        {
            full = kFull;
            lastT = T;
            equation.template At<kFull ? Equation::kFields : Q>(T);
            return (equation.*value)();
        }
        QuelmarH2OProbe Probe(double T, double lo, double hi)
        {
            full = false;
            equation.template AtWithBounds<Q>(T, lo, hi);
            return {(equation.*value)(), equation.Slope(Q), equation.ErrorBound(Q)};
        }
        void Found(Region& region, double T, double P)
        {
            if (!full || std::memcmp(&T, &lastT, sizeof T) != 0 || memo.Find(T, P)) {
                QuelmarH2OComputeWith<Equation>(region, memo, T, P);
                return;
            }
            QuelmarH2OTakeFullEvaluation(region, memo, equation, T, P);
        }
    } property{Equation(P), value, memo};
    return QuelmarH2ORefineTemperature(region, Tb, Y, P, property);
}

#endif
