// SPDX-License-Identifier: MIT
#ifndef COGEN_CHART_H
#define COGEN_CHART_H

// What the charts of a case show, decided once here for every front end
// (cogen.plot, the web page, cogen-sweep's plot): the saturation line and
// its points, the lines of constant quality, the isobars, the frames of the
// h-s and T-s diagrams and how many sweep points are marked.
#include <vector>

#include "IF97.h"
#include "Model.h"

namespace cogen {
namespace chart {

// Steam qualities of the lines of constant quality in the h-s diagram.
constexpr int kQualityCount = 6;
constexpr double kQualities[kQualityCount] = {0.7, 0.75, 0.8, 0.85, 0.9, 0.95};
// Points of the drawn saturation line, from the triple point to the critical
// point (K).
constexpr int kSaturationPoints = 301;
constexpr double kSaturationTMin = 273.16;
constexpr double kSaturationTMax = if97::kTc;
// Most points of a sweep drawn with markers: with more, the markers would
// merge into a band, and the curves are lines only.
constexpr int kMaxMarkedPoints = 40;

// n temperatures from kSaturationTMin to kSaturationTMax, K, even in the
// square root of the distance from the critical point (where h and s of the
// two phases meet as that root), so that the points lie evenly along the
// line up to its top.
std::vector<double> SaturationTemperatures(int n = kSaturationPoints);

// The saturated liquid and vapour at those temperatures (if97::SaturatedFromT;
// SI units), and the wet steam of quality x between them.
struct Saturated {
    double T;                  // K
    double liquid_s, liquid_h; // J/(kg K), J/kg
    double vapour_s, vapour_h;
};
std::vector<Saturated> SaturationLine(int n = kSaturationPoints);
inline double Wet(double liquid, double vapour, double x) { return liquid + x * (vapour - liquid); }

// The axes of the diagrams of a computed case (of inlet temperature tur_t,
// C). The h-s diagram around the five states of the expansion: a margin of a
// quarter of their entropy span (at least 0.15 kJ/(kg K)) and a tenth of
// their enthalpy span (at least 80 kJ/kg) on each side, at least
// 0.8 kJ/(kg K) by 400 kJ/kg, the ends rounded outwards to 0.1 kJ/(kg K)
// and 50 kJ/kg. The T-s diagram over the whole saturation line and every
// state, with room for labels; temperatures up to the next 50 C at least
// 30 C above the inlet, at most 800 C.
struct Frames {
    double hs_s_lo, hs_s_hi; // kJ/(kg K)
    double hs_h_lo, hs_h_hi; // kJ/kg
    double ts_s_min, ts_s_max; // kJ/(kg K)
    double ts_t_max;           // C
};
Frames FramesOf(double tur_t, const Outcome& out);

// The isobar of pressure p (Pa): compressed water from kSaturationTMin at 40
// temperatures, the saturated liquid and vapour, then superheated steam at
// 120 temperatures up to t_max (K) and at extra_t (K, where it lies there),
// ending with its first point whose entropy exceeds s_max (kJ/(kg K)).
// Above the region-4 tables' range (165.292 bar) its points come from the
// IF97 API; at and above the critical pressure it has no saturated points:
// 160 temperatures from kSaturationTMin to t_max.
struct IsobarPoint {
    double T; // K
    double x; // quality of the two saturated points, NaN elsewhere
    double s; // J/(kg K)
    double h; // J/kg
};
std::vector<IsobarPoint> Isobar(double p, double t_max, double s_max, double extra_t);

} // namespace chart
} // namespace cogen

#endif
