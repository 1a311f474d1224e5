// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_PT_H
#define QUELMAR_H2O_PT_H

#include <string>

// A thermodynamic state point of water or steam (IAPWS-IF97 regions 1, 2
// and 4), completed from any of five input pairs. All values in SI units.
//
// Steam fraction X: 0 to 1 is wet steam (mass fraction of vapour), -1.0
// compressed water (region 1), 2.0 superheated steam (region 2).
//
// A setter stores its two inputs first and then tests them; on a false
// result only the inputs (and, on the wet path of Set_HP / Set_SP, the lever
// rule X) are new and the record is not consistent. Every successful setter
// sets E = H - T0 * S.
class QuelmarH2OPt {
public:
    enum InputPair : int { TP = 0, HP = 1, SP = 2, TX = 3, PX = 4 };

    double T;  // temperature, K
    double P;  // pressure, Pa
    double X;  // steam fraction (see above)
    double V;  // specific volume, m3/kg
    double H;  // specific enthalpy, J/kg
    double S;  // specific entropy, J/(kg K)
    double E;  // specific exergy, J/kg
    double F;  // mass flow rate, kg/s
    double T0; // reference temperature of the exergy, K

    QuelmarH2OPt();

    // Complete the point from the pair named by its key: "T, P", "H, P",
    // "S, P", "T, X" or "P, X", matched exactly. The inputs are the point's
    // own fields. An unknown key changes nothing and returns false.
    bool Solve(const std::string& key);
    // The same by enumerator; a value outside 0 to 4 changes nothing.
    bool Solve(InputPair pair);

    bool Set_TP(double T, double P);
    bool Set_HP(double H, double P);
    bool Set_SP(double S, double P);
    bool Set_TX(double T, double X); // 273.15 K <= T <= 623.15 K, 0 <= X <= 1
    bool Set_PX(double P, double X); // 611.213 Pa <= P <= 16529200 Pa, 0 <= X <= 1

    // Copy T, P, X, V, H, S, E and F; T0 keeps its own value.
    void Assign(QuelmarH2OPt other);

    // List the point on standard output in display units (C, bar, %, kJ).
    void Print();
};

#endif
