// SPDX-License-Identifier: MIT
#include "Model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Cogen.h"
#include "Number.h"

namespace cogen {

const char* const kInputNames[kInputs] = {"TUR_T", "TUR_P", "CDR_P", "STX_T", "ETA_HP", "ETA_LP"};

const char* const kStateNames[kStates] = {
    "inlet",     "extraction_isentropic", "extraction",       "condenser_isentropic",
    "condenser", "extraction_liquid",     "condenser_liquid",
};

const char* Version() { return COGEN_VERSION; }

namespace {

State From(const QuelmarH2OPt& point)
{
    const bool wet = point.X >= 0 && point.X <= 1;
    return {point.T, point.P, point.H, point.S, wet ? point.X : Outcome::kNone};
}

} // namespace

Outcome Evaluate(const Case& in, Mode mode, Cogen& model)
{
    model.TUR_T = in.tur_t;
    model.TUR_P = in.tur_p;
    model.CDR_P = in.cdr_p;
    model.STX_T = in.stx_t;
    model.ETA_HP = in.eta_hp;
    model.ETA_LP = in.eta_lp;

    Outcome out;
    const bool computed = mode == Mode::kLimits ? model.Limits() : model.Calculate();
    if (!computed) {
        out.message = model.Error;
        return out;
    }
    out.status = Status::kComputed;
    out.cdr_tsat = model.CDR_TSAT;
    out.tur_tsat = model.TUR_TSAT;
    if (mode == Mode::kLimits) return out;

    out.a = model.a;
    out.b = model.b;
    out.stx_p = model.STX_P_PA;
    const QuelmarH2OPt* const states[kStates] = {
        &model.InletState,       &model.ExtractionIsentropic, &model.ExtractionState, &model.CondenserIsentropic,
        &model.CondenserState,   &model.ExtractionLiquid,     &model.CondenserLiquid,
    };
    for (int k = 0; k < kStates; ++k) out.states[k] = From(*states[k]);
    return out;
}

double SaturationTemperature(double bar)
{
    QuelmarH2OPt point;
    point.P = bar * kPascalPerBar;
    point.X = 1;
    return point.Solve("P, X") ? point.T - kKelvinAtZeroCelsius : Outcome::kNone;
}

Outcome Evaluate(const Case& in, Mode mode)
{
    Cogen model;
    return Evaluate(in, mode, model);
}

Outcome Evaluate(const Text (&texts)[kInputs], Mode mode, Cogen& model)
{
    Case in;
    double* const value[kInputs] = {&in.tur_t, &in.tur_p, &in.cdr_p, &in.stx_t, &in.eta_hp, &in.eta_lp};
    const int read = mode == Mode::kLimits ? kStxT : kInputs;
    for (int i = 0; i < read; ++i) {
        const Text& text = texts[i];
        if (text.data == nullptr || ParseNumber(text.data, text.size, *value[i])) continue;
        Outcome out;
        out.status = Status::kNotANumber;
        out.input = i;
        out.message.reserve(text.size + 20);
        out.message.append("'").append(text.data, text.size).append("' is not a number");
        return out;
    }
    return Evaluate(in, mode, model);
}

Outcome Evaluate(const Text (&texts)[kInputs], Mode mode)
{
    Cogen model;
    return Evaluate(texts, mode, model);
}

std::vector<double> SweepTemperatures(double lo, double hi, long n)
{
    std::vector<double> t;
    for (long k = 1; k <= n; ++k) t.push_back(lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n + 1));
    return t;
}

std::string SweepTemperatureText(double t)
{
    char text[64];
    int digits = 17;
    if (std::isfinite(t) && std::fabs(t) < 1e15) {
        digits = 1; // of the whole part
        for (long long whole = static_cast<long long>(std::fabs(t)); whole >= 10; whole /= 10) ++digits;
        for (; digits < 17; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, t);
            if (std::strtod(text, nullptr) == t) break;
        }
    }
    std::snprintf(text, sizeof text, "%.*g", digits, t);
    return text;
}

} // namespace cogen
