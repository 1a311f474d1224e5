// SPDX-License-Identifier: MIT
#include "QuelmarH2OPt.h"

#include "IF97.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"

namespace {
// Limits of the wet-steam input pairs: T from if97::kTMin to if97::kT13,
// P from about psat there to psat(623.15 K).
const double kPLow = 611.213;      // Pa
const double kPHigh = 16529200.0;  // Pa

const double kCompressedWater = -1.0;
const double kSuperheatedSteam = 2.0;

// Set_HP and Set_SP are one algorithm; the property (H or S) is a parameter.
struct Enthalpy {
    // Returns a reference, so SolveByProperty can write the input enthalpy into the point's own H
    // field.
    static double& Of(QuelmarH2OPt& point) { return point.H; }
    template <class Region> static double Of(const Region& region) { return region.H; }
    template <class Region> static double Temperature(Region& region, double y, double P) { return region.T_HP(y, P); }
    static int Region(double y, double P) { return QuelmarH2OFluidRegionIndex().R_HP(y, P); }
};
struct Entropy {
    static double& Of(QuelmarH2OPt& point) { return point.S; }
    template <class Region> static double Of(const Region& region) { return region.S; }
    template <class Region> static double Temperature(Region& region, double y, double P) { return region.T_SP(y, P); }
    static int Region(double y, double P) { return QuelmarH2OFluidRegionIndex().R_SP(y, P); }
};

// Copy the last evaluation of a region object into the point and set E.
template <class Region>
void TakeProperties(QuelmarH2OPt& point, const Region& region)
{
    point.V = region.V;
    point.H = region.H;
    point.S = region.S;
    // E uses the point's own T0, which setters never change.
    point.E = point.H - point.T0 * point.S;
}

// Single-phase path of Set_HP / Set_SP: refine the temperature, then
// evaluate the state forward at it.
template <class Property, class Region>
void SolveSinglePhase(QuelmarH2OPt& point, double y, double P)
{
    // A fresh region object takes the temperature from its backward solve and is then evaluated
    // forward at that temperature. This makes the V, H and S it holds belong to point.T before
    // they are copied.
    Region region;
    point.T = Property::Temperature(region, y, P);
    region.Compute(point.T, P);
    TakeProperties(point, region);
}

// Shared body of Set_HP and Set_SP. It stores the input y into H or S (through Property::Of) and
// P, then picks the path from the region index of the (y, P) pair. Only region indices 1, 2 and 4
// give a result.
template <class Property>
bool SolveByProperty(QuelmarH2OPt& point, double y, double P)
{
    Property::Of(point) = y;
    point.P = P;
    switch (Property::Region(y, P)) {
    case 1:
        point.X = kCompressedWater;
        SolveSinglePhase<Property, QuelmarH2OFluidRegion1>(point, y, P);
        return true;
    case 2:
        point.X = kSuperheatedSteam;
        SolveSinglePhase<Property, QuelmarH2OFluidRegion2>(point, y, P);
        return true;
    case 4: {
        // Wet steam: the lever rule between saturated liquid and vapour.
        QuelmarH2OFluidRegion4 region4;
        // X = 0 gives the saturation temperature at P; the liquid and vapour evaluations below
        // both use it.
        const double Ts = region4.T_PX(P, 0);
        QuelmarH2OFluidRegion1 liquid(Ts, P);
        QuelmarH2OFluidRegion2 vapour(Ts, P);
        const double yL = Property::Of(liquid);
        const double yV = Property::Of(vapour);
        // Lever rule. For example, y exactly halfway between yL and yV gives X = 0.5. The result
        // is not clamped here, so a y outside [yL, yV] leaves X outside 0 to 1, and Set_PX then
        // rejects it.
        point.X = (y - yL) / (yV - yL);
        // Set_PX recomputes T, V, H, S and E from P and X, so the stored H or S is replaced by the
        // value derived from X.
        return point.Set_PX(point.P, point.X);
    }
    default: // outside the supported range (0) or region 3
        return false;
    }
}
} // namespace

// T and P describe 298.15 K and 1e5 Pa, but V, H, S and E are not derived from them. Call Solve or
// a setter before reading them.
QuelmarH2OPt::QuelmarH2OPt()
    : T(298.15), P(100000.0), X(-1.0), V(1.0), H(0), S(0), E(0), F(1.0), T0(298.15)
{
}

bool QuelmarH2OPt::Solve(const std::string& key)
{
    // Linear scan with exact string equality. The first match forwards to the enumerator overload.
    static const struct { const char* key; InputPair pair; } keys[] = {
        {"T, P", TP}, {"H, P", HP}, {"S, P", SP}, {"T, X", TX}, {"P, X", PX},
    };
    for (const auto& k : keys)
        if (key == k.key) return Solve(k.pair);
    return false;
}

bool QuelmarH2OPt::Solve(InputPair pair)
{
    switch (pair) {
    // The members are passed as the setter's own inputs; assigning them back to themselves is
    // harmless.
    case TP: return Set_TP(T, P);
    case HP: return Set_HP(H, P);
    case SP: return Set_SP(S, P);
    case TX: return Set_TX(T, X);
    case PX: return Set_PX(P, X);
    }
    return false;
}

bool QuelmarH2OPt::Set_TP(double T, double P)
{
    this->T = T;
    this->P = P;
    // Only regions 1 and 2 are solved from T and P. Any other index returns false with T and P
    // already overwritten.
    switch (QuelmarH2OFluidRegionIndex().R_TP(T, P)) {
    case 1:
        X = kCompressedWater;
        TakeProperties(*this, QuelmarH2OFluidRegion1(T, P));
        return true;
    case 2:
        X = kSuperheatedSteam;
        TakeProperties(*this, QuelmarH2OFluidRegion2(T, P));
        return true;
    default:
        return false;
    }
}

bool QuelmarH2OPt::Set_HP(double H, double P) { return SolveByProperty<Enthalpy>(*this, H, P); }

bool QuelmarH2OPt::Set_SP(double S, double P) { return SolveByProperty<Entropy>(*this, S, P); }

bool QuelmarH2OPt::Set_TX(double T, double X)
{
    this->T = T;
    this->X = X;
    // The negated conjunction also rejects NaN in T or X, because every comparison with NaN is
    // false.
    if (!(if97::kTMin <= T && T <= if97::kT13 && 0 <= X && X <= 1)) return false;
    QuelmarH2OFluidRegion4 region4;
    P = region4.P_TX(T, X);
    V = region4.V_TX(T, X);
    H = region4.H_TX(T, X);
    S = region4.S_TX(T, X);
    E = H - T0 * S;
    return true;
}

bool QuelmarH2OPt::Set_PX(double P, double X)
{
    this->P = P;
    this->X = X;
    // Same form as in Set_TX, so a NaN P or X fails the test.
    if (!(kPLow <= P && P <= kPHigh && 0 <= X && X <= 1)) return false;
    QuelmarH2OFluidRegion4 region4;
    T = region4.T_PX(P, X);
    V = region4.V_PX(P, X);
    H = region4.H_PX(P, X);
    S = region4.S_PX(P, X);
    E = H - T0 * S;
    return true;
}

// E is copied as computed, even when the other point used a different T0.
void QuelmarH2OPt::Assign(QuelmarH2OPt other)
{
    T = other.T;
    P = other.P;
    X = other.X;
    V = other.V;
    H = other.H;
    S = other.S;
    E = other.E;
    F = other.F;
}

// Print is defined in QuelmarH2OPtPrint.cpp.
