// SPDX-License-Identifier: MIT
#include "QuelmarH2OExp.h"

#include <cstdint>
#include <initializer_list>

#include "QuelmarH2OBigInteger.h"
#include "QuelmarH2ODoubleDouble.h"
#include "QuelmarH2OExpTable.h"
#include "QuelmarH2OMath.h"

// The exponential: special values, the double-double fast path on the
// reduction table (QuelmarH2OExpTable.h), and the fixed-point evaluation
// with big integers for the cases that the fast path leaves undecided.
//
// Special values (C99 F.9.3.1): e^(+-0) = 1, e^(-inf) = +0, e^(+inf) = +inf,
// NaN gives NaN. Beyond the arguments below the results are decided
// without evaluation:
// - x > 710: e^x > 2^1024.3, overflow to +inf;
// - x < -746: e^x < 2^-1076.2, below half the least subnormal 2^-1074: +0;
// - |x| < 2^-54: e^x lies strictly between 1 - 2^-54 and 1 + 2^-54 + 2^-108,
//   within half an ulp of 1 on either side (the neighbours of 1 are
//   1 - 2^-53 and 1 + 2^-52): 1.
// No other double x gives an exact double or a tie: e^x is transcendental
// for every rational x != 0 (Lindemann), so the evaluation below always
// decides.

using namespace QuelmarH2OMathDetail;

namespace {

// Rounds to the nearest integer for |v| < 2^51.
const double kShifter = 0x1.8p52;

bool ExpSpecial(double x, double& out)
{
    if (IsNaN(x)) {
        out = x + x;
        return true;
    }
    if (x > 710) {
        out = kInf;
        return true;
    }
    if (x < -746) {
        out = 0;
        return true;
    }
    if ((x < 0 ? -x : x) < 0x1p-54) {
        out = 1;
        return true;
    }
    return false;
}

// The double nearest to a value v 2^E below 2^-1022 (v = hi + lo), given
// z = v 2^(E + 1074) (the value in units of 2^-1074, below 2^52), when a
// relative error of 2^-88 either way cannot change it: the integer nearest
// to z, times 2^-1074. As in RoundScaled, the ends z -/+ 2^-87 z bound the
// exact value (twice the allowance, so that the rounding of lo -/+ the
// margin cannot move them inwards past it). Each end w is rounded to 53 bits
// first and then to an integer (w + 2^52 - 2^52); the two roundings give the
// integer nearest to the exact end unless the first lands on a
// half-integer (every half-integer below 2^52 is a double, so a value on
// one side of it rounds to that side or onto it): such a case is left
// undecided.
bool RoundSubnormal(const DD& z, double& out)
{
    const double margin = z.hi * 0x1p-87;
    const double a = z.hi + (z.lo - margin);
    const double b = z.hi + (z.lo + margin);
    const double na = (a + 0x1p52) - 0x1p52;
    const double nb = (b + 0x1p52) - 0x1p52;
    if (na != nb || a - na == 0.5 || na - a == 0.5 || b - nb == 0.5 || nb - b == 0.5) return false;
    out = FromBits(static_cast<u64>(na)); // na <= 2^52: 2^52 is 2^-1022, the least normal
    return true;
}

// e^x for 2^-54 <= |x| <= 746 by the fast path; false when undecided.
//
// Reduction: k is the integer nearest to x 128 / ln 2 (|x 128 / ln 2| <
// 137,800 < 2^18, and the shifter rounds it), k = 128 e + j with 0 <= j <
// 128, and r = x - k ln 2 / 128, so that e^x = 2^e 2^(j/128) e^r with
// |r| <= (1/2 + 2^-35) ln 2 / 128 < 0.0027077 < rho = 2^-8.5. With ln 2 / 128
// = A + B + C (QuelmarH2OExpTable.h): k A is exact (A has 35 bits, k 18);
// x - k A is exact (for k != 0 both are multiples of 2^-61, and so is their
// difference, below 2^-8 in magnitude); k B is exact as a double-double;
// the rest, (s.lo - b.lo) - k C, is below 2^-61 and rounded twice, within
// 2^-114; k (ln 2 / 128 - A - B - C) is below 2^18 2^-140. So r is known to
// an absolute 2^-113, a relative error of e^r of 2^-113.
//
// e^r - 1 = q = r (1 + r (1/2 + r (1/6 + r (1/24 + r h)))) with h =
// 1/120 + r (1/720 + r (1/5040 + r (1/40320 + r / 362880))) in double on
// r.hi, the rest in double-double; the series after r^9/9! is left out,
// below 1.001 rho^10 / 10! < 2^-106.7. The relative error of each
// double-double operation is that of QuelmarH2ODoubleDouble.h (DD * double
// 2u^2, DD * DD 8u^2, DD + DD 3u^2, u = 2^-53); the coefficients 1/6 and
// 1/24 are within u^2 of their values, 1/120 to 1/9! within u. h is within
// 4u of its value (its leading coefficient's rounding, the last product and
// addition, the inner terms below rho / 6 of it, r.lo against r.hi below
// 2^-114 absolute). Going outwards, the error of each Horner value
// S_k = 1/k! + r S_(k+1) relative to itself is at most 4u^2 plus the
// error of r S_(k+1) (the product's plus that of S_(k+1)) times
// |r S_(k+1)| / |S_k| < rho (1 + rho) / ((k + 1)(1 - rho)) < 2^-8.4 / (k + 1):
// S_4 within 4u^2 + 2^-10.7 (2u^2 + 4u) < 2^-61.7, S_3 within 2^-72.0,
// S_2 within 2^-81.9 and S_1 within 2^-91.3, so q within 2^-91.2.
//
// y = T + T q with T = 2^(j/128) in double-double (within u^2 relative):
// the product's error 8u^2 |T q| and q's error count with the weight
// |q| / |1 + q| < 2^-8.4, the sum's 3u^2 in full. In all, relative to
// 2^(j/128) e^r:
//   2^-113 + 2^-106.7 + 2^-8.4 (2^-91.2 + 8u^2) + u^2 + 3u^2 < 2^-99,
// far inside the 2^-88 that the rounding test allows (RoundScaled, and
// RoundSubnormal for results below 2^-1022). A case the test leaves
// undecided comes up once in about 2^35 arguments.
bool ExpFast(double x, double& out)
{
    const double kd = (x * kExp128ByLn2 + kShifter) - kShifter;
    const int k = static_cast<int>(kd);
    const int j = k & 127;
    const long e = (k - j) / 128;

    const double t = x - kd * kExpLn2By128A;
    const DD b = TwoProd(kd, kExpLn2By128B);
    const DD s = TwoSum(t, -b.hi);
    const DD r = TwoSum(s.hi, (s.lo - b.lo) - kd * kExpLn2By128C);

    const double* f = kExpInverseFactorial;
    const double h = f[5] + r.hi * (f[6] + r.hi * (f[7] + r.hi * (f[8] + r.hi * f[9])));
    DD S = Add({kExpInverseFactorial4[0], kExpInverseFactorial4[1]}, Mul(r, h));
    S = Add({kExpInverseFactorial3[0], kExpInverseFactorial3[1]}, Mul(r, S));
    S = Add({0.5, 0}, Mul(r, S));
    S = Add({1, 0}, Mul(r, S));
    const DD q = Mul(r, S);

    const DD T = {kExpTable[j].hi, kExpTable[j].lo};
    const DD y = Add(T, Mul(T, q));
    if (e >= -1021) return RoundScaled(y, e, out);
    // The result may lie below 2^-1022: in units of 2^-1074 (e >= -1077).
    const double scale = FromBits(u64(1023 + e + 1074) << 52);
    const DD z = {y.hi * scale, y.lo * scale};
    if (z.hi < 0x1p52) return RoundSubnormal(z, out);
    return RoundScaled(y, e, out);
}

// ---------------------------------------------------------------------------
// The fixed-point evaluation: numbers with F fraction bits in big integers.

// ln 2 = sum over n >= 1 of 1 / (n 2^n), each term truncated to F fraction
// bits, the terms after n = F left out (together below 2^-F): from below,
// within F + 1 units of the last place.
Big Ln2Fixed(int F)
{
    Big sum;
    for (int n = 1; n <= F; ++n) {
        Big term;
        term.SetBit(F - n);
        DivSmall(term, static_cast<u32>(n));
        AddAssign(sum, term);
    }
    return sum;
}

const Big& Ln2(int F)
{
    static const Big ln2At256 = Ln2Fixed(256);
    static const Big ln2At1024 = Ln2Fixed(1024);
    return F == 256 ? ln2At256 : ln2At1024;
}

// The double nearest to V 2^s for an integer V > 0 (ties to even), with
// subnormal results and overflow to infinity: the last bit kept is the
// 53rd of V, or the one of weight 2^-1074 if that lies higher.
double NearestScaled(const Big& V, int s)
{
    const int length = V.BitLength();
    if (length == 0) return 0;
    if (length - 1 + s > 1023) return kInf;
    int low = length - 53;
    if (low < -1074 - s) low = -1074 - s;
    if (low > length) return 0; // below half of 2^-1074
    u64 mant = V.Bits(low, length - low);
    if (V.Bit(low - 1) && (V.AnyBelow(low - 1) || (mant & 1))) ++mant;
    int e = low + s; // the weight of mant's last bit
    if (mant >> 53) {
        mant >>= 1;
        ++e;
    }
    if (e + 52 > 1023) return kInf;
    // mant below 2^52 only for e = -1074 (subnormal); 2^52 there is 2^-1022.
    return FromBits((u64(e + 1074) << 52) + mant);
}

// e^x for 2^-54 <= |x| <= 746 in fixed point with F = 256 and then 1024
// fraction bits. x = X 2^q exactly (q >= -106). With k the integer nearest
// to x / ln 2 (|k| <= 1077), r = x - k ln 2 has |r| < 0.35 and is known
// within |k| (F + 1) < 2^20.1 units; e^r = sum of r^n / n!, each term from
// the last by a product and a division, both truncated: with d_n the error
// of term n, d_1 = 0 and d_n <= d_(n-1) |r| / n + 1 / n + 1 <= 2, and once a
// term comes out zero, it and the rest are below 4 units; at most F terms:
// within 2F + 4 units. With r's error (times e^r < 1.42) the value V of e^r
// stays within 2^21 units; the test allows 2^22. The result is the double
// nearest to V 2^(k - F) when the ends of that interval round alike.
//
// The exhaustive searches for the hardest-to-round arguments of the
// exponential in binary64 (Lefevre and Muller) found none within 2^-160
// (relative) of a rounding boundary, far outside 2^-230, so the loop ends at
// 256 bits; the second pass is a margin.
double ExpMultiPrecision(double x)
{
    const bool negative = x < 0;
    u64 X;
    long q;
    Integral(Bits(x) & ~kSignBit, X, q);
    const double kd = (x * (kExp128ByLn2 / 128) + kShifter) - kShifter;
    const int k = static_cast<int>(kd);
    const u32 ak = static_cast<u32>(k < 0 ? -k : k);
    double nearest = 0;
    for (int F : {256, 1024}) {
        Big ax;
        for (int i = 0; i < 53; ++i)
            if ((X >> i) & 1) ax.SetBit(static_cast<int>(i + F + q));
        Big kLn2 = Ln2(F);
        MulSmall(kLn2, ak);
        kLn2.Trim(); // k = 0
        // r = +-(|x| - |k| ln 2), with the sign of x.
        Big r;
        bool rNegative;
        if (Compare(ax, kLn2) >= 0) {
            r = ax;
            SubAssign(r, kLn2);
            rNegative = negative;
        } else {
            r = kLn2;
            SubAssign(r, ax);
            rNegative = !negative;
        }
        Big positive, negativeSum, term = r;
        positive.SetBit(F);
        for (u32 n = 1; !term.Zero(); ++n) {
            if (rNegative && (n & 1)) {
                AddAssign(negativeSum, term);
            } else {
                AddAssign(positive, term);
            }
            Big next;
            Mul(term, r, next);
            ShiftRight(next, F);
            DivSmall(next, n + 1);
            term = next;
        }
        Big V = positive;
        SubAssign(V, negativeSum);
        const Big error(u64(1) << 22);
        Big low = V, high = V;
        SubAssign(low, error);
        AddAssign(high, error);
        nearest = NearestScaled(V, k - F);
        if (NearestScaled(low, k - F) == NearestScaled(high, k - F)) return nearest;
    }
    return nearest;
}

} // namespace

double QuelmarH2OMath::Exp(double x)
{
    double out;
    if (ExpSpecial(x, out)) return out;
    if (ExpFast(x, out)) return out;
    return ExpMultiPrecision(x);
}

double QuelmarH2OMathDetail::ExpExact(double x)
{
    double out;
    if (ExpSpecial(x, out)) return out;
    return ExpMultiPrecision(x);
}
