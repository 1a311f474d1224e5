// SPDX-License-Identifier: MIT
// Every property of regions 1 and 2 (IAPWS-IF97 Tables 3 and 12): the check
// values of Tables 5 and 15 in all their columns, cv (which they do not
// list) against values derived from the relations and against the
// thermodynamic identity with the published cp and w, and v, h and s the
// very doubles of the region classes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "Digits.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OProperties.h"

namespace {

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A row of Tables 5 and 15: T in K, p in MPa, v in m3/kg, h and u in kJ/kg,
// s and cp in kJ/(kg K), w in m/s.
struct CheckRow {
    double T, p, v, h, u, s, cp, w;
};

// IAPWS-IF97 Table 5: region 1, every column.
const CheckRow kTable5[3] = {
    {300, 3, 0.100215168e-2, 0.115331273e3, 0.112324818e3, 0.392294792, 0.417301218e1, 0.150773921e4},
    {300, 80, 0.971180894e-3, 0.184142828e3, 0.106448356e3, 0.368563852, 0.401008987e1, 0.163469054e4},
    {500, 3, 0.120241800e-2, 0.975542239e3, 0.971934985e3, 0.258041912e1, 0.465580682e1, 0.124071337e4},
};

// IAPWS-IF97 Table 15: region 2, every column.
const CheckRow kTable15[3] = {
    {300, 0.0035, 0.394913866e2, 0.254991145e4, 0.241169160e4, 0.852238967e1, 0.191300162e1, 0.427920172e3},
    {700, 0.0035, 0.923015898e2, 0.333568375e4, 0.301262819e4, 0.101749996e2, 0.208141274e1, 0.644289068e3},
    {700, 30, 0.542946619e-2, 0.263149474e4, 0.246861076e4, 0.517540298e1, 0.103505092e2, 0.480386523e3},
};

// cv in kJ/(kg K) at the states of Tables 5 and 15, which do not list it:
// the cv relations of Tables 3 and 12 evaluated in exact rational arithmetic
// from the tables' decimal coefficients (independently of this library, and
// of floating point), rounded to nine digits. Those evaluations reproduce
// every other column of both tables.
const double kTable5Cv[3] = {0.412120160e1, 0.391736606e1, 0.322139223e1};
const double kTable15Cv[3] = {0.144132662e1, 0.161978333e1, 0.297553837e1};

void CheckTable(int region, const CheckRow (&table)[3], const double (&cv)[3])
{
    for (int i = 0; i < 3; ++i) {
        const CheckRow& c = table[i];
        const QuelmarH2OProperties x = QuelmarH2OPropertiesTP(region, c.T, c.p * 1e6);
        EXPECT_EQ(Digits9(c.v), Digits9(x.v)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.h), Digits9(x.h / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.u), Digits9(x.u / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.s), Digits9(x.s / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.cp), Digits9(x.cp / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(cv[i]), Digits9(x.cv / 1000)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(Digits9(c.w), Digits9(x.w)) << c.T << " K, " << c.p << " MPa";
        EXPECT_EQ(c.T, x.T);
        EXPECT_EQ(c.p * 1e6, x.p);
    }
}

TEST(Properties, Region1ReproducesEveryColumnOfTable5AndTheDerivedCv)
{
    CheckTable(1, kTable5, kTable5Cv);
}

TEST(Properties, Region2ReproducesEveryColumnOfTable15AndTheDerivedCv)
{
    CheckTable(2, kTable15, kTable15Cv);
}

// cv = cp (dp/drho)_T / w^2 = -cp v^2 / (w^2 (dv/dp)_T): with the published
// cp and w and a central difference of the volume (itself checked above),
// cv follows without the cv relation's second derivatives. Nine-digit cp and
// w and the difference leave a few parts in 10^8.
void CheckCvIdentity(int region, const CheckRow (&table)[3])
{
    for (const CheckRow& c : table) {
        const double P = c.p * 1e6, dP = P * 1e-5;
        const double v = QuelmarH2OPropertiesTP(region, c.T, P).v;
        const double dvdp =
            (QuelmarH2OPropertiesTP(region, c.T, P + dP).v - QuelmarH2OPropertiesTP(region, c.T, P - dP).v) / (2 * dP);
        const double cv = -(c.cp * 1000) * v * v / (c.w * c.w * dvdp);
        const double ours = QuelmarH2OPropertiesTP(region, c.T, P).cv;
        EXPECT_NEAR(cv, ours, 1e-7 * ours) << "region " << region << ", " << c.T << " K, " << c.p << " MPa";
    }
}

TEST(Properties, CvAgreesWithThePublishedCpAndSpeedOfSound)
{
    CheckCvIdentity(1, kTable5);
    CheckCvIdentity(2, kTable15);
}

// v, h and s are bit for bit those of the region classes, over the regions
// and beyond them (the equations evaluated wherever they give numbers).
TEST(Properties, VolumeEnthalpyAndEntropyAreTheRegionClassesDoubles)
{
    std::mt19937_64 random(97);
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 4000; ++i) {
        const double T1 = uniform(273.15, 623.15), P1 = uniform(0.001e6, 100e6);
        const QuelmarH2OFluidRegion1 r1(T1, P1);
        const QuelmarH2OProperties x1 = QuelmarH2OPropertiesTP(1, T1, P1);
        EXPECT_EQ(Bits(r1.V), Bits(x1.v)) << T1 << " K, " << P1 << " Pa";
        EXPECT_EQ(Bits(r1.H), Bits(x1.h)) << T1 << " K, " << P1 << " Pa";
        EXPECT_EQ(Bits(r1.S), Bits(x1.s)) << T1 << " K, " << P1 << " Pa";

        const double T2 = uniform(273.15, 1073.15);
        const double P2 = QuelmarH2OMath::Exp(uniform(QuelmarH2OMath::Log(611.0), QuelmarH2OMath::Log(100e6)));
        const QuelmarH2OFluidRegion2 r2(T2, P2);
        const QuelmarH2OProperties x2 = QuelmarH2OPropertiesTP(2, T2, P2);
        EXPECT_EQ(Bits(r2.V), Bits(x2.v)) << T2 << " K, " << P2 << " Pa";
        EXPECT_EQ(Bits(r2.H), Bits(x2.h)) << T2 << " K, " << P2 << " Pa";
        EXPECT_EQ(Bits(r2.S), Bits(x2.s)) << T2 << " K, " << P2 << " Pa";
    }
    // The saturation line, the region limits and the check-value states.
    const QuelmarH2OFluidRegion4 region4;
    for (double T : {273.15, 300.0, 373.15, 450.0, 550.0, 623.15}) {
        const double Ps = region4.P_TX(T, 0);
        for (double P : {Ps, 100e6}) {
            const QuelmarH2OFluidRegion1 r1(T, P);
            const QuelmarH2OProperties x1 = QuelmarH2OPropertiesTP(1, T, P);
            EXPECT_EQ(Bits(r1.V), Bits(x1.v)) << T << " K, " << P << " Pa";
            EXPECT_EQ(Bits(r1.H), Bits(x1.h)) << T << " K, " << P << " Pa";
            EXPECT_EQ(Bits(r1.S), Bits(x1.s)) << T << " K, " << P << " Pa";
        }
        const QuelmarH2OFluidRegion2 r2(T, Ps);
        const QuelmarH2OProperties x2 = QuelmarH2OPropertiesTP(2, T, Ps);
        EXPECT_EQ(Bits(r2.V), Bits(x2.v)) << T << " K, " << Ps << " Pa";
        EXPECT_EQ(Bits(r2.H), Bits(x2.h)) << T << " K, " << Ps << " Pa";
        EXPECT_EQ(Bits(r2.S), Bits(x2.s)) << T << " K, " << Ps << " Pa";
    }
}

// Over each region: u = h - p v (to rounding), cp > cv > 0 and w > 0; and
// in the ideal-gas limit of region 2 (1e-3 Pa) cp - cv is the gas constant
// R = 461.526 J/(kg K).
TEST(Properties, RelationsBetweenThePropertiesHoldOverTheRegions)
{
    const QuelmarH2OFluidRegion4 region4;
    for (double T = 273.15; T <= 623.15; T += 25) {
        for (double P : {region4.P_TX(T, 0) * 1.001, 10e6, 50e6, 100e6}) {
            const QuelmarH2OProperties x = QuelmarH2OPropertiesTP(1, T, P);
            EXPECT_NEAR(x.h - P * x.v, x.u, 1e-9 * (std::fabs(x.h) + P * x.v) + 1e-9) << T << " K, " << P << " Pa";
            EXPECT_GT(x.cp, x.cv) << T << " K, " << P << " Pa";
            EXPECT_GT(x.cv, 0) << T << " K, " << P << " Pa";
            EXPECT_GT(x.w, 0) << T << " K, " << P << " Pa";
        }
    }
    for (double T = 300; T <= 1073.15; T += 50) {
        for (double P : {1e-3, 611.0, 0.1e6, 1e6, region4.P_TX(std::fmin(T, 623.15), 0) * 0.999}) {
            if (T < 623.15 && P > region4.P_TX(T, 0)) continue; // liquid
            const QuelmarH2OProperties x = QuelmarH2OPropertiesTP(2, T, P);
            EXPECT_NEAR(x.h - P * x.v, x.u, 1e-9 * x.h) << T << " K, " << P << " Pa";
            EXPECT_GT(x.cp, x.cv) << T << " K, " << P << " Pa";
            EXPECT_GT(x.cv, 0) << T << " K, " << P << " Pa";
            EXPECT_GT(x.w, 0) << T << " K, " << P << " Pa";
            if (P == 1e-3) {
                EXPECT_NEAR(461.526, x.cp - x.cv, 1e-4) << T << " K";
            }
        }
    }
}

TEST(Properties, AnotherRegionNumberGivesNaN)
{
    for (int region : {0, 3, 4, 6, -1}) {
        const QuelmarH2OProperties x = QuelmarH2OPropertiesTP(region, 500, 1e6);
        EXPECT_EQ(500, x.T);
        EXPECT_EQ(1e6, x.p);
        for (double value : {x.v, x.u, x.h, x.s, x.cp, x.cv, x.w}) EXPECT_TRUE(std::isnan(value)) << region;
    }
}

} // namespace
