// SPDX-License-Identifier: MIT
#include "QuelmarH2OBigInteger.h"

// Exact rounding of x^(k/d), x > 0 finite, d in {1, 4}, k != 0: x^|k| as a
// big integer times a power of two, compared with the d-th powers of the
// midpoints between neighbouring doubles (each side shifted to the other's
// power of two).

namespace QuelmarH2OMathDetail {

namespace {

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

} // namespace

// Never inlined (under link-time optimisation either): the big integers stay
// off the callers' frames.
[[gnu::noinline]] double PowExactFrom(double ax, int k, int d, double start)
{
    return ExactRoot(ax, k, d).Round(start);
}

} // namespace QuelmarH2OMathDetail
