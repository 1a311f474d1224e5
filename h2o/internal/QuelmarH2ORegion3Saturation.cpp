// SPDX-License-Identifier: MIT
// IAPWS-IF97 region 3: the saturation line from 623.15 K to the critical
// point by the phase equilibrium on Eq. 28.
#include <cmath>

#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2ORegion3.h"
#include "QuelmarH2ORegion3Backward.h"
#include "QuelmarH2ORegion3Equation.h"
#include "QuelmarH2ORegion3Refinement.h"

namespace QuelmarH2ORegion3 {

namespace {
using QuelmarH2ORegion3Backward::Subregion;
using QuelmarH2ORegion3Refinement::Root;
using QuelmarH2ORegion3Refinement::Sample;

// One phase at (T, p): the density refined on the branch of its SR5-05
// start value (the liquid or the vapour subregion next to the saturation
// line) to the last bit, or no density when that branch does not reach p.
Root Phase(QuelmarH2ORegion3Equation& equation, double T, double p, Subregion r)
{
    const double rho0 = 1 / QuelmarH2ORegion3Backward::VolumeTP(r, T, p);
    auto pressure = [&](double rho) { return equation.PressureSample(rho, p); };
    return QuelmarH2ORegion3Refinement::Solve(pressure, rho0, 1e-4 * rho0, 1e-2 * rho0, 0.5 * rho0, 2 * rho0);
}

// The two phases at one pressure.
struct Phases {
    Root liquid, vapour;
};

Phases PhasesAt(QuelmarH2ORegion3Equation& equation, double T, double p)
{
    return {Phase(equation, T, p, QuelmarH2ORegion3Backward::LiquidSubregionTP(T, p)),
            Phase(equation, T, p, QuelmarH2ORegion3Backward::VapourSubregionTP(T, p))};
}

// The difference of the Gibbs energies g'' - g' at p, which rises with p
// at the rate v'' - v'. Where one branch does not reach p (beyond its
// spinodal) only the sign is known: below the liquid's spinodal pressure
// the vapour is the stable phase (negative), above the vapour's the liquid
// (positive).
Sample GibbsDifference(QuelmarH2ORegion3Equation& equation, const Phases& phases)
{
    const bool liquid = phases.liquid.Ok(), vapour = phases.vapour.Ok();
    if (liquid && vapour && phases.liquid.x > phases.vapour.x) {
        equation.At(phases.liquid.x, QuelmarH2ORegion3Equation::kGibbs);
        const double gL = equation.Gibbs();
        equation.At(phases.vapour.x, QuelmarH2ORegion3Equation::kGibbs);
        const double gV = equation.Gibbs();
        return {gV - gL, 1 / phases.vapour.x - 1 / phases.liquid.x};
    }
    if (vapour && !liquid) return {-1, NAN};
    if (liquid && !vapour) return {1, NAN};
    return {NAN, NAN};
}
} // namespace

// The saturation pressure refined from Eq. 30's, within 0.1 % of it (Eq. 28
// and Eq. 30 differ by less than 3e-5 relative over the line), to the last
// bit: the pressure at which the Gibbs energies' difference lies nearest 0.
Saturation SaturationT(double T)
{
    if (!std::isfinite(T)) return {Status::kNotFinite, NAN, {}, {}};
    if (T < if97::kT13 || T > if97::kTc) return {Status::kOutside, NAN, {}, {}};
    if (T == if97::kTc) {
        const State critical = AtDensity(if97::kRhoc, if97::kTc);
        return {Status::kOk, critical.p, critical, critical};
    }
    if (T > kNearCriticalTemperature) return {Status::kNearCritical, NAN, {}, {}};

    QuelmarH2ORegion3Equation equation(T);
    auto gibbs = [&](double p) { return GibbsDifference(equation, PhasesAt(equation, T, p)); };
    const double p0 = QuelmarH2OFluidRegion4().P_TX(T, 0);
    const Root root =
        QuelmarH2ORegion3Refinement::Solve(gibbs, p0, 1e-7 * p0, 1e-5 * p0, p0 * (1 - 1e-3), p0 * (1 + 1e-3));
    if (!root.Ok() || !std::isfinite(root.at.slope)) return {Status::kNotConverged, NAN, {}, {}};
    const Phases phases = PhasesAt(equation, T, root.x);
    equation.At(phases.liquid.x, QuelmarH2ORegion3Equation::kAll);
    const State liquid = equation.Properties();
    equation.At(phases.vapour.x, QuelmarH2ORegion3Equation::kAll);
    const State vapour = equation.Properties();
    return {Status::kOk, root.x, liquid, vapour};
}

} // namespace QuelmarH2ORegion3
