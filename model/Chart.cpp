// SPDX-License-Identifier: MIT
#include "Chart.h"

#include <algorithm>
#include <cmath>

#include "IF97.h"
#include "QuelmarH2OPt.h"

namespace cogen {
namespace chart {

namespace {

const int kIsobarLiquidPoints = 40; // temperatures of compressed water on an isobar
const int kIsobarSteamPoints = 120; // of superheated steam

// numpy's linspace: start + i * step, the last point stop itself when
// endpoint (cogen.plot drew its charts with it before they came from here).
std::vector<double> Linspace(double start, double stop, int n, bool endpoint)
{
    std::vector<double> t;
    if (n < 2) return n == 1 ? std::vector<double>{start} : t;
    const double step = (stop - start) / (endpoint ? n - 1 : n);
    for (int i = 0; i < n; ++i) t.push_back(i * step + start);
    if (endpoint) t.back() = stop;
    return t;
}

// lo and hi of values with a margin of share of their span (at least
// least_margin) on each side, widened about their middle to least_span.
void Widen(const double (&values)[5], double share, double least_margin, double least_span, double& lo, double& hi)
{
    lo = *std::min_element(values, values + 5);
    hi = *std::max_element(values, values + 5);
    const double margin = std::max(share * (hi - lo), least_margin);
    lo -= margin;
    hi += margin;
    if (hi - lo < least_span) {
        const double middle = (lo + hi) / 2;
        lo = middle - least_span / 2;
        hi = middle + least_span / 2;
    }
}

} // namespace

std::vector<double> SaturationTemperatures(int n)
{
    std::vector<double> t;
    for (const double u : Linspace(0.0, 1.0, n, true)) {
        const double w = 1 - u;
        t.push_back(kSaturationTMax - (kSaturationTMax - kSaturationTMin) * (w * w));
    }
    if (!t.empty()) {
        t.front() = kSaturationTMin;
        t.back() = kSaturationTMax;
    }
    return t;
}

std::vector<Saturated> SaturationLine(int n)
{
    std::vector<Saturated> line;
    for (const double t : SaturationTemperatures(n)) {
        const if97::Result liquid = if97::SaturatedFromT(t, 0), vapour = if97::SaturatedFromT(t, 1);
        if (!liquid || !vapour) continue;
        line.push_back({t, liquid.state.s, liquid.state.h, vapour.state.s, vapour.state.h});
    }
    return line;
}

Frames FramesOf(double tur_t, const Outcome& out)
{
    Frames f;
    double s[5], h[5];
    for (int k = 0; k < 5; ++k) { // the expansion: inlet ... condenser
        s[k] = out.states[k].s / 1000;
        h[k] = out.states[k].h / 1000;
    }
    Widen(s, 0.25, 0.15, 0.8, f.hs_s_lo, f.hs_s_hi);
    Widen(h, 0.1, 80.0, 400.0, f.hs_h_lo, f.hs_h_hi);
    f.hs_s_lo = std::floor(f.hs_s_lo * 10) / 10;
    f.hs_s_hi = std::ceil(f.hs_s_hi * 10) / 10;
    f.hs_h_lo = std::floor(f.hs_h_lo / 50) * 50;
    f.hs_h_hi = std::ceil(f.hs_h_hi / 50) * 50;

    static const std::vector<Saturated> line = SaturationLine();
    double top = -HUGE_VAL, bottom = HUGE_VAL;
    for (const Saturated& r : line) {
        top = std::max(top, r.vapour_s / 1000);
        bottom = std::min(bottom, r.liquid_s / 1000);
    }
    for (const State& state : out.states) {
        top = std::max(top, state.s / 1000);
        bottom = std::min(bottom, state.s / 1000);
    }
    f.ts_s_max = std::ceil((top + 0.6) * 2) / 2;
    f.ts_s_min = std::floor((bottom - 0.3) * 10) / 10;
    // (Up to 800 C for the default range's inlets, above for hotter ones.)
    f.ts_t_max = tur_t <= 800 ? std::min(std::ceil((tur_t + 30) / 50) * 50, 800.0) : std::ceil((tur_t + 30) / 50) * 50;
    return f;
}

// The temperatures of superheated steam on an isobar from t_sat to t_max,
// with extra_t where it lies there, in order, each once.
static std::vector<double> SteamTemperatures(double t_sat, double t_max, double extra_t, int points)
{
    std::vector<double> steam = Linspace(t_sat, t_max, points + 1, true);
    steam.erase(steam.begin());
    if (t_sat < extra_t && extra_t <= t_max) steam.push_back(extra_t);
    std::sort(steam.begin(), steam.end());
    steam.erase(std::unique(steam.begin(), steam.end()), steam.end());
    return steam;
}

// An isobar above the range of the region-4 tables (165.292 bar), by the
// IF97 API: below the critical pressure as the one below, compressed water
// to the saturation line, the saturated liquid and vapour, steam; at and
// above it, one fluid from kSaturationTMin up.
static std::vector<IsobarPoint> IsobarIf97(double p, double t_max, double s_max, double extra_t)
{
    std::vector<IsobarPoint> points;
    const double none = Outcome::kNone;
    const auto add = [&](double t) {
        const if97::Result r = if97::FromTP(t, p);
        if (r) points.push_back({t, none, r.state.s, r.state.h});
        return !r || r.state.s / 1000 <= s_max;
    };
    const if97::Value saturation = if97::SaturationTemperature(p);
    if (!saturation) {
        for (const double t : SteamTemperatures(kSaturationTMin, t_max, extra_t, kIsobarLiquidPoints + kIsobarSteamPoints))
            if (!add(t)) break;
        return points;
    }
    for (const double t : Linspace(kSaturationTMin, saturation.value, kIsobarLiquidPoints, false)) add(t);
    for (const double x : {0.0, 1.0}) {
        const if97::Result r = if97::SaturatedFromP(p, x);
        if (r) points.push_back({r.state.T, x, r.state.s, r.state.h});
    }
    for (const double t : SteamTemperatures(saturation.value, t_max, extra_t, kIsobarSteamPoints))
        if (!add(t)) break;
    return points;
}

std::vector<IsobarPoint> Isobar(double p, double t_max, double s_max, double extra_t)
{
    std::vector<IsobarPoint> points;
    QuelmarH2OPt point;
    if (!point.Set_PX(p, 0)) return IsobarIf97(p, t_max, s_max, extra_t);
    const double t_sat = point.T;
    const double none = Outcome::kNone;
    if (t_sat > kSaturationTMin) {
        for (const double t : Linspace(kSaturationTMin, t_sat, kIsobarLiquidPoints, false)) {
            if (!point.Set_TP(t, p)) continue;
            points.push_back({t, none, point.S, point.H});
        }
    }
    for (const double x : {0.0, 1.0}) {
        if (!point.Set_PX(p, x)) continue;
        points.push_back({point.T, x, point.S, point.H});
    }
    for (const double t : SteamTemperatures(t_sat, t_max, extra_t, kIsobarSteamPoints)) {
        if (!point.Set_TP(t, p)) continue;
        points.push_back({t, none, point.S, point.H});
        if (point.S / 1000 > s_max) break;
    }
    return points;
}

} // namespace chart
} // namespace cogen
