// SPDX-License-Identifier: MIT
#include "QuelmarH2OFluidRegionIndex.h"

#include <cmath>

#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OConstants.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"

// B23 boundary, temperature form (Eq. 6) with n3, n4 and n5 of IAPWS-IF97
// Table 1: T in K for p in MPa. Only evaluated above the saturation
// pressure at 623.15 K, where the root's argument is positive.
double QuelmarH2OIF97::B23_T(double p)
{
    return 0.57254459862746e3 + QuelmarH2OMath::PowQuarter((p - 0.13918839778870e2) / 0.10192970039326e-2, 2);
}

using QuelmarH2OIF97::B23_T;

namespace {

// The property that R_HP and R_SP compare: the field of the region objects
// and the wet-steam operation of region 4.
struct Enthalpy {
    static constexpr double kAboveLiquid273 = QuelmarH2OIF97::kLiquid273H;
    static constexpr double kBelowVapour1073 = QuelmarH2OIF97::kVapour1073H;
    static constexpr double kBelowVapourAll1073 = QuelmarH2OIF97::kVapourAll1073H;
    static constexpr double kAboveHighLiquid273 = QuelmarH2OIF97::kHighLiquid273H;
    static constexpr double kAboveSaturatedVapour = QuelmarH2OIF97::kSaturatedVapourH;
    static constexpr double kBelowSaturatedVapour = QuelmarH2OIF97::kSaturatedVapourMinH;
    static constexpr double kBelowLiquid623 = QuelmarH2OIF97::kLiquid623H;
    static constexpr double kAboveVapourB23 = QuelmarH2OIF97::kVapourB23H;
    static constexpr double kAboveLiquid623 = QuelmarH2OIF97::kLiquid623MaxH;
    static constexpr double kBelowVapourB23 = QuelmarH2OIF97::kVapourB23MinH;
    template <class Region> static double Of(const Region& region) { return region.H; }
    static double Wet(const QuelmarH2OFluidRegion4& region4, double P, double X) { return region4.H_PX(P, X); }
};
struct Entropy {
    static constexpr double kAboveLiquid273 = QuelmarH2OIF97::kLiquid273S;
    static constexpr double kBelowVapour1073 = QuelmarH2OIF97::kVapour1073S;
    static constexpr double kBelowVapourAll1073 = QuelmarH2OIF97::kVapourAll1073S;
    static constexpr double kAboveHighLiquid273 = QuelmarH2OIF97::kHighLiquid273S;
    static constexpr double kAboveSaturatedVapour = HUGE_VAL; // none for s
    static constexpr double kBelowSaturatedVapour = QuelmarH2OIF97::kSaturatedVapourMinS;
    static constexpr double kBelowLiquid623 = QuelmarH2OIF97::kLiquid623S;
    static constexpr double kAboveVapourB23 = QuelmarH2OIF97::kVapourB23S;
    static constexpr double kAboveLiquid623 = QuelmarH2OIF97::kLiquid623MaxS;
    static constexpr double kBelowVapourB23 = QuelmarH2OIF97::kVapourB23MinS;
    template <class Region> static double Of(const Region& region) { return region.S; }
    static double Wet(const QuelmarH2OFluidRegion4& region4, double P, double X) { return region4.S_PX(P, X); }
};

// R_HP and R_SP are one algorithm with the property Y as a parameter. The
// state is bounded by Y of region 1 at 273.15 K and of region 2 at
// 1073.15 K at the same pressure; no temperature is computed.
template <class Property>
int RegionByProperty(double Y, double P)
{
    QuelmarH2OFluidRegion1 region1;
    QuelmarH2OFluidRegion2 region2;
    QuelmarH2OFluidRegion4 region4;

    const double p = P / 1000000;
    static const double ps273 = region4.P_TX(if97::kTMin, 0) / 1000000; // computed once
    static const double ps623 = region4.P_TX(if97::kT13, 0) / 1000000;
    if (!(ps273 <= p && p <= QuelmarH2OIF97::kPMaxMPa)) return 0;

    // The bounds are pure functions of the temperature and P, each computed
    // only when a comparison needs it.
    auto y1 = [&](double T) {
        region1.Compute(T, P);
        return Property::Of(region1);
    };
    auto y2 = [&](double T) {
        region2.Compute(T, P);
        return Property::Of(region2);
    };

    // Up to ps623 a Y above every saturated vapour's and up to region 2's
    // at 1073.15 K is region 2's (QuelmarH2OIF97.h); below kVapourAll1073
    // that bound need not be computed either.
    if (p <= ps623 && Y > Property::kAboveSaturatedVapour && (Y <= Property::kBelowVapourAll1073 || Y <= y2(if97::kT25)))
        return 2;

    // Where Y lies clearly above region 1 at 273.15 K and below region 2 at
    // 1073.15 K, at a pressure well below ps623 (bounds in QuelmarH2OIF97.h,
    // checked over the pressures by the tests), the comparisons below reduce
    // to those with the saturated liquid and vapour: the order
    // y1_273 <= yL <= yV < y2_623 < y2_1073 holds there with wide margins, so
    // the two bounds at 273.15 K and 623.15 K need not be computed (the
    // same answer, two evaluations fewer; the saturated states are needed by
    // the wet-steam and superheated cases alike).
    if (p <= QuelmarH2OIF97::kWetShortcutP && Y >= Property::kAboveLiquid273 && Y <= Property::kBelowVapour1073) {
        // The saturated liquid's Y is 0 (yV - yL) + yL, yL itself where yL
        // is not zero and yV finite, as region 2's h and s are at the
        // saturation temperatures up to 16 MPa (bases within [0.37, 1.5]
        // and up to 16 to powers of at most 58: no sum can overflow). Below
        // kSaturatedVapourMin yL lies below yV: a Y below yL needs no yV.
        const double yL1 = y1(region4.T_PX(P, 0));
        const double yL = yL1 != 0 && std::isfinite(yL1) ? yL1 : Property::Wet(region4, P, 0);
        if (Y < yL && yL < Property::kBelowSaturatedVapour) return 1;
        const double yV = Property::Wet(region4, P, 1.0);
        if (yL <= yV) {
            if (Y < yL) return 1;
            if (Y > yV) return 2;
            return 4;
        }
    }

    // Above ps623 a Y between kHighLiquid273 and kVapourAll1073 lies between
    // y1_273 and y2_1073 (QuelmarH2OIF97.h, with wide margins): only the
    // bounds at 623.15 K and B23 remain, and a Y clearly inside region 1's
    // values (below y1_623) or region 2's (above y2_B23), or clearly between
    // them (region 3's), needs neither.
    if (p > ps623 && Y >= Property::kAboveHighLiquid273 && Y <= Property::kBelowVapourAll1073) {
        if (Y < Property::kBelowLiquid623) return 1;
        if (Y > Property::kAboveVapourB23) return 2;
        if (Y > Property::kAboveLiquid623 && Y < Property::kBelowVapourB23) return 3;
        if (Y <= y1(if97::kT13)) return 1;
        if (Y >= y2(B23_T(p))) return 2;
        return 3;
    }

    const double y1_273 = y1(if97::kTMin);

    if (p <= ps623) {
        const double y2_623 = y2(if97::kT13);
        if (y1_273 <= Y && Y <= y2_623) {
            const double yL = Property::Wet(region4, P, 0);
            const double yV = Property::Wet(region4, P, 1.0);
            if (Y < yL) return 1;
            if (Y > yV) return 2;
            return 4;
        }
        if (y2_623 <= Y && Y <= y2(if97::kT25)) return 2;
        return 0;
    }

    if (y1_273 <= Y && Y <= y2(if97::kT25)) {
        if (Y <= y1(if97::kT13)) return 1;
        if (Y >= y2(B23_T(p))) return 2;
        return 3;
    }
    return 0;
}
} // namespace

QuelmarH2OFluidRegionIndex::QuelmarH2OFluidRegionIndex() {}

int QuelmarH2OFluidRegionIndex::R_TP(double T, double P) const
{
    if (!(if97::kTMin <= T && T <= if97::kT25)) return 0;

    QuelmarH2OFluidRegion4 region4;
    const double ps = region4.P_TX(T, 0) / 1000000;
    static const double ps273 = region4.P_TX(if97::kTMin, 0) / 1000000; // computed once
    static const double ps623 = region4.P_TX(if97::kT13, 0) / 1000000;

    const double p = P / 1000000;
    if (!(ps273 <= p && p <= QuelmarH2OIF97::kPMaxMPa)) return 0;
    if (T <= if97::kT13) return p >= ps ? 1 : 2;
    if (p <= ps623) return 2;
    return T >= B23_T(p) ? 2 : 3;
}

int QuelmarH2OFluidRegionIndex::R_HP(double H, double P) const
{
    return RegionByProperty<Enthalpy>(H, P);
}

int QuelmarH2OFluidRegionIndex::R_SP(double S, double P) const
{
    return RegionByProperty<Entropy>(S, P);
}
