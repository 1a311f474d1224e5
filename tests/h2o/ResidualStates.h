// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_RESIDUAL_STATES_H
#define COGEN_TESTS_RESIDUAL_STATES_H

// The random states of the residual tests: region 3 by (T, p) over the
// whole region and within 1 K and 1 MPa of the critical point, the
// saturated liquid and vapour of region 3 (623.15 K to Tc), and states of
// every region (1, 2 with its pressures below the triple point, 3 and 5)
// asked back by (p, h) and (p, s). ResidualTest.cpp checks each against
// MPFR; the digest of the results, the same on every machine, ties a run
// without MPFR (WebAssembly: IF97CriticalTest.cpp) to the states checked.
//
// The draws are the library's own: a 64-bit Mersenne Twister from a fixed
// seed, each double made from its top 53 bits (the C++ library's
// distributions differ between implementations).

#include <cstdint>
#include <cstring>
#include <random>

#include "IF97.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OIF97.h"

namespace residual {

// The number of states of each kind in a test run, and the digest of their
// results.
constexpr long kStates = 1000;
constexpr std::uint64_t kDigest = 0x31a9214ac01d3ad9;

enum class Kind { kRegion3, kNearCritical, kSaturated, kByEnthalpy, kByEntropy };

class Draws {
public:
    explicit Draws(std::uint64_t seed) : random_(seed) {}
    double Unit() { return static_cast<double>(random_() >> 11) * 0x1p-53; } // [0, 1)
    double Between(double a, double b) { return a + (b - a) * Unit(); }

private:
    std::mt19937_64 random_;
};

// FNV-1a over the bits of the results.
class Digest {
public:
    void Add(double x)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 8; ++i) value_ = (value_ ^ ((bits >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
    void Add(const if97::Result& r)
    {
        const if97::State& s = r.state;
        for (double x : {s.T, s.p, s.v, s.u, s.h, s.s, s.cp, s.cv, s.w, s.x}) Add(x);
        Add(static_cast<double>(static_cast<int>(r.status) * 100 + static_cast<int>(s.region) * 10 +
                                static_cast<int>(s.phase)));
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// A state drawn from the box of one of six kinds and kept when FromTP
// gives its region: region 2 below the triple point's pressure, regions
// 1, 2, 3 and 5, and region 3 within 1 K and 1 MPa of the critical point.
inline if97::Result StateOf(int kind, Draws& draws)
{
    const double ps623 = QuelmarH2OFluidRegion4().P_TX(623.15, 0);
    const if97::Region regions[] = {if97::Region::k2, if97::Region::k1, if97::Region::k2,
                                    if97::Region::k3, if97::Region::k5, if97::Region::k3};
    for (;;) {
        double T = 0, p = 0;
        switch (kind) {
        case 0: T = draws.Between(273.15, 1073.15), p = draws.Between(1e-3, 611); break;
        case 1: T = draws.Between(273.15, 623.15), p = draws.Between(1e3, 100e6); break;
        case 2: T = draws.Between(273.15, 1073.15), p = draws.Between(611, 100e6); break;
        case 3: p = draws.Between(ps623, 100e6), T = draws.Between(623.15, QuelmarH2OIF97::B23_T(p / 1e6)); break;
        case 4: T = draws.Between(1073.15, 2273.15), p = draws.Between(1e3, 50e6); break;
        default: T = draws.Between(646.096, 648.096), p = draws.Between(21.064e6, 23.064e6); break;
        }
        const if97::Result r = if97::FromTP(T, p);
        if (r && r.state.region == regions[kind]) return r;
    }
}

// Every state of the run: visit(kind, a, b, result) with (T, p) for the
// region-3 kinds, (T, x) for the saturated ones and (p, y) for the others;
// the digest of all results.
template <class Visit>
std::uint64_t ForEachState(long count, Visit&& visit)
{
    Draws draws(20261218);
    Digest digest;
    auto record = [&](Kind kind, double a, double b, const if97::Result& r) {
        digest.Add(r);
        visit(kind, a, b, r);
    };
    const double ps623 = QuelmarH2OFluidRegion4().P_TX(623.15, 0);
    for (long i = 0; i < count; ++i) {
        const double p = draws.Between(ps623, 100e6);
        const double T = draws.Between(623.15, QuelmarH2OIF97::B23_T(p / 1e6));
        record(Kind::kRegion3, T, p, if97::FromTP(T, p));

        const double pc = draws.Between(21.064e6, 23.064e6), Tc = draws.Between(646.096, 648.096);
        record(Kind::kNearCritical, Tc, pc, if97::FromTP(Tc, pc));

        const double Ts = draws.Between(623.15, 647.096);
        record(Kind::kSaturated, Ts, 0, if97::SaturatedFromT(Ts, 0));
        record(Kind::kSaturated, Ts, 1, if97::SaturatedFromT(Ts, 1));

        const if97::Result st = StateOf(static_cast<int>(i % 6), draws);
        record(Kind::kByEnthalpy, st.state.p, st.state.h, if97::FromPH(st.state.p, st.state.h));
        record(Kind::kByEntropy, st.state.p, st.state.s, if97::FromPS(st.state.p, st.state.s));
    }
    return digest.Value();
}

} // namespace residual

#endif
