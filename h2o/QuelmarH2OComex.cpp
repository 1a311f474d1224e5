// SPDX-License-Identifier: MIT
#include "QuelmarH2OComex.h"

QuelmarH2OComex::QuelmarH2OComex() : Ratio(1.0), Efficiency(1.0) {}

QuelmarH2OComex::QuelmarH2OComex(double ratio, double efficiency) : Ratio(ratio), Efficiency(efficiency) {}

bool QuelmarH2OComex::Process()
{
    Outlet.Assign(Inlet);
    Outlet.P = Ratio * Outlet.P;
    if (!Outlet.Solve(QuelmarH2OPt::SP)) return false;
    Isentropic.Assign(Outlet);

    // Expansion: the drop is the isentropic drop times the efficiency;
    // compression: the rise is the isentropic rise divided by it.
    const double factor = Ratio <= 1 ? 1 * Efficiency : 1 / Efficiency;
    Outlet.H = Inlet.H + factor * (Outlet.H - Inlet.H);
    return Outlet.Solve(QuelmarH2OPt::HP);
}
