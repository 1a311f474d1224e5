// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_DOUBLE_DOUBLE_H
#define QUELMAR_H2O_DOUBLE_DOUBLE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The double-double arithmetic of the powers and the logarithm
// (QuelmarH2OMath), with the bit-level helpers that all their tiers use.
// Everything here is inline: the fast paths use it in their inner loops.
//
// Notation: u = 2^-53, the unit roundoff. Every double-double (DD) value is
// a pair hi + lo with |lo| <= ulp(hi) / 2. The error bounds of the
// double-double operations are those of Joldes, Muller and Popescu, "Tight
// and rigorous error bounds for basic building blocks of double-word
// arithmetic" (ACM TOMS 44, 2017), rounded up: DD * double <= 2u^2,
// DD * DD <= 8u^2 (they prove 7u^2), DD + DD <= 3u^2, each relative to the
// exact result of the operation on its inputs.
//
// The double-double fast paths of the powers and the logarithm stay within
// a relative error of 2^-94; their rounding test allows 2^-88, so an
// undecided case goes to the exact path and a decided one is the correctly
// rounded result. The fixed-point first tier of Powers carries its own bound
// (see there).
namespace QuelmarH2OMathDetail {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

const u64 kFracMask = (u64(1) << 52) - 1;
const u64 kSignBit = u64(1) << 63;
const u64 kMaxBits = 0x7fefffffffffffffull; // DBL_MAX
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline u64 Bits(double x)
{
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double FromBits(u64 b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

inline double Negate(double x) { return FromBits(Bits(x) ^ kSignBit); }
inline double WithSign(double x, bool negative) { return negative ? Negate(x) : x; }
inline bool IsNaN(double x) { return x != x; }
inline bool IsInf(double x) { return x == kInf || x == -kInf; }

// ---------------------------------------------------------------------------
// Double-double arithmetic (no fused multiply-add: Dekker's product).

struct DD {
    double hi, lo;
};

inline DD TwoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| >= |b| (or a == 0).
inline DD FastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

inline void Split(double a, double& hi, double& lo)
{
    const double c = 134217729.0 * a; // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// Exact product a * b = hi + lo (|a|, |b| well inside the exponent range).
inline DD TwoProd(double a, double b)
{
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DD Mul(const DD& x, double y)
{
    const DD c = TwoProd(x.hi, y);
    const double cl2 = x.lo * y;
    const DD t = FastTwoSum(c.hi, cl2);
    return FastTwoSum(t.hi, t.lo + c.lo);
}

inline DD Mul(const DD& x, const DD& y)
{
    const DD c = TwoProd(x.hi, y.hi);
    const double cl2 = x.hi * y.lo + x.lo * y.hi;
    return FastTwoSum(c.hi, c.lo + cl2);
}

// A double-double with the Dekker split of its high part, for a factor of
// many products.
struct SplitDD {
    DD v;
    double h, l; // v.hi = h + l, each half 26 bits
    SplitDD() = default; // uninitialised: filled before use
    explicit SplitDD(const DD& x) : v(x) { Split(x.hi, h, l); }
};

// The product of Mul(DD, DD) with both splits given.
inline DD Mul(const SplitDD& x, const SplitDD& y)
{
    const double p = x.v.hi * y.v.hi;
    const double e = ((x.h * y.h - p) + x.h * y.l + x.l * y.h) + x.l * y.l;
    const double cl2 = x.v.hi * y.v.lo + x.v.lo * y.v.hi;
    return FastTwoSum(p, e + cl2);
}

inline DD Add(const DD& x, const DD& y)
{
    const DD s = TwoSum(x.hi, y.hi);
    const DD t = TwoSum(x.lo, y.lo);
    const DD v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// 1 / x for x > 0: with q = 1 / hi and r = 1 - x q (formed exactly but for
// the rounding of lo q), 1 / x = q (1 + r + r^2 + ...); relative error
// below 4u^2.
inline DD Reciprocal(const DD& x)
{
    const double q = 1 / x.hi;
    const DD p = TwoProd(q, x.hi);
    const double r = ((1 - p.hi) - p.lo) - q * x.lo;
    return FastTwoSum(q, q * (r + r * r));
}

// x^n for n >= 1 by squaring and multiplying, from the highest bit of n.
// Each operation's error is raised to the power of the exponent still to
// come, so the relative error stays below 3n * 8u^2 <= 2^-94.4 for n <= 64.
inline DD PowDD(const DD& x, unsigned n)
{
    int top = 0;
    while ((n >> (top + 1)) != 0) ++top;
    DD r = x;
    for (int bit = top - 1; bit >= 0; --bit) {
        r = Mul(r, r);
        if ((n >> bit) & 1) r = Mul(r, x);
    }
    return r;
}

// a = m 2^e with m in [1, 2), for finite a > 0.
inline void Decompose(double a, double& m, int& e)
{
    u64 b = Bits(a);
    int adjust = 0;
    if ((b >> 52) == 0) { // subnormal
        b = Bits(a * 0x1p64);
        adjust = -64;
    }
    e = static_cast<int>(b >> 52) - 1023 + adjust;
    m = FromBits((b & kFracMask) | (u64(1023) << 52));
}

// z^(1/4) for z in [1, 16): the square root of the square root, then one
// Newton step w - (w^4 - z) / (4 w^3) with the residual in double-double.
// The square roots leave a relative error d <= 1.5u; the step leaves
// 1.5 d^2 w plus the residual's and the correction's rounding, in all below
// 16u^2.
inline DD FourthRoot(double z)
{
    const double w = std::sqrt(std::sqrt(z));
    const DD w2 = TwoProd(w, w);
    const DD w4 = Mul(w2, w2);
    const double residual = (z - w4.hi) - w4.lo; // z - w4.hi is exact (Sterbenz)
    return FastTwoSum(w, residual / (4 * (w2.hi * w)));
}

// The rounding test: the double nearest to (hi + lo) 2^E when a relative
// error of 2^-88 either way cannot change it. hi + lo > 0 with hi within
// [2^-80, 2^80]. The bounds are moved by 2^-87 hi, twice the allowance, so
// that the rounding of lo -/+ that margin (at most 2^-105 hi) cannot move
// them inwards past the allowance.
inline bool RoundScaled(const DD& v, long E, double& out)
{
    const double margin = v.hi * 0x1p-87;
    const double a = v.hi + (v.lo - margin);
    const double b = v.hi + (v.lo + margin);
    if (a != b) return false;
    const u64 bits = Bits(a);
    const long biased = static_cast<long>(bits >> 52) + E;
    if (biased >= 2047) {
        out = kInf;
        return true;
    }
    if (biased <= 0) return false; // subnormal result: decided exactly
    out = FromBits((bits & kFracMask) | (u64(biased) << 52));
    return true;
}

// An approximation of (hi + lo) 2^E within a few ulps, as the exact path's
// starting point.
inline double Approximate(const DD& v, long E)
{
    const u64 bits = Bits(v.hi);
    const long biased = static_cast<long>(bits >> 52) + E;
    if (biased >= 2047) return FromBits(kMaxBits);
    if (biased >= 1) return FromBits((bits & kFracMask) | (u64(biased) << 52));
    if (biased < -60) return 0;
    return FromBits((bits & kFracMask) | (u64(biased + 1022) << 52)) * 0x1p-1022;
}

} // namespace QuelmarH2OMathDetail

#endif
