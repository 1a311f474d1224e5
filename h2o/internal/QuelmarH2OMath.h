// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_MATH_H
#define QUELMAR_H2O_MATH_H

// Correctly rounded powers, natural logarithm and exponential.
//
// Every function returns the double nearest to the exact value (ties to
// even), subnormal results included, with the special values of C99
// Annex F for pow, log and exp. They use only IEEE-754 additions,
// subtractions, multiplications, divisions and square roots, and integer
// arithmetic: built without contraction into fused multiply-adds they give
// the same bits on every machine and compiler.
//
// Each value is first evaluated with a proven error bound (the integer
// powers of one base in 64-bit fixed point, everything else in double-double
// arithmetic, below 2^-94 relative) and rounded when the bound allows; an
// undecided case goes on to double-double (from fixed point), then to an
// exact evaluation with big integers (powers) or a fixed-point evaluation
// with 256 and then 1024 fraction bits (logarithm, exponential).
class QuelmarH2OMath {
public:
    // x^n for -64 <= n <= 64 (NaN for other n).
    static double Pow(double x, int n);

    // x^(k/4) for -16 <= k <= 16 (NaN for other k). pow(x, 0.5) is x^(2/4).
    static double PowQuarter(double x, int k);

    // x^y for an exponent y that is an integer or a multiple of 1/4 within
    // the ranges above (NaN for any other y): the exponents of the IAPWS-IF97
    // tables.
    static double PowTable(double x, double y);

    // ln x.
    static double Log(double x);

    static double Exp(double x);  // e^x

    // x^(j/d) for each j of exponents[0 .. count - 1], into out[j - lo]; d
    // is 1 or 4 (Pow or PowQuarter). The powers share their work; each
    // result is the correctly rounded one, the same double as Pow or
    // PowQuarter gives (NaN for every exponent when one is outside their
    // ranges).
    static void Powers(double x, int d, const int* exponents, int count, double* out, int lo);
    // The same for callers that keep a fixed set of exponents and know its
    // range: first and last are the least and the greatest of the exponents
    // and 0.
    static void Powers(double x, int d, const int* exponents, int count, double* out, int lo, int first, int last);

    // The exact and multi-precision evaluations on their own (for the
    // tests): the same results as the functions above, without their fast
    // paths.
    static double PowExact(double x, int k, int d);
    static double LogExact(double x);
};

#endif
