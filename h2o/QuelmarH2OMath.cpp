#include "QuelmarH2OMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

// Notation: u = 2^-53, the unit roundoff. Every double-double (DD) value is
// a pair hi + lo with |lo| <= ulp(hi) / 2. The error bounds of the
// double-double operations are those of Joldes, Muller and Popescu, "Tight
// and rigorous error bounds for basic building blocks of double-word
// arithmetic" (ACM TOMS 44, 2017), rounded up: DD * double <= 2u^2,
// DD * DD <= 8u^2 (they prove 7u^2), DD + DD <= 3u^2, each relative to the
// exact result of the operation on its inputs.
//
// The fast paths below stay within a relative error of 2^-94; the rounding
// test allows 2^-88, so an undecided case goes to the exact path and a
// decided one is the correctly rounded result.

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

const u64 kFracMask = (u64(1) << 52) - 1;
const u64 kSignBit = u64(1) << 63;
const u64 kMaxBits = 0x7fefffffffffffffull; // DBL_MAX
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

u64 Bits(double x)
{
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double FromBits(u64 b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

double Negate(double x) { return FromBits(Bits(x) ^ kSignBit); }
double WithSign(double x, bool negative) { return negative ? Negate(x) : x; }
bool IsNaN(double x) { return x != x; }
bool IsInf(double x) { return x == kInf || x == -kInf; }

// ---------------------------------------------------------------------------
// Double-double arithmetic (no fused multiply-add: Dekker's product).

struct DD {
    double hi, lo;
};

DD TwoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| >= |b| (or a == 0).
DD FastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

void Split(double a, double& hi, double& lo)
{
    const double c = 134217729.0 * a; // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// Exact product a * b = hi + lo (|a|, |b| well inside the exponent range).
DD TwoProd(double a, double b)
{
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Mul(const DD& x, double y)
{
    const DD c = TwoProd(x.hi, y);
    const double cl2 = x.lo * y;
    const DD t = FastTwoSum(c.hi, cl2);
    return FastTwoSum(t.hi, t.lo + c.lo);
}

DD Mul(const DD& x, const DD& y)
{
    const DD c = TwoProd(x.hi, y.hi);
    const double cl2 = x.hi * y.lo + x.lo * y.hi;
    return FastTwoSum(c.hi, c.lo + cl2);
}

DD Add(const DD& x, const DD& y)
{
    const DD s = TwoSum(x.hi, y.hi);
    const DD t = TwoSum(x.lo, y.lo);
    const DD v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// 1 / x for x > 0: with q = 1 / hi and r = 1 - x q (formed exactly but for
// the rounding of lo q), 1 / x = q (1 + r + r^2 + ...); relative error
// below 4u^2.
DD Reciprocal(const DD& x)
{
    const double q = 1 / x.hi;
    const DD p = TwoProd(q, x.hi);
    const double r = ((1 - p.hi) - p.lo) - q * x.lo;
    return FastTwoSum(q, q * (r + r * r));
}

// x^n for n >= 1 by squaring and multiplying, from the highest bit of n.
// Each operation's error is raised to the power of the exponent still to
// come, so the relative error stays below 3n * 8u^2 <= 2^-94.4 for n <= 64.
DD PowDD(const DD& x, unsigned n)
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
void Decompose(double a, double& m, int& e)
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
DD FourthRoot(double z)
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
bool RoundScaled(const DD& v, long E, double& out)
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
double Approximate(const DD& v, long E)
{
    const u64 bits = Bits(v.hi);
    const long biased = static_cast<long>(bits >> 52) + E;
    if (biased >= 2047) return FromBits(kMaxBits);
    if (biased >= 1) return FromBits((bits & kFracMask) | (u64(biased) << 52));
    if (biased < -60) return 0;
    return FromBits((bits & kFracMask) | (u64(biased + 1022) << 52)) * 0x1p-1022;
}

// ---------------------------------------------------------------------------
// Big unsigned integers of fixed capacity for the exact paths.

struct Big {
    static const int kLimbs = 112; // 3584 bits: 64 * 53 + 2 * 55 and more
    u32 d[kLimbs];
    int n = 0; // limbs in use; d[n - 1] != 0 unless n == 0

    Big() {}
    explicit Big(u64 v) { Set(v); }
    void Set(u64 v)
    {
        d[0] = static_cast<u32>(v);
        d[1] = static_cast<u32>(v >> 32);
        n = 2;
        Trim();
    }
    void Trim()
    {
        while (n > 0 && d[n - 1] == 0) --n;
    }
    bool Zero() const { return n == 0; }
    int BitLength() const
    {
        if (n == 0) return 0;
        int b = 0;
        while ((d[n - 1] >> b) > 1) ++b;
        return 32 * (n - 1) + b + 1;
    }
    bool Bit(int i) const { return i >= 0 && i / 32 < n && ((d[i / 32] >> (i % 32)) & 1); }
    void SetBit(int i)
    {
        while (n <= i / 32) d[n++] = 0;
        d[i / 32] |= u32(1) << (i % 32);
    }
    // Any bit below position i set.
    bool AnyBelow(int i) const
    {
        for (int k = 0; k < n && 32 * k < i; ++k) {
            const int bits = i - 32 * k;
            const u32 mask = bits >= 32 ? ~u32(0) : ((u32(1) << bits) - 1);
            if (d[k] & mask) return true;
        }
        return false;
    }
    // Bits [i, i + count) as an integer, count <= 64.
    u64 Bits(int i, int count) const
    {
        u64 v = 0;
        for (int k = count - 1; k >= 0; --k) v = (v << 1) | (Bit(i + k) ? 1 : 0);
        return v;
    }
};

// r = a * b (r distinct from a and b).
void Mul(const Big& a, const Big& b, Big& r)
{
    r.n = a.n + b.n;
    for (int i = 0; i < r.n; ++i) r.d[i] = 0;
    for (int i = 0; i < a.n; ++i) {
        u64 carry = 0;
        for (int j = 0; j < b.n; ++j) {
            const u64 t = u64(a.d[i]) * b.d[j] + r.d[i + j] + carry;
            r.d[i + j] = static_cast<u32>(t);
            carry = t >> 32;
        }
        r.d[i + b.n] = static_cast<u32>(carry);
    }
    r.Trim();
}

void MulAssign(Big& a, const Big& b)
{
    Big r;
    Mul(a, b, r);
    a = r;
}

void MulSmall(Big& a, u32 m)
{
    u64 carry = 0;
    for (int i = 0; i < a.n; ++i) {
        const u64 t = u64(a.d[i]) * m + carry;
        a.d[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    if (carry) a.d[a.n++] = static_cast<u32>(carry);
}

// a = floor(a / m).
void DivSmall(Big& a, u32 m)
{
    u64 rem = 0;
    for (int i = a.n - 1; i >= 0; --i) {
        const u64 cur = (rem << 32) | a.d[i];
        a.d[i] = static_cast<u32>(cur / m);
        rem = cur % m;
    }
    a.Trim();
}

void ShiftLeft(const Big& a, int s, Big& r)
{
    const int limbs = s / 32, bits = s % 32;
    r.n = a.n + limbs + 1;
    for (int i = 0; i < r.n; ++i) r.d[i] = 0;
    for (int i = 0; i < a.n; ++i) {
        r.d[i + limbs] |= a.d[i] << bits;
        if (bits) r.d[i + limbs + 1] |= a.d[i] >> (32 - bits);
    }
    r.Trim();
}

void ShiftRight(Big& a, int s)
{
    const int limbs = s / 32, bits = s % 32;
    if (limbs >= a.n) {
        a.n = 0;
        return;
    }
    for (int i = 0; i + limbs < a.n; ++i) {
        u64 v = a.d[i + limbs] >> bits;
        if (bits && i + limbs + 1 < a.n) v |= u64(a.d[i + limbs + 1]) << (32 - bits);
        a.d[i] = static_cast<u32>(v);
    }
    a.n -= limbs;
    a.Trim();
}

int Compare(const Big& a, const Big& b)
{
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

void AddAssign(Big& a, const Big& b)
{
    const int n = a.n > b.n ? a.n : b.n;
    for (int i = a.n; i < n; ++i) a.d[i] = 0;
    u64 carry = 0;
    for (int i = 0; i < n; ++i) {
        const u64 t = u64(a.d[i]) + (i < b.n ? b.d[i] : 0) + carry;
        a.d[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    a.n = n;
    if (carry) a.d[a.n++] = static_cast<u32>(carry);
}

// a -= b for a >= b.
void SubAssign(Big& a, const Big& b)
{
    std::int64_t borrow = 0;
    for (int i = 0; i < a.n; ++i) {
        std::int64_t t = std::int64_t(a.d[i]) - (i < b.n ? b.d[i] : 0) - borrow;
        borrow = t < 0 ? 1 : 0;
        if (t < 0) t += std::int64_t(1) << 32;
        a.d[i] = static_cast<u32>(t);
    }
    a.Trim();
}

// Sign of A 2^a - B 2^b for A, B > 0.
int CompareScaled(const Big& A, long a, const Big& B, long b)
{
    const long topA = A.BitLength() + a, topB = B.BitLength() + b;
    if (topA != topB) return topA < topB ? -1 : 1;
    Big shifted;
    if (a >= b) {
        ShiftLeft(A, static_cast<int>(a - b), shifted);
        return Compare(shifted, B);
    }
    ShiftLeft(B, static_cast<int>(b - a), shifted);
    return Compare(A, shifted);
}

// ---------------------------------------------------------------------------
// Exact rounding of x^(k/d), x > 0 finite, d in {1, 4}, k != 0.

// v = V 2^q with V an integer (v a finite double >= 0 given by its bits).
void Integral(u64 bits, u64& V, long& q)
{
    const u64 biased = bits >> 52;
    V = biased == 0 ? (bits & kFracMask) : ((bits & kFracMask) | (u64(1) << 52));
    q = biased == 0 ? -1074 : static_cast<long>(biased) - 1075;
}

class ExactRoot {
public:
    ExactRoot(double x, int k, int d) : k_(k), d_(d)
    {
        u64 X;
        Integral(Bits(x), X, xq_);
        while ((X & 1) == 0) {
            X >>= 1;
            ++xq_;
        }
        const unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
        const Big base(X);
        xk_.Set(1);
        for (int bit = 31; bit >= 0; --bit) {
            MulAssign(xk_, xk_);
            if ((n >> bit) & 1) MulAssign(xk_, base);
        }
    }

    // Sign of x^(k/d) - mu for mu = U 2^uq > 0.
    int Versus(u64 U, long uq) const
    {
        Big ud(U);
        if (d_ == 4) {
            MulAssign(ud, ud);
            MulAssign(ud, ud);
        }
        const long n = k_ < 0 ? -k_ : k_;
        if (k_ > 0) return CompareScaled(xk_, xq_ * n, ud, uq * d_);
        // x^(k/d) > mu exactly when 1 > mu^d x^|k|.
        Big product;
        Mul(ud, xk_, product);
        return CompareScaled(Big(1), 0, product, uq * d_ + xq_ * n);
    }

    // The correctly rounded value, searching from the double `start` >= 0.
    double Round(double start) const
    {
        u64 y = Bits(start);
        if (y > kMaxBits) y = kMaxBits;
        for (;;) {
            // Midpoint between y and the next double up: (2V + 1) 2^(q - 1).
            u64 V;
            long q;
            Integral(y, V, q);
            const int up = Versus(2 * V + 1, q - 1);
            if (up >= 0 && y == kMaxBits) return kInf; // at or past the overflow threshold
            if (up > 0) {
                ++y;
                continue;
            }
            if (up == 0) return FromBits((y & 1) ? y + 1 : y);
            if (y == 0) return 0;
            Integral(y - 1, V, q);
            const int down = Versus(2 * V + 1, q - 1);
            if (down < 0) {
                --y;
                continue;
            }
            if (down == 0) return FromBits((y & 1) ? y - 1 : y);
            return FromBits(y);
        }
    }

private:
    int k_, d_;
    long xq_;
    Big xk_;
};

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
    if (PowSpecial(x, k, d, out)) return out;
    const bool negative = x < 0;
    const double ax = negative ? -x : x;
    const bool odd = (k / d) % 2 != 0; // x < 0 only for integral k / d
    if (!PowFast(ax, k, d, out)) out = ExactRoot(ax, k, d).Round(out);
    return WithSign(out, negative && odd);
}

// ---------------------------------------------------------------------------
// Logarithm.

const double kSqrt2 = 0x1.6a09e667f3bcdp+0;
// ln 2 = kLn2A + kLn2B + kLn2C (error below 2^-156); kLn2A has 42
// significant bits, so e kLn2A is exact for |e| <= 2^11.
const double kLn2A = 0x1.62e42fefa38p-1;
const double kLn2B = 0x1.ef35793c7673p-45;
const double kLn2C = 0x1.f97b57a079a19p-103;

// 1 / (2k + 1) in double-double for k <= 10, in double for 11 <= k <= 21.
struct AtanhCoefficients {
    DD head[11];
    double tail[22];
    AtanhCoefficients()
    {
        for (int k = 0; k < 22; ++k) {
            const double q = 2 * k + 1;
            const double hi = 1 / q;
            const DD p = TwoProd(hi, q);
            // 1 - hi q is exact; its quotient by q is the low part.
            const double lo = ((1 - p.hi) - p.lo) / q;
            tail[k] = hi;
            if (k < 11) head[k] = {hi, lo};
        }
    }
};

// ln x for finite x > 0, x != 1, by the fast path: x = m 2^e with m in
// [sqrt(1/2), sqrt(2)], ln m = 2 atanh(s) for s = (m - 1) / (m + 1),
// |s| <= 0.172, as 2 s sum t^k / (2k + 1) with t = s^2 <= 2^-5.08: the terms
// k <= 10 in double-double, the terms 11 to 21 (each below 2^-55 of the
// sum) in double, the rest (below 2^-110) left out. With |ln m| <= 0.35
// and |e ln 2| >= 0.69 for e != 0, |ln x| >= |e ln 2| / 2, so the relative
// error of the sum stays below 200u^2 < 2^-98.
bool LogFast(double x, double& out)
{
    static const AtanhCoefficients c;
    double m;
    int e;
    Decompose(x, m, e);
    if (m > kSqrt2) {
        m *= 0.5;
        ++e;
    }
    const double num = m - 1; // exact (Sterbenz)
    const DD den = TwoSum(m, 1);
    const double sh = num / den.hi;
    const DD p = TwoProd(sh, den.hi);
    const double sl = (((num - p.hi) - p.lo) - sh * den.lo) / den.hi;
    const DD s = FastTwoSum(sh, sl);
    const DD t = Mul(s, s);

    double tail = c.tail[21];
    for (int k = 20; k >= 11; --k) tail = c.tail[k] + t.hi * tail;
    DD sum = {tail, 0};
    for (int k = 10; k >= 0; --k) sum = Add(c.head[k], Mul(t, sum));
    DD lnm = Mul(s, sum);
    lnm = {2 * lnm.hi, 2 * lnm.lo};

    DD v = lnm;
    if (e != 0) {
        const double E = e;
        const DD b = TwoProd(E, kLn2B);
        const DD eln2 = Add({E * kLn2A, 0}, FastTwoSum(b.hi, b.lo + E * kLn2C));
        v = Add(eln2, lnm);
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

bool ValidInteger(int n) { return n >= -64 && n <= 64; }
bool ValidQuarter(int k) { return k >= -16 && k <= 16; }

} // namespace

double QuelmarH2OMath::Pow(double x, int n)
{
    if (!ValidInteger(n)) return kNaN;
    return PowGeneral(x, n, 1);
}

double QuelmarH2OMath::PowQuarter(double x, int k)
{
    if (!ValidQuarter(k)) return kNaN;
    if (k % 4 == 0) return PowGeneral(x, k / 4, 1);
    if (k == 2 && x == x && x > 0) return std::sqrt(x); // correctly rounded by IEEE-754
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

double QuelmarH2OMath::Log(double x)
{
    double out;
    if (LogSpecial(x, out)) return out;
    if (LogFast(x, out)) return out;
    return LogMultiPrecision(x);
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
    out = ExactRoot(ax, k, d).Round(out);
    return WithSign(out, negative && (k / d) % 2 != 0);
}

double QuelmarH2OMath::LogExact(double x)
{
    double out;
    if (LogSpecial(x, out)) return out;
    return LogMultiPrecision(x);
}

void QuelmarH2OMath::Powers(double x, int d, int lo, int hi, const bool* used, double* out)
{
    int first = 1, last = -1; // the used exponents
    for (int j = lo; j <= hi; ++j) {
        if (!used[j - lo]) continue;
        const bool valid = d == 1 ? ValidInteger(j) : d == 4 && ValidQuarter(j);
        if (!valid) {
            out[j - lo] = kNaN;
            continue;
        }
        if (first > last) first = last = j;
        first = j < first ? j : first;
        last = j > last ? j : last;
    }
    if (first > last) return;

    double special;
    if (PowSpecial(x, 1, d, special) || x < 0) {
        // Zeros, infinities, NaN and negative bases one by one.
        for (int j = first; j <= last; ++j)
            if (used[j - lo]) out[j - lo] = d == 1 ? Pow(x, j) : PowQuarter(x, j);
        return;
    }

    // x = base^d 2^(scale d): for d = 1 the base is m in [1, 2) and the
    // scale e; for d = 4 the base is the fourth root of z in [1, 16).
    double m;
    int e;
    Decompose(x, m, e);
    DD base;
    long scale;
    if (d == 1) {
        base = {m, 0};
        scale = e;
    } else {
        const int q = e >= 0 ? e / 4 : -((-e + 3) / 4);
        base = FourthRoot(m * FromBits(u64(1023 + e - 4 * q) << 52));
        scale = q;
    }
    // Chains of products: base^j for j >= 1 (j - 1 products, relative error
    // below j 8u^2) and (1 / base)^j for j >= 1 (below j 12u^2), both within
    // 2^-94 for the ranges allowed, plus the fourth root's 16u^2.
    auto put = [&](int j, const DD& v) {
        if (j < lo || j > hi || !used[j - lo]) return;
        double r;
        const long E = scale * j;
        if (!RoundScaled(v, E, r)) r = ExactRoot(x, j, d).Round(Approximate(v, E));
        out[j - lo] = r;
    };
    if (first <= 0 && last >= 0 && used[-lo]) out[-lo] = 1;
    if (last >= 1) {
        DD p = base;
        put(1, p);
        for (int j = 2; j <= last; ++j) {
            p = d == 1 ? Mul(p, base.hi) : Mul(p, base);
            put(j, p);
        }
    }
    if (first <= -1) {
        const DD r = Reciprocal(base);
        DD p = r;
        put(-1, p);
        for (int j = 2; j <= -first; ++j) {
            p = Mul(p, r);
            put(-j, p);
        }
    }
}
