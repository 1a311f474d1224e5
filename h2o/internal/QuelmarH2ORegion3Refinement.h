// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_REGION3_REFINEMENT_H
#define QUELMAR_H2O_REGION3_REFINEMENT_H

#include <cmath>
#include <initializer_list>

// The one refinement of region 3 and of the IF97 API: a root of an
// increasing function of one double, from a backward-equation start value,
// by safeguarded Newton steps inside a bracket that ends on two
// neighbouring doubles. It serves the density at (T, p) (pressure of Eq. 28
// against p, where Newton's method alone does not settle), the density on
// an isobar at (p, h) and (p, s) (h or s there against the target), the
// temperature at which Eq. 28 gives p at one density, the saturation
// pressure at T (the difference of the Gibbs energies of the two phases
// against zero), and the temperatures of regions 1, 2 and 5 by (p, h) and
// (p, s) in the IF97 API.
//
// The rule: the search runs until the difference from the target is zero
// or the target is bracketed by two neighbouring doubles; of those two the
// one whose difference is smaller in magnitude is taken (the lower on a
// tie), and then, while a neighbour of the result has a difference smaller
// in magnitude, that neighbour (the rounding errors of an evaluation make
// the computed function rise in steps that need not be monotonic at the
// level of single doubles). The result is the double, among itself and its
// two neighbours, whose computed value lies nearest the target: one more
// step, of any length, does not bring it nearer. No tolerance stops the
// search early. The steps depend only on the doubles computed, each the
// same on every machine, so the result is too.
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

// One evaluation: the function's value minus the target and its slope (an
// estimate; not positive or not finite: off the branch, no Newton step).
struct Sample {
    double difference;
    double slope;
};

enum class Outcome {
    kExact,         // the difference is zero at x
    kNearestDouble, // no neighbour of x has a difference smaller in magnitude
    kNotBracketed,  // no bracket in [lo, hi], or no point on the branch towards it
    kNotFinite,     // a difference was NaN or infinite
};

// The root found, or how the search ended without one: Ok() when it ended
// on a root.
struct Root {
    double x;
    Outcome outcome;
    Sample at; // the sample at x
    int evaluations;
    bool Ok() const { return outcome == Outcome::kExact || outcome == Outcome::kNearestDouble; }
};

// From x, the neighbours while one has a difference smaller in magnitude,
// within [lo, hi]; sx is the sample at x, and `known` a neighbour of x
// whose difference is known not to be smaller (NaN: none).
template <class Function>
[[nodiscard]] Root NearestNeighbour(Function&& f, double x, Sample sx, double known, double lo, double hi, int evaluations)
{
    const int kMaxEvaluations = 400;
    for (;;) {
        if (sx.difference == 0) return {x, Outcome::kExact, sx, evaluations};
        bool moved = false;
        for (const double y : {std::nextafter(x, -HUGE_VAL), std::nextafter(x, HUGE_VAL)}) {
            if (y == known || y < lo || y > hi || evaluations >= kMaxEvaluations) continue;
            const Sample sy = f(y);
            ++evaluations;
            if (!std::isfinite(sy.difference)) return {y, Outcome::kNotFinite, sy, evaluations};
            if (std::fabs(sy.difference) < std::fabs(sx.difference)) {
                known = x, x = y, sx = sy, moved = true;
                break;
            }
        }
        if (!moved) return {x, Outcome::kNearestDouble, sx, evaluations};
    }
}

// The search from x0 within [lo, hi]; f(x) returns the Sample at x.
template <class Function>
[[nodiscard]] Root Solve(Function&& f, double x0, double step, double maxMove, double lo, double hi)
{
    const int kMaxEvaluations = 200, kMaxRetreats = 40;
    double x = x0 < lo ? lo : x0 > hi ? hi : x0;
    Sample s = f(x);
    int evaluations = 1, retreats = 0;
    bool haveA = false, haveB = false; // a: difference < 0, b: difference > 0
    double a = lo, b = hi;
    Sample sa{}, sb{};
    double lastStep = hi - lo, stepBefore = hi - lo;
    double onBranch = x; // the last point before a bracket whose slope was positive
    Sample sOnBranch = s;
    auto onTheBranch = [](const Sample& q) { return q.slope > 0 && std::isfinite(q.slope); };
    for (;;) {
        if (!std::isfinite(s.difference)) return {x, Outcome::kNotFinite, s, evaluations};
        if (s.difference == 0) return {x, Outcome::kExact, s, evaluations};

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
                    return NearestNeighbour(f, lower ? a : b, lower ? sa : sb, lower ? b : a, lo, hi, evaluations);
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
