// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_BIG_INTEGER_H
#define QUELMAR_H2O_BIG_INTEGER_H

#include <cstdint>

#include "QuelmarH2ODoubleDouble.h"

// The exact paths of the powers and the logarithm (QuelmarH2OMath): big
// unsigned integers of fixed capacity, inline, for the logarithm's
// fixed-point evaluation as well as for the exact rounding of x^(k/d), and
// that exact rounding (QuelmarH2OBigInteger.cpp).
namespace QuelmarH2OMathDetail {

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
inline void Mul(const Big& a, const Big& b, Big& r)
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

inline void MulAssign(Big& a, const Big& b)
{
    Big r;
    Mul(a, b, r);
    a = r;
}

inline void MulSmall(Big& a, u32 m)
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
inline void DivSmall(Big& a, u32 m)
{
    u64 rem = 0;
    for (int i = a.n - 1; i >= 0; --i) {
        const u64 cur = (rem << 32) | a.d[i];
        a.d[i] = static_cast<u32>(cur / m);
        rem = cur % m;
    }
    a.Trim();
}

inline void ShiftRight(Big& a, int s)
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

inline int Compare(const Big& a, const Big& b)
{
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

inline void AddAssign(Big& a, const Big& b)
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
inline void SubAssign(Big& a, const Big& b)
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

// v = V 2^q with V an integer (v a finite double >= 0 given by its bits).
inline void Integral(u64 bits, u64& V, long& q)
{
    const u64 biased = bits >> 52;
    V = biased == 0 ? (bits & kFracMask) : ((bits & kFracMask) | (u64(1) << 52));
    q = biased == 0 ? -1074 : static_cast<long>(biased) - 1075;
}

// ---------------------------------------------------------------------------
// Exact rounding of x^(k/d), x > 0 finite, d in {1, 4}, k != 0.

// The correctly rounded x^(k/d), searching from the double `start` >= 0 (an
// approximation within a few ulps). Out of line, so that its big integers
// stay off the callers' frames.
double PowExactFrom(double ax, int k, int d, double start);

} // namespace QuelmarH2OMathDetail

#endif
