// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_FLUID_REGION4_H
#define QUELMAR_H2O_FLUID_REGION4_H

// IAPWS-IF97 region 4: the saturation line and wet steam on it.
//
// Every operation takes the given property first (T in K or P in Pa) and
// the steam fraction X second, and returns one value in SI units. P_TX and
// T_PX ignore X; the wet-steam operations combine saturated liquid (region 1)
// and saturated vapour (region 2) by the lever rule, with X unchecked.
class QuelmarH2OFluidRegion4 {
public:
    QuelmarH2OFluidRegion4();

    double P_TX(double T, double X) const; // saturation pressure, Eq. 30, Pa
    double T_PX(double P, double X) const; // saturation temperature, Eq. 31, K

    double V_TX(double T, double X) const;
    double H_TX(double T, double X) const;
    double S_TX(double T, double X) const;
    double V_PX(double P, double X) const;
    double H_PX(double P, double X) const;
    double S_PX(double P, double X) const;

};

#endif
