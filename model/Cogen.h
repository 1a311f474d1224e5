// SPDX-License-Identifier: MIT
#ifndef COGEN_COGEN_H
#define COGEN_COGEN_H

#include <string>

#include "QuelmarH2OComex.h"
#include "QuelmarH2OPt.h"

// Cogeneration model of a steam turbine with one extraction.
//
// The caller writes TUR_T, TUR_P, CDR_P and STX_T (C and bar) and calls
// Limits or Calculate. Operations never print; results stay in the fields
// and the first failure of an operation in Error (replaced, never appended).
class Cogen {
public:
    double TUR_T;      // turbine inlet temperature, C
    double TUR_P;      // turbine inlet pressure, bar
    double TUR_H;      // enthalpy of the turbine inlet state, J/kg
    double CDR_P;      // condenser pressure, bar
    double CDR_H;      // enthalpy after the second expansion, J/kg
    double CDR_HL;     // saturated-liquid enthalpy at the condenser pressure, J/kg
    double STX_T;      // extraction temperature (condensation of the extracted steam), C
    double CDR_TSAT_K; // saturation temperature at the condenser pressure, K
    double TUR_TSAT_K; // saturation temperature at the turbine inlet pressure, K
    double STX_P_PA;   // extraction pressure: saturation pressure at STX_T, Pa
    double STX_H;      // enthalpy after the first expansion, J/kg
    double STX_HL;     // saturated-liquid enthalpy at the extraction pressure, J/kg
    double a;          // work lost per unit of heat delivered
    double b;          // heat delivered per unit of work of the whole expansion
    double CDR_TSAT;   // saturation temperature at the condenser pressure, C
    double TUR_TSAT;   // saturation temperature at the turbine inlet pressure, C
    double ETA_HP;     // isentropic efficiency of the expansion to the extraction pressure, (0, 1], 0.88
    double ETA_LP;     // isentropic efficiency of the expansion to the condenser pressure, (0, 1], 0.88
    std::string Error; // message of the last failure
    int ErrorInput;    // the input (cogen::Input) that Error concerns; -1 for the case as a whole
    bool OutsideTables; // Error is a state outside the range of the steam tables this class uses (regions 1, 2, 4)
    QuelmarH2OPt Point;      // work state point of every property evaluation
    QuelmarH2OComex Turbine; // both turbine expansions

    // The states of the last successful Calculate, in SI units as the
    // library gives them (a failed Calculate may have replaced some).
    QuelmarH2OPt InletState;              // turbine inlet
    QuelmarH2OPt ExtractionIsentropic;    // isentropic end of the first expansion
    QuelmarH2OPt ExtractionState;         // actual end of the first expansion
    QuelmarH2OPt CondenserIsentropic;     // isentropic end of the second expansion
    QuelmarH2OPt CondenserState;          // actual end of the second expansion
    QuelmarH2OPt ExtractionLiquid;        // saturated liquid at the extraction pressure
    QuelmarH2OPt CondenserLiquid;         // saturated liquid at the condenser pressure

    Cogen();

    // Check the turbine and condenser conditions and compute the saturation
    // temperatures at both pressures.
    bool Limits();
    // Limits, then both expansions (isentropic efficiencies ETA_HP and
    // ETA_LP) and a, b.
    bool Calculate();

    // The same over the whole range of IAPWS-IF97 (the IF97 API: regions 1
    // to 5), for inlets up to 1000 bar (500 bar above 800 C) and 2000 C:
    // steam above its saturation temperature, or supercritical (at or above
    // 220.64 bar, above the critical temperature 373.946 C, which is then
    // TUR_TSAT, the top of the extraction temperatures); condensers on the
    // saturation line (0.00611213 to 220.64 bar). The states keep no exergy.
    bool LimitsIf97();
    bool CalculateIf97();
    // Write a and b on one line to standard output.
    void Snap();

    // The check of the isentropic efficiencies that Calculate makes first:
    // each in (0, 1]. False with the message and the input it concerns.
    static bool CheckEfficiencies(double etaHp, double etaLp, std::string& error, int& errorInput);
};

#endif
