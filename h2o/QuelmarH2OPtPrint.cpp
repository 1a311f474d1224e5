// SPDX-License-Identifier: MIT
// QuelmarH2OPt::Print, on its own: the one operation of the library that
// writes to a standard stream. Including <iostream> gives a source file a
// static initialiser that builds the standard streams and their locale when
// the program starts; kept here, only programs that print a point pay for it
// (for cogen, which never does, that start-up work was most of a run).
#include <iostream>

#include "QuelmarH2OPt.h"

void QuelmarH2OPt::Print()
{
    std::cout << std::endl;
    std::cout << "T (Temperature, C) = " << T - 273.15 << std::endl;
    std::cout << "P (Pressure, bar) = " << 1e-05 * P << std::endl;
    std::cout << "X (Fraction of steam, %) = " << 100 * X << std::endl;
    std::cout << "V (Volume, m3.kg-1) = " << V << std::endl;
    std::cout << "H (Enthalpy, kJ.kg-1) = " << 0.001 * H << std::endl;
    std::cout << "S (Entropy, kJ.kg-1.K-1) = " << 0.001 * S << std::endl;
    std::cout << "E (Exergy, kJ.kg-1) = " << 0.001 * E << std::endl;
    std::cout << "F (Mass flow rate, kg.s-1) = " << F << std::endl;
}
