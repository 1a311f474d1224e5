// SPDX-License-Identifier: MIT
// The IF97 API's states by (p, h) and (p, s) as they are computed (each
// step of the temperature refinement evaluates only the sums of h or s and
// cp; the selection by h and s leaves out the bounds it can) against the
// straightforward path (every property at each step, the plain switch of
// the refinement's counters), bit for bit, over random states of every
// region, next to their boundaries and the critical point, and for odd
// input; and the one-property samples against every property.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "IF97.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace {

using namespace if97;

bool Same(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult SameResult(const Result& a, const Result& b)
{
    const State &x = a.state, &y = b.state;
    const double fx[] = {x.T, x.p, x.v, x.u, x.h, x.s, x.cp, x.cv, x.w, x.x};
    const double fy[] = {y.T, y.p, y.v, y.u, y.h, y.s, y.cp, y.cv, y.w, y.x};
    const char* names[] = {"T", "p", "v", "u", "h", "s", "cp", "cv", "w", "x"};
    if (a.status != b.status) return ::testing::AssertionFailure() << Name(a.status) << " vs " << Name(b.status);
    if (x.region != y.region || x.phase != y.phase) return ::testing::AssertionFailure() << "region or phase";
    for (int i = 0; i < 10; ++i)
        if (!Same(fx[i], fy[i]))
            return ::testing::AssertionFailure() << std::hexfloat << names[i] << " " << fx[i] << " vs " << fy[i];
    return ::testing::AssertionSuccess();
}

// The result of f with the refinement as built and with its plain path.
template <class F>
::testing::AssertionResult AsBuiltIsPlain(F f)
{
    QuelmarH2ORefinementCounters& counters = QuelmarH2ORefinementCount();
    const bool saved = counters.plainOnly;
    counters.plainOnly = false;
    const Result built = f();
    counters.plainOnly = true;
    const Result plain = f();
    counters.plainOnly = saved;
    return SameResult(built, plain);
}

const double kOdd[] = {0.0, -0.0, -1.0, 1e-300, 5e-324, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")};

// (T, p) states of every region, at and next to the boundaries (the
// saturation line, 623.15 K, B23, 1073.15 K, the critical point) and
// anywhere in the range; their h and s, a little off them, are the
// targets.
std::vector<std::pair<double, double>> States(int random)
{
    std::vector<std::pair<double, double>> states;
    std::mt19937_64 engine(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(engine); };
    auto logBetween = [&](double a, double b) { return std::exp(between(std::log(a), std::log(b))); };
    for (int i = 0; i < random; ++i) {
        const double p = logBetween(1e-2, kPMax);
        states.push_back({between(kTMin, kT25), p});             // regions 1, 2 and 3
        states.push_back({between(kT25, kTMax), std::fmin(p, kP5Max)}); // region 5
        states.push_back({between(kT13, 870), between(16.5e6, kPMax)}); // region 3 and its neighbours
        states.push_back({between(kTc - 2, kTc + 2), between(21e6, 23e6)}); // the critical region
        const double ps = between(611.3, kPc);
        const double Ts = SaturationTemperature(ps).value;
        states.push_back({Ts + between(-1, 1), ps});                   // next to the saturation line
        states.push_back({Ts + (i % 2 ? 1e-9 : -1e-9) * Ts, ps});      // nearer still
        states.push_back({kT25 + between(-1e-3, 1e-3), p});            // 1073.15 K
        states.push_back({kT13 + between(-1e-3, 1e-3), logBetween(1e3, kPMax)}); // 623.15 K
    }
    return states;
}

TEST(IF97Refinement, StatesByEnthalpyAndEntropyAreThoseOfThePlainPath)
{
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> off(-1, 1);
    int checked = 0;
    for (const auto& state : States(700)) {
        const double T = state.first, p = state.second; // (lambdas capture no structured bindings in C++17)
        const Result at = FromTP(T, p);
        if (!at) continue;
        const double h = at.state.h, s = at.state.s;
        for (double dh : {0.0, 1e-7 * h * off(engine), 50 * off(engine)}) {
            ASSERT_TRUE(AsBuiltIsPlain([&] { return FromPH(p, h + dh); })) << "(p, h) = " << p << ", " << h + dh;
            ++checked;
        }
        for (double ds : {0.0, 1e-7 * s * off(engine), 0.05 * off(engine)}) {
            ASSERT_TRUE(AsBuiltIsPlain([&] { return FromPS(p, s + ds); })) << "(p, s) = " << p << ", " << s + ds;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20000);
    // Wet steam, the ends of the range and odd input.
    for (double p : {611.213, 1e3, 1e5, 16.5e6, 22e6, kPc, 50e6, kPMax}) {
        for (double h = -1e5; h < 8e6; h += 37e3) ASSERT_TRUE(AsBuiltIsPlain([&] { return FromPH(p, h); })) << p << " " << h;
        for (double s = -500; s < 16e3; s += 71) ASSERT_TRUE(AsBuiltIsPlain([&] { return FromPS(p, s); })) << p << " " << s;
    }
    for (double x : kOdd)
        for (double y : {x, 2.5e6, 6e3}) {
            EXPECT_TRUE(AsBuiltIsPlain([&] { return FromPH(x, y); })) << x << " " << y;
            EXPECT_TRUE(AsBuiltIsPlain([&] { return FromPS(x, y); })) << x << " " << y;
            EXPECT_TRUE(AsBuiltIsPlain([&] { return FromPH(1e6, x); })) << x;
            EXPECT_TRUE(AsBuiltIsPlain([&] { return FromPS(1e6, x); })) << x;
        }
}

// What a refinement step evaluates: h (s) and cp, the very doubles of every
// property's evaluation, in and far outside each region.
TEST(IF97Refinement, SamplesAreThoseOfEveryProperty)
{
    std::mt19937_64 engine(11);
    std::uniform_real_distribution<double> t(200, 2500), logP(std::log(1e-3), std::log(2e8));
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 20000; ++i) points.push_back({t(engine), std::exp(logP(engine))});
    for (double x : kOdd) points.insert(points.end(), {{x, 1e6}, {500, x}, {x, x}});
    // The powers of tau that the library keeps of its last few temperatures
    // are those of other temperatures after these.
    auto forget = [](int region) {
        for (double T : {301.0, 302.0, 303.0, 304.0, 305.0}) (void)QuelmarH2OPropertiesTP(region, T, 1e5);
    };
    auto sameAll = [](const QuelmarH2OProperties& a, const QuelmarH2OProperties& b) {
        const double fa[] = {a.T, a.p, a.v, a.u, a.h, a.s, a.cp, a.cv, a.w};
        const double fb[] = {b.T, b.p, b.v, b.u, b.h, b.s, b.cp, b.cv, b.w};
        for (int i = 0; i < 9; ++i)
            if (!Same(fa[i], fb[i])) return false;
        return true;
    };
    for (int region : {1, 2, 5, 3}) {
        for (const auto& [T, p] : points) {
            // Every property first, then the samples (which may take its
            // powers), and the other way round from afresh.
            forget(region);
            const QuelmarH2OProperties all = QuelmarH2OPropertiesTP(region, T, p);
            const QuelmarH2OSample h = QuelmarH2OSampleTP(region, T, p, false);
            const QuelmarH2OSample s = QuelmarH2OSampleTP(region, T, p, true);
            ASSERT_TRUE(Same(h.value, all.h) && Same(h.cp, all.cp) && Same(s.value, all.s) && Same(s.cp, all.cp))
                << "region " << region << " at " << T << " K, " << p << " Pa";
            forget(region);
            const QuelmarH2OSample s2 = QuelmarH2OSampleTP(region, T, p, true);
            const QuelmarH2OProperties all2 = QuelmarH2OPropertiesTP(region, T, p);
            ASSERT_TRUE(sameAll(all, all2) && Same(s2.value, all.s) && Same(s2.cp, all.cp))
                << "region " << region << " at " << T << " K, " << p << " Pa";
        }
    }
}

} // namespace
