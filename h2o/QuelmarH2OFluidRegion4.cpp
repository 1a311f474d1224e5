// SPDX-License-Identifier: MIT
#include "QuelmarH2OFluidRegion4.h"

#include <cmath>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OConstants.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OMemo.h"

namespace QuelmarH2OIF97 {

// IAPWS-IF97 Table 34: saturation equation, Eqs. 28 to 31 (n1 to n10).
const double Table34N[11] = {
    0,
    0.11670521452767e4, -0.72421316703206e6, -0.17073846940092e2,  0.12020824702470e5,  // 1-4
   -0.32325550322333e7,  0.14915108613530e2, -0.48232657361591e4,  0.40511340542057e6,  // 5-8
   -0.23855557567849,    0.65017534844798e3,                                            // 9-10
};

} // namespace QuelmarH2OIF97

using namespace QuelmarH2OIF97;

namespace {
const double (&n)[11] = Table34N;

// Range of the saturation equations: from 273.15 K (psat there, MPa) to
// the critical point.
const double kPLow = 0.000611212677; // MPa

// Lever rule between saturated liquid and saturated vapour at (T, P),
// reading the field of both phase objects.
template <class Field>
double WetSteam(double T, double P, double X, Field field)
{
    QuelmarH2OFluidRegion1 liquid(T, P);
    QuelmarH2OFluidRegion2 vapour(T, P);
    return X * (field(vapour) - field(liquid)) + field(liquid);
}

const auto kV = [](const auto& region) { return region.V; };
const auto kH = [](const auto& region) { return region.H; };
const auto kS = [](const auto& region) { return region.S; };
} // namespace

QuelmarH2OFluidRegion4::QuelmarH2OFluidRegion4() {}

namespace {
// Eq. 30, with T limited to [273.15 K, 647.096 K].
double SaturationPressure(double T)
{
    double t = T;
    if (T < if97::kTMin)
        t = if97::kTMin;
    else if (T > if97::kTc)
        t = if97::kTc;
    const double theta = t + n[9] / (t - n[10]);
    const double theta2 = theta * theta;
    const double A = theta2 + n[1] * theta + n[2];
    const double B = n[3] * theta2 + n[4] * theta + n[5];
    const double C = n[6] * theta2 + n[7] * theta + n[8];
    const double p = QuelmarH2OMath::Pow(2 * C / (-B + QuelmarH2OMath::PowQuarter(B * B - 4 * A * C, 2)), 4);
    return 1000000 * p;
}

// Eq. 31, with p limited to [0.000611212677 MPa, 22.064 MPa].
double SaturationTemperature(double P)
{
    double p = P / 1000000;
    if (p < kPLow)
        p = kPLow;
    else if (p > kPcMPa)
        p = kPcMPa;
    const double beta = QuelmarH2OMath::PowQuarter(p, 1);
    const double beta2 = beta * beta;
    const double E = beta2 + n[3] * beta + n[6];
    const double F = n[1] * beta2 + n[4] * beta + n[7];
    const double G = n[2] * beta2 + n[5] * beta + n[8];
    const double D = 2 * G / (-F - QuelmarH2OMath::PowQuarter(F * F - 4 * E * G, 2));
    const double n10D = n[10] + D;
    return (n10D - QuelmarH2OMath::PowQuarter(n10D * n10D - 4 * (n[9] + n[10] * D), 2)) / 2;
}

// Per thread: the last few values of Eq. 30 or Eq. 31. A model run asks for
// the same saturation temperatures many times (each wet-steam property and
// each region selection at a pressure starts from one), and the selection of
// a region at (T, p) asks for a saturation pressure twice, on the line and
// beside it.
template <double (*Equation)(double)>
QUELMAR_H2O_THREAD_STATE QuelmarH2OMemo<4, 1>& Recent()
{
    thread_local QuelmarH2OMemo<4, 1> recent;
    return recent;
}

template <double (*Equation)(double)>
double Remembered(double x)
{
    QuelmarH2OMemo<4, 1>& recent = Recent<Equation>();
    if (const double* known = recent.Find(x, 0)) return *known;
    const double value = Equation(x);
    *recent.Store(x, 0) = value;
    return value;
}
} // namespace

double QuelmarH2OFluidRegion4::P_TX(double T, double /*X*/) const { return Remembered<SaturationPressure>(T); }

double QuelmarH2OFluidRegion4::T_PX(double P, double /*X*/) const { return Remembered<SaturationTemperature>(P); }

double QuelmarH2OFluidRegion4::V_TX(double T, double X) const { return WetSteam(T, P_TX(T, X), X, kV); }
double QuelmarH2OFluidRegion4::H_TX(double T, double X) const { return WetSteam(T, P_TX(T, X), X, kH); }
double QuelmarH2OFluidRegion4::S_TX(double T, double X) const { return WetSteam(T, P_TX(T, X), X, kS); }
double QuelmarH2OFluidRegion4::V_PX(double P, double X) const { return WetSteam(T_PX(P, X), P, X, kV); }
double QuelmarH2OFluidRegion4::H_PX(double P, double X) const { return WetSteam(T_PX(P, X), P, X, kH); }
double QuelmarH2OFluidRegion4::S_PX(double P, double X) const { return WetSteam(T_PX(P, X), P, X, kS); }
