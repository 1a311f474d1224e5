// SPDX-License-Identifier: MIT
// A program of a user of the installed library's main header: compressed
// water at 300 K and 3 MPa (IAPWS-IF97 Table 5: h = 115.331273 kJ/kg,
// region 1), and the status of a state above the range of IF97.
#include <cstdio>

#include <cogen/IF97.h>

int main()
{
    const if97::Result water = if97::FromTP(300, 3e6);
    const if97::Result above = if97::FromTP(300, 200e6);
    if (!water || above) return 1;
    return std::printf("%.17g %s %s; %s\n", water.state.h, if97::Name(water.state.region),
                       if97::Name(water.state.phase), if97::Name(above.status)) > 0
               ? 0
               : 1;
}
