// SPDX-License-Identifier: MIT
// The correctly rounded powers and logarithm against MPFR, which rounds
// correctly by construction: special values, results on and next to
// rounding boundaries, and randomized sweeps (a million arguments per
// class, fixed seeds) over the arguments the IAPWS-IF97 equations use and
// over the whole double range. Every result must agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "MpfrReference.h"
#include "QuelmarH2OMath.h"

namespace {

using mpfr_reference::Arguments;
using mpfr_reference::Exp2;
using mpfr_reference::Reference;
using mpfr_reference::Same;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();
const double kTrue = std::numeric_limits<double>::denorm_min();

// Counts mismatches and reports the first few.
class Mismatches {
public:
    void Check(const char* what, double x, int k, int d, double got, double expected)
    {
        ++checked_;
        if (Same(got, expected)) return;
        if (++count_ <= 10)
            ADD_FAILURE() << what << " x = " << Hex(x) << ", exponent " << k << "/" << d << ": got " << Hex(got)
                          << ", correctly rounded " << Hex(expected);
    }
    long Count() const { return count_; }
    long Checked() const { return checked_; }

private:
    static std::string Hex(double v)
    {
        char s[40];
        std::snprintf(s, sizeof s, "%a", v);
        return s;
    }
    long count_ = 0, checked_ = 0;
};

double Ours(double x, int k, int d) { return d == 1 ? QuelmarH2OMath::Pow(x, k) : QuelmarH2OMath::PowQuarter(x, k); }

// x^(k/d) by the function under test and by its exact path, against MPFR.
void CheckPow(Mismatches& m, Reference& mpfr, double x, int k, int d, bool exactToo = false)
{
    const double expected = mpfr.Pow(x, k, d);
    m.Check(d == 1 ? "Pow" : "PowQuarter", x, k, d, Ours(x, k, d), expected);
    if (exactToo) m.Check("PowExact", x, k, d, QuelmarH2OMath::PowExact(x, k, d), expected);
    double out[129];
    QuelmarH2OMath::Powers(x, d, &k, 1, out, -64);
    m.Check("Powers", x, k, d, out[k + 64], expected);
}

TEST(CorrectlyRoundedMath, SpecialValuesAreThoseOfC99AnnexF)
{
    struct Case {
        double x;
        int k, d; // exponent k / d; d = 0: the logarithm
        double expected;
    };
    const Case cases[] = {
        // pow(x, +-0) = 1 for any x, pow(+1, y) = 1 for any y.
        {kNaN, 0, 1, 1}, {-kInf, 0, 1, 1}, {-0.0, 0, 4, 1}, {1, 64, 1, 1}, {1, -5, 4, 1},
        // Zeros: odd integer exponents keep the sign.
        {0.0, 3, 1, 0.0}, {-0.0, 3, 1, -0.0}, {-0.0, 2, 1, 0.0}, {-0.0, 1, 4, 0.0}, {-0.0, 6, 4, 0.0},
        {0.0, -3, 1, kInf}, {-0.0, -3, 1, -kInf}, {-0.0, -2, 1, kInf}, {-0.0, -1, 4, kInf}, {-0.0, -2, 4, kInf},
        // Infinities.
        {kInf, 2, 1, kInf}, {kInf, -1, 1, 0.0}, {kInf, 1, 4, kInf}, {kInf, -6, 4, 0.0},
        {-kInf, 3, 1, -kInf}, {-kInf, 2, 1, kInf}, {-kInf, -3, 1, -0.0}, {-kInf, -2, 1, 0.0},
        {-kInf, 1, 4, kInf}, {-kInf, -2, 4, 0.0},
        // NaN, and negative bases with non-integer exponents.
        {kNaN, 2, 1, kNaN}, {kNaN, 1, 4, kNaN}, {-1, 1, 4, kNaN}, {-16, 2, 4, kNaN}, {-kTrue, -6, 4, kNaN},
        // Negative bases with integer exponents.
        {-1, 63, 1, -1}, {-1, -64, 1, 1}, {-2, 3, 1, -8}, {-2, -3, 1, -0.125}, {-16, 8, 4, 256},
        // Exact results, overflow, underflow, subnormal results.
        {2, 64, 1, 18446744073709551616.0}, {16, 1, 4, 2}, {16, -3, 4, 0.125}, {0.0625, 6, 4, 0.015625},
        {kMax, 2, 1, kInf}, {kMax, -1, 1, Exp2(-1024)}, {kTrue, 2, 1, 0.0}, {Exp2(-537), 2, 1, kTrue},
        {Exp2(-538), -2, 1, kInf}, {Exp2(-860), 5, 4, 0.0}, {Exp2(-856), 5, 4, Exp2(-1070)}, {Exp2(-1072), -1, 4, Exp2(268)},
        // Exponents outside the supported ranges.
        {2, 65, 1, kNaN}, {2, -65, 1, kNaN}, {2, 17, 4, kNaN},
        // Logarithm.
        {0.0, 0, 0, -kInf}, {-0.0, 0, 0, -kInf}, {-1, 0, 0, kNaN}, {-kInf, 0, 0, kNaN}, {kInf, 0, 0, kInf},
        {kNaN, 0, 0, kNaN}, {1, 0, 0, 0.0},
    };
    Reference mpfr;
    for (const Case& c : cases) {
        const double got = c.d == 0 ? QuelmarH2OMath::Log(c.x) : Ours(c.x, c.k, c.d);
        EXPECT_TRUE(Same(got, c.expected)) << c.x << " " << c.k << "/" << c.d << ": " << got << ", expected " << c.expected;
        const bool supported = (c.d == 1 && c.k >= -64 && c.k <= 64) || (c.d == 4 && c.k >= -16 && c.k <= 16);
        if (supported) {
            EXPECT_TRUE(Same(c.expected, mpfr.Pow(c.x, c.k, c.d))) << "table row disagrees with MPFR";
            EXPECT_TRUE(Same(got, QuelmarH2OMath::PowExact(c.x, c.k, c.d)));
        }
        if (c.d == 0) {
            EXPECT_TRUE(Same(c.expected, mpfr.Log(c.x))) << "table row disagrees with MPFR";
            EXPECT_TRUE(Same(got, QuelmarH2OMath::LogExact(c.x)));
        }
    }
    // PowTable takes the tables' exponents as doubles.
    EXPECT_TRUE(Same(QuelmarH2OMath::PowTable(3, -42.0), QuelmarH2OMath::Pow(3, -42)));
    EXPECT_TRUE(Same(QuelmarH2OMath::PowTable(3, -1.25), QuelmarH2OMath::PowQuarter(3, -5)));
    EXPECT_TRUE(Same(QuelmarH2OMath::PowTable(3, 0.5), QuelmarH2OMath::PowQuarter(3, 2)));
    EXPECT_TRUE(Same(QuelmarH2OMath::PowTable(3, 0.3), kNaN));
    EXPECT_TRUE(Same(QuelmarH2OMath::PowTable(3, kNaN), kNaN));
}

// Results on rounding boundaries (exact halfway cases, which round to
// even, and exact results), at the ends of the subnormal range and at the
// overflow threshold; each by the function and by its exact path.
TEST(CorrectlyRoundedMath, ResultsOnAndNextToRoundingBoundariesMatchMpfr)
{
    Reference mpfr;
    Mismatches m;
    Arguments draw(11);
    // x = A 2^s with A odd of b bits: x^n has n b significant bits, and for
    // n b = 54 it lies halfway between two doubles; for n b <= 53 it is a
    // double.
    for (int n : {2, 3, 6, 9, 18, 27, 54, 4, 5, 7, 13, 26, 53, 58})
        for (int i = 0; i < 2000; ++i) {
            const int b = 54 / n > 0 ? 54 / n : 1;
            const std::uint64_t A = (draw.Next() >> (64 - b)) | 1 | (std::uint64_t(1) << (b - 1));
            const double x = static_cast<double>(A) * Exp2(draw.Uniform(-12, 8) - b);
            for (int sign : {1, -1}) CheckPow(m, mpfr, sign * x, n, 1, i < 100);
            CheckPow(m, mpfr, x, -n, 1, i < 100);
        }
    // Fourth powers of short doubles: x^(k/4) is exact or a tie.
    for (int i = 0; i < 20000; ++i) {
        const double y = static_cast<double>((draw.Next() >> 51) | 1) * Exp2(draw.Uniform(-200, 200));
        const double x = y * y * y * y;
        for (int k : {1, 2, 3, 5, 6, -1, -2, -3, -5, -6, 7, -13}) CheckPow(m, mpfr, x, k, 4, i < 200);
    }
    // The doubles around bases whose powers are 2^-1074, 2^-1022, DBL_MAX
    // and 1 (results at the subnormal, normal and overflow thresholds).
    for (int n : {2, 3, -1, -2, 5, 17, -42, 58}) {
        for (double x0 : {Exp2(-1074 / n), Exp2(-1022 / n), Exp2(1023 / n) * 1.9, Exp2(-1075 / n)}) {
            if (n < 0) x0 = 1 / x0;
            double x = x0;
            for (int j = 0; j < 40; ++j) x = std::nextafter(x, 0.0);
            for (int j = 0; j < 80; ++j, x = std::nextafter(x, kInf)) CheckPow(m, mpfr, x, n, 1, true);
        }
    }
    for (int k : {1, 3, 5, -1, -6}) {
        for (double x0 : {Exp2(-1074 * 4 / k), Exp2(-1022 * 4 / k), Exp2(1023 * 4 / k)}) {
            if (!(x0 > 0 && x0 < kInf)) continue;
            double x = x0;
            for (int j = 0; j < 40; ++j) x = std::nextafter(x, 0.0);
            for (int j = 0; j < 80; ++j, x = std::nextafter(x, kInf)) CheckPow(m, mpfr, x, k, 4, true);
        }
    }
    // Logarithms next to 1 and next to powers of two.
    for (double x0 : {1.0, 2.0, 0.5, Exp2(-1022), Exp2(1023), Exp2(-1060)}) {
        double x = x0;
        for (int j = 0; j < 500; ++j) x = std::nextafter(x, 0.0);
        for (int j = 0; j < 1000; ++j, x = std::nextafter(x, kInf)) {
            const double expected = mpfr.Log(x);
            m.Check("Log", x, 0, 0, QuelmarH2OMath::Log(x), expected);
            if (j % 10 == 0) m.Check("LogExact", x, 0, 0, QuelmarH2OMath::LogExact(x), expected);
        }
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// A million arguments: the equations' bases, arguments next to 1, any
// double, and bases whose powers land next to the subnormal or overflow
// thresholds.
template <class Draw, class CheckOne>
void Sweep(int count, Draw drawExponent, CheckOne check)
{
    Arguments draw(20240611);
    for (int i = 0; i < count; ++i) {
        const int k = drawExponent(draw);
        double x;
        switch (i % 4) {
        case 0: x = draw.Scaled(-12, 8); break;
        case 1: x = draw.NearOne(); break;
        case 2: x = draw.AnyFinite(); break;
        default: {
            const int target = draw.Next() & 1 ? draw.Uniform(-1090, -1010) : draw.Uniform(1010, 1030);
            x = k == 0 ? 1.5 : draw.Towards(k, 1, target);
        }
        }
        check(x, k);
    }
}

const int kSweep = 1000000;

TEST(CorrectlyRoundedMath, IntegerPowersMatchMpfrOverAMillionArguments)
{
    Reference mpfr;
    Mismatches m;
    Sweep(kSweep, [](Arguments& d) { return d.Uniform(-64, 64); },
          [&](double x, int n) {
              const double base = (n & 4) ? -x : x;
              CheckPow(m, mpfr, base, n, 1);
              // The same power among the powers of one base (their own
              // evaluation): with 58, -42, or both.
              const int exponents[] = {n, 58, -42};
              double out[3 * 129];
              QuelmarH2OMath::Powers(base, 1, exponents, 1 + (n & 3) % 3, out, -129);
              m.Check("Powers", base, n, 1, out[n + 129], mpfr.Pow(base, n, 1));
          });
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

TEST(CorrectlyRoundedMath, QuarterPowersMatchMpfrOverAMillionArguments)
{
    Reference mpfr;
    Mismatches m;
    const int table[] = {1, 2, 3, 5, 6, -1, -2, -3, -5, -6};
    Arguments exponents(7);
    Sweep(kSweep, [&](Arguments& d) { return d.Next() % 4 ? table[d.Next() % 10] : d.Uniform(-16, 16); },
          [&](double x, int k) {
              double base = x < 0 ? -x : x;
              if (k != 0 && exponents.Next() % 64 == 0) base = -base; // some negative bases: NaN
              if (k != 0 && base == x && (exponents.Next() & 3) == 0)
                  base = Arguments(exponents.Next()).Towards(k, 4, exponents.Next() & 1 ? -1080 : 1020);
              CheckPow(m, mpfr, base, k, 4);
          });
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

TEST(CorrectlyRoundedMath, LogarithmMatchesMpfrOverAMillionArguments)
{
    Reference mpfr;
    Mismatches m;
    Sweep(kSweep, [](Arguments&) { return 1; },
          [&](double x, int) {
              const double a = x < 0 ? -x : x;
              m.Check("Log", a, 0, 0, QuelmarH2OMath::Log(a), mpfr.Log(a));
          });
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// The exact and multi-precision paths on their own, over arguments where
// the fast paths nearly always decide.
TEST(CorrectlyRoundedMath, ExactPathsMatchMpfr)
{
    Reference mpfr;
    Mismatches m;
    Arguments draw(5);
    for (int i = 0; i < 20000; ++i) {
        const double x = i % 2 ? draw.Scaled(-12, 8) : draw.AnyFinite();
        const int n = draw.Uniform(-64, 64);
        m.Check("PowExact", x, n, 1, QuelmarH2OMath::PowExact(x, n, 1), mpfr.Pow(x, n, 1));
        const double a = x < 0 ? -x : x;
        const int k = draw.Uniform(-16, 16);
        m.Check("PowExact", a, k, 4, QuelmarH2OMath::PowExact(a, k, 4), mpfr.Pow(a, k, 4));
        m.Check("LogExact", a, 0, 0, QuelmarH2OMath::LogExact(a), mpfr.Log(a));
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// All the powers of one base in one pass are the single powers.
TEST(CorrectlyRoundedMath, PowersOfOneBaseInOnePassEqualTheSinglePowers)
{
    Mismatches m;
    Arguments draw(3);
    std::vector<int> exponents;
    double out[129];
    for (int i = 0; i < 20000; ++i) {
        const double x = i % 5 == 0 ? draw.AnyFinite() : (draw.Next() & 1 ? -1 : 1) * draw.Scaled(-12, 8);
        for (int d : {1, 4}) {
            const int range = d == 1 ? 64 : 16;
            exponents.clear();
            for (int j = -range; j <= range; ++j)
                if (draw.Next() & 1) exponents.push_back(j);
            QuelmarH2OMath::Powers(x, d, exponents.data(), static_cast<int>(exponents.size()), out, -range);
            for (int j : exponents) m.Check("Powers", x, j, d, out[j + range], Ours(x, j, d));
        }
        // Only positive exponents, and an exponent out of range: all NaN.
        const int some[] = {9, 5, 7};
        QuelmarH2OMath::Powers(x, 1, some, 3, out, 5);
        for (int j : some) m.Check("Powers", x, j, 1, out[j - 5], QuelmarH2OMath::Pow(x, j));
        const int tooLarge[] = {3, 65};
        QuelmarH2OMath::Powers(x, 1, tooLarge, 2, out, 0);
        m.Check("Powers", x, 3, 1, out[3], kNaN);
        m.Check("Powers", x, 65, 1, out[65], kNaN);
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// Bases with few significant bits (round pressures such as 14 MPa): their
// powers are often exact, and exactly halfway between two doubles when the
// odd part has 54 bits (7^19, 5^23, 3^34); those round to even.
TEST(CorrectlyRoundedMath, PowersWithExactAndHalfwayResults)
{
    Mismatches m;
    std::vector<int> exponents;
    for (int j = -64; j <= 64; ++j) exponents.push_back(j);
    double out[129];
    for (int q = 1; q < 200; q += 2)
        for (int scale : {-20, -3, 0, 1, 4, 30})
            for (double sign : {1.0, -1.0}) {
                const double x = sign * std::ldexp(q, scale);
                QuelmarH2OMath::Powers(x, 1, exponents.data(), 129, out, -64);
                for (int j : exponents) m.Check("Powers", x, j, 1, out[j + 64], QuelmarH2OMath::PowExact(x, j, 1));
            }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
    // The ties themselves, against MPFR.
    Reference mpfr;
    for (const auto& [x, j] : {std::pair{14.0, 19}, {7.0, 19}, {10.0, 23}, {5.0, 23}, {3.0, 34}, {-7.0, 19}})
        CheckPow(m, mpfr, x, j, 1, true);
    EXPECT_EQ(0, m.Count());
}

} // namespace

// ---------------------------------------------------------------------------
// The correctly rounded exponential against MPFR: special values, the
// thresholds of overflow and of the subnormal range, arguments whose e^x lies
// next to a rounding boundary (the fast path must leave them to the
// fixed-point evaluation), a million arguments over the useful range and
// beyond, and the fixed-point evaluation on its own.

#include "QuelmarH2OExp.h"

namespace {

// For |x| up to 2^-36, e^(LogOfMidpoint(lo)) lies within 2^-89 of a
// rounding boundary, inside the margin of the fast path's rounding test
// (2^-87), which leaves such a case to the fixed-point evaluation.
using mpfr_reference::ExpReference;
using mpfr_reference::LogOfMidpoint;

// e^x by Exp and (if asked) by its fixed-point evaluation, against MPFR.
void CheckExp(Mismatches& m, ExpReference& mpfr, double x, bool exactToo = false)
{
    const double expected = mpfr(x);
    m.Check("Exp", x, 0, 0, QuelmarH2OMath::Exp(x), expected);
    if (exactToo) m.Check("ExpExact", x, 0, 0, QuelmarH2OMathDetail::ExpExact(x), expected);
}

// A double n ulps from x (towards +infinity for n > 0).
double Step(double x, int n)
{
    for (; n > 0; --n) x = std::nextafter(x, kInf);
    for (; n < 0; ++n) x = std::nextafter(x, -kInf);
    return x;
}

TEST(CorrectlyRoundedExp, SpecialValuesAndThresholdsAreThoseOfMpfr)
{
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        // C99 F.9.3.1, and NaN.
        {0.0, 1}, {-0.0, 1}, {kInf, kInf}, {-kInf, 0.0}, {kNaN, kNaN},
        // Overflow: the largest argument with a finite result, and the next.
        {0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023}, {0x1.62e42fefa39fp+9, kInf}, {710, kInf}, {kMax, kInf},
        // The least normal result and the largest subnormal one.
        {-0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022}, {-0x1.6232bdd7abcd3p+9, 0x0.ffffffffffe7cp-1022},
        // The least argument with a nonzero result, and the next: 0.
        {-0x1.74910d52d3051p+9, kTrue}, {-0x1.74910d52d3052p+9, 0.0}, {-746, 0.0}, {-kMax, 0.0},
        {-0x1.72p+9, 0x0.0000000000055p-1022},
        // Next to 0: 1 for |x| <= 2^-54, the neighbours of 1 beyond.
        {kTrue, 1}, {-kTrue, 1}, {1e-300, 1}, {0x1p-54, 1}, {-0x1p-54, 1}, {0x1.0000000000001p-54, 1},
        {-0x1.0000000000001p-54, 0x1.fffffffffffffp-1}, {0x1p-53, 0x1.0000000000001p+0}, {-0x1p-53, 0x1.fffffffffffffp-1},
        // A few ordinary values.
        {1, 0x1.5bf0a8b145769p+1}, {-1, 0x1.78b56362cef38p-2}, {0.5, 0x1.a61298e1e069cp+0}, {2, 0x1.d8e64b8d4ddaep+2},
        {10, 0x1.5829dcf95056p+14}, {-10, 0x1.7cd79b5647c9bp-15}, {100, 0x1.3494a9b171bf5p+144},
        {-100, 0x1.a8c1f14e2af5dp-145}, {700, 0x1.d945df4f8ec8ep+1009}, {-700, 0x1.14f2b0fb9307fp-1010},
    };
    ExpReference mpfr;
    for (const Case& c : cases) {
        const double got = QuelmarH2OMath::Exp(c.x);
        EXPECT_TRUE(Same(got, c.expected)) << std::hexfloat << c.x << ": " << got << ", expected " << c.expected;
        EXPECT_TRUE(Same(c.expected, mpfr(c.x))) << std::hexfloat << c.x << ": table row disagrees with MPFR";
        EXPECT_TRUE(Same(got, QuelmarH2OMathDetail::ExpExact(c.x))) << std::hexfloat << c.x;
    }
    // e^0 is the one exact case: 1, and +0 below the least subnormal.
    EXPECT_EQ(1.0, QuelmarH2OMath::Exp(0.0));
    EXPECT_FALSE(std::signbit(QuelmarH2OMath::Exp(-kInf)));
    EXPECT_FALSE(std::signbit(QuelmarH2OMath::Exp(-1000)));
}

// A thousand arguments on either side of the arguments whose e^x is
// DBL_MAX + ulp/2 (overflow), 2^-1022 (least normal), 2^-1074 (least
// subnormal) and 2^-1075 (half of it), of +-2^-54 (next to 1), and
// arguments all over the subnormal range; by Exp and by the fixed-point
// evaluation.
TEST(CorrectlyRoundedExp, ResultsAtTheOverflowAndSubnormalThresholdsMatchMpfr)
{
    ExpReference mpfr;
    Mismatches m;
    for (double x0 : {0x1.62e42fefa39efp+9, -0x1.6232bdd7abcd2p+9, -0x1.74385446d71c3p+9, -0x1.74910d52d3051p+9,
                      0x1p-54, -0x1p-54}) {
        double x = Step(x0, -1000);
        for (int j = 0; j < 2000; ++j, x = std::nextafter(x, kInf)) CheckExp(m, mpfr, x, true);
    }
    Arguments draw(17);
    for (int i = 0; i < 20000; ++i) {
        const double x = -745.2 + 36.8 * static_cast<double>(draw.Next() >> 11) * 0x1p-53; // [-745.2, -708.4)
        CheckExp(m, mpfr, x, i % 10 == 0);
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// e^x next to the midpoints between the doubles within 2^-36 of 1 (x = the
// double nearest to ln of the midpoint, |x| from 2^-54 to 2^-36): each lies
// closer to the rounding boundary than the fast path resolves, so the
// fixed-point evaluation decides.
TEST(CorrectlyRoundedExp, ResultsNextToRoundingBoundariesMatchMpfr)
{
    ExpReference mpfr;
    Mismatches m;
    Arguments draw(23);
    for (int i = 0; i < 20000; ++i) {
        const int j = static_cast<int>(draw.Next() % (1 << 16));
        const double lo = i % 2 ? 1 + j * 0x1p-52 : 1 - (j + 1) * 0x1p-53;
        CheckExp(m, mpfr, LogOfMidpoint(lo), i % 4 == 0);
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// A million arguments: uniform over [-746, 710] (every result from 0 to
// infinity), over [-20, 20] (the arguments of the IAPWS-IF97 equations),
// magnitudes from 2^-60 to 2^10 of either sign, and any double.
TEST(CorrectlyRoundedExp, ExponentialMatchesMpfrOverAMillionArguments)
{
    ExpReference mpfr;
    Mismatches m;
    Arguments draw(20240612);
    for (int i = 0; i < kSweep; ++i) {
        const double unit = static_cast<double>(draw.Next() >> 11) * 0x1p-53; // [0, 1)
        double x;
        switch (i % 4) {
        case 0: x = -746 + 1456 * unit; break;
        case 1: x = -20 + 40 * unit; break;
        case 2: {
            const double sign = draw.Next() & 1 ? -1 : 1;
            x = sign * draw.Scaled(-60, 9);
            break;
        }
        default: x = draw.AnyFinite();
        }
        CheckExp(m, mpfr, x);
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

// The fixed-point evaluation on its own, over arguments where the fast path
// nearly always decides.
TEST(CorrectlyRoundedExp, FixedPointEvaluationMatchesMpfr)
{
    ExpReference mpfr;
    Mismatches m;
    Arguments draw(29);
    for (int i = 0; i < 20000; ++i) {
        const double unit = static_cast<double>(draw.Next() >> 11) * 0x1p-53;
        const double sign = draw.Next() & 1 ? -1 : 1;
        const double x = i % 2 ? -746 + 1456 * unit : sign * draw.Scaled(-56, 9);
        m.Check("ExpExact", x, 0, 0, QuelmarH2OMathDetail::ExpExact(x), mpfr(x));
    }
    EXPECT_EQ(0, m.Count()) << "of " << m.Checked();
}

} // namespace
