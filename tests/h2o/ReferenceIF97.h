// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_REFERENCE_IF97_H
#define COGEN_TESTS_REFERENCE_IF97_H

// The straightforward evaluation of the forward equations of regions 1 and 2,
// of the backward-equation sums and of the temperature refinement, exactly as the equations read: every
// term with its own calls of the correctly rounded powers, all three points
// of the bracket evaluated afresh in every iteration. The product's faster path must give
// the same doubles; the equivalence tests compare the two.

#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"

namespace reference {

struct Properties {
    double V, H, S;
};

// IAPWS-IF97 Eq. 7.
inline Properties Region1(double T, double P)
{
    using namespace QuelmarH2OIF97;
    const double p = P / 1000000;
    const double tau = 1386.0 / T;
    const double pi = p / 16.53;
    const double R = 0.461526;
    double g = 0, gPi = 0, gTau = 0;
    for (int i = 0; i < 34; ++i) {
        const double a = 7.1 - pi;
        const double b = tau - 1.222;
        const double n = Table2N[i], I = Table2I[i], J = Table2J[i];
        g += n * QuelmarH2OMath::PowTable(a, I) * QuelmarH2OMath::PowTable(b, J);
        gPi += -n * I * QuelmarH2OMath::PowTable(a, I - 1) * QuelmarH2OMath::PowTable(b, J);
        gTau += n * QuelmarH2OMath::PowTable(a, I) * J * QuelmarH2OMath::PowTable(b, J - 1);
    }
    return {pi * gPi * R * T / p / 1000, 1000 * (tau * gTau * R * T), 1000 * (R * (tau * gTau - g))};
}

// IAPWS-IF97 Eqs. 15 to 17.
inline Properties Region2(double T, double P)
{
    using namespace QuelmarH2OIF97;
    const double p = P / 1000000;
    const double tau = 540.0 / T;
    const double pi = p / 1;
    const double R = 0.461526;
    double gr = 0, grPi = 0, grTau = 0;
    for (int i = 0; i < 43; ++i) {
        const double b = tau - 0.5;
        const double n = Table11N[i], I = Table11I[i], J = Table11J[i];
        gr += n * QuelmarH2OMath::PowTable(pi, I) * QuelmarH2OMath::PowTable(b, J);
        grPi += n * I * QuelmarH2OMath::PowTable(pi, I - 1) * QuelmarH2OMath::PowTable(b, J);
        grTau += n * QuelmarH2OMath::PowTable(pi, I) * J * QuelmarH2OMath::PowTable(b, J - 1);
    }
    double go = QuelmarH2OMath::Log(pi);
    const double goPi = 1.0 / pi;
    double goTau = 0;
    for (int i = 0; i < 9; ++i) {
        const double n = Table10N[i], J = Table10J[i];
        go += n * QuelmarH2OMath::PowTable(tau, J);
        goTau += n * J * QuelmarH2OMath::PowTable(tau, J - 1);
    }
    return {pi * (goPi + grPi) * R * T / p / 1000, 1000 * (tau * (goTau + grTau) * R * T),
            1000 * (R * (tau * (goTau + grTau) - (go + gr)))};
}

struct Refined {
    double T;        // the result
    Properties last; // the last evaluation: what the region's V, H, S hold
    bool stuck;      // the bracket stopped changing
};

// The refinement as written: three evaluations per iteration, lower end,
// midpoint, upper end, each tested in turn. A bracket that no iteration can
// change any more (two neighbouring doubles) has found the temperature to
// the last bit: the end whose difference is smaller in magnitude is the
// result (the lower one on a tie), evaluated once more.
template <class Forward>
Refined Refine(Forward forward, double backward, double Y, double P, double Properties::*field)
{
    double lo = backward - 5;
    double hi = lo + 10;
    double mid = 0.5 * (hi + lo);
    Properties last{0, 0, 0};
    for (long count = 0; count < 1000000000L; ++count) {
        last = forward(lo, P);
        const double dLo = Y - last.*field;
        if (QuelmarH2OMath::PowQuarter(dLo * dLo, 2) < 1e-9) return {lo, last, false};
        last = forward(mid, P);
        const double dMid = Y - last.*field;
        if (QuelmarH2OMath::PowQuarter(dMid * dMid, 2) < 1e-9) return {mid, last, false};
        last = forward(hi, P);
        const double dHi = Y - last.*field;
        if (QuelmarH2OMath::PowQuarter(dHi * dHi, 2) < 1e-9) return {hi, last, false};
        const double loBefore = lo, hiBefore = hi;
        if (dLo * dMid < 0)
            hi = mid;
        else if (dHi * dMid < 0)
            lo = mid;
        else
            break;
        if (lo == loBefore && hi == hiBefore) {
            const double T = std::fabs(dLo) <= std::fabs(dHi) ? lo : hi;
            return {T, forward(T, P), true};
        }
        mid = 0.5 * (hi + lo);
    }
    return {backward, last, false};
}

// A backward-equation sum as the equation reads: n_i x^I_i y^J_i term by
// term, each power its own call.
template <int Rows>
double BackwardSum(const double (&n)[Rows], const double (&I)[Rows], const double (&J)[Rows], double x, double y)
{
    double sum = 0;
    for (int i = 0; i < Rows; ++i)
        sum += n[i] * QuelmarH2OMath::PowTable(x, I[i]) * QuelmarH2OMath::PowTable(y, J[i]);
    return sum;
}

} // namespace reference

#endif
