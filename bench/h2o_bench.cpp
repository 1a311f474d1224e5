// SPDX-License-Identifier: MIT
// Benchmarks of the property library and of the cogeneration model.
//
// Every benchmark cycles through 64 slightly different inputs, more than the
// library keeps of recent evaluations, so that each iteration computes
// afresh as a single run of cogen does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Cogen.h"
#include "IF97.h"
#include "Model.h"
#include "QuelmarH2OComex.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OMath.h"
#include "QuelmarH2OPt.h"
#include "QuelmarH2OTemperatureRefinement.h"

namespace {

// The k-th of 64 inputs around x, spaced by a relative 1e-7.
double Around(double x, int k) { return x * (1 + 1e-7 * (k % 64)); }

// The correctly rounded powers and logarithm next to the C library's (not
// correctly rounded, and machine-dependent): one call per iteration, the
// exponents of IAPWS-IF97 Table 11 (J and J - 1) in turn, bases like the
// equations' (tau - 0.5 of region 2, pressures in MPa).
const int kTable11Exponents[] = {0, 1, 2, 3, 6, 7, 36, 35, 11, 25, 8, 13, 4, 10, 14, 29, 50, 57, 20,
                                 48, 21, 53, 39, 26, 40, 58, -1, 5, 34, 15, 24, 9, 12, 28, 49, 56, 19};
const int kExponentCount = sizeof kTable11Exponents / sizeof kTable11Exponents[0];

void MathPowInteger(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuelmarH2OMath::Pow(Around(0.83, k), kTable11Exponents[k % kExponentCount]));
        ++k;
    }
}
void LibmPowInteger(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::pow(Around(0.83, k), static_cast<double>(kTable11Exponents[k % kExponentCount])));
        ++k;
    }
}
BENCHMARK(MathPowInteger);
BENCHMARK(LibmPowInteger);

// All the powers of one base that an evaluation of Eq. 17 takes: in one
// pass, and one pow call each.
void MathPowersOfOneBase(benchmark::State& state)
{
    double out[64];
    int k = 0;
    for (auto _ : state) {
        QuelmarH2OMath::Powers(Around(0.83, k++), 1, kTable11Exponents, kExponentCount, out, -1);
        benchmark::DoNotOptimize(out);
    }
}
void LibmPowersOfOneBase(benchmark::State& state)
{
    double out[64];
    int k = 0;
    for (auto _ : state) {
        const double x = Around(0.83, k++);
        for (int e : kTable11Exponents) out[e + 1] = std::pow(x, static_cast<double>(e));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(MathPowersOfOneBase);
BENCHMARK(LibmPowersOfOneBase);

void MathFourthRoot(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2OMath::PowQuarter(Around(0.1, k++), 1));
}
void LibmFourthRoot(benchmark::State& state)
{
    volatile double quarter = 0.25;
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::pow(Around(0.1, k++), quarter));
}
BENCHMARK(MathFourthRoot);
BENCHMARK(LibmFourthRoot);

// x^(-5/4), as Table 25 takes it.
void MathPowQuarter(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2OMath::PowQuarter(Around(3.7, k++), -5));
}
void LibmPowQuarter(benchmark::State& state)
{
    volatile double y = -1.25;
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::pow(Around(3.7, k++), y));
}
BENCHMARK(MathPowQuarter);
BENCHMARK(LibmPowQuarter);

void MathLog(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2OMath::Log(Around(4.2, k++)));
}
void LibmLog(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::log(Around(4.2, k++)));
}
BENCHMARK(MathLog);
BENCHMARK(LibmLog);

template <class Region>
void Compute(benchmark::State& state, double T, double P)
{
    Region region;
    int k = 0;
    for (auto _ : state) {
        region.Compute(Around(T, k++), P);
        benchmark::DoNotOptimize(region.H);
    }
}
void Region1Compute(benchmark::State& state) { Compute<QuelmarH2OFluidRegion1>(state, 450, 5e6); }
void Region2Compute(benchmark::State& state) { Compute<QuelmarH2OFluidRegion2>(state, 700, 5e6); }
BENCHMARK(Region1Compute);
BENCHMARK(Region2Compute);

// Refined temperatures: the targets are states of the region itself.
template <class Region, bool ByEnthalpy>
void Refine(benchmark::State& state, double T, double P)
{
    Region region;
    int k = 0;
    for (auto _ : state) {
        const Region target(Around(T, k++), P);
        benchmark::DoNotOptimize(ByEnthalpy ? region.T_HP(target.H, P) : region.T_SP(target.S, P));
    }
}
void Region1T_HP(benchmark::State& state) { Refine<QuelmarH2OFluidRegion1, true>(state, 450, 5e6); }
void Region1T_SP(benchmark::State& state) { Refine<QuelmarH2OFluidRegion1, false>(state, 450, 5e6); }
void Region2T_HP(benchmark::State& state) { Refine<QuelmarH2OFluidRegion2, true>(state, 700, 5e6); }
void Region2T_SP(benchmark::State& state) { Refine<QuelmarH2OFluidRegion2, false>(state, 700, 5e6); }
BENCHMARK(Region1T_HP);
BENCHMARK(Region1T_SP);
BENCHMARK(Region2T_HP);
BENCHMARK(Region2T_SP);

void RegionByEnthalpy(benchmark::State& state)
{
    const QuelmarH2OFluidRegionIndex index;
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.R_HP(2500e3, Around(1e5, k++)));
}
BENCHMARK(RegionByEnthalpy);

void RegionByEntropy(benchmark::State& state)
{
    const QuelmarH2OFluidRegionIndex index;
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.R_SP(7000, Around(1e5, k++)));
}
BENCHMARK(RegionByEntropy);

// One setter of the state point around (x, y).
template <bool (QuelmarH2OPt::*Setter)(double, double)>
void Set(benchmark::State& state, double x, double y)
{
    QuelmarH2OPt point;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((point.*Setter)(Around(x, k), Around(y, k)));
        ++k;
    }
}
void PointSetTP(benchmark::State& state) { Set<&QuelmarH2OPt::Set_TP>(state, 673.15, 4e6); }
void PointSetHPSuperheated(benchmark::State& state) { Set<&QuelmarH2OPt::Set_HP>(state, 3000e3, 1e6); }
void PointSetHPWet(benchmark::State& state) { Set<&QuelmarH2OPt::Set_HP>(state, 2000e3, 1e4); }
void PointSetSPSuperheated(benchmark::State& state) { Set<&QuelmarH2OPt::Set_SP>(state, 7000, 1e6); }
void PointSetSPWet(benchmark::State& state) { Set<&QuelmarH2OPt::Set_SP>(state, 6000, 1e4); }
void PointSetTX(benchmark::State& state) { Set<&QuelmarH2OPt::Set_TX>(state, 400, 0.5); }
void PointSetPX(benchmark::State& state) { Set<&QuelmarH2OPt::Set_PX>(state, 1e5, 0.5); }
BENCHMARK(PointSetTP);
BENCHMARK(PointSetHPSuperheated);
BENCHMARK(PointSetHPWet);
BENCHMARK(PointSetSPSuperheated);
BENCHMARK(PointSetSPWet);
BENCHMARK(PointSetTX);
BENCHMARK(PointSetPX);

// An expansion of superheated steam from 400 C, 40 bar into wet steam at
// 0.1 bar, and one that stays superheated (40 bar to 4 bar).
void Process(benchmark::State& state, double ratio)
{
    QuelmarH2OComex stage(ratio, 0.88);
    int k = 0;
    for (auto _ : state) {
        stage.Inlet.Set_TP(Around(673.15, k), Around(4e6, k));
        ++k;
        benchmark::DoNotOptimize(stage.Process());
    }
}
BENCHMARK_CAPTURE(Process, into_wet_steam, 0.1 / 40);
BENCHMARK_CAPTURE(Process, superheated, 0.1);

// One Calculate as a run of cogen does it. The condenser pressure varies:
// the slowest inputs lie next to the admissibility limit a * b < 1, which a
// change of the inlet or extraction conditions can cross. The _fresh runs
// vary all four inputs, so that no state of one run is among the library's
// recent ones in the next 64 (the time of a run whose states are all new: a
// bulk path over unrelated cases). Built on the library with the
// refinement's counters (h2o_bench_counted), each input runs with the
// refinement as built and with its plain bisection alone (the
// straightforward path it must match bit for bit), and the counters give
// the equation evaluations per Calculate and the share of refinements that
// skipped midpoints.
enum class Mode { kAsBuilt, kPlain, kFresh };
void CogenCalculate(benchmark::State& state, Mode mode, double turT, double turP, double cdrP, double stxT)
{
    const bool fresh = mode == Mode::kFresh;
    Cogen model;
#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
    QuelmarH2ORefinementCounters& counters = QuelmarH2ORefinementCount();
    counters = {};
    counters.plainOnly = mode == Mode::kPlain;
#endif
    int k = 0;
    for (auto _ : state) {
        model.TUR_T = fresh ? Around(turT, k) : turT;
        model.TUR_P = fresh ? Around(turP, k) : turP;
        model.CDR_P = Around(cdrP, k);
        model.STX_T = fresh ? Around(stxT, k) : stxT;
        ++k;
        if (!model.Calculate()) state.SkipWithError(model.Error.c_str());
    }
#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
    const double runs = static_cast<double>(state.iterations());
    state.counters["evaluations"] = static_cast<double>(counters.evaluations) / runs;
    state.counters["shortcut_share"] =
        counters.refinements > 0 ? static_cast<double>(counters.shortcuts) / counters.refinements : 0;
    counters = {};
#endif
}
#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
#define COGEN_CALCULATE_PLAIN(name, ...) \
    BENCHMARK_CAPTURE(CogenCalculate, name##_plain, Mode::kPlain, __VA_ARGS__)->Unit(benchmark::kMicrosecond);
#else
#define COGEN_CALCULATE_PLAIN(name, ...)
#endif
#define COGEN_CALCULATE(name, ...)                                                                    \
    BENCHMARK_CAPTURE(CogenCalculate, name, Mode::kAsBuilt, __VA_ARGS__)->Unit(benchmark::kMicrosecond);  \
    COGEN_CALCULATE_PLAIN(name, __VA_ARGS__)                                                          \
    BENCHMARK_CAPTURE(CogenCalculate, name##_fresh, Mode::kFresh, __VA_ARGS__)->Unit(benchmark::kMicrosecond)
COGEN_CALCULATE(typical, 400, 40, 0.1, 120);
COGEN_CALCULATE(superheated_extraction, 540, 140, 0.05, 200);
COGEN_CALCULATE(slowest, 350.6621472936049, 165.01905326781912, 163.06049631071104, 349.21602627975619);

// The same cases through the model's entry point: with one model kept for
// the whole run (as each thread of cogen-batch and of the Python package
// keeps one), and without (a model made for each case). The inputs vary as
// in the _fresh runs above, which they are to be compared with. The _if97
// runs ask for the whole of IAPWS-IF97: a case of the default range costs
// the same there, a supercritical or hot one goes through the IF97 API.
void ModelEvaluate(benchmark::State& state, bool keepModel, cogen::Range range, double turT, double turP, double cdrP,
                   double stxT)
{
    Cogen model;
    int k = 0;
    for (auto _ : state) {
        cogen::Case in{Around(turT, k), Around(turP, k), Around(cdrP, k), Around(stxT, k)};
        in.range = range;
        ++k;
        const cogen::Outcome out =
            keepModel ? cogen::Evaluate(in, cogen::Mode::kCalculate, model) : cogen::Evaluate(in);
        if (!out.Computed()) state.SkipWithError(out.message.c_str());
        benchmark::DoNotOptimize(out.a);
    }
}
#define COGEN_EVALUATE(name, ...)                                                                                   \
    BENCHMARK_CAPTURE(ModelEvaluate, name##_fresh, true, cogen::Range::kDefault, __VA_ARGS__)                     \
        ->Unit(benchmark::kMicrosecond);                                                                           \
    BENCHMARK_CAPTURE(ModelEvaluate, name##_fresh_new_model, false, cogen::Range::kDefault, __VA_ARGS__)          \
        ->Unit(benchmark::kMicrosecond)
COGEN_EVALUATE(typical, 400, 40, 0.1, 120);
COGEN_EVALUATE(superheated_extraction, 540, 140, 0.05, 200);
#define COGEN_EVALUATE_IF97(name, ...)                                                                              \
    BENCHMARK_CAPTURE(ModelEvaluate, name##_fresh_if97, true, cogen::Range::kIf97, __VA_ARGS__)                   \
        ->Unit(benchmark::kMicrosecond)
COGEN_EVALUATE_IF97(typical, 400, 40, 0.1, 120);
COGEN_EVALUATE_IF97(supercritical, 560, 250, 0.05, 120);
COGEN_EVALUATE_IF97(supercritical_300bar, 600, 300, 0.05, 90);
COGEN_EVALUATE_IF97(hot, 1500, 400, 0.1, 120);
COGEN_EVALUATE_IF97(region3_inlet, 350.0002, 165.292, 0.1, 200);

} // namespace

#include "QuelmarH2ORegion3.h"

namespace {

// IAPWS-IF97 region 3 (internal building blocks): Eq. 28 at one (rho, T),
// one state by (T, p) (SR5-05's volume refined on Eq. 28), one by (p, h)
// (SR3-03's temperature refined on the (T, p) states) and one saturated
// pair by the phase equilibrium; each next to Region2Compute.
void Region3AtDensity(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion3::AtDensity(Around(500, k++), 650).h);
}
void Region3StateTP(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion3::FromTP(Around(650, k++), 25e6).state.rho);
}
void Region3StatePH(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion3::FromPH(25e6, Around(2.1e6, k++)).state.T);
}
void Region3SaturationT(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion3::SaturationT(Around(640, k++)).p);
}
BENCHMARK(Region3AtDensity);
BENCHMARK(Region3StateTP);
BENCHMARK(Region3StatePH);
BENCHMARK(Region3SaturationT)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The exponential next to the C library's, and region 5: one state from
// (T, p) with every property, and the temperature from (p, h) and (p, s);
// with every property of one state of regions 1 and 2 beside the classes'
// V, H and S (Compute benchmarks above).
#include "QuelmarH2OProperties.h"
#include "QuelmarH2ORegion5.h"

namespace {

void MathExp(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2OMath::Exp(Around(-2.3, k++)));
}
void LibmExp(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::exp(Around(-2.3, k++)));
}
BENCHMARK(MathExp);
BENCHMARK(LibmExp);

void Region5State(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuelmarH2ORegion5::FromTP(Around(1500, k), Around(30e6, k)));
        ++k;
    }
}
void Region5FromEnthalpy(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion5::FromPH(30e6, Around(5.16723514e6, k++)));
}
void Region5FromEntropy(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2ORegion5::FromPS(30e6, Around(7729.70133, k++)));
}
BENCHMARK(Region5State);
BENCHMARK(Region5FromEnthalpy);
BENCHMARK(Region5FromEntropy);

// The states of Region1Compute and Region2Compute.
void AllProperties(benchmark::State& state, int region, double T, double P)
{
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QuelmarH2OPropertiesTP(region, Around(T, k++), P));
}
BENCHMARK_CAPTURE(AllProperties, region1, 1, 450, 5e6);
BENCHMARK_CAPTURE(AllProperties, region2, 2, 700, 5e6);

} // namespace

// The IF97 API, per state: (T, p) in regions 1, 2, 3 and 5, and (p, h) in
// regions 2 and 3, each over a few states of the region (T varied by a few
// microkelvin per call, so that no memo of a recent state answers); and
// region 3 next to the critical point, where (T, p) takes the shape of the
// isotherm (0.02 K below Tc, 16 kPa below pc: both phases' branches reach
// p) and (p, h) lies 1 kPa above pc.
template <class F>
void StatePerCall(benchmark::State& state, F f)
{
    double dT = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(dT));
        dT = dT > 1e-3 ? 0 : dT + 1e-6;
    }
}
void IF97Region1TP(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromTP(400 + d, 10e6).state.h; }); }
void IF97Region2TP(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromTP(700 + d, 10e6).state.h; }); }
void IF97Region3TP(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromTP(650 + d, 25e6).state.h; }); }
void IF97Region3PH(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromPH(25e6, 1.9e6 + 1e3 * d).state.T; }); }
void IF97Region5TP(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromTP(1500 + d, 10e6).state.h; }); }
void IF97Region2PH(benchmark::State& s) { StatePerCall(s, [](double d) { return if97::FromPH(10e6, 3e6 + 1e3 * d).state.T; }); }
void IF97Region3TPNearCritical(benchmark::State& s)
{
    StatePerCall(s, [](double d) { return if97::FromTP(647.076 + d, 22.048e6).state.h; });
}
void IF97Region3PHNearCritical(benchmark::State& s)
{
    StatePerCall(s, [](double d) { return if97::FromPH(22.065e6, 2.0875e6 + 1e3 * d).state.T; });
}
BENCHMARK(IF97Region1TP);
BENCHMARK(IF97Region2TP);
BENCHMARK(IF97Region3TP);
BENCHMARK(IF97Region3PH);
BENCHMARK(IF97Region5TP);
BENCHMARK(IF97Region2PH);
BENCHMARK(IF97Region3TPNearCritical);
BENCHMARK(IF97Region3PHNearCritical);

// One property against the whole state, by (T, p), (p, h) and (p, s), at a
// state of each of regions 1, 2, 3 and 5 (the targets h and s those of the
// state, varied by what some microkelvin change): h by (T, p) and T by
// (p, h) and (p, s) alone (PropertyTP, PropertyPH, PropertyPS), and the
// whole state (FromTP, FromPH, FromPS).
enum class By { kTP, kPH, kPS };
void IF97OneOrAll(benchmark::State& state, By by, bool one, double T, double p)
{
    const if97::State at = if97::FromTP(T, p).state;
    double d = 0;
    for (auto _ : state) {
        double v = 0;
        switch (by) {
        case By::kTP:
            v = one ? if97::PropertyTP(if97::Quantity::kH, T + d, p).value : if97::FromTP(T + d, p).state.h;
            break;
        case By::kPH: {
            const double h = at.h + at.cp * d;
            v = one ? if97::PropertyPH(if97::Quantity::kT, p, h).value : if97::FromPH(p, h).state.T;
            break;
        }
        case By::kPS: {
            const double s = at.s + at.cp / T * d;
            v = one ? if97::PropertyPS(if97::Quantity::kT, p, s).value : if97::FromPS(p, s).state.T;
            break;
        }
        }
        benchmark::DoNotOptimize(v);
        d = d > 1e-3 ? 0 : d + 1e-6;
    }
}
#define IF97_ONE_OR_ALL(region, T, p)                                                    \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_tp_one, By::kTP, true, T, p);               \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_tp_state, By::kTP, false, T, p);            \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_ph_one, By::kPH, true, T, p);               \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_ph_state, By::kPH, false, T, p);            \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_ps_one, By::kPS, true, T, p);               \
    BENCHMARK_CAPTURE(IF97OneOrAll, region##_ps_state, By::kPS, false, T, p)
IF97_ONE_OR_ALL(region1, 400, 10e6);
IF97_ONE_OR_ALL(region2, 700, 10e6);
IF97_ONE_OR_ALL(region3, 650, 25e6);
IF97_ONE_OR_ALL(region5, 1500, 10e6);
