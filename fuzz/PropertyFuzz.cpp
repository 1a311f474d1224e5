// SPDX-License-Identifier: MIT
// Fuzz target over the property library: the input is read as a sequence of
// operations, each an opcode byte followed by the doubles it takes (8 bytes
// each, native byte order; missing bytes read as zero). Every public
// operation of the region classes, the region selection, the state point and
// the stage is reachable; at most kMaxOperations run per input, so that each
// execution stays cheap even when every operation refines a temperature.
//
// Besides "no crash, no leak, no undefined behaviour, no hang", the target
// asserts what the library promises:
//   - the refined temperature either reproduces the requested property to
//     within the tolerance (and the region holds that evaluation) or is the
//     backward-equation temperature;
//   - region selection returns 0 to 4, and R_TP never 4;
//   - a setter that returns false changes only its two inputs (plus the
//     lever-rule X on the wet path of Set_HP / Set_SP); one that returns
//     true leaves a finite state (T, P, X, V, H, S) with E == H - T0 * S;
//     F and T0 never change;
//   - Solve by an unknown key or a pair outside 0 to 4 changes nothing, and
//     a known key does what its pair does;
//   - Assign copies every field but T0; Print writes its nine lines;
//   - Process leaves its inputs alone and puts the outlet at Inlet.P * Ratio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "Reader.h"
#include "QuelmarH2OComex.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OPt.h"

namespace {

const int kMaxOperations = 4;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameValue(double a, double b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

enum Field { kT, kP, kX, kV, kH, kS, kE, kF, kT0, kFields };

double& At(QuelmarH2OPt& p, int field)
{
    double* const fields[kFields] = {&p.T, &p.P, &p.X, &p.V, &p.H, &p.S, &p.E, &p.F, &p.T0};
    return *fields[field];
}

double Get(const QuelmarH2OPt& p, int field) { return At(const_cast<QuelmarH2OPt&>(p), field); }

bool SamePoint(const QuelmarH2OPt& a, const QuelmarH2OPt& b)
{
    for (int f = 0; f < kFields; ++f)
        if (!SameBits(Get(a, f), Get(b, f))) return false;
    return true;
}

// After a setter with inputs (first, second) stored in fields (f1, f2):
// a false result changed nothing else (X may hold the lever-rule value when
// wetX); a true result is a finite state with E = H - T0 * S.
void CheckSetter(const QuelmarH2OPt& before, const QuelmarH2OPt& after, bool ok, int f1, double first, int f2,
                 double second, bool wetX)
{
    FUZZ_CHECK(SameBits(before.F, after.F) && SameBits(before.T0, after.T0));
    if (!ok) {
        FUZZ_CHECK(SameBits(Get(after, f1), first) && SameBits(Get(after, f2), second));
        for (int f = 0; f < kFields; ++f)
            if (f != f1 && f != f2 && !(wetX && f == kX)) FUZZ_CHECK(SameBits(Get(before, f), Get(after, f)));
        return;
    }
    // E is finite only when the caller's T0 is.
    for (int f : {kT, kP, kX, kV, kH, kS}) FUZZ_CHECK(std::isfinite(Get(after, f)));
    FUZZ_CHECK(SameValue(after.H - after.T0 * after.S, after.E));
    FUZZ_CHECK(after.X == -1.0 || after.X == 2.0 || (0 <= after.X && after.X <= 1));
}

// The refined temperature T of a region for the property value Y: within
// the tolerance of the refinement, or the nearer of two neighbouring doubles
// that bracket Y where the tolerance is finer than the property's spacing,
// in both cases with the region's last evaluation at T; or else the
// backward-equation temperature.
template <class Region>
void CheckRefined(Region& region, double Region::*field, double (Region::*backward)(double, double) const,
                  double T, double Y, double P)
{
    Region again;
    again.Compute(T, P);
    const bool evaluatedAtT =
        SameValue(again.V, region.V) && SameValue(again.H, region.H) && SameValue(again.S, region.S);
    const double d = Y - region.*field;
    if (QuelmarH2OMath::PowQuarter(d * d, 2) < 1e-9) {
        FUZZ_CHECK(evaluatedAtT);
        return;
    }
    if (SameValue(T, (region.*backward)(Y, P))) return;
    // A bracket closed on two neighbouring doubles: T and a neighbour on the
    // far side of Y, T the nearer. Outside the equation's range the property
    // may fall with T, so the neighbour may lie on either side.
    FUZZ_CHECK(evaluatedAtT);
    bool bracketed = false;
    for (double towards : {-HUGE_VAL, HUGE_VAL}) {
        Region neighbour;
        neighbour.Compute(std::nextafter(T, towards), P);
        const double dNeighbour = Y - neighbour.*field;
        bracketed = bracketed || (d * dNeighbour < 0 && std::fabs(d) <= std::fabs(dNeighbour));
    }
    FUZZ_CHECK(bracketed);
}

// Run Print with standard output captured: a blank line, then eight.
void CheckPrint(QuelmarH2OPt& point)
{
    const QuelmarH2OPt before = point;
    std::ostringstream out;
    std::streambuf* const old = std::cout.rdbuf(out.rdbuf());
    point.Print();
    std::cout.rdbuf(old);
    const std::string text = out.str();
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    FUZZ_CHECK(lines == 9 && text[0] == '\n' && text.back() == '\n');
    FUZZ_CHECK(SamePoint(before, point));
}

const char* const kKeys[] = {"T, P", "H, P", "S, P", "T, X", "P, X"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    QuelmarH2OPt point, other;
    QuelmarH2OComex stage;
    const QuelmarH2OFluidRegionIndex index;
    const QuelmarH2OFluidRegion4 region4;

    for (int count = 0; count < kMaxOperations && !in.Empty(); ++count) {
        const int op = in.Byte() % 24;
        switch (op) {
        case 0: { // region 1 forward equation, by constructor and by Compute
            const double T = in.Double(), P = in.Double();
            const QuelmarH2OFluidRegion1 made(T, P);
            QuelmarH2OFluidRegion1 computed;
            computed.Compute(T, P);
            FUZZ_CHECK(SameValue(made.V, computed.V) && SameValue(made.H, computed.H) &&
                       SameValue(made.S, computed.S));
            break;
        }
        case 1: { // region 1 backward equations and refinement
            const double Y = in.Double(), P = in.Double();
            const bool enthalpy = in.Byte() & 1;
            QuelmarH2OFluidRegion1 r;
            (void)r.TB_HP(Y, P);
            (void)r.TB_SP(Y, P);
            if (enthalpy)
                CheckRefined(r, &QuelmarH2OFluidRegion1::H, &QuelmarH2OFluidRegion1::TB_HP, r.T_HP(Y, P), Y, P);
            else
                CheckRefined(r, &QuelmarH2OFluidRegion1::S, &QuelmarH2OFluidRegion1::TB_SP, r.T_SP(Y, P), Y, P);
            break;
        }
        case 2: { // region 2 forward equation
            const double T = in.Double(), P = in.Double();
            const QuelmarH2OFluidRegion2 made(T, P);
            QuelmarH2OFluidRegion2 computed;
            computed.Compute(T, P);
            FUZZ_CHECK(SameValue(made.V, computed.V) && SameValue(made.H, computed.H) &&
                       SameValue(made.S, computed.S));
            break;
        }
        case 3: { // region 2 subregion backward equations
            const double Y = in.Double(), P = in.Double();
            const QuelmarH2OFluidRegion2 r;
            (void)r.TB2a_HP(Y, P), (void)r.TB2b_HP(Y, P), (void)r.TB2c_HP(Y, P);
            (void)r.TB2a_SP(Y, P), (void)r.TB2b_SP(Y, P), (void)r.TB2c_SP(Y, P);
            (void)r.TB_HP(Y, P), (void)r.TB_SP(Y, P);
            break;
        }
        case 4: { // region 2 refinement
            const double Y = in.Double(), P = in.Double();
            const bool enthalpy = in.Byte() & 1;
            QuelmarH2OFluidRegion2 r;
            if (enthalpy)
                CheckRefined(r, &QuelmarH2OFluidRegion2::H, &QuelmarH2OFluidRegion2::TB_HP, r.T_HP(Y, P), Y, P);
            else
                CheckRefined(r, &QuelmarH2OFluidRegion2::S, &QuelmarH2OFluidRegion2::TB_SP, r.T_SP(Y, P), Y, P);
            break;
        }
        case 5: { // region 4: saturation line (X ignored) and wet steam
            const double A = in.Double(), X = in.Double();
            FUZZ_CHECK(SameValue(region4.P_TX(A, X), region4.P_TX(A, 0)));
            FUZZ_CHECK(SameValue(region4.T_PX(A, X), region4.T_PX(A, 0)));
            (void)region4.V_TX(A, X), (void)region4.H_TX(A, X), (void)region4.S_TX(A, X);
            (void)region4.V_PX(A, X), (void)region4.H_PX(A, X), (void)region4.S_PX(A, X);
            break;
        }
        case 6: { // region selection and the boundary equations
            const double A = in.Double(), P = in.Double();
            const int byT = index.R_TP(A, P), byH = index.R_HP(A, P), byS = index.R_SP(A, P);
            FUZZ_CHECK(byT >= 0 && byT <= 3);
            FUZZ_CHECK(byH >= 0 && byH <= 4);
            FUZZ_CHECK(byS >= 0 && byS <= 4);
            (void)QuelmarH2OIF97::B23_T(P), (void)QuelmarH2OIF97::B2bc_H(P);
            (void)QuelmarH2OFluidRegionIndex(), (void)QuelmarH2OFluidRegion4();
            break;
        }
        case 7: { // Set_TP
            const double T = in.Double(), P = in.Double();
            const QuelmarH2OPt before = point;
            const bool ok = point.Set_TP(T, P);
            CheckSetter(before, point, ok, kT, T, kP, P, false);
            if (ok) FUZZ_CHECK(SameBits(point.T, T) && SameBits(point.P, P) && (point.X == -1.0 || point.X == 2.0));
            break;
        }
        case 8: { // Set_HP
            const double H = in.Double(), P = in.Double();
            const QuelmarH2OPt before = point;
            const bool ok = point.Set_HP(H, P);
            CheckSetter(before, point, ok, kH, H, kP, P, index.R_HP(H, P) == 4);
            if (ok) FUZZ_CHECK(SameBits(point.P, P));
            break;
        }
        case 9: { // Set_SP
            const double S = in.Double(), P = in.Double();
            const QuelmarH2OPt before = point;
            const bool ok = point.Set_SP(S, P);
            CheckSetter(before, point, ok, kS, S, kP, P, index.R_SP(S, P) == 4);
            if (ok) FUZZ_CHECK(SameBits(point.P, P));
            break;
        }
        case 10: { // Set_TX
            const double T = in.Double(), X = in.Double();
            const QuelmarH2OPt before = point;
            const bool ok = point.Set_TX(T, X);
            CheckSetter(before, point, ok, kT, T, kX, X, false);
            if (ok) FUZZ_CHECK(SameBits(point.T, T) && SameBits(point.X, X));
            break;
        }
        case 11: { // Set_PX
            const double P = in.Double(), X = in.Double();
            const QuelmarH2OPt before = point;
            const bool ok = point.Set_PX(P, X);
            CheckSetter(before, point, ok, kP, P, kX, X, false);
            if (ok) FUZZ_CHECK(SameBits(point.P, P) && SameBits(point.X, X));
            break;
        }
        case 12: { // Solve by key: a known key as its pair does, anything else nothing
            const std::uint8_t choice = in.Byte();
            const std::string key = choice < 160 ? kKeys[choice % 5] : in.String(8);
            QuelmarH2OPt byPair = point;
            const QuelmarH2OPt before = point;
            const bool ok = point.Solve(key);
            int pair = -1;
            for (int k = 0; k < 5; ++k)
                if (key == kKeys[k]) pair = k;
            if (pair < 0) {
                FUZZ_CHECK(!ok && SamePoint(before, point));
            } else {
                FUZZ_CHECK(ok == byPair.Solve(static_cast<QuelmarH2OPt::InputPair>(pair)));
                FUZZ_CHECK(SamePoint(byPair, point));
            }
            break;
        }
        case 13: { // Solve by pair
            const int pair = static_cast<std::int8_t>(in.Byte());
            const QuelmarH2OPt before = point;
            const bool ok = point.Solve(static_cast<QuelmarH2OPt::InputPair>(pair));
            if (pair < 0 || pair > 4) {
                FUZZ_CHECK(!ok && SamePoint(before, point));
            } else {
                static const int inputs[5][2] = {{kT, kP}, {kH, kP}, {kS, kP}, {kT, kX}, {kP, kX}};
                const int f1 = inputs[pair][0], f2 = inputs[pair][1];
                const bool wet = (pair == 1 && index.R_HP(before.H, before.P) == 4) ||
                                 (pair == 2 && index.R_SP(before.S, before.P) == 4);
                CheckSetter(before, point, ok, f1, Get(before, f1), f2, Get(before, f2), wet);
            }
            break;
        }
        case 14: { // write one field of the point directly
            const int f = in.Byte() % kFields;
            At(point, f) = in.Double();
            break;
        }
        case 15: { // write one field of the other point, then Assign from it
            const int f = in.Byte() % kFields;
            At(other, f) = in.Double();
            const QuelmarH2OPt before = point;
            point.Assign(other);
            for (int g = 0; g < kFields; ++g)
                FUZZ_CHECK(SameBits(Get(point, g), g == kT0 ? before.T0 : Get(other, g)));
            break;
        }
        case 16: // Print
            CheckPrint(point);
            break;
        case 17: { // Process from the point, with a ratio and an efficiency
            const double ratio = in.Double(), efficiency = in.Double();
            if (in.Byte() & 1) {
                stage = QuelmarH2OComex(ratio, efficiency);
            } else {
                stage = QuelmarH2OComex();
                FUZZ_CHECK(stage.Ratio == 1.0 && stage.Efficiency == 1.0);
                stage.Ratio = ratio;
                stage.Efficiency = efficiency;
            }
            stage.Inlet = point;
            const double outletT0 = stage.Outlet.T0;
            const bool ok = stage.Process();
            FUZZ_CHECK(SameBits(stage.Ratio, ratio) && SameBits(stage.Efficiency, efficiency));
            FUZZ_CHECK(SamePoint(stage.Inlet, point));
            FUZZ_CHECK(SameBits(stage.Outlet.T0, outletT0) && SameBits(stage.Outlet.F, point.F));
            FUZZ_CHECK(SameValue(stage.Outlet.P, ratio * point.P));
            if (ok) {
                for (int f : {kT, kP, kX, kV, kH, kS}) FUZZ_CHECK(std::isfinite(Get(stage.Outlet, f)));
                FUZZ_CHECK(SameValue(stage.Outlet.E, stage.Outlet.H - stage.Outlet.T0 * stage.Outlet.S));
            }
            if (in.Byte() & 1) point.Assign(stage.Outlet);
            break;
        }
        default: // the remaining opcodes solve the point from its own fields
            const QuelmarH2OPt before = point;
            (void)point.Solve(static_cast<QuelmarH2OPt::InputPair>(op % 5));
            FUZZ_CHECK(SameBits(before.F, point.F) && SameBits(before.T0, point.T0));
            break;
        }
    }
    return 0;
}
