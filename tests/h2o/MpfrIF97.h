// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_MPFR_IF97_H
#define COGEN_TESTS_MPFR_IF97_H

// The forward equations of IAPWS-IF97 in MPFR arithmetic (100 bits unless
// told otherwise): region 1 (Eq. 7), region 2 (Eqs. 15 to 17), region 3
// (Eq. 28) and region 5 (Eqs. 32 to 34), for the residual tests of the
// library's refinements.
//
// The equations are the library's: its coefficient tables (the doubles the
// library holds, from QuelmarH2OIF97.h and QuelmarH2ORegion5.h) and its
// reducing constants as the doubles it writes (647.096, 322, 16.53, ...),
// each then used exactly: tau = 647.096 / T, delta = rho / 322, pi =
// (p / 1e6) / 16.53 and so on without rounding. What the library computes
// differs from these values by its rounding errors alone, so a residual
// here is the library's evaluation noise plus how far its result lies from
// the exact solution.

#include <mpfr.h>

#include <cmath>

#include "QuelmarH2OIF97.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion5.h"

namespace QuelmarH2OIF97 {
extern const double Table30N[40], Table30I[40], Table30J[40]; // Eq. 28 (QuelmarH2ORegion3.cpp)
}

namespace mpfr_if97 {

constexpr mpfr_prec_t kBits = 100;

// One MPFR number of kBits, with the arithmetic the equations need.
class Big {
public:
    Big() { mpfr_init2(x_, kBits); mpfr_set_zero(x_, 1); }
    Big(double d) { mpfr_init2(x_, kBits); mpfr_set_d(x_, d, MPFR_RNDN); } // exact: kBits >= 53
    Big(const Big& o) { mpfr_init2(x_, kBits); mpfr_set(x_, o.x_, MPFR_RNDN); }
    Big& operator=(const Big& o) { mpfr_set(x_, o.x_, MPFR_RNDN); return *this; }
    ~Big() { mpfr_clear(x_); }

    double ToDouble() const { return mpfr_get_d(x_, MPFR_RNDN); }

    friend Big operator+(const Big& a, const Big& b) { Big r; mpfr_add(r.x_, a.x_, b.x_, MPFR_RNDN); return r; }
    friend Big operator-(const Big& a, const Big& b) { Big r; mpfr_sub(r.x_, a.x_, b.x_, MPFR_RNDN); return r; }
    friend Big operator*(const Big& a, const Big& b) { Big r; mpfr_mul(r.x_, a.x_, b.x_, MPFR_RNDN); return r; }
    friend Big operator/(const Big& a, const Big& b) { Big r; mpfr_div(r.x_, a.x_, b.x_, MPFR_RNDN); return r; }
    Big& operator+=(const Big& b) { mpfr_add(x_, x_, b.x_, MPFR_RNDN); return *this; }
    friend Big Pow(const Big& a, long n) { Big r; mpfr_pow_si(r.x_, a.x_, n, MPFR_RNDN); return r; }
    friend Big Log(const Big& a) { Big r; mpfr_log(r.x_, a.x_, MPFR_RNDN); return r; }
    friend Big Abs(const Big& a) { Big r; mpfr_abs(r.x_, a.x_, MPFR_RNDN); return r; }
    friend Big Sqrt(const Big& a) { Big r; mpfr_sqrt(r.x_, a.x_, MPFR_RNDN); return r; }

private:
    mpfr_t x_;
};

// The properties of one state (SI units), from one evaluation.
struct Properties {
    Big p, h, s;
    Big dpdrho; // region 3: (dp/drho) at constant T, Pa m3/kg
};

// Eq. 28 at (rho, T): p = rho R T delta phi_delta, h = R T (tau phi_tau +
// delta phi_delta), s = R (tau phi_tau - phi), dp/drho = R T (2 delta
// phi_delta + delta^2 phi_deltadelta), with R = 0.461526 kJ/(kg K).
inline Properties Region3(const Big& rho, const Big& T)
{
    using namespace QuelmarH2OIF97;
    const Big R = Big(0.461526) * Big(1000);
    const Big delta = rho / Big(322.0), tau = Big(647.096) / T;
    const Big n1 = Table30N[0];
    Big phi = n1 * Log(delta), phiD = n1 / delta, phiDD = Big(0) - n1 / (delta * delta), phiT = 0;
    for (int i = 1; i < 40; ++i) {
        const long I = static_cast<long>(Table30I[i]), J = static_cast<long>(Table30J[i]);
        const Big n = Table30N[i];
        phi += n * Pow(delta, I) * Pow(tau, J);
        phiD += n * Big(static_cast<double>(I)) * Pow(delta, I - 1) * Pow(tau, J);
        phiDD += n * Big(static_cast<double>(I * (I - 1))) * Pow(delta, I - 2) * Pow(tau, J);
        phiT += n * Big(static_cast<double>(J)) * Pow(delta, I) * Pow(tau, J - 1);
    }
    const Big RT = R * T;
    Properties out;
    out.p = rho * RT * delta * phiD;
    out.h = RT * (tau * phiT + delta * phiD);
    out.s = R * (tau * phiT - phi);
    out.dpdrho = RT * (Big(2) * delta * phiD + delta * delta * phiDD);
    return out;
}

// Eq. 7 at (T, p): h = R T tau gamma_tau, s = R (tau gamma_tau - gamma),
// pi = (p / 1e6) / 16.53, tau = 1386 / T.
inline Properties Region1(double T, double p)
{
    using namespace QuelmarH2OIF97;
    const Big R = Big(0.461526) * Big(1000);
    const Big pi = Big(p) / Big(1000000) / Big(16.53), tau = Big(1386.0) / Big(T);
    const Big a = Big(7.1) - pi, b = tau - Big(1.222);
    Big g = 0, gTau = 0;
    for (int i = 0; i < 34; ++i) {
        const long I = static_cast<long>(Table2I[i]), J = static_cast<long>(Table2J[i]);
        g += Big(Table2N[i]) * Pow(a, I) * Pow(b, J);
        gTau += Big(Table2N[i]) * Pow(a, I) * Big(static_cast<double>(J)) * Pow(b, J - 1);
    }
    Properties out;
    out.p = p;
    out.h = R * Big(T) * tau * gTau;
    out.s = R * (tau * gTau - g);
    return out;
}

// Eqs. 15 to 17 at (T, p): pi = p / 1e6, tau = 540 / T.
inline Properties Region2(double T, double p)
{
    using namespace QuelmarH2OIF97;
    const Big R = Big(0.461526) * Big(1000);
    const Big pi = Big(p) / Big(1000000), tau = Big(540.0) / Big(T);
    const Big b = tau - Big(0.5);
    Big g = Log(pi), gTau = 0;
    for (int i = 0; i < 9; ++i) {
        const long J = static_cast<long>(Table10J[i]);
        g += Big(Table10N[i]) * Pow(tau, J);
        gTau += Big(Table10N[i]) * Big(static_cast<double>(J)) * Pow(tau, J - 1);
    }
    for (int i = 0; i < 43; ++i) {
        const long I = static_cast<long>(Table11I[i]), J = static_cast<long>(Table11J[i]);
        g += Big(Table11N[i]) * Pow(pi, I) * Pow(b, J);
        gTau += Big(Table11N[i]) * Pow(pi, I) * Big(static_cast<double>(J)) * Pow(b, J - 1);
    }
    Properties out;
    out.p = p;
    out.h = R * Big(T) * tau * gTau;
    out.s = R * (tau * gTau - g);
    return out;
}

// Eqs. 32 to 34 at (T, p): pi = p / 1e6, tau = 1000 / T, R = 461.526
// J/(kg K).
inline Properties Region5(double T, double p)
{
    using namespace QuelmarH2OIF97;
    const Big R = 461.526;
    const Big pi = Big(p) / Big(1000000), tau = Big(1000.0) / Big(T);
    Big g = Log(pi), gTau = 0;
    for (int i = 0; i < 6; ++i) {
        const long J = static_cast<long>(Table37J[i]);
        g += Big(Table37N[i]) * Pow(tau, J);
        gTau += Big(Table37N[i]) * Big(static_cast<double>(J)) * Pow(tau, J - 1);
    }
    for (int i = 0; i < 6; ++i) {
        const long I = static_cast<long>(Table38I[i]), J = static_cast<long>(Table38J[i]);
        g += Big(Table38N[i]) * Pow(pi, I) * Pow(tau, J);
        gTau += Big(Table38N[i]) * Pow(pi, I) * Big(static_cast<double>(J)) * Pow(tau, J - 1);
    }
    Properties out;
    out.p = p;
    out.h = R * Big(T) * tau * gTau;
    out.s = R * (tau * gTau - g);
    return out;
}

// The density at which Eq. 28 gives exactly p at T, by Newton's method in
// MPFR from rho (a density of the library, on the branch wanted).
inline Big Region3Density(double rho, double T, double p)
{
    Big r = rho;
    for (int k = 0; k < 100; ++k) {
        const Properties at = Region3(r, T);
        const Big step = (at.p - Big(p)) / at.dpdrho;
        r = r - step;
        if (!(std::fabs(step.ToDouble()) > 1e-25 * rho)) break;
    }
    return r;
}

} // namespace mpfr_if97

#endif
