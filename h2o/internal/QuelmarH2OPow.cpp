// SPDX-License-Identifier: MIT
#include "QuelmarH2OMath.h"

#include <cmath>
#include <cstdint>

#include "QuelmarH2OBigInteger.h"
#include "QuelmarH2ODoubleDouble.h"

// The integer and quarter powers: special values, the double-double fast
// path, the fixed-point first tier of the integer powers of one base
// (Powers), and the exact path (QuelmarH2OBigInteger.cpp) for the cases
// that the others leave undecided.

using namespace QuelmarH2OMathDetail;

namespace {

// ---------------------------------------------------------------------------
// Special values (C99 F.9.4.4 for pow with y = k / d).

bool PowSpecial(double x, int k, int d, double& out)
{
    if (k == 0 || x == 1) {
        out = 1;
        return true;
    }
    if (IsNaN(x)) {
        out = x + x;
        return true;
    }
    const bool integral = k % d == 0;
    const bool odd = integral && (k / d) % 2 != 0;
    const bool negative = Bits(x) >> 63;
    if (x == 0) {
        out = k < 0 ? WithSign(kInf, odd && negative) : WithSign(0.0, odd && negative);
        return true;
    }
    if (IsInf(x)) {
        out = k < 0 ? WithSign(0.0, odd && negative) : WithSign(kInf, odd && negative);
        return true;
    }
    if (negative && !integral) {
        out = kNaN;
        return true;
    }
    return false;
}

// |x|^(k/d) for finite x != 0, by the fast path; false when undecided, with
// an approximation in `out`.
bool PowFast(double ax, int k, int d, double& out)
{
    double m;
    int e;
    Decompose(ax, m, e);
    const unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    DD v;
    long E;
    if (d == 1) {
        v = PowDD({m, 0}, n);
        E = static_cast<long>(e) * n;
    } else {
        // x = z 2^(4q) with z in [1, 16).
        const int q = e >= 0 ? e / 4 : -((-e + 3) / 4);
        const double z = m * FromBits(u64(1023 + e - 4 * q) << 52);
        v = PowDD(FourthRoot(z), n);
        E = static_cast<long>(q) * n;
    }
    if (k < 0) {
        v = Reciprocal(v);
        E = -E;
    }
    if (RoundScaled(v, E, out)) return true;
    out = Approximate(v, E);
    return false;
}

double PowGeneral(double x, int k, int d)
{
    double out;
    if (!(x > 0 && x < kInf && k != 0) && PowSpecial(x, k, d, out)) return out;
    const bool negative = x < 0;
    const double ax = negative ? -x : x;
    const bool odd = (k / d) % 2 != 0; // x < 0 only for integral k / d
    if (!PowFast(ax, k, d, out)) out = PowExactFrom(ax, k, d, out);
    return WithSign(out, negative && odd);
}

// Integer powers of one base in 64-bit fixed point: a value t 2^s with t in
// [2^63, 2^64). Products are truncated, so every value is a lower bound of
// the exact one, within a relative 2^-63 per truncation (two units of t).
// A value that no truncation has touched is exact (a power whose odd part
// fits in 64 bits: the powers of 14 MPa, say).
__extension__ typedef unsigned __int128 U128;

struct Fixed64 {
    u64 t;
    long s;
    bool exact;
};

// The product of two values, truncated to t 2^s, with what it dropped.
struct FixedProduct {
    U128 p;
    u64 top;
    u64 t;
    long s;

    FixedProduct(const Fixed64& a, const Fixed64& b)
        // p is in [2^126, 2^128): shifted right by 64 when its top bit is
        // set, by 63 otherwise (a choice between two shifts, which compilers
        // make without a branch on that bit, as good as random).
        : p(static_cast<U128>(a.t) * b.t), top(static_cast<u64>(p >> 127)),
          t(top ? static_cast<u64>(p >> 64) : static_cast<u64>(p >> 63)), s(a.s + b.s + 63 + static_cast<long>(top))
    {
    }
    bool DroppedNothing() const { return (static_cast<u64>(p) & (~u64(0) >> (1 - top))) == 0; }
};

Fixed64 MulDown(const Fixed64& a, const Fixed64& b)
{
    const FixedProduct q(a, b);
    return {q.t, q.s, a.exact && b.exact && q.DroppedNothing()};
}

// The double nearest to the exact value v, given t 2^s <= v < (t + err) 2^s
// (err = 0: v = t 2^s; t in [2^63, 2^64)): decided unless the 11 bits below
// the 53 kept lie within err below the halfway point or on it (an exact
// value on it is rounded to even). The carry of rounding up runs into the
// exponent field by itself.
inline bool RoundFixed64(u64 t, long s, u64 err, double& out)
{
    // One unsigned comparison (0x400 - low wraps around above the halfway
    // point) and bitwise operations: which way a value rounds is as good as
    // random, and a branch on it would be mispredicted half the time.
    const u64 low = t & 0x7ff;
    if (0x400 - low < err) return false;
    const bool tieToOdd = (err == 0) & (low == 0x400) & (((t >> 11) & 1) != 0);
    const u64 mant = (t >> 11) + static_cast<u64>((low > 0x400) | tieToOdd); // 2^52 to 2^53
    const long biased = s + 63 + 1023;                                         // of the leading bit of t
    if (biased >= 2047) {
        out = kInf;
        return true;
    }
    if (biased <= 0) return false; // subnormal or nearly: decided elsewhere
    out = FromBits((static_cast<u64>(biased - 1) << 52) + mant);
    return true;
}

bool ValidInteger(int n) { return n >= -64 && n <= 64; }
bool ValidQuarter(int k) { return k >= -16 && k <= 16; }

} // namespace

double QuelmarH2OMath::Pow(double x, int n)
{
    if (!ValidInteger(n)) return kNaN;
    // IEEE-754 rounds a product and a quotient correctly, and C99 gives
    // pow(x, 1), pow(x, 2) and pow(x, -1) the special values of x, x * x and
    // 1 / x.
    if (n == 1) return x;
    if (n == 2) return x * x;
    if (n == -1) return 1 / x;
    return PowGeneral(x, n, 1);
}

double QuelmarH2OMath::PowQuarter(double x, int k)
{
    if (!ValidQuarter(k)) return kNaN;
    if (k % 4 == 0) return PowGeneral(x, k / 4, 1);
    if (k == 2 && x == x && x > 0) return std::sqrt(x); // correctly rounded by IEEE-754
    if (k == 1 && x > 0 && x < kInf) {
        // The fourth root without the general path's steps.
        double m, out;
        int e;
        Decompose(x, m, e);
        const int q = e >= 0 ? e / 4 : -((-e + 3) / 4);
        const DD w = FourthRoot(m * FromBits(u64(1023 + e - 4 * q) << 52));
        if (RoundScaled(w, q, out)) return out;
    }
    return PowGeneral(x, k, 4);
}

double QuelmarH2OMath::PowTable(double x, double y)
{
    const double y4 = 4 * y;
    if (!(y4 >= -256 && y4 <= 256)) return kNaN;
    const int k = static_cast<int>(y4);
    if (k != y4) return kNaN;
    if (k % 4 == 0) return Pow(x, k / 4);
    return PowQuarter(x, k);
}

double QuelmarH2OMath::PowExact(double x, int k, int d)
{
    if (d == 4 ? !ValidQuarter(k) : (d != 1 || !ValidInteger(k))) return kNaN;
    if (d == 4 && k % 4 == 0) {
        k /= 4;
        d = 1;
    }
    double out;
    if (PowSpecial(x, k, d, out)) return out;
    const bool negative = x < 0;
    const double ax = negative ? -x : x;
    PowFast(ax, k, d, out); // only a starting point
    out = PowExactFrom(ax, k, d, out);
    return WithSign(out, negative && (k / d) % 2 != 0);
}

void QuelmarH2OMath::Powers(double x, int d, const int* exponents, int count, double* out, int lo)
{
    int first = 0, last = 0; // the range of the exponents (with 0)
    for (int i = 0; i < count; ++i) {
        const int j = exponents[i];
        first = j < first ? j : first;
        last = j > last ? j : last;
    }
    Powers(x, d, exponents, count, out, lo, first, last);
}

void QuelmarH2OMath::Powers(double x, int d, const int* exponents, int count, double* out, int lo, int first, int last)
{
    const bool valid = d == 1   ? ValidInteger(first) && ValidInteger(last)
                       : d == 4 ? ValidQuarter(first) && ValidQuarter(last)
                                : false;
    double special;
    if (!valid || PowSpecial(x, 1, d, special) || (x < 0 && d != 1)) {
        // Zeros, infinities, NaN, and negative bases of quarter powers, one
        // by one (and exponents out of range: NaN).
        for (int i = 0; i < count; ++i) {
            const int j = exponents[i];
            out[j - lo] = !valid ? kNaN : d == 1 ? Pow(x, j) : PowQuarter(x, j);
        }
        return;
    }
    const bool negative = x < 0;
    const double ax = negative ? -x : x;
    const u64 sign = negative ? u64(1) << 63 : 0;

    // x = base^d 2^(scale d): for d = 1 the base is m in [1, 2) and the
    // scale e; for d = 4 the base is the fourth root of z in [1, 16).
    double m;
    int e;
    Decompose(ax, m, e);
    long scale;
    DD base;
    if (d == 1) {
        base = {m, 0};
        scale = e;
    } else {
        const int q = e >= 0 ? e / 4 : -((-e + 3) / 4);
        base = FourthRoot(m * FromBits(u64(1023 + e - 4 * q) << 52));
        scale = q;
    }

    // Double-double: base^j = base^(8a) base^b for |j| = 8a + b, from the
    // powers 1 to 8 of base (or 1 / base) by a chain of products, the
    // multiples of 8 by a chain of products of the eighth power, then one
    // product for each power. The powers are independent of each other, and
    // the error of each stays below 8 (8 (4 + 8 + 16) + 8) u^2 + 16u^2 <
    // 2^-94 for |j| <= 64 (the reciprocal's 4u^2, each product's 8u^2, the
    // fourth root's 16u^2). (For d = 1 the second tier, after the fixed-point
    // first tier, takes one power at a time.)
    struct DDTable {
        SplitDD small[9], big[9];
        int top = 0;
        void Build(const DD& unit, int powers)
        {
            top = powers;
            DD s = unit;
            small[1] = SplitDD(s);
            const int smallTop = top < 8 ? top : 8;
            for (int b = 2; b <= smallTop; ++b) {
                s = unit.lo == 0 ? Mul(s, unit.hi) : Mul(s, unit);
                small[b] = SplitDD(s);
            }
            if (top < 8) return;
            big[1] = small[8];
            for (int a = 2; a <= top / 8; ++a) big[a] = SplitDD(Mul(big[a - 1], small[8]));
        }
        DD Power(int j) const
        {
            const int a = j / 8, b = j % 8;
            return a == 0 ? small[b].v : b == 0 ? big[a].v : Mul(big[a], small[b]);
        }
    };
    DDTable up, down;
    auto secondTier = [&](int j) {
        if (d == 1) {
            // One power undecided by the first tier: by squaring and
            // multiplying (PowDD) rather than by the tables.
            DD v = PowDD(base, static_cast<unsigned>(j > 0 ? j : -j));
            if (j < 0) v = Reciprocal(v);
            const long E = scale * j;
            double r;
            if (!RoundScaled(v, E, r)) r = PowExactFrom(ax, j, d, Approximate(v, E));
            return r;
        }
        DDTable& table = j > 0 ? up : down;
        if (table.top == 0) {
            if (j > 0)
                up.Build(base, last);
            else
                down.Build(Reciprocal(base), -first);
        }
        const DD v = table.Power(j > 0 ? j : -j);
        const long E = scale * j;
        double r;
        if (!RoundScaled(v, E, r)) r = PowExactFrom(ax, j, d, Approximate(v, E));
        return r;
    };

    if (d == 4) {
        for (int i = 0; i < count; ++i) {
            const int j = exponents[i];
            out[j - lo] = j == 0 ? 1 : secondTier(j);
        }
        return;
    }

    // d = 1, first tier: |x| = M 2^(e - 52) with M of 53 bits, in 64-bit
    // fixed point, the powers formed as above: j - 1 truncations for j > 0,
    // and for j < 0 the reciprocal's truncation j times and j - 1 more. The
    // exact power lies less than t 2^-63 (1 to 2 units) per truncation above
    // the fixed-point value t; about err / 2048 of the powers are left
    // undecided by that.
    struct FixedTable {
        Fixed64 small[9], big[9];
        void Build(const Fixed64& unit, int top)
        {
            small[0] = big[0] = {u64(1) << 63, -63, true}; // 1, exact
            small[1] = unit;
            const int smallTop = top < 8 ? top : 8;
            for (int b = 2; b <= smallTop; ++b) small[b] = MulDown(small[b - 1], unit);
            if (top < 8) return;
            big[1] = small[8];
            for (int a = 2; a <= top / 8; ++a) big[a] = MulDown(big[a - 1], small[8]);
        }
    };
    const u64 M = (Bits(m) & kFracMask) | (u64(1) << 52);
    // x^1, x^2 and x^-1 are x, x * x and 1 / x (correctly rounded by
    // IEEE-754): the reciprocal's table is needed only from x^-2 on.
    FixedTable fixedUp, fixedDown;
    if (last >= 1) fixedUp.Build({M << 11, static_cast<long>(e) - 63, true}, last);
    if (first <= -2) {
        // 1 / x = (2^127 / (M 2^11)) 2^(-e - 64), exact for M = 2^52.
        const Fixed64 r = M == (u64(1) << 52) ? Fixed64{u64(1) << 63, -static_cast<long>(e) - 63, true}
                                              : Fixed64{static_cast<u64>((static_cast<U128>(1) << 127) / (M << 11)),
                                                        -static_cast<long>(e) - 64, false};
        fixedDown.Build(r, -first);
    }
    for (int i = 0; i < count; ++i) {
        const int j = exponents[i];
        if (j >= -1 && j <= 2) {
            out[j - lo] = j == 0 ? 1 : j == 1 ? x : j == 2 ? x * x : 1 / x;
            continue;
        }
        // |x|^j = big[k / 8] small[k % 8] for k = |j| (a product by 1 is
        // exact). Whether the product is exact matters only where the
        // rounding of the inexact bound is left undecided (an exact value on
        // a halfway point, or near one), and is looked at only there.
        const bool up = j > 0;
        const unsigned k = up ? static_cast<unsigned>(j) : static_cast<unsigned>(-j);
        const FixedTable& table = up ? fixedUp : fixedDown;
        const Fixed64& a = table.big[k / 8];
        const Fixed64& b = table.small[k % 8];
        const FixedProduct v(a, b);
        // N truncations, each by a factor of at least 1 - 2^-63, leave
        // the exact value below t (1 + 2^-63)^N < t + t N 2^-63 + 2^-30
        // (t < 2^64, N < 128), so below t + floor(t N 2^-63) + 2.
        const u64 truncations = up ? k - 1 : 2 * static_cast<u64>(k) - 1;
        const u64 err = static_cast<u64>((static_cast<U128>(v.t) * truncations) >> 63) + 2;
        double r;
        if (!RoundFixed64(v.t, v.s, err, r)) {
            const bool exact = a.exact && b.exact && v.DroppedNothing();
            if (!(exact && RoundFixed64(v.t, v.s, 0, r))) r = secondTier(j);
        }
        // The sign of an odd power of a negative base, without a branch.
        out[j - lo] = FromBits(Bits(r) ^ (sign & (0 - static_cast<u64>(j & 1))));
    }
}
