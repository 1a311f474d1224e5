// SPDX-License-Identifier: MIT
#include "QuelmarH2OProperties.h"

#include <cmath>
#include <limits>

#include "QuelmarH2OConstants.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OPowers.h"
#include "QuelmarH2ORegion5.h"

// Every property of regions 1 and 2 from their Gibbs free energy with the
// derivatives of IAPWS-IF97 Tables 4 and 13/14, and the relations of Tables
// 3 and 12. The sums gamma, gamma_pi and gamma_tau are formed exactly as
// QuelmarH2OFluidRegion1/2 form them (the same terms, factors from left to
// right, table order), and v, h and s by the same expressions, so they are
// the same doubles; the second derivatives follow the same pattern.

using namespace QuelmarH2OIF97;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Region 1, Eq. 7: pi = p / 16.53 MPa, tau = 1386 K / T.

using Region1APowers = QuelmarH2OPowers<-2, 32>;  // (7.1 - pi)^I, ^(I - 1), ^(I - 2) of Table 2
using Region1BPowers = QuelmarH2OPowers<-43, 17>; // (tau - 1.222)^J, ^(J - 1), ^(J - 2) of Table 2

struct Region1Exponents {
    Region1APowers::ExponentSet a;
    Region1BPowers::ExponentSet b;
    int I[34], J[34];

    Region1Exponents()
    {
        a.Add(Table2I).Add(Table2I, -1).Add(Table2I, -2);
        b.Add(Table2J).Add(Table2J, -1).Add(Table2J, -2);
        for (int i = 0; i < 34; ++i) I[i] = static_cast<int>(Table2I[i]), J[i] = static_cast<int>(Table2J[i]);
    }
};

QuelmarH2OProperties Region1(double T, double P)
{
    static const Region1Exponents e;
    const double p = P / 1000000;
    const double pi = p / 16.53;
    const double tau = 1386.0 / T;
    Region1APowers aPow;
    Region1BPowers bPow;
    aPow.Fill(7.1 - pi, e.a);
    bPow.Fill(tau - 1.222, e.b);

    // Eq. 7 and its derivatives (Table 4); the pressure factor's base is
    // 7.1 - pi, so each pi-derivative brings a factor -1.
    double g = 0, gPi = 0, gTau = 0, gPiPi = 0, gTauTau = 0, gPiTau = 0;
    for (int i = 0; i < 34; ++i) {
        const double n = Table2N[i], I = Table2I[i], J = Table2J[i];
        const int iI = e.I[i], iJ = e.J[i];
        g += n * aPow[iI] * bPow[iJ];
        gPi += -n * I * aPow[iI - 1] * bPow[iJ];
        gTau += n * aPow[iI] * J * bPow[iJ - 1];
        gPiPi += n * I * (I - 1) * aPow[iI - 2] * bPow[iJ];
        gTauTau += n * aPow[iI] * J * (J - 1) * bPow[iJ - 2];
        gPiTau += -n * I * aPow[iI - 1] * J * bPow[iJ - 1];
    }

    // Table 3, with R in kJ/(kg K) and the results in SI units.
    const double tt = tau * tau * gTauTau; // tau^2 gamma_tautau
    const double x = gPi - tau * gPiTau;   // gamma_pi - tau gamma_pitau
    QuelmarH2OProperties out;
    out.T = T;
    out.p = P;
    out.v = pi * gPi * kRkJ * T / p / 1000;
    out.h = 1000 * (tau * gTau * kRkJ * T);
    out.s = 1000 * (kRkJ * (tau * gTau - g));
    out.u = 1000 * (kRkJ * T * (tau * gTau - pi * gPi));
    out.cp = 1000 * (kRkJ * -tt);
    out.cv = 1000 * (kRkJ * (-tt + x * x / gPiPi));
    out.w = std::sqrt(1000 * kRkJ * T * (gPi * gPi / (x * x / tt - gPiPi)));
    return out;
}

// ---------------------------------------------------------------------------
// Region 2, Eqs. 15 to 17: pi = p / 1 MPa, tau = 540 K / T.

using Region2PiPowers = QuelmarH2OPowers<-1, 24>; // pi^I, ^(I - 1), ^(I - 2) of Table 11
using Region2BPowers = QuelmarH2OPowers<-2, 58>;  // (tau - 0.5)^J, ^(J - 1), ^(J - 2) of Table 11
using Region2TauPowers = QuelmarH2OPowers<-7, 3>; // tau^J, ^(J - 1), ^(J - 2) of Table 10

struct Region2Exponents {
    Region2PiPowers::ExponentSet pi;
    Region2BPowers::ExponentSet b;
    Region2TauPowers::ExponentSet tau;
    int I[43], J[43], J0[9];

    Region2Exponents()
    {
        pi.Add(Table11I).Add(Table11I, -1).Add(Table11I, -2);
        b.Add(Table11J).Add(Table11J, -1).Add(Table11J, -2);
        tau.Add(Table10J).Add(Table10J, -1).Add(Table10J, -2);
        for (int i = 0; i < 43; ++i) I[i] = static_cast<int>(Table11I[i]), J[i] = static_cast<int>(Table11J[i]);
        for (int i = 0; i < 9; ++i) J0[i] = static_cast<int>(Table10J[i]);
    }
};

QuelmarH2OProperties Region2(double T, double P)
{
    static const Region2Exponents e;
    const double p = P / 1000000;
    const double pi = p / 1;
    const double tau = 540.0 / T;
    Region2PiPowers piPow;
    Region2BPowers bPow;
    Region2TauPowers tauPow;
    piPow.Fill(pi, e.pi);
    bPow.Fill(tau - 0.5, e.b);
    tauPow.Fill(tau, e.tau);

    // Residual part, Eq. 17, and its derivatives (Table 14).
    double gr = 0, grPi = 0, grTau = 0, grPiPi = 0, grTauTau = 0, grPiTau = 0;
    for (int i = 0; i < 43; ++i) {
        const double n = Table11N[i], I = Table11I[i], J = Table11J[i];
        const int iI = e.I[i], iJ = e.J[i];
        gr += n * piPow[iI] * bPow[iJ];
        grPi += n * I * piPow[iI - 1] * bPow[iJ];
        grTau += n * piPow[iI] * J * bPow[iJ - 1];
        grPiPi += n * I * (I - 1) * piPow[iI - 2] * bPow[iJ];
        grTauTau += n * piPow[iI] * J * (J - 1) * bPow[iJ - 2];
        grPiTau += n * I * piPow[iI - 1] * J * bPow[iJ - 1];
    }

    // Ideal-gas part, Eq. 16, and its tau derivatives (Table 13); its pi
    // derivatives are 1/pi and -1/pi^2.
    double go = QuelmarH2OMath::Log(pi), goTau = 0, goTauTau = 0;
    for (int i = 0; i < 9; ++i) {
        const double n = Table10N[i], J = Table10J[i];
        const int j = e.J0[i];
        go += n * tauPow[j];
        goTau += n * J * tauPow[j - 1];
        goTauTau += n * J * (J - 1) * tauPow[j - 2];
    }

    // Table 12, with R in kJ/(kg K) and the results in SI units.
    const double piGrPi = pi * grPi;
    const double tt = tau * tau * (goTauTau + grTauTau); // tau^2 gamma_tautau
    const double x = 1 + piGrPi - tau * pi * grPiTau;    // 1 + pi gr_pi - tau pi gr_pitau
    const double y = 1 - pi * pi * grPiPi;               // 1 - pi^2 gr_pipi
    QuelmarH2OProperties out;
    out.T = T;
    out.p = P;
    out.v = pi * (1.0 / pi + grPi) * kRkJ * T / p / 1000;
    out.h = 1000 * (tau * (goTau + grTau) * kRkJ * T);
    out.s = 1000 * (kRkJ * (tau * (goTau + grTau) - (go + gr)));
    out.u = 1000 * (kRkJ * T * (tau * (goTau + grTau) - (1 + piGrPi)));
    out.cp = 1000 * (kRkJ * -tt);
    out.cv = 1000 * (kRkJ * (-tt - x * x / y));
    out.w = std::sqrt(1000 * kRkJ * T * ((1 + 2 * piGrPi + piGrPi * piGrPi) / (y + x * x / tt)));
    return out;
}

} // namespace

QuelmarH2OProperties QuelmarH2OPropertiesTP(int region, double T, double P)
{
    switch (region) {
    case 1: return Region1(T, P);
    case 2: return Region2(T, P);
    case 5: return QuelmarH2ORegion5::Evaluate(T, P);
    default: return {T, P, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    }
}
