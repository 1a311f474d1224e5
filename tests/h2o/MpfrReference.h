// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_MPFR_REFERENCE_H
#define COGEN_TESTS_MPFR_REFERENCE_H

// MPFR's correctly rounded powers, logarithm and exponential in binary64 (53-bit
// significand, binary64's exponent range, subnormals), the arguments the
// comparisons draw, and a bit-for-bit comparison. Shared by MathTest.cpp
// and the long sweep (math_sweep.cpp).

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace mpfr_reference {

// Binary64's exponent range in MPFR's convention (significand in [1/2, 1)):
// the smallest subnormal is 2^-1074 = 1/2 * 2^-1073.
inline void UseBinary64Range()
{
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
}

class Reference {
public:
    Reference()
    {
        UseBinary64Range();
        mpfr_inits2(53, r_, x_, y_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Reference() { mpfr_clears(r_, x_, y_, static_cast<mpfr_ptr>(nullptr)); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // x^(k/d): the exponent k/d is exact for d = 1 or 4.
    double Pow(double x, int k, int d)
    {
        mpfr_set_d(x_, x, MPFR_RNDN);
        mpfr_set_si(y_, k, MPFR_RNDN);
        mpfr_div_ui(y_, y_, static_cast<unsigned long>(d), MPFR_RNDN);
        return Finish(mpfr_pow(r_, x_, y_, MPFR_RNDN));
    }

    double Log(double x)
    {
        mpfr_set_d(x_, x, MPFR_RNDN);
        return Finish(mpfr_log(r_, x_, MPFR_RNDN));
    }

private:
    double Finish(int ternary)
    {
        ternary = mpfr_subnormalize(r_, ternary, MPFR_RNDN);
        return mpfr_get_d(r_, MPFR_RNDN);
    }
    mpfr_t r_, x_, y_;
};

// MPFR's correctly rounded e^x in binary64 (subnormal results included).
class ExpReference {
public:
    ExpReference()
    {
        UseBinary64Range();
        mpfr_inits2(53, r_, x_, static_cast<mpfr_ptr>(nullptr));
    }
    ~ExpReference() { mpfr_clears(r_, x_, static_cast<mpfr_ptr>(nullptr)); }
    ExpReference(const ExpReference&) = delete;
    ExpReference& operator=(const ExpReference&) = delete;

    double operator()(double x)
    {
        mpfr_set_d(x_, x, MPFR_RNDN);
        const int ternary = mpfr_exp(r_, x_, MPFR_RNDN);
        mpfr_subnormalize(r_, ternary, MPFR_RNDN);
        return mpfr_get_d(r_, MPFR_RNDN);
    }

private:
    mpfr_t r_, x_;
};

// The double nearest to ln m for the midpoint m between the double lo in
// (0.5, 2) and its successor. e^x then lies within about |x| 2^-53
// (relative) of m, a rounding boundary.
inline double LogOfMidpoint(double lo)
{
    mpfr_t m, x;
    mpfr_init2(m, 256);
    mpfr_init2(x, 53);
    mpfr_set_d(m, lo, MPFR_RNDN);
    mpfr_add_d(m, m, std::nextafter(lo, 2.0), MPFR_RNDN); // exact at 256 bits
    mpfr_div_2ui(m, m, 1, MPFR_RNDN);
    mpfr_log(m, m, MPFR_RNDN);
    mpfr_set(x, m, MPFR_RNDN);
    const double result = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clears(m, x, static_cast<mpfr_ptr>(nullptr));
    return result;
}

inline std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double FromBits(std::uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Bit for bit; any NaN equals any NaN.
inline bool Same(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

// 2^e built from its bits: 0 below 2^-1074, infinity above 2^1023.
inline double Exp2(int e)
{
    if (e > 1023) return FromBits(std::uint64_t(0x7ff) << 52);
    if (e < -1074) return 0;
    if (e >= -1022) return FromBits(static_cast<std::uint64_t>(e + 1023) << 52);
    return FromBits(std::uint64_t(1) << (e + 1074));
}

// The arguments the comparisons draw, from a fixed seed.
class Arguments {
public:
    explicit Arguments(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Next() { return random_(); }
    int Uniform(int lo, int hi) { return lo + static_cast<int>(random_() % static_cast<std::uint64_t>(hi - lo + 1)); }

    // 1 + a random 52-bit fraction: a random significand in [1, 2).
    double Significand() { return FromBits((random_() >> 12) | (std::uint64_t(1023) << 52)); }

    // A random significand times 2^e for e in [lo, hi] (normal range).
    double Scaled(int lo, int hi) { return Significand() * Exp2(Uniform(lo, hi)); }

    // Any finite double of either sign, subnormals included (random bits).
    double AnyFinite()
    {
        for (;;) {
            const double x = FromBits(random_());
            if (x - x == 0) return x;
        }
    }

    // Within 2^-1 .. 2^-60 of 1, either side.
    double NearOne()
    {
        const double d = Significand() * Exp2(-Uniform(1, 60));
        return random_() & 1 ? 1 + d : 1 - d / 2;
    }

    // A positive base whose power x^(k/d) lands near 2^target (random
    // significand of the result), for targets in the subnormal range and
    // next to the overflow threshold.
    double Towards(int k, int d, int target)
    {
        // x = 2^(target d / k) times a random factor of at most 2^(d / |k|).
        const double wanted = static_cast<double>(target) * d / k;
        const int whole = static_cast<int>(wanted);
        double x = Exp2(whole);
        const double frac = wanted - whole; // |frac| < 1
        const double f = Significand();     // [1, 2)
        x *= frac >= 0 ? f : 1 / f;
        return x;
    }

private:
    std::mt19937_64 random_;
};

} // namespace mpfr_reference

#endif
