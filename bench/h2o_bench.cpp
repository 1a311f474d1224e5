// Benchmarks of the property library and of the cogeneration model.
#include <benchmark/benchmark.h>

#include "Cogen.h"
#include "QuelmarH2OComex.h"
#include "QuelmarH2OFluidRegion1.h"
#include "QuelmarH2OFluidRegion2.h"
#include "QuelmarH2OFluidRegion4.h"
#include "QuelmarH2OFluidRegionIndex.h"
#include "QuelmarH2OPt.h"

namespace {

void Region1Compute(benchmark::State& state)
{
    QuelmarH2OFluidRegion1 region;
    double T = 450;
    for (auto _ : state) {
        region.Compute(T, 5e6);
        benchmark::DoNotOptimize(region.H);
        T = T == 450 ? 450.5 : 450; // defeat any caching of repeated arguments
    }
}
BENCHMARK(Region1Compute);

void Region2Compute(benchmark::State& state)
{
    QuelmarH2OFluidRegion2 region;
    double T = 700;
    for (auto _ : state) {
        region.Compute(T, 5e6);
        benchmark::DoNotOptimize(region.H);
        T = T == 700 ? 700.5 : 700;
    }
}
BENCHMARK(Region2Compute);

// Refined temperatures: the targets are states of the region itself.
void Region1T_HP(benchmark::State& state)
{
    const QuelmarH2OFluidRegion1 target(450, 5e6);
    QuelmarH2OFluidRegion1 region;
    for (auto _ : state) benchmark::DoNotOptimize(region.T_HP(target.H, 5e6));
}
BENCHMARK(Region1T_HP);

void Region1T_SP(benchmark::State& state)
{
    const QuelmarH2OFluidRegion1 target(450, 5e6);
    QuelmarH2OFluidRegion1 region;
    for (auto _ : state) benchmark::DoNotOptimize(region.T_SP(target.S, 5e6));
}
BENCHMARK(Region1T_SP);

void Region2T_HP(benchmark::State& state)
{
    const QuelmarH2OFluidRegion2 target(700, 5e6);
    QuelmarH2OFluidRegion2 region;
    for (auto _ : state) benchmark::DoNotOptimize(region.T_HP(target.H, 5e6));
}
BENCHMARK(Region2T_HP);

void Region2T_SP(benchmark::State& state)
{
    const QuelmarH2OFluidRegion2 target(700, 5e6);
    QuelmarH2OFluidRegion2 region;
    for (auto _ : state) benchmark::DoNotOptimize(region.T_SP(target.S, 5e6));
}
BENCHMARK(Region2T_SP);

void RegionByEnthalpy(benchmark::State& state)
{
    const QuelmarH2OFluidRegionIndex index;
    for (auto _ : state) benchmark::DoNotOptimize(index.R_HP(2500e3, 1e5));
}
BENCHMARK(RegionByEnthalpy);

void RegionByEntropy(benchmark::State& state)
{
    const QuelmarH2OFluidRegionIndex index;
    for (auto _ : state) benchmark::DoNotOptimize(index.R_SP(7000, 1e5));
}
BENCHMARK(RegionByEntropy);

void PointSetTP(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_TP(673.15, 4e6));
}
BENCHMARK(PointSetTP);

void PointSetHPSuperheated(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_HP(3000e3, 1e6));
}
BENCHMARK(PointSetHPSuperheated);

void PointSetHPWet(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_HP(2000e3, 1e4));
}
BENCHMARK(PointSetHPWet);

void PointSetSP(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_SP(7000, 1e6));
}
BENCHMARK(PointSetSP);

void PointSetPX(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_PX(1e5, 0.5));
}
BENCHMARK(PointSetPX);

void PointSetTX(benchmark::State& state)
{
    QuelmarH2OPt point;
    for (auto _ : state) benchmark::DoNotOptimize(point.Set_TX(400, 0.5));
}
BENCHMARK(PointSetTX);

void StageProcess(benchmark::State& state)
{
    QuelmarH2OComex stage(0.05, 0.88);
    stage.Inlet.Set_TP(673.15, 4e6);
    for (auto _ : state) benchmark::DoNotOptimize(stage.Process());
}
BENCHMARK(StageProcess);

// One Calculate as a run of cogen does it: the inputs alternate with a
// slightly different set, so that no evaluation kept from the previous
// iteration (same temperature and pressure) is found again.
void CogenCalculate(benchmark::State& state, double turT, double turP, double cdrP, double stxT)
{
    Cogen model;
    const double inputs[2][4] = {{turT, turP, cdrP, stxT}, {turT + 1e-6, turP * (1 - 1e-9), cdrP * (1 + 1e-9), stxT - 1e-6}};
    int k = 0;
    for (auto _ : state) {
        model.TUR_T = inputs[k][0];
        model.TUR_P = inputs[k][1];
        model.CDR_P = inputs[k][2];
        model.STX_T = inputs[k][3];
        k = 1 - k;
        if (!model.Calculate()) state.SkipWithError(model.Error.c_str());
    }
}
BENCHMARK_CAPTURE(CogenCalculate, typical, 400, 40, 0.1, 120)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CogenCalculate, slowest, 350.1, 165.292, 0.05, 349.999)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
