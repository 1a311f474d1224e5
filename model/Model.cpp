// SPDX-License-Identifier: MIT
#include "Model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Cogen.h"
#include "Number.h"

namespace cogen {

// The six input names, in the order of the input indices that Read's value table, Text arrays and
// ErrorInput share (TUR_T first, ETA_LP last).
const char* const kInputNames[kInputs] = {"TUR_T", "TUR_P", "CDR_P", "STX_T", "ETA_HP", "ETA_LP"};

// The state names, in the order in which Evaluate fills out.states from the model's seven state
// points.
const char* const kStateNames[kStates] = {
    "inlet",     "extraction_isentropic", "extraction",       "condenser_isentropic",
    "condenser", "extraction_liquid",     "condenser_liquid",
};

const char* Version() { return COGEN_VERSION; }

namespace {

// Keeps the quality only when it lies in [0, 1]. Off the saturation line, Assign and the tables
// write -1 there, so such a state carries Outcome::kNone instead.
State From(const QuelmarH2OPt& point)
{
    const bool wet = point.X >= 0 && point.X <= 1;
    return {point.T, point.P, point.H, point.S, wet ? point.X : Outcome::kNone};
}

// Reads the texts of the inputs first to last into in (a text not given
// keeps its default); kComputed, or kNotANumber for the first text that is
// not a number.
Outcome Read(const Text (&texts)[kInputs], int first, int last, Case& in)
{
    double* const value[kInputs] = {&in.tur_t, &in.tur_p, &in.cdr_p, &in.stx_t, &in.eta_hp, &in.eta_lp};
    Outcome out;
    for (int i = first; i <= last; ++i) {
        const Text& text = texts[i];
        // A missing text leaves the Case default in place. The first text that fails to parse ends
        // reading, so later texts are never looked at.
        if (text.data == nullptr || ParseNumber(text.data, text.size, *value[i])) continue;
        out.status = Status::kNotANumber;
        out.input = i;
        out.message.reserve(text.size + 20);
        out.message.append("'").append(text.data, text.size).append("' is not a number");
        return out;
    }
    out.status = Status::kComputed;
    return out;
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
    bool computed = mode == Mode::kLimits ? model.Limits() : model.Calculate();
    // Retries the whole operation with the IF97 API only when the tables failed for a state
    // outside their range. That retry replaces Error and ErrorInput, so the message reported is
    // the IF97 one.
    if (!computed && in.range == Range::kIf97 && model.OutsideTables)
        computed = mode == Mode::kLimits ? model.LimitsIf97() : model.CalculateIf97();
    if (!computed) {
        out.message = model.Error;
        out.input = model.ErrorInput;
        return out;
    }
    out.status = Status::kComputed;
    out.cdr_tsat = model.CDR_TSAT;
    out.tur_tsat = model.TUR_TSAT;
    // Limits gives only the two saturation temperatures. a, b and the states are set only by
    // Calculate.
    if (mode == Mode::kLimits) return out;

    out.a = model.a;
    out.b = model.b;
    out.stx_p = model.STX_P_PA;
    const QuelmarH2OPt* const states[kStates] = {
        &model.InletState,       &model.ExtractionIsentropic, &model.ExtractionState, &model.CondenserIsentropic,
        &model.CondenserState,   &model.ExtractionLiquid,     &model.CondenserLiquid,
    };
    for (int k = 0; k < kStates; ++k) out.states[k] = From(*states[k]);
    // Every quantity here is in J/kg. The two works are the enthalpy drops of the expansions, and
    // heat is what the extracted steam gives up when it condenses to saturated liquid.
    const double inlet = out.states[kInlet].h, extraction = out.states[kExtraction].h;
    out.work_hp = inlet - extraction;
    out.work_lp = extraction - out.states[kCondenser].h;
    out.heat = extraction - out.states[kExtractionLiquid].h;
    return out;
}

Outcome CheckEfficiencies(double eta_hp, double eta_lp)
{
    Outcome out;
    if (Cogen::CheckEfficiencies(eta_hp, eta_lp, out.message, out.input)) out.status = Status::kComputed;
    return out;
}

Outcome CheckEfficiencies(const Text (&texts)[kInputs])
{
    Case in;
    Outcome read = Read(texts, kEtaHp, kEtaLp, in);
    return read.Computed() ? CheckEfficiencies(in.eta_hp, in.eta_lp) : read;
}

SweepOutcome Sweep(const Text (&texts)[kInputs], long n, Cogen& model, Range range)
{
    SweepOutcome sweep;
    sweep.limits = Evaluate(texts, Mode::kLimits, model, range);
    // When a text is not a number, the limits outcome already names it, so the efficiencies are
    // not checked.
    if (sweep.limits.status != Status::kNotANumber) sweep.efficiencies = CheckEfficiencies(texts);
    if (!sweep.limits.Computed() || !sweep.efficiencies.Computed()) return sweep;
    Text point[kInputs];
    for (int i = 0; i < kInputs; ++i) point[i] = texts[i];
    // Each extraction temperature is written as text and evaluated like a typed input. Only the
    // STX_T text is replaced, so the other inputs are parsed the same way at every point.
    for (const double t : SweepTemperatures(sweep.limits.cdr_tsat, sweep.limits.tur_tsat, n)) {
        std::string text = SweepTemperatureText(t);
        point[kStxT] = {text.c_str(), text.size()};
        Outcome out = Evaluate(point, Mode::kCalculate, model, range);
        sweep.points.push_back({t, std::move(text), out.status, std::move(out.message), out.a, out.b});
    }
    return sweep;
}

std::string SweepCsv(const SweepOutcome& sweep)
{
    std::string csv = "stx_t_c,a,b\n";
    char number[32];
    for (const SweepPoint& p : sweep.points) {
        // Failed points are left out. The temperature keeps the text that was evaluated, while a
        // and b are printed with six significant digits.
        if (p.status != Status::kComputed) continue;
        std::snprintf(number, sizeof number, ",%g", p.a);
        csv += p.text + number;
        std::snprintf(number, sizeof number, ",%g\n", p.b);
        csv += number;
    }
    return csv;
}

double SaturationTemperature(double bar)
{
    QuelmarH2OPt point;
    point.P = bar * kPascalPerBar;
    point.X = 1;
    // Degrees Celsius when the tables solve the saturation state, otherwise Outcome::kNone.
    return point.Solve("P, X") ? point.T - kKelvinAtZeroCelsius : Outcome::kNone;
}

Outcome Evaluate(const Case& in, Mode mode)
{
    Cogen model;
    return Evaluate(in, mode, model);
}


Outcome Evaluate(const Text (&texts)[kInputs], Mode mode, Cogen& model, Range range)
{
    Case in;
    in.range = range;
    // Limits reads only the texts from TUR_T to CDR_P, so a bad STX_T or efficiency text cannot
    // fail it.
    Outcome read = Read(texts, kTurT, mode == Mode::kLimits ? kCdrP : kEtaLp, in);
    return read.Computed() ? Evaluate(in, mode, model) : read;
}

Outcome Evaluate(const Text (&texts)[kInputs], Mode mode, Range range)
{
    Cogen model;
    return Evaluate(texts, mode, model, range);
}

const char* RangeName(Range range) { return range == Range::kIf97 ? "if97" : "default"; }

bool RangeNamed(const char* name, Range& range)
{
    // Leaves range untouched when no name matches.
    for (const Range r : {Range::kDefault, Range::kIf97}) {
        if (std::strcmp(name, RangeName(r)) != 0) continue;
        range = r;
        return true;
    }
    return false;
}

std::vector<double> SweepTemperatures(double lo, double hi, long n)
{
    std::vector<double> t;
    // n points strictly inside (lo, hi), spaced (hi - lo)/(n + 1). For lo 40, hi 200 and n 3 this
    // gives 80, 120 and 160. An n of 0 or less gives none.
    for (long k = 1; k <= n; ++k) t.push_back(lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n + 1));
    return t;
}

std::string SweepTemperatureText(double t)
{
    char text[64];
    int digits = 17;
    // The search starts at the digit count of the whole part, so %g never falls into exponent form
    // for whole numbers. It then adds digits until strtod reads the text back as exactly t: 80.4
    // tries "80", then "80.4". Seventeen digits are enough for any double, so non-finite or huge
    // values use them directly.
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
