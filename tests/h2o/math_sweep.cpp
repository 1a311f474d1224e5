// SPDX-License-Identifier: MIT
// The long comparison of the correctly rounded powers, logarithm and
// exponential with MPFR: COUNT arguments per class (integer powers, each by
// Pow and among the powers of one base by Powers, quarter powers, logarithm,
// exponential), drawn as in MathTest.cpp but from a seed of one's choice.
// Prints the mismatches (at most 20 per class) and a summary; exits 1 on
// any mismatch.
//
//   ./build/tests/h2o/math_sweep 100000000 [SEED]
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "MpfrReference.h"
#include "QuelmarH2OMath.h"

using namespace mpfr_reference;

namespace {

long mismatches = 0;

void Check(const char* what, double x, int k, double got, double expected, long& classMismatches)
{
    if (Same(got, expected)) return;
    ++mismatches;
    if (++classMismatches <= 20) std::printf("MISMATCH %s x = %a k = %d: got %a, MPFR %a\n", what, x, k, got, expected);
}

double Draw(Arguments& a, long i, int k, int d)
{
    switch (i % 4) {
    case 0: return a.Scaled(-12, 8);
    case 1: return a.NearOne();
    case 2: return a.AnyFinite();
    default: {
        if (k == 0) return 1.5;
        const int target = a.Next() & 1 ? a.Uniform(-1090, -1010) : a.Uniform(1010, 1030);
        return a.Towards(k, d, target);
    }
    }
}

using mpfr_reference::ExpReference;
using mpfr_reference::LogOfMidpoint;

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: math_sweep COUNT [SEED]\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const unsigned long long seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
    Reference mpfr;
    const int table[] = {1, 2, 3, 5, 6, -1, -2, -3, -5, -6};

    long integer = 0, quarter = 0, log = 0, exp = 0;
    {
        Arguments a(seed);
        for (long i = 0; i < count; ++i) {
            const int n = a.Uniform(-64, 64);
            double x = Draw(a, i, n, 1);
            if (a.Next() & 1) x = -x;
            const double expected = mpfr.Pow(x, n, 1);
            Check("Pow", x, n, QuelmarH2OMath::Pow(x, n), expected, integer);
            // The same power among the powers of one base (their own
            // evaluation): with 58, -42, or both.
            const int exponents[] = {n, 58, -42};
            double out[3 * 129];
            QuelmarH2OMath::Powers(x, 1, exponents, 1 + (n & 3) % 3, out, -129);
            Check("Powers", x, n, out[n + 129], expected, integer);
        }
        std::printf("integer powers: %ld arguments, %ld mismatches\n", count, integer);
    }
    {
        Arguments a(seed + 1);
        for (long i = 0; i < count; ++i) {
            const int k = a.Next() % 4 ? table[a.Next() % 10] : a.Uniform(-16, 16);
            double x = Draw(a, i, k, 4);
            if (x < 0 && a.Next() % 64 != 0) x = -x;
            Check("PowQuarter", x, k, QuelmarH2OMath::PowQuarter(x, k), mpfr.Pow(x, k, 4), quarter);
        }
        std::printf("quarter powers: %ld arguments, %ld mismatches\n", count, quarter);
    }
    {
        Arguments a(seed + 2);
        for (long i = 0; i < count; ++i) {
            double x = Draw(a, i, 1, 1);
            if (x < 0) x = -x;
            Check("Log", x, 0, QuelmarH2OMath::Log(x), mpfr.Log(x), log);
        }
        std::printf("logarithm: %ld arguments, %ld mismatches\n", count, log);
    }
    {
        Arguments a(seed + 3);
        ExpReference mpfrExp;
        for (long i = 0; i < count; ++i) {
            const double unit = static_cast<double>(a.Next() >> 11) * 0x1p-53; // [0, 1)
            double x;
            switch (i % 4) {
            case 0: x = -746 + 1456 * unit; break; // every result from 0 to infinity
            case 1: x = -20 + 40 * unit; break;    // the equations' arguments
            case 2: {
                const double sign = a.Next() & 1 ? -1 : 1;
                x = sign * a.Scaled(-60, 9);
                break;
            }
            default: { // next to a midpoint between doubles around 1
                const int j = static_cast<int>(a.Next() % (1 << 16));
                x = LogOfMidpoint(a.Next() & 1 ? 1 + j * 0x1p-52 : 1 - (j + 1) * 0x1p-53);
            }
            }
            Check("Exp", x, 0, QuelmarH2OMath::Exp(x), mpfrExp(x), exp);
        }
        std::printf("exponential: %ld arguments, %ld mismatches\n", count, exp);
    }
    std::printf("%ld mismatches in all\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
