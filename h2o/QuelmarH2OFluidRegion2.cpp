// SPDX-License-Identifier: MIT
#include "QuelmarH2OFluidRegion2.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "QuelmarH2OConstants.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OGibbsEquation.h"
#include "QuelmarH2OIF97.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OMemo.h"
#include "QuelmarH2OPowers.h"
#include "QuelmarH2OProperties.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace QuelmarH2OIF97 {

// IAPWS-IF97 Table 10: region 2, ideal-gas part, Eq. 16 (9 rows)
const double Table10N[9] = {
     -0.96927686500217e1,   0.10086655968018e2, -0.56087911283020e-2,  0.71452738081455e-1,  // 1-4
       -0.40710498223928,   0.14240819171444e1,  -0.43839511319450e1,    -0.28408632460772,  // 5-8
     0.21268463753307e-1,  // 9
};
const double Table10J[9] = {
     0.0,  1.0, -5.0, -4.0, -3.0, -2.0, -1.0,  2.0,  3.0,  // 1-9
};

// IAPWS-IF97 Table 11: region 2, residual part, Eq. 17 (43 rows)
const double Table11N[43] = {
     -0.17731742473213e-2,  -0.17834862292358e-1,  -0.45996013696365e-1,  -0.57581259083432e-1,  // 1-4
     -0.50325278727930e-1,  -0.33032641670203e-4,  -0.18948987516315e-3,  -0.39392777243355e-2,  // 5-8
     -0.43797295650573e-1,  -0.26674547914087e-4,   0.20481737692309e-7,   0.43870667284435e-6,  // 9-12
     -0.32277677238570e-4,  -0.15033924542148e-2,  -0.40668253562649e-1,  -0.78847309559367e-9,  // 13-16
      0.12790717852285e-7,   0.48225372718507e-6,   0.22922076337661e-5, -0.16714766451061e-10,  // 17-20
     -0.21171472321355e-2,   -0.23895741934104e2, -0.59059564324270e-17,  -0.12621808899101e-5,  // 21-24
     -0.38946842435739e-1,  0.11256211360459e-10,   -0.82311340897998e1,   0.19809712802088e-7,  // 25-28
     0.10406965210174e-18, -0.10234747095929e-12,  -0.10018179379511e-8, -0.80882908646985e-10,  // 29-32
         0.10693031879409,     -0.33662250574171,  0.89185845355421e-24,  0.30629316876232e-12,  // 33-36
     -0.42002467698208e-5, -0.59056029685639e-25,   0.37826947613457e-5, -0.12768608934681e-14,  // 37-40
     0.73087610595061e-28,  0.55414715350778e-16,  -0.94369707241210e-6,  // 41-43
};
const double Table11I[43] = {
     1.0,  1.0,  1.0,  1.0,  1.0,  2.0,  2.0,  2.0,  2.0,  2.0,  // 1-10
     3.0,  3.0,  3.0,  3.0,  3.0,  4.0,  4.0,  4.0,  5.0,  6.0,  // 11-20
     6.0,  6.0,  7.0,  7.0,  7.0,  8.0,  8.0,  9.0, 10.0, 10.0,  // 21-30
    10.0, 16.0, 16.0, 18.0, 20.0, 20.0, 20.0, 21.0, 22.0, 23.0,  // 31-40
    24.0, 24.0, 24.0,  // 41-43
};
const double Table11J[43] = {
     0.0,  1.0,  2.0,  3.0,  6.0,  1.0,  2.0,  4.0,  7.0, 36.0,  // 1-10
     0.0,  1.0,  3.0,  6.0, 35.0,  1.0,  2.0,  3.0,  7.0,  3.0,  // 11-20
    16.0, 35.0,  0.0, 11.0, 25.0,  8.0, 36.0, 13.0,  4.0, 10.0,  // 21-30
    14.0, 29.0, 50.0, 57.0, 20.0, 35.0, 48.0, 21.0, 53.0, 39.0,  // 31-40
    26.0, 40.0, 58.0,  // 41-43
};

// IAPWS-IF97 Table 20: subregion 2a, backward equation T(p, h), Eq. 22 (34 rows)
const double Table20N[34] = {
      0.10898952318288e4,   0.84951654495535e3,  -0.10781748091826e3,   0.33153654801263e2,  // 1-4
     -0.74232016790248e1,   0.11765048724356e2,   0.18445749355790e1,  -0.41792700549624e1,  // 5-8
      0.62478196935812e1,  -0.17344563108114e2,  -0.20058176862096e3,   0.27196065473796e3,  // 9-12
     -0.45511318285818e3,   0.30919688604755e4,   0.25226640357872e6, -0.61707422868339e-2,  // 13-16
       -0.31078046629583,   0.11670873077107e2,   0.12812798404046e9,  -0.98554909623276e9,  // 17-20
     0.28224546973002e10, -0.35948971410703e10,  0.17227349913197e10,  -0.13551334240775e5,  // 21-24
      0.12848734664650e8,   0.13865724283226e1,   0.23598832556514e6,  -0.13105236545054e8,  // 25-28
      0.73999835474766e4,  -0.55196697030060e6,   0.37154085996233e7,   0.19127729239660e5,  // 29-32
     -0.41535164835634e6,  -0.62459855192507e2,  // 33-34
};
const double Table20I[34] = {
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0,  // 1-10
    1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0,  // 11-20
    2.0, 2.0, 2.0, 3.0, 3.0, 4.0, 4.0, 4.0, 5.0, 5.0,  // 21-30
    5.0, 6.0, 6.0, 7.0,  // 31-34
};
const double Table20J[34] = {
     0.0,  1.0,  2.0,  3.0,  7.0, 20.0,  0.0,  1.0,  2.0,  3.0,  // 1-10
     7.0,  9.0, 11.0, 18.0, 44.0,  0.0,  2.0,  7.0, 36.0, 38.0,  // 11-20
    40.0, 42.0, 44.0, 24.0, 44.0, 12.0, 32.0, 44.0, 32.0, 36.0,  // 21-30
    42.0, 34.0, 44.0, 28.0,  // 31-34
};

// IAPWS-IF97 Table 21: subregion 2b, backward equation T(p, h), Eq. 23 (38 rows)
const double Table21N[38] = {
       0.14895041079516e4,    0.74307798314034e3,   -0.97708318797837e2,    0.24742464705674e1,  // 1-4
        -0.63281320016026,    0.11385952129658e1,     -0.47811863648625,   0.85208123431544e-2,  // 5-8
         0.93747147377932,    0.33593118604916e1,    0.33809355601454e1,      0.16844539671904,  // 9-12
         0.73875745236695,     -0.47128737436186,      0.15020273139707,  -0.21764114219750e-2,  // 13-16
     -0.21810755324761e-1,     -0.10829784403677,  -0.46333324635812e-1,   0.71280351959551e-4,  // 17-20
      0.11032831789999e-3,   0.18955248387902e-3,   0.30891541160537e-2,   0.13555504554949e-2,  // 21-24
      0.28640237477456e-6,  -0.10779857357512e-4,  -0.76462712454814e-4,   0.14052392818316e-4,  // 25-28
     -0.31083814331434e-4,  -0.10302738212103e-5,   0.28217281635040e-6,   0.12704902271945e-5,  // 29-32
      0.73803353468292e-7,  -0.11030139238909e-7, -0.81456365207833e-13, -0.25180545682962e-10,  // 33-36
    -0.17565233969407e-17,  0.86934156344163e-14,  // 37-38
};
const double Table21I[38] = {
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0,  // 1-10
    1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0,  // 11-20
    3.0, 3.0, 3.0, 3.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0,  // 21-30
    5.0, 5.0, 5.0, 6.0, 7.0, 7.0, 9.0, 9.0,  // 31-38
};
const double Table21J[38] = {
     0.0,  1.0,  2.0, 12.0, 18.0, 24.0, 28.0, 40.0,  0.0,  2.0,  // 1-10
     6.0, 12.0, 18.0, 24.0, 28.0, 40.0,  2.0,  8.0, 18.0, 40.0,  // 11-20
     1.0,  2.0, 12.0, 24.0,  2.0, 12.0, 18.0, 24.0, 28.0, 40.0,  // 21-30
    18.0, 24.0, 40.0, 28.0,  2.0, 28.0,  1.0, 40.0,  // 31-38
};

// IAPWS-IF97 Table 22: subregion 2c, backward equation T(p, h), Eq. 24 (23 rows)
const double Table22N[23] = {
     -0.32368398555242e13,   0.73263350902181e13,   0.35825089945447e12,  -0.58340131851590e12,  // 1-4
     -0.10783068217470e11,   0.20825544563171e11,    0.61074783564516e6,    0.85977722535580e6,  // 5-8
      -0.25745723604170e5,    0.31081088422714e5,    0.12082315865936e4,    0.48219755109255e3,  // 9-12
       0.37966001272486e1,   -0.10842984880077e2,  -0.45364172676660e-1,  0.14559115658698e-12,  // 13-16
     0.11261597407230e-11, -0.17804982240686e-10,   0.12324579690832e-6,  -0.11606921130984e-5,  // 17-20
      0.27846367088554e-4,  -0.59270038474176e-3,   0.12918582991878e-2,  // 21-23
};
const double Table22I[23] = {
    -7.0, -7.0, -6.0, -6.0, -5.0, -5.0, -2.0, -2.0, -1.0, -1.0,  // 1-10
     0.0,  0.0,  1.0,  1.0,  2.0,  6.0,  6.0,  6.0,  6.0,  6.0,  // 11-20
     6.0,  6.0,  6.0,  // 21-23
};
const double Table22J[23] = {
     0.0,  4.0,  0.0,  2.0,  0.0,  2.0,  0.0,  1.0,  0.0,  2.0,  // 1-10
     0.0,  1.0,  4.0,  8.0,  4.0,  0.0,  1.0,  4.0, 10.0, 12.0,  // 11-20
    16.0, 20.0, 22.0,  // 21-23
};

// IAPWS-IF97 Table 25: subregion 2a, backward equation T(p, s), Eq. 25 (46 rows)
const double Table25N[46] = {
     -0.39235983861984e6,   0.51526573827270e6,   0.40482443161048e5,  -0.32193790923902e3,  // 1-4
      0.96961424218694e2,  -0.22867846371773e2,  -0.44942914124357e6,  -0.50118336020166e4,  // 5-8
        0.35684463560015,   0.44235335848190e5,  -0.13673388811708e5,   0.42163260207864e6,  // 9-12
      0.22516925837475e5,   0.47442144865646e3,  -0.14931130797647e3,  -0.19781126320452e6,  // 13-16
     -0.23554399470760e5,  -0.19070616302076e5,   0.55375669883164e5,   0.38293691437363e4,  // 17-20
     -0.60391860580567e3,   0.19363102620331e4,   0.42660643698610e4,  -0.59780638872718e4,  // 21-24
     -0.70401463926862e3,   0.33836784107553e3,   0.20862786635187e2,  0.33834172656196e-1,  // 25-28
    -0.43124428414893e-4,   0.16653791356412e3,  -0.13986292055898e3,    -0.78849547999872,  // 29-32
     0.72132411753872e-1, -0.59754839398283e-2, -0.12141358953904e-4,  0.23227096733871e-6,  // 33-36
     -0.10538463566194e2,   0.20718925496502e1, -0.72193155260427e-1,  0.20749887081120e-6,  // 37-40
    -0.18340657911379e-1,  0.29036272348696e-6,     0.21037527893619,  0.25681239729999e-3,  // 41-44
    -0.12799002933781e-1, -0.82198102652018e-5,  // 45-46
};
const double Table25I[46] = {
     -1.5,  -1.5,  -1.5,  -1.5,  -1.5,  -1.5, -1.25, -1.25, -1.25,  -1.0,  // 1-10
     -1.0,  -1.0,  -1.0,  -1.0,  -1.0, -0.75, -0.75,  -0.5,  -0.5,  -0.5,  // 11-20
     -0.5, -0.25, -0.25, -0.25, -0.25,  0.25,  0.25,  0.25,  0.25,   0.5,  // 21-30
      0.5,   0.5,   0.5,   0.5,   0.5,   0.5,  0.75,  0.75,  0.75,  0.75,  // 31-40
      1.0,   1.0,  1.25,  1.25,   1.5,   1.5,  // 41-46
};
const double Table25J[46] = {
    -24.0, -23.0, -19.0, -13.0, -11.0, -10.0, -19.0, -15.0,  -6.0, -26.0,  // 1-10
    -21.0, -17.0, -16.0,  -9.0,  -8.0, -15.0, -14.0, -26.0, -13.0,  -9.0,  // 11-20
     -7.0, -27.0, -25.0, -11.0,  -6.0,   1.0,   4.0,   8.0,  11.0,   0.0,  // 21-30
      1.0,   5.0,   6.0,  10.0,  14.0,  16.0,   0.0,   4.0,   9.0,  17.0,  // 31-40
      7.0,  18.0,   3.0,  15.0,   5.0,  18.0,  // 41-46
};

// IAPWS-IF97 Table 26: subregion 2b, backward equation T(p, s), Eq. 26 (44 rows)
const double Table26N[44] = {
      0.31687665083497e6,   0.20864175881858e2,  -0.39859399803599e6,  -0.21816058518877e2,  // 1-4
      0.22369785194242e6,  -0.27841703445817e4,   0.99207436071480e1,  -0.75197512299157e5,  // 5-8
      0.29708605951158e4,  -0.34406878548526e1,     0.38815564249115,   0.17511295085750e5,  // 9-12
     -0.14237112854449e4,   0.10943803364167e1,     0.89971619308495,  -0.33759740098958e4,  // 13-16
      0.47162885818355e3,  -0.19188241993679e1,     0.41078580492196,    -0.33465378172097,  // 17-20
      0.13870034777505e4,  -0.40663326195838e3,   0.41727347159610e2,   0.21932549434532e1,  // 21-24
     -0.10320050009077e1,     0.35882943516703,  0.52511453726066e-2,   0.12838916450705e2,  // 25-28
     -0.28642437219381e1,     0.56912683664855, -0.99962954584931e-1, -0.32632037778459e-2,  // 29-32
     0.23320922576723e-3,    -0.15334809857450,  0.29072288239902e-1,  0.37534702741167e-3,  // 33-36
     0.17296691702411e-2, -0.38556050844504e-3, -0.35017712292608e-4, -0.14566393631492e-4,  // 37-40
     0.56420857267269e-5,  0.41286150074605e-7, -0.20684671118824e-7,  0.16409393674725e-8,  // 41-44
};
const double Table26I[44] = {
    -6.0, -6.0, -5.0, -5.0, -4.0, -4.0, -4.0, -3.0, -3.0, -3.0,  // 1-10
    -3.0, -2.0, -2.0, -2.0, -2.0, -1.0, -1.0, -1.0, -1.0, -1.0,  // 11-20
     0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  1.0,  1.0,  1.0,  // 21-30
     1.0,  1.0,  1.0,  2.0,  2.0,  2.0,  3.0,  3.0,  3.0,  4.0,  // 31-40
     4.0,  5.0,  5.0,  5.0,  // 41-44
};
const double Table26J[44] = {
     0.0, 11.0,  0.0, 11.0,  0.0,  1.0, 11.0,  0.0,  1.0, 11.0,  // 1-10
    12.0,  0.0,  1.0,  6.0, 10.0,  0.0,  1.0,  5.0,  8.0,  9.0,  // 11-20
     0.0,  1.0,  2.0,  4.0,  5.0,  6.0,  9.0,  0.0,  1.0,  2.0,  // 21-30
     3.0,  7.0,  8.0,  0.0,  1.0,  5.0,  0.0,  1.0,  3.0,  0.0,  // 31-40
     1.0,  0.0,  1.0,  2.0,  // 41-44
};

// IAPWS-IF97 Table 27: subregion 2c, backward equation T(p, s), Eq. 27 (30 rows)
const double Table27N[30] = {
       0.90968501005365e3,    0.24045667088420e4,   -0.59162326387130e3,    0.54145404128074e3,  // 1-4
      -0.27098308411192e3,    0.97976525097926e3,   -0.46966772959435e3,    0.14399274604723e2,  // 5-8
      -0.19104204230429e2,    0.53299167111971e1,   -0.21252975375934e2,     -0.31147334413760,  // 9-12
         0.60334840894623,  -0.42764839702509e-1,   0.58185597255259e-2,  -0.14597008284753e-1,  // 13-16
      0.56631175631027e-2,  -0.76155864584577e-4,   0.22440342919332e-3,  -0.12561095013413e-4,  // 17-20
      0.63323132660934e-6,  -0.20541989675375e-5,   0.36405370390082e-7,  -0.29759897789215e-8,  // 21-24
      0.10136618529763e-7,  0.59925719692351e-11, -0.20677870105164e-10, -0.20874278181886e-10,  // 25-28
      0.10162166825089e-9,  -0.16429828281347e-9,  // 29-30
};
const double Table27I[30] = {
    -2.0, -2.0, -1.0,  0.0,  0.0,  0.0,  0.0,  1.0,  1.0,  1.0,  // 1-10
     1.0,  2.0,  2.0,  2.0,  3.0,  3.0,  3.0,  4.0,  4.0,  4.0,  // 11-20
     5.0,  5.0,  5.0,  6.0,  6.0,  7.0,  7.0,  7.0,  7.0,  7.0,  // 21-30
};
const double Table27J[30] = {
    0.0, 1.0, 0.0, 0.0, 1.0, 2.0, 3.0, 0.0, 1.0, 3.0,  // 1-10
    4.0, 0.0, 1.0, 2.0, 0.0, 1.0, 5.0, 0.0, 1.0, 4.0,  // 11-20
    0.0, 1.0, 2.0, 0.0, 1.0, 0.0, 1.0, 3.0, 4.0, 5.0,  // 21-30
};

} // namespace QuelmarH2OIF97

// B2bc boundary, enthalpy form (Eq. 21) with n3, n4 and n5 of IAPWS-IF97
// Table 19: h in kJ/kg for p in MPa.
double QuelmarH2OIF97::B2bc_H(double p)
{
    return 0.26526571908428e4 + QuelmarH2OMath::PowQuarter((p - 0.45257578905948e1) / 0.12809002730136e-3, 2);
}

using namespace QuelmarH2OIF97;

namespace {
// Reducing constants of Eqs. 15 to 17 (p* = 1 MPa).
const double kTStar = 540.0; // K

// Subregion choice of the backward equations.
const double kP2a = 4.0;                 // MPa: p <= 4 is subregion 2a
const double kP2bcLow = 6.546699678;     // MPa: below, h_2bc is not needed
const double kS2bc = 5.85;               // kJ/(kg K): s >= 5.85 is subregion 2b

double SaturationTemperature(double P)
{
    QuelmarH2OFluidRegion4 region4;
    return region4.T_PX(P, 0);
}

using PiPowers = QuelmarH2OPowers<-1, 24>;  // pi^I, ^(I - 1), ^(I - 2) of Table 11
using BPowers = QuelmarH2OPowers<-2, 58>;   // (tau - 0.5)^J, ^(J - 1), ^(J - 2) of Table 11
using TauPowers = QuelmarH2OPowers<-7, 3>;  // tau^J, ^(J - 1), ^(J - 2) of Table 10

// The powers each quantity of Region2Equation needs. Those of pi are taken
// per pressure, those of every property (I, I - 1 and I - 2) for all.
struct Region2Exponents {
    PiPowers::ExponentSet piProperties;
    BPowers::ExponentSet bEnthalpy, bBoth, bProperties;
    TauPowers::ExponentSet tauEnthalpy, tauBoth, tauProperties;
    std::ptrdiff_t I[43], J[43], J0[9];

    Region2Exponents()
    {
        piProperties.Add(Table11I).Add(Table11I, -1).Add(Table11I, -2);
        bEnthalpy.Add(Table11J, -1);
        bBoth.Add(Table11J).Add(Table11J, -1);
        bProperties.Add(Table11J).Add(Table11J, -1).Add(Table11J, -2);
        tauEnthalpy.Add(Table10J, -1);
        tauBoth.Add(Table10J).Add(Table10J, -1);
        tauProperties.Add(Table10J).Add(Table10J, -1).Add(Table10J, -2);
        for (int i = 0; i < 43; ++i) {
            I[i] = static_cast<std::ptrdiff_t>(Table11I[i]);
            J[i] = static_cast<std::ptrdiff_t>(Table11J[i]);
        }
        for (int i = 0; i < 9; ++i) J0[i] = static_cast<std::ptrdiff_t>(Table10J[i]);
    }
};

const Region2Exponents& Exponents()
{
    static const Region2Exponents exponents;
    return exponents;
}

// Per thread: the pressure terms of the last pressures evaluated, the
// powers of pi those of every property (I, I - 1 and I - 2) whatever the
// quantities: the fields of the class and the IF97 API's refinement and
// states at one pressure share them.
struct PressureTerms {
    PiPowers piPow;
    double logPi;
};
QUELMAR_H2O_THREAD_STATE QuelmarH2OLast<PressureTerms>& LastPressure()
{
    thread_local QuelmarH2OLast<PressureTerms> all;
    return all;
}

// Per thread: the powers of tau - 0.5 and of tau of every property (J,
// J - 1 and J - 2) at the last temperatures evaluated for them or for a
// slope.
constexpr int kKeptPowers = BPowers::kSize + TauPowers::kSize;
QUELMAR_H2O_THREAD_STATE QuelmarH2OMemo<4, kKeptPowers>& KeptPowers()
{
    thread_local QuelmarH2OMemo<4, kKeptPowers> kept;
    return kept;
}

// Recent evaluations of the fields (V, H, S) by (T, P).
QUELMAR_H2O_THREAD_STATE QuelmarH2OMemo<8, 3>& Recent()
{
    thread_local QuelmarH2OMemo<8, 3> recent;
    return recent;
}

// The rounding errors of the four sums, from the terms as the sums add
// them: each term's magnitude times its roundings (its products, u each,
// the powers, w each, and for powers of tau, whose base carries the
// division's rounding, |k| u more) and the additions of the recursive
// summation that it passes through (the first, to zero, is exact; gamma_o
// starts from ln pi and passes through nine); and the sums
// n J (J - 1) pi^I b^(J - 1) and n J (J - 1) tau^(J - 1), which are
// gamma_r_tautau times b and gamma_o_tautau times tau, for the slope.
struct RoundingBounds {
    const double u = kQuelmarH2OUnitRoundoff, w = kQuelmarH2OPowerError;
    double grErr = 0, grTauErr = 0, grTauTauB = 0;
    double goErr, goTauErr = 0, goTauTauTau = 0;

    explicit RoundingBounds(double logPi) : goErr((w + 9 * u) * std::fabs(logPi)) {}

    static double Additions(int i) { return 43 - (i > 0 ? i : 1); }
    void Residual(int i, double t) { grErr += std::fabs(t) * ((2 + Additions(i)) * u + 2 * w); }
    void ResidualTau(int i, double t)
    {
        grTauErr += std::fabs(t) * ((3 + Additions(i)) * u + 2 * w);
        grTauTauB += t * (Table11J[i] - 1);
    }
    void Ideal(int i, double t) { goErr += std::fabs(t) * ((1 + 9 - i) * u + w + std::fabs(Table10J[i]) * u); }
    void IdealTau(int i, double t)
    {
        const double J = Table10J[i];
        goTauErr += std::fabs(t) * ((2 + 9 - (i > 0 ? i : 1)) * u + w + std::fabs(J - 1) * u);
        goTauTauTau += t * (J - 1);
    }
};

// IAPWS-IF97 Eqs. 15 to 17 at one pressure, evaluated at one temperature
// after another, for the quantities asked: the one evaluation of region 2.
// The class takes V, H and S from it and its refinement the sums with their
// error bounds, the IF97 API every property (QuelmarH2ORegion2Properties):
// the same sums and the same final expressions, so the same doubles.
//
// The sums are those of the ideal-gas part (Eq. 16) and the residual part
// (Eq. 17) and their derivatives (Tables 13 and 14) term by term in the row
// order of Tables 10 and 11, each term formed as n * tau^J or
// n * pi^I * (tau - 0.5)^J (or its derivative, the factors from left to
// right as written), from correctly rounded powers taken once per pressure
// (of pi, and ln pi, kept for the next evaluation at the same pressure) or
// once per temperature (of tau and tau - 0.5).
class Region2Equation : public QuelmarH2OGibbsQuantities {
public:
    // The equation at P (the powers of pi are those of every property,
    // kept per pressure).
    explicit Region2Equation(double P)
        : e_(Exponents()), P_(P), p_(P / 1000000), pi_(p_ / 1)
    {
        const PressureTerms& terms = LastPressure().Get(P, [this](PressureTerms& t) {
            t.piPow.Fill(pi_, e_.piProperties);
            t.logPi = QuelmarH2OMath::Log(pi_);
        });
        piPow_ = terms.piPow;
        logPi_ = terms.logPi;
    }

    template <Quantities q>
    void At(double T)
    {
        Prepare(T, q);
        Sums<q>(QuelmarH2ONoTerms());
    }

    // The same sums as At (bit for bit) for kEnthalpy or kEntropy, with the
    // slope of the compared property and a bound on its rounding error such
    // that the bounds at lo and at hi, added, hold at every temperature of
    // [lo, hi] (see QuelmarH2OTemperatureRefinement.h): the terms'
    // magnitudes are those at T, the T-dependent error factors their largest
    // over the bracket (tau at lo; the relative error of the base tau - 0.5,
    // (tau / b + 1) u, at hi; that of tau is u).
    template <Quantities q>
    void AtWithBounds(double T, double lo, double hi)
    {
        Prepare(T, q);
        const RoundingBounds bounds = Sums<q>(RoundingBounds(logPi_));
        const double u = bounds.u;
        const double b = tau_ - 0.5;
        const double tauMax = kTStar / lo, bMin = kTStar / hi - 0.5;
        const bool bounded = lo > 0 && bMin > 0 && std::isfinite(tauMax);
        // gamma_tau = go_tau + gr_tau and gamma = go + gr, one addition each; h is
        // 1000 R T* gamma_tau computed as 1000 (tau gamma_tau R T), five
        // roundings with tau's; s = 1000 R (tau gamma_tau - gamma), and
        // |gamma| <= tau |gamma_tau| + |s| / (1000 R).
        const double G = goTau_ + grTau_;
        const double H = Enthalpy(), S = Entropy(), sR = std::fabs(S) / (1000 * kRkJ);
        const double eGTau = bounds.grTauErr + bounds.goTauErr + u * std::fabs(G);
        const double eG = bounds.grErr + bounds.goErr + u * (tauMax * std::fabs(G) + sR);
        errorH_ = bounded ? kQuelmarH2OBoundSafety * (1000 * kRkJ * kTStar * eGTau + 5 * u * std::fabs(H)) : HUGE_VAL;
        errorS_ = bounded ? kQuelmarH2OBoundSafety *
                                (1000 * kRkJ * (tauMax * eGTau + 2 * u * tauMax * std::fabs(G) + eG + u * sR) +
                                 2 * u * std::fabs(S))
                          : HUGE_VAL;
        // dh/dT = -1000 R T* gamma_tautau tau / T and ds/dT = (dh/dT) / T.
        const double gTauTau = bounds.goTauTauTau / tau_ + bounds.grTauTauB / b;
        slopeH_ = -1000 * kRkJ * kTStar * gTauTau * tau_ / T;
        slopeS_ = slopeH_ / T;
    }

    double Slope(Quantities q) const { return q == kEnthalpy ? slopeH_ : slopeS_; }
    double ErrorBound(Quantities q) const { return q == kEnthalpy ? errorH_ : errorS_; }

    // Table 12, with R in kJ/(kg K) and the results in SI units: v after
    // kFields, h and s after the quantities that name them, every property
    // after kProperties.
    double Volume() const { return pi_ * (1.0 / pi_ + grPi_) * kRkJ * T_ / p_ / 1000; }
    double Enthalpy() const { return 1000 * (tau_ * (goTau_ + grTau_) * kRkJ * T_); }
    double Entropy() const { return 1000 * (kRkJ * (tau_ * (goTau_ + grTau_) - (go_ + gr_))); }

    // u after kFields (or kProperties).
    double InternalEnergy() const { return 1000 * (kRkJ * T_ * (tau_ * (goTau_ + grTau_) - (1 + pi_ * grPi_))); }

    // cp after kEnthalpySlope, kEntropySlope or kProperties.
    double Cp() const { return 1000 * (kRkJ * -(tau_ * tau_ * (goTauTau_ + grTauTau_))); }

    QuelmarH2OProperties Properties() const
    {
        const double piGrPi = pi_ * grPi_;
        const double tt = tau_ * tau_ * (goTauTau_ + grTauTau_); // tau^2 gamma_tautau
        const double x = 1 + piGrPi - tau_ * pi_ * grPiTau_;     // 1 + pi gr_pi - tau pi gr_pitau
        const double y = 1 - pi_ * pi_ * grPiPi_;                // 1 - pi^2 gr_pipi
        QuelmarH2OProperties out;
        out.T = T_;
        out.p = P_;
        out.v = Volume();
        out.h = Enthalpy();
        out.s = Entropy();
        out.u = InternalEnergy();
        out.cp = Cp();
        out.cv = 1000 * (kRkJ * (-tt - x * x / y));
        out.w = std::sqrt(1000 * kRkJ * T_ * ((1 + 2 * piGrPi + piGrPi * piGrPi) / (y + x * x / tt)));
        return out;
    }

private:
    const Region2Exponents& e_;
    const double P_, p_, pi_;
    double logPi_;
    double T_ = 0, tau_ = 0;
    double gr_ = 0, grPi_ = 0, grTau_ = 0, grPiPi_ = 0, grTauTau_ = 0, grPiTau_ = 0;
    double go_ = 0, goTau_ = 0, goTauTau_ = 0;
    double slopeH_ = 0, slopeS_ = 0, errorH_ = HUGE_VAL, errorS_ = HUGE_VAL;
    PiPowers piPow_;
    BPowers bPow_;
    TauPowers tauPow_;

    // The powers of tau - 0.5 and of tau for q: for the slopes and every
    // property (the same sets) those kept from a recent such evaluation at
    // T, else computed (and kept): the refinement's last steps and the state
    // at its result take them once.
    void Prepare(double T, Quantities q)
    {
        T_ = T;
        tau_ = kTStar / T;
        if (q == kEnthalpy || q == kEntropy || q == kFields) {
            bPow_.Fill(tau_ - 0.5, q == kEnthalpy ? e_.bEnthalpy : e_.bBoth);
            tauPow_.Fill(tau_, q == kEnthalpy ? e_.tauEnthalpy : e_.tauBoth);
            return;
        }
        QuelmarH2OMemo<4, kKeptPowers>& kept = KeptPowers();
        if (const double* b = kept.Find(T, 0)) {
            bPow_.CopyFrom(b);
            tauPow_.CopyFrom(b + BPowers::kSize);
            return;
        }
        bPow_.Fill(tau_ - 0.5, e_.bProperties);
        tauPow_.Fill(tau_, e_.tauProperties);
        double* keep = kept.Store(T, 0);
        bPow_.CopyTo(keep);
        tauPow_.CopyTo(keep + BPowers::kSize);
    }

    // Eqs. 16 and 17 and their derivatives (Tables 13 and 14) for q, each
    // term shown to visit (its row and its value) as it is added: one loop,
    // compiled for each q.
    template <Quantities q, class Visit>
    Visit Sums(Visit visit)
    {
        // Residual part, Eq. 17.
        gr_ = grPi_ = grTau_ = grPiPi_ = grTauTau_ = grPiTau_ = 0;
        for (int i = 0; i < 43; ++i) {
            const double n = Table11N[i], I = Table11I[i], J = Table11J[i];
            const std::ptrdiff_t iI = e_.I[i], iJ = e_.J[i];
            if (q != kEnthalpy && q != kEnthalpySlope) {
                const double t = n * piPow_[iI] * bPow_[iJ];
                gr_ += t;
                visit.Residual(i, t);
            }
            if (q >= kFields) grPi_ += n * I * piPow_[iI - 1] * bPow_[iJ];
            const double tTau = n * piPow_[iI] * J * bPow_[iJ - 1];
            grTau_ += tTau;
            visit.ResidualTau(i, tTau);
            if (q == kProperties) {
                grPiPi_ += n * I * (I - 1) * piPow_[iI - 2] * bPow_[iJ];
                grTauTau_ += n * piPow_[iI] * J * (J - 1) * bPow_[iJ - 2];
                grPiTau_ += n * I * piPow_[iI - 1] * J * bPow_[iJ - 1];
            } else if (q == kEnthalpySlope || q == kEntropySlope) {
                grTauTau_ += n * piPow_[iI] * J * (J - 1) * bPow_[iJ - 2];
            }
        }

        // Ideal-gas part, Eq. 16; its pi derivatives are 1/pi and -1/pi^2.
        go_ = logPi_;
        goTau_ = goTauTau_ = 0;
        for (int i = 0; i < 9; ++i) {
            const double n = Table10N[i], J = Table10J[i];
            const std::ptrdiff_t j = e_.J0[i];
            if (q != kEnthalpy && q != kEnthalpySlope) {
                const double t = n * tauPow_[j];
                go_ += t;
                visit.Ideal(i, t);
            }
            const double tTau = n * J * tauPow_[j - 1];
            goTau_ += tTau;
            visit.IdealTau(i, tTau);
            if (q == kProperties || q == kEnthalpySlope || q == kEntropySlope) goTauTau_ += n * J * (J - 1) * tauPow_[j - 2];
        }
        return visit;
    }
};
} // namespace

QuelmarH2OProperties QuelmarH2ORegion2Properties(double T, double P)
{
    Region2Equation equation(P);
    equation.At<Region2Equation::kProperties>(T);
    return equation.Properties();
}

double QuelmarH2ORegion2Property(char which, double T, double P)
{
    return QuelmarH2OPropertyOf<Region2Equation>(which, T, P);
}

QuelmarH2OSample QuelmarH2ORegion2Sample(double T, double P, bool entropy)
{
    return QuelmarH2OSampleOf<Region2Equation>(T, P, entropy);
}

QuelmarH2OFluidRegion2::QuelmarH2OFluidRegion2() : V(0), H(0), S(0) {}

QuelmarH2OFluidRegion2::QuelmarH2OFluidRegion2(double T, double P) : V(0), H(0), S(0)
{
    Compute(T, P);
}

// Eqs. 15 to 17 and the relations of Table 12.
void QuelmarH2OFluidRegion2::Compute(double T, double P)
{
    QuelmarH2OComputeWith<Region2Equation>(*this, Recent(), T, P);
}

// Eq. 22: subregion 2a, T(p, h), p* = 1 MPa, h* = 2000 kJ/kg.
double QuelmarH2OFluidRegion2::TB2a_HP(double H, double P) const
{
    const double pi = P / 1000000 / 1;
    const double eta = H / 1000 / 2000;
    static const BackwardTable table(Table20N, Table20I, Table20J);
    return BackwardSum(table, pi, eta - 2.1);
}

// Eq. 23: subregion 2b, T(p, h).
double QuelmarH2OFluidRegion2::TB2b_HP(double H, double P) const
{
    const double pi = P / 1000000 / 1;
    const double eta = H / 1000 / 2000;
    static const BackwardTable table(Table21N, Table21I, Table21J);
    return BackwardSum(table, pi - 2, eta - 2.6);
}

// Eq. 24: subregion 2c, T(p, h).
double QuelmarH2OFluidRegion2::TB2c_HP(double H, double P) const
{
    const double pi = P / 1000000 / 1;
    const double eta = H / 1000 / 2000;
    static const BackwardTable table(Table22N, Table22I, Table22J);
    return BackwardSum(table, pi + 25, eta - 1.8);
}

// Eq. 25: subregion 2a, T(p, s), p* = 1 MPa, s* = 2 kJ/(kg K).
double QuelmarH2OFluidRegion2::TB2a_SP(double S, double P) const
{
    const double pi = P / 1000000 / 1;
    const double sigma = S / 1000 / 2;
    static const BackwardTable table(Table25N, Table25I, Table25J);
    return BackwardSum(table, pi, sigma - 2);
}

// Eq. 26: subregion 2b, T(p, s), s* = 0.7853 kJ/(kg K).
double QuelmarH2OFluidRegion2::TB2b_SP(double S, double P) const
{
    const double pi = P / 1000000 / 1;
    const double sigma = S / 1000 / 0.7853;
    static const BackwardTable table(Table26N, Table26I, Table26J);
    return BackwardSum(table, pi, 10 - sigma);
}

// Eq. 27: subregion 2c, T(p, s), s* = 2.9251 kJ/(kg K).
double QuelmarH2OFluidRegion2::TB2c_SP(double S, double P) const
{
    const double pi = P / 1000000 / 1;
    const double sigma = S / 1000 / 2.9251;
    static const BackwardTable table(Table27N, Table27I, Table27J);
    return BackwardSum(table, pi, 2 - sigma);
}

double QuelmarH2OFluidRegion2::TB_HP(double H, double P) const
{
    const double p = P / 1000000;
    const double h = H / 1000;
    const double Ts = SaturationTemperature(P);
    double T;
    if (p <= kP2a)
        T = TB2a_HP(H, P);
    else if (p <= kP2bcLow || h >= B2bc_H(p))
        T = TB2b_HP(H, P);
    else
        T = TB2c_HP(H, P);
    return Ts > T ? Ts : T;
}

double QuelmarH2OFluidRegion2::TB_SP(double S, double P) const
{
    const double p = P / 1000000;
    const double s = S / 1000;
    const double Ts = SaturationTemperature(P);
    double T;
    if (p <= kP2a)
        T = TB2a_SP(S, P);
    else if (s >= kS2bc)
        T = TB2b_SP(S, P);
    else
        T = TB2c_SP(S, P);
    return Ts > T ? Ts : T;
}

double QuelmarH2OFluidRegion2::T_HP(double H, double P)
{
    return QuelmarH2ORefineWith<Region2Equation, Region2Equation::kEnthalpy>(*this, Recent(), TB_HP(H, P), H, P,
                                                                             &Region2Equation::Enthalpy);
}

double QuelmarH2OFluidRegion2::T_SP(double S, double P)
{
    return QuelmarH2ORefineWith<Region2Equation, Region2Equation::kEntropy>(*this, Recent(), TB_SP(S, P), S, P,
                                                                            &Region2Equation::Entropy);
}
