// SPDX-License-Identifier: MIT
// The functions of one field (PropertyTP, PropertyPH, PropertyPS) against
// the field of the whole state: the same status and the same double (NaN
// where the state has none), for every field, over random states of every
// region, next to the boundaries and the critical point, at pressures down
// to where the fields overflow, and for odd input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "IF97.h"

namespace {

using namespace if97;

bool Same(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const Quantity kQuantities[] = {Quantity::kT,  Quantity::kV,  Quantity::kU, Quantity::kH, Quantity::kS,
                                Quantity::kCp, Quantity::kCv, Quantity::kW, Quantity::kX};
const char* const kNames[] = {"T", "v", "u", "h", "s", "cp", "cv", "w", "x"};

double Field(const State& st, int i)
{
    const double f[] = {st.T, st.v, st.u, st.h, st.s, st.cp, st.cv, st.w, st.x};
    return f[i];
}

// Every field of the call against its function of one field.
template <class Whole, class One>
::testing::AssertionResult EveryField(Whole whole, One one)
{
    const Result r = whole();
    for (int i = 0; i < 9; ++i) {
        const Value v = one(kQuantities[i]);
        if (v.status != r.status)
            return ::testing::AssertionFailure() << kNames[i] << ": " << Name(v.status) << " vs " << Name(r.status);
        if (!Same(v.value, Field(r.state, i)))
            return ::testing::AssertionFailure() << std::hexfloat << kNames[i] << ": " << v.value << " vs "
                                                 << Field(r.state, i);
    }
    return ::testing::AssertionSuccess();
}

const double kOdd[] = {0.0, -0.0, -1.0, 1e-300, 5e-324, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")};

TEST(IF97Property, OneFieldIsThatOfTheWholeState)
{
    std::mt19937_64 engine(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(engine); };
    auto logBetween = [&](double a, double b) { return std::exp(between(std::log(a), std::log(b))); };
    std::vector<std::pair<double, double>> states;
    for (int i = 0; i < 1500; ++i) {
        const double p = logBetween(1e-3, kPMax);
        states.push_back({between(kTMin, kT25), p});
        states.push_back({between(kT25, kTMax), std::fmin(p, kP5Max)});
        states.push_back({between(kT13, 870), between(16.5e6, kPMax)});
        states.push_back({between(kTc - 1, kTc + 1), between(21.5e6, 22.5e6)});
        states.push_back({between(kTMin, kTMax), logBetween(1e-310, 1e-90)}); // where v and s overflow, or nearly
        const double ps = between(611.3, kPc);
        states.push_back({SaturationTemperature(ps).value + between(-0.5, 0.5), ps});
    }
    for (double x : kOdd) states.insert(states.end(), {{x, 1e6}, {500, x}, {x, x}});
    for (const auto& state : states) {
        const double T = state.first, p = state.second; // (lambdas capture no structured bindings in C++17)
        ASSERT_TRUE(EveryField([&] { return FromTP(T, p); }, [&](Quantity q) { return PropertyTP(q, T, p); }))
            << "(T, p) = " << T << ", " << p;
        const Result at = FromTP(T, p);
        const double h = at ? at.state.h : between(-1e5, 7e6), s = at ? at.state.s : between(-100, 14e3);
        ASSERT_TRUE(EveryField([&] { return FromPH(p, h); }, [&](Quantity q) { return PropertyPH(q, p, h); }))
            << "(p, h) = " << p << ", " << h;
        ASSERT_TRUE(EveryField([&] { return FromPS(p, s); }, [&](Quantity q) { return PropertyPS(q, p, s); }))
            << "(p, s) = " << p << ", " << s;
    }
    // Wet steam and odd targets.
    for (double p : {611.213, 1e5, 16.5e6, kPc})
        for (double y : {1e6, 2e6, 4e3, 5e3})
            ASSERT_TRUE(EveryField([&] { return FromPH(p, y); }, [&](Quantity q) { return PropertyPH(q, p, y); }));
    for (double x : kOdd)
        for (double y : {x, 2.5e6, 6e3}) {
            EXPECT_TRUE(EveryField([&] { return FromPH(x, y); }, [&](Quantity q) { return PropertyPH(q, x, y); }));
            EXPECT_TRUE(EveryField([&] { return FromPS(x, y); }, [&](Quantity q) { return PropertyPS(q, x, y); }));
            EXPECT_TRUE(EveryField([&] { return FromPH(1e6, x); }, [&](Quantity q) { return PropertyPH(q, 1e6, x); }));
        }
}

} // namespace
