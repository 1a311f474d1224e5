// SPDX-License-Identifier: MIT
// Fuzz target over the model's entry point (Model.h). The input gives the
// six inputs of a case, each from a kind byte and the bytes that kind takes
// (missing bytes read as zero), in the order TUR_P, CDR_P, TUR_T, STX_T,
// ETA_HP, ETA_LP, so that the temperatures can be taken from the pressures:
//
//   kind % 8 == 0  a double, 8 bytes in native byte order
//               1  a special value: NaN of either sign, with a payload,
//                  +-inf, +-0, subnormals, the smallest normal, huge values
//               2  a bound of the model or the steam tables, moved by a few
//                  ulps: 0.00611213 bar (611.213 Pa), 165.292 bar, 220.64
//                  bar, 500 bar, 1000 bar; 0 C, 350 C, 373.946 C, 800 C,
//                  2000 C; 0, 1 and 0.88 for an efficiency
//               3  the saturation temperature at TUR_P, at CDR_P or at one
//                  of the bound pressures, moved by a few ulps
//               4  a value in the input's working range (2 bytes)
//               5  a short decimal, n / 10^k
//               6  an input set before, moved by a few ulps
//               7  a double as in 0, moved by a few ulps
//
// Each case runs in both modes and both ranges, and every outcome must be:
//   - what a Cogen object given the same inputs holds after Limits or
//     Calculate, field for field and message for message (status, message,
//     a, b, cdr_tsat, tur_tsat, stx_p and the seven states bit for bit, NaN
//     where the mode or a failure sets nothing, x NaN where single-phase);
//   - the same on a model object reused from case to case;
//   - in the whole range (Range::kIf97), the default range's outcome
//     wherever that range computes the case or refuses it for anything but
//     its range (Cogen::OutsideTables);
//   - the same through the text entry point, each double written with %a
//     and as the shortest text of std::to_chars (an efficiency of 0.88 also
//     as a text not given; in limits mode STX_T and the efficiencies as
//     texts that are not numbers, since they are not read);
//   - admissible when computed (0 < a < 1, b > 0, a*b < 1, the extraction
//     strictly between the saturation temperatures and its pressure between
//     the condenser and inlet pressures, 0 < CDR_P < TUR_P, the inlet
//     superheated, the states' pressures those of the case), with limits
//     computed as well and the same saturation temperatures; a message of
//     one line otherwise, the one of limits mode when Calculate fails for
//     the turbine and condenser conditions only.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "Cogen.h"
#include "FuzzCheck.h"
#include "Reader.h"
#include "Model.h"
#include "QuelmarH2OPt.h"

namespace {

using Limits = std::numeric_limits<double>;

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool Same(double a, double b) { return Bits(a) == Bits(b); }

double WithBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// x moved by `ulps` representable doubles (towards +inf when positive).
double Moved(double x, int ulps)
{
    for (; ulps > 0; --ulps) x = std::nextafter(x, Limits::infinity());
    for (; ulps < 0; ++ulps) x = std::nextafter(x, -Limits::infinity());
    return x;
}

// A signed number of ulps from a byte: mostly small.
int Ulps(std::uint8_t byte) { return static_cast<int>(static_cast<std::int8_t>(byte)) / 8; }

const double kSpecials[] = {
    Limits::quiet_NaN(),
    -Limits::quiet_NaN(),
    WithBits(0x7FF8000000000123ull), // a quiet NaN with a payload
    WithBits(0xFFF0000000000001ull), // a signalling NaN, negative
    Limits::infinity(),
    -Limits::infinity(),
    0.0,
    -0.0,
    Limits::denorm_min(),
    -Limits::denorm_min(),
    WithBits(0x000FFFFFFFFFFFFFull), // the largest subnormal
    Limits::min(),
    -Limits::min(),
    Limits::max(),
    -Limits::max(),
    1e308,
    -1e308,
    1e-308,
    Limits::epsilon(),
    1 - Limits::epsilon() / 2,
    1e300,
    1e-300,
};

// The bounds of the model and of the steam tables, by input.
const double kPressureBounds[] = {0.00611213, 0.00611212677, 165.292, 220.64, 1000, 0, 0.1, 40, 500, 250, 165.2921};
const double kTemperatureBounds[] = {0,   0.01, 350, 373.946, 800, -273.15, 100, 45.807548207023501, 250.35751912406556,
                                     2000, 590, 560, 403.6605};
const double kEfficiencyBounds[] = {0, 1, 0.88, 0.5};

template <std::size_t N>
double Pick(const double (&table)[N], std::uint8_t byte)
{
    return table[byte % N];
}

// The saturation temperature at a pressure (bar) as the model computes it,
// in C; NaN outside the steam tables.
double SaturationTemperature(double bar)
{
    QuelmarH2OPt point;
    point.P = bar * cogen::kPascalPerBar;
    point.X = 1;
    if (!point.Solve("P, X")) return Limits::quiet_NaN();
    return point.T - cogen::kKelvinAtZeroCelsius;
}

enum Kind { kPressure, kTemperature, kEfficiency };

// Where an input lies in ordinary use.
void WorkingRange(Kind kind, double& lo, double& hi)
{
    switch (kind) {
    case kPressure: lo = 0.005, hi = 170; return;
    case kTemperature: lo = 0, hi = 820; return;
    case kEfficiency: lo = 0, hi = 1.01; return;
    }
}

// The order in which the inputs are read, and their kinds.
const cogen::Input kOrder[cogen::kInputs] = {cogen::kTurP, cogen::kCdrP, cogen::kTurT,
                                             cogen::kStxT, cogen::kEtaHp, cogen::kEtaLp};
Kind KindOf(int input)
{
    return input == cogen::kTurP || input == cogen::kCdrP ? kPressure
           : input == cogen::kTurT || input == cogen::kStxT ? kTemperature
                                                             : kEfficiency;
}

double Value(Reader& in, int input, const double (&set)[cogen::kInputs], const bool (&given)[cogen::kInputs])
{
    const Kind kind = KindOf(input);
    const std::uint8_t what = in.Byte();
    switch (what % 8) {
    case 0: return in.Double();
    case 1: return Pick(kSpecials, in.Byte());
    case 2: {
        const std::uint8_t which = in.Byte();
        const double bound = kind == kPressure      ? Pick(kPressureBounds, which)
                             : kind == kTemperature ? Pick(kTemperatureBounds, which)
                                                    : Pick(kEfficiencyBounds, which);
        return Moved(bound, Ulps(in.Byte()));
    }
    case 3: {
        const std::uint8_t which = in.Byte();
        double bar = Pick(kPressureBounds, which);
        if (which % 4 == 0 && given[cogen::kTurP]) bar = set[cogen::kTurP];
        if (which % 4 == 1 && given[cogen::kCdrP]) bar = set[cogen::kCdrP];
        return Moved(SaturationTemperature(bar), Ulps(in.Byte()));
    }
    case 4: {
        double lo, hi;
        WorkingRange(kind, lo, hi);
        const unsigned low = in.Byte(), u = low | in.Byte() << 8;
        return lo + (hi - lo) * u / 65535.0;
    }
    case 5: {
        const unsigned low = in.Byte(), n = low | in.Byte() << 8;
        return n / std::pow(10.0, in.Byte() % 6);
    }
    case 6: {
        const int from = kOrder[in.Byte() % cogen::kInputs];
        const double base = given[from] ? set[from] : 0;
        return Moved(base, Ulps(in.Byte()));
    }
    default: {
        const double base = in.Double();
        return Moved(base, Ulps(in.Byte()));
    }
    }
}

// Outcomes the same, bit for bit.
void CheckSame(const cogen::Outcome& a, const cogen::Outcome& b)
{
    FUZZ_CHECK(a.status == b.status);
    FUZZ_CHECK(a.message == b.message);
    FUZZ_CHECK(a.input == b.input);
    FUZZ_CHECK(Same(a.a, b.a) && Same(a.b, b.b));
    FUZZ_CHECK(Same(a.cdr_tsat, b.cdr_tsat) && Same(a.tur_tsat, b.tur_tsat) && Same(a.stx_p, b.stx_p));
    for (int k = 0; k < cogen::kStates; ++k) {
        const cogen::State& s = a.states[k];
        const cogen::State& t = b.states[k];
        FUZZ_CHECK(Same(s.T, t.T) && Same(s.p, t.p) && Same(s.h, t.h) && Same(s.s, t.s) && Same(s.x, t.x));
    }
}

bool IsNone(double x) { return Same(x, cogen::Outcome::kNone); }

void CheckState(const QuelmarH2OPt& point, const cogen::State& state)
{
    FUZZ_CHECK(Same(point.T, state.T) && Same(point.P, state.p) && Same(point.H, state.h) && Same(point.S, state.s));
    if (point.X >= 0 && point.X <= 1) FUZZ_CHECK(Same(point.X, state.x));
    else FUZZ_CHECK(IsNone(state.x));
}

// The outcome against a Cogen object given the same inputs; whether the
// default range refused the case for a state outside its steam tables.
bool CheckAgainstObject(const cogen::Case& in, cogen::Mode mode, const cogen::Outcome& out)
{
    Cogen model;
    model.TUR_T = in.tur_t;
    model.TUR_P = in.tur_p;
    model.CDR_P = in.cdr_p;
    model.STX_T = in.stx_t;
    model.ETA_HP = in.eta_hp;
    model.ETA_LP = in.eta_lp;
    const bool limits = mode == cogen::Mode::kLimits;
    bool computed = limits ? model.Limits() : model.Calculate();
    // The whole range: what the object's tables do not reach, through IF97.
    const bool outside = !computed && model.OutsideTables;
    if (outside && in.range == cogen::Range::kIf97) computed = limits ? model.LimitsIf97() : model.CalculateIf97();

    FUZZ_CHECK(out.input == (computed ? -1 : model.ErrorInput));
    FUZZ_CHECK(out.input >= -1 && out.input < cogen::kInputs);
    FUZZ_CHECK(out.message == model.Error);
    if (!computed) {
        FUZZ_CHECK(out.status == cogen::Status::kRejected);
        FUZZ_CHECK(!out.message.empty() && out.message.find('\n') == std::string::npos);
        for (double v : {out.a, out.b, out.cdr_tsat, out.tur_tsat, out.stx_p, out.work_hp, out.work_lp, out.heat})
            FUZZ_CHECK(IsNone(v));
        for (const cogen::State& s : out.states)
            for (double v : {s.T, s.p, s.h, s.s, s.x}) FUZZ_CHECK(IsNone(v));
        return outside;
    }
    FUZZ_CHECK(out.status == cogen::Status::kComputed);
    FUZZ_CHECK(out.message.empty());
    FUZZ_CHECK(Same(model.CDR_TSAT, out.cdr_tsat) && Same(model.TUR_TSAT, out.tur_tsat));
    if (limits) {
        for (double v : {out.a, out.b, out.stx_p}) FUZZ_CHECK(IsNone(v));
        for (const cogen::State& s : out.states)
            for (double v : {s.T, s.p, s.h, s.s, s.x}) FUZZ_CHECK(IsNone(v));
        return outside;
    }
    FUZZ_CHECK(Same(model.a, out.a) && Same(model.b, out.b) && Same(model.STX_P_PA, out.stx_p));
    FUZZ_CHECK(Same(model.TUR_H - model.STX_H, out.work_hp) && Same(model.STX_H - model.CDR_H, out.work_lp) &&
               Same(model.STX_H - model.STX_HL, out.heat));
    CheckState(model.InletState, out.states[cogen::kInlet]);
    CheckState(model.ExtractionIsentropic, out.states[cogen::kExtractionIsentropic]);
    CheckState(model.ExtractionState, out.states[cogen::kExtraction]);
    CheckState(model.CondenserIsentropic, out.states[cogen::kCondenserIsentropic]);
    CheckState(model.CondenserState, out.states[cogen::kCondenser]);
    CheckState(model.ExtractionLiquid, out.states[cogen::kExtractionLiquid]);
    CheckState(model.CondenserLiquid, out.states[cogen::kCondenserLiquid]);
    return outside;
}

std::string HexText(double x)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%a", x);
    FUZZ_CHECK(n > 0 && n < static_cast<int>(sizeof text));
    return text;
}

std::string ShortestText(double x)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x);
    FUZZ_CHECK(r.ec == std::errc());
    return std::string(text, r.ptr);
}

// The case through the text entry point, its doubles written by `format`.
void CheckTexts(const cogen::Case& in, cogen::Mode mode, const cogen::Outcome& out, std::string (*format)(double),
                bool defaults)
{
    const double values[cogen::kInputs] = {in.tur_t, in.tur_p, in.cdr_p, in.stx_t, in.eta_hp, in.eta_lp};
    std::string strings[cogen::kInputs];
    cogen::Text texts[cogen::kInputs];
    const bool limits = mode == cogen::Mode::kLimits;
    for (int i = 0; i < cogen::kInputs; ++i) {
        if (limits && i >= cogen::kStxT) {
            strings[i] = i == cogen::kStxT ? "not read" : ""; // not numbers: limits mode does not read them
        } else if (defaults && i >= cogen::kEtaHp && Same(values[i], cogen::kDefaultEfficiency)) {
            continue; // not given: the default
        } else {
            strings[i] = format(values[i]);
        }
        texts[i] = {strings[i].c_str(), strings[i].size()};
    }
    CheckSame(out, cogen::Evaluate(texts, mode, in.range));
}

// What the documented ranges promise of a computed case.
void CheckAdmissible(const cogen::Case& in, const cogen::Outcome& calculated, const cogen::Outcome& limits)
{
    if (limits.Computed()) {
        // (Not cdr_tsat <= tur_tsat: the saturation equation evaluated in
        // doubles is not monotonic to the ulp, 40 bar less an ulp gives a
        // higher temperature than 40 bar; the range is then empty.)
        FUZZ_CHECK(std::isfinite(limits.cdr_tsat) && std::isfinite(limits.tur_tsat));
        FUZZ_CHECK(in.tur_t > limits.tur_tsat);
        FUZZ_CHECK(0 < in.cdr_p && in.cdr_p < in.tur_p);
    }
    if (!calculated.Computed()) {
        // Rejected for the turbine and condenser conditions: limits mode's message.
        const bool others = std::isfinite(in.stx_t) && in.eta_hp > 0 && in.eta_hp <= 1 && in.eta_lp > 0 && in.eta_lp <= 1;
        if (others && !limits.Computed()) FUZZ_CHECK(calculated.message == limits.message);
        return;
    }
    FUZZ_CHECK(limits.Computed());
    FUZZ_CHECK(Same(calculated.cdr_tsat, limits.cdr_tsat) && Same(calculated.tur_tsat, limits.tur_tsat));
    const double a = calculated.a, b = calculated.b;
    FUZZ_CHECK(std::isfinite(a) && std::isfinite(b) && a > 0 && a < 1 && b > 0 && a * b < 1);
    FUZZ_CHECK(calculated.cdr_tsat < in.stx_t && in.stx_t < calculated.tur_tsat);
    FUZZ_CHECK(in.cdr_p * cogen::kPascalPerBar < calculated.stx_p && calculated.stx_p < in.tur_p * cogen::kPascalPerBar);
    FUZZ_CHECK(in.eta_hp > 0 && in.eta_hp <= 1 && in.eta_lp > 0 && in.eta_lp <= 1);
    FUZZ_CHECK(Same(calculated.states[cogen::kInlet].p, in.tur_p * cogen::kPascalPerBar));
    FUZZ_CHECK(Same(calculated.states[cogen::kCondenserLiquid].p, in.cdr_p * cogen::kPascalPerBar));
    FUZZ_CHECK(Same(calculated.states[cogen::kExtractionLiquid].p, calculated.stx_p));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader reader(data, size);
    double set[cogen::kInputs] = {};
    bool given[cogen::kInputs] = {};
    for (const cogen::Input input : kOrder) {
        set[input] = Value(reader, input, set, given);
        given[input] = true;
    }
    cogen::Case in;
    in.tur_t = set[cogen::kTurT];
    in.tur_p = set[cogen::kTurP];
    in.cdr_p = set[cogen::kCdrP];
    in.stx_t = set[cogen::kStxT];
    in.eta_hp = set[cogen::kEtaHp];
    in.eta_lp = set[cogen::kEtaLp];

    static Cogen reused;
    cogen::Case whole = in;
    whole.range = cogen::Range::kIf97;
    for (const cogen::Case& c : {in, whole}) {
        cogen::Outcome outcomes[2];
        for (const cogen::Mode mode : {cogen::Mode::kCalculate, cogen::Mode::kLimits}) {
            const cogen::Outcome out = cogen::Evaluate(c, mode);
            const bool outside = CheckAgainstObject(c, mode, out);
            CheckSame(out, cogen::Evaluate(c, mode, reused));
            CheckTexts(c, mode, out, HexText, false);
            CheckTexts(c, mode, out, ShortestText, true);
            outcomes[mode == cogen::Mode::kLimits] = out;
            // The whole range gives the default range's outcome wherever
            // that range computes or refuses the case for its own reasons.
            if (c.range == cogen::Range::kDefault && !outside) CheckSame(out, cogen::Evaluate(whole, mode));
        }
        CheckAdmissible(c, outcomes[0], outcomes[1]);
    }
    return 0;
}
