// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_REFINEMENT_H
#define QUELMAR_H2O_REGION3_REFINEMENT_H

#include <cmath>

// The one refinement of region 3: a root of an increasing function of one
// double, from a backward-equation start value, by safeguarded Newton steps
// inside a bracket that ends on two neighbouring doubles. It serves the
// density at (T, p) (pressure of Eq. 28 against p), the temperature at
// (p, h) and (p, s) (h or s at that density against the target), and the
// saturation pressure at T (the difference of the Gibbs energies of the two
// phases against zero).
//
// The rule, the one of the temperature refinement of regions 1 and 2
// (QuelmarH2OTemperatureRefinement.h) in Newton's form: the result is the
// first point evaluated whose difference from the target is within the
// tolerance (1e-9 in SI units) or within the bound on the rounding error
// of the computed difference that the evaluation may report (the pressure
// of Eq. 28 does: 1e-9 Pa is below the spacing of the doubles near 20 MPa,
// 3.7e-9 Pa, and the sums of Eq. 28 carry rounding errors of some 1e-7 Pa;
// within that bound no density's computed pressure can tell it nearer the
// solution than another's). Where no point comes that close (near the
// critical point one step of a double in T moves h by more than 1e-9 J/kg),
// the search ends on two neighbouring doubles with differences of opposite
// sign and the result is the one whose difference is smaller in magnitude,
// the lower on a tie. The steps depend only on the doubles computed, each
// the same on every machine, so the result is too.
//
//   Before a bracket exists, each step goes from the last point towards the
//   target: the Newton step when the slope is positive (at most maxMove
//   long), else `step`, doubled on each further such move; a Newton step
//   that rounds to nothing moves one double. A point whose slope is not
//   positive lies off the monotonic branch the start value is on (between
//   the spinodals of a subcritical isotherm); it is not taken as an end,
//   and the search goes back half way to the last point on the branch.
//   Once the target is bracketed, each step is the Newton step from the
//   last point when it lands strictly inside the bracket and is at most
//   half the step before last, else the bisection of the bracket.
namespace QuelmarH2ORegion3Refinement {

// One evaluation: the function's value minus the target, its slope (an
// estimate; not positive or not finite: off the branch, no Newton step),
// and a bound on the rounding error of the difference (0: none given).
struct Sample {
    double difference;
    double slope;
    double error = 0;
};

enum class Outcome {
    kWithinTolerance, // |difference| < tolerance, or <= the error bound, at x
    kNearestDouble,   // x and a neighbouring double bracket the target, x nearer
    kNotBracketed,    // no bracket in [lo, hi], or no point on the branch towards it
    kNotFinite,       // a difference was NaN or infinite
};

struct Root {
    double x;
    Outcome outcome;
    Sample at; // the sample at x
    int evaluations;
    bool Found() const { return outcome == Outcome::kWithinTolerance || outcome == Outcome::kNearestDouble; }
};

// The search from x0 within [lo, hi]; f(x) returns the Sample at x.
template <class Function>
Root Solve(Function&& f, double x0, double step, double maxMove, double lo, double hi, double tolerance)
{
    const int kMaxEvaluations = 200, kMaxRetreats = 40;
    double x = x0;
    Sample s = f(x);
    int evaluations = 1, retreats = 0;
    bool haveA = false, haveB = false; // a: difference < 0, b: difference > 0
    double a = lo, b = hi;
    Sample sa{}, sb{};
    double lastStep = hi - lo, stepBefore = hi - lo;
    double onBranch = x0; // the last point before a bracket whose slope was positive
    Sample sOnBranch = s;
    auto onTheBranch = [](const Sample& q) { return q.slope > 0 && std::isfinite(q.slope); };
    for (;;) {
        if (!std::isfinite(s.difference)) return {x, Outcome::kNotFinite, s, evaluations};
        if (std::fabs(s.difference) < tolerance || std::fabs(s.difference) <= s.error)
            return {x, Outcome::kWithinTolerance, s, evaluations};

        const bool bracketed = haveA && haveB;
        if (!bracketed && !onTheBranch(s) && evaluations > 1) {
            // Off the branch: back half way to the last point on it.
            if (++retreats > kMaxRetreats) return {onBranch, Outcome::kNotBracketed, sOnBranch, evaluations};
            x = 0.5 * (x + onBranch);
        } else {
            if (s.difference < 0) {
                a = x, sa = s, haveA = true;
            } else {
                b = x, sb = s, haveB = true;
            }
            if (!bracketed) onBranch = x, sOnBranch = s;
            const double newton = onTheBranch(s) ? x - s.difference / s.slope : NAN;
            const double direction = s.difference < 0 ? 1.0 : -1.0;
            double next;
            if (haveA && haveB) {
                if (std::nextafter(a, b) == b) {
                    const bool lower = std::fabs(sa.difference) <= std::fabs(sb.difference);
                    return {lower ? a : b, Outcome::kNearestDouble, lower ? sa : sb, evaluations};
                }
                next = newton;
                if (next == x) next = std::nextafter(x, direction * HUGE_VAL);
                if (!(a < next && next < b && 2 * std::fabs(next - x) <= std::fabs(stepBefore))) next = 0.5 * (a + b);
            } else {
                if (std::isfinite(newton) && (newton - x) * direction > 0) {
                    next = std::fabs(newton - x) <= maxMove ? newton : x + direction * maxMove;
                } else {
                    next = x + direction * step;
                    step *= 2;
                }
                if (next == x) next = std::nextafter(x, direction * HUGE_VAL);
                next = next < lo ? lo : next > hi ? hi : next;
                if (next == x) return {x, Outcome::kNotBracketed, s, evaluations};
            }
            stepBefore = lastStep;
            lastStep = next - x;
            x = next;
        }
        if (evaluations >= kMaxEvaluations) return {x, Outcome::kNotBracketed, s, evaluations};
        s = f(x);
        ++evaluations;
    }
}

} // namespace QuelmarH2ORegion3Refinement

#endif
