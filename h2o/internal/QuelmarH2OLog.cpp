// SPDX-License-Identifier: MIT
#include "QuelmarH2OMath.h"

#include <cstdint>
#include <initializer_list>

#include "QuelmarH2OBigInteger.h"
#include "QuelmarH2ODoubleDouble.h"
#include "QuelmarH2OLogTable.h"

// The natural logarithm: special values, the double-double fast path on the
// reduction table (QuelmarH2OLogTable.h), and the fixed-point evaluation
// with big integers for the cases that the fast path leaves undecided.

using namespace QuelmarH2OMathDetail;

namespace {

const double kSqrt2 = 0x1.6a09e667f3bcdp+0;
// ln 2 = kLn2A + kLn2B + kLn2C (error below 2^-156); kLn2A has 42
// significant bits, so e kLn2A is exact for |e| <= 2^11.
const double kLn2A = 0x1.62e42fefa38p-1;
const double kLn2B = 0x1.ef35793c7673p-45;
const double kLn2C = 0x1.f97b57a079a19p-103;

// 1 / (2k + 1) in double-double for k <= 3, in double for 4 <= k <= 6.
struct AtanhCoefficients {
    DD head[4];
    double tail[7];
    AtanhCoefficients()
    {
        for (int k = 0; k < 7; ++k) {
            const double q = 2 * k + 1;
            const double hi = 1 / q;
            const DD p = TwoProd(hi, q);
            // 1 - hi q is exact; its quotient by q is the low part.
            const double lo = ((1 - p.hi) - p.lo) / q;
            tail[k] = hi;
            if (k < 4) head[k] = {hi, lo};
        }
    }
};

// ln x for finite x > 0, x != 1, by the fast path. With x = m 2^e and the
// row of m (or m / 2 and e + 1), ln x = e ln 2 - ln c + ln(1 + r) for the
// exact r = m c - 1, |r| <= 2^-7, and ln(1 + r) = 2 atanh(s) for
// s = r / (2 + r), |s| <= 2^-8, as 2 s sum t^k / (2k + 1) with t = s^2 <=
// 2^-16: the terms k <= 3 in double-double, the terms 4 to 6 (each below
// 2^-64 of the sum) in double, the rest (below 2^-112) left out. The three
// parts do not cancel: |e ln 2| >= 0.69 against |ln m| <= 0.35, and
// |ln c| > 2.9 |ln(1 + r)| in every row with c != 1 (rows 1 and 126 come
// closest).
// The relative error stays below 64u^2 = 2^-100.
bool LogFast(double x, double& out)
{
    static const AtanhCoefficients c;
    double m;
    int e;
    Decompose(x, m, e);
    const int i = static_cast<int>((Bits(m) >> 45) & 127);
    if (i >= 53) {
        m *= 0.5;
        ++e;
    }
    const LogRow& row = kLogTable[i];
    const DD p = TwoProd(m, row.c);
    const DD r = TwoSum(p.hi - 1, p.lo); // p.hi - 1 is exact (Sterbenz)
    const DD den = Add({2, 0}, r);
    const double sh = r.hi / den.hi;
    const DD q = TwoProd(sh, den.hi);
    const double sl = ((((r.hi - q.hi) - q.lo) + r.lo) - sh * den.lo) / den.hi;
    const DD s = FastTwoSum(sh, sl);
    const DD t = Mul(s, s);

    const double tail = c.tail[4] + t.hi * (c.tail[5] + t.hi * c.tail[6]);
    DD sum = {tail, 0};
    for (int k = 3; k >= 0; --k) sum = Add(c.head[k], Mul(t, sum));
    DD v = Mul(s, sum);
    v = Add({row.hi, row.lo}, {2 * v.hi, 2 * v.lo});
    if (e != 0) {
        const double E = e;
        const DD b = TwoProd(E, kLn2B);
        const DD eln2 = Add({E * kLn2A, 0}, FastTwoSum(b.hi, b.lo + E * kLn2C));
        v = Add(eln2, v);
    }
    const double margin = (v.hi < 0 ? -v.hi : v.hi) * 0x1p-87;
    const double a = v.hi + (v.lo - margin);
    const double b = v.hi + (v.lo + margin);
    out = a;
    return a == b;
}

// Signed fixed-point numbers with F fraction bits.
struct Fixed {
    bool negative = false;
    Big mag;
};

Fixed Plus(const Fixed& a, const Fixed& b)
{
    Fixed r;
    if (a.negative == b.negative) {
        r = a;
        AddAssign(r.mag, b.mag);
        return r;
    }
    if (Compare(a.mag, b.mag) >= 0) {
        r = a;
        SubAssign(r.mag, b.mag);
    } else {
        r = b;
        SubAssign(r.mag, a.mag);
    }
    return r;
}

// The double nearest to a fixed-point number of magnitude in [2^-60, 2^20].
double Nearest(const Fixed& v, int F)
{
    const int length = v.mag.BitLength();
    if (length == 0) return 0;
    const int shift = length - 53;
    u64 mant = v.mag.Bits(shift, 53);
    if (v.mag.Bit(shift - 1) && (v.mag.AnyBelow(shift - 1) || (mant & 1))) ++mant;
    long exponent = shift - F + 52;
    if (mant >> 53) {
        mant >>= 1;
        ++exponent;
    }
    return WithSign(FromBits((mant & kFracMask) | (u64(exponent + 1023) << 52)), v.negative);
}

// 2 atanh(num / den) in fixed point with F fraction bits for |num| < den <
// 2^62, with an error below (12 F / 5 + 12) units of the last place: the
// quotient and each product and division truncate by less than one unit,
// and a truncation in a power is damped by the powers still to come.
Fixed TwoAtanh(std::int64_t num, u64 den, int F)
{
    Fixed r;
    r.negative = num < 0;
    u64 rem = static_cast<u64>(num < 0 ? -num : num);
    Big s;
    for (int i = F - 1; i >= 0; --i) {
        rem <<= 1;
        if (rem >= den) {
            rem -= den;
            s.SetBit(i);
        }
    }
    s.Trim();
    Big t;
    Mul(s, s, t);
    ShiftRight(t, F);
    Big sum = s, power = s;
    for (u32 k = 1; !power.Zero(); ++k) {
        Big next;
        Mul(power, t, next);
        ShiftRight(next, F);
        power = next;
        Big term = power;
        DivSmall(term, 2 * k + 1);
        AddAssign(sum, term);
    }
    AddAssign(sum, sum);
    r.mag = sum;
    return r;
}

// ln x for finite x > 0, x != 1, in fixed point: e ln 2 + 2 atanh(s) with
// ln 2 = 2 atanh(1/3), at 256 and then 1024 fraction bits. The error stays
// below |e| 2^12 + 2^12 <= 2^24 units of the last place; the smallest
// |ln x| is above 2^-54, so at 256 bits the value is known to better than
// 2^-170 relative. A logarithm of a double other than 1 is transcendental,
// and no double's logarithm lies that close to a rounding boundary (the
// hardest cases for binary64 need about 2^-120), so the loop ends at 256
// bits; the second pass is a margin.
double LogMultiPrecision(double x)
{
    u64 X;
    long q;
    Integral(Bits(x), X, q);
    while ((X >> 52) == 0) { // normalise a subnormal
        X <<= 1;
        --q;
    }
    long e = q + 52; // x = (X / 2^52) 2^e
    int g = 52;
    if (X > (Bits(kSqrt2) & kFracMask) + (u64(1) << 52)) {
        g = 53;
        ++e;
    }
    const std::int64_t num = static_cast<std::int64_t>(X) - (std::int64_t(1) << g);
    const u64 den = X + (u64(1) << g);
    double nearest = 0;
    for (int F : {256, 1024}) {
        Fixed v = TwoAtanh(num, den, F);
        if (e != 0) {
            Fixed ln2 = TwoAtanh(1, 3, F);
            const u64 ae = static_cast<u64>(e < 0 ? -e : e);
            MulSmall(ln2.mag, static_cast<u32>(ae));
            ln2.negative = e < 0;
            v = Plus(ln2, v);
        }
        Fixed err;
        err.mag.Set(u64(1) << 24);
        Fixed low = err, high = err;
        low.negative = true;
        low = Plus(v, low);
        high = Plus(v, high);
        nearest = Nearest(v, F);
        if (Nearest(low, F) == Nearest(high, F)) return nearest;
    }
    return nearest;
}

bool LogSpecial(double x, double& out)
{
    if (IsNaN(x)) {
        out = x + x;
        return true;
    }
    if (x == 0) {
        out = -kInf;
        return true;
    }
    if (x < 0) {
        out = kNaN;
        return true;
    }
    if (x == kInf) {
        out = kInf;
        return true;
    }
    if (x == 1) {
        out = 0;
        return true;
    }
    return false;
}

} // namespace

double QuelmarH2OMath::Log(double x)
{
    double out;
    if (LogSpecial(x, out)) return out;
    if (LogFast(x, out)) return out;
    return LogMultiPrecision(x);
}

double QuelmarH2OMath::LogExact(double x)
{
    double out;
    if (LogSpecial(x, out)) return out;
    return LogMultiPrecision(x);
}
