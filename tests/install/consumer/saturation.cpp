// SPDX-License-Identifier: MIT
// A program of a user of the installed library: the saturation temperature
// of water at 1 bar (IAPWS-IF97 check value at 0.1 MPa: 372.755919 K).
#include <cstdio>

#include <cogen/QuelmarH2OFluidRegion4.h>

int main()
{
    const QuelmarH2OFluidRegion4 region4;
    return std::printf("%.9g\n", region4.T_PX(1e5, 0)) > 0 ? 0 : 1;
}
