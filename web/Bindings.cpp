// SPDX-License-Identifier: MIT
#include "Bindings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Chart.h"
#include "Cogen.h"
#include "ExitStatus.h"
#include "IF97.h"
#include "Model.h"
#include "Number.h"
#include "QuelmarH2OPt.h"
#include "Report.h"

namespace {

const double kKelvin = cogen::kKelvinAtZeroCelsius;

// Each input's text lives here; cogen_web_input resizes it and returns its storage, which the page
// fills, and a later call for the same input may move that storage.
std::string g_texts[cogen::kInputs];
Cogen g_model; // the page's one model, as cogen has its one
cogen::Outcome g_outcome;
cogen::Range g_range = cogen::Range::kDefault;
// Filled only when a calculation succeeds, so after a limits run or a failed case it still holds
// the values of the last computed case.
cogen::Case g_case;     // the values of the texts of the last case computed
cogen::Report g_report; // its report
std::string g_reportText;
std::string g_error;
// Backs the text returned by cogen_web_format; each call overwrites it.
std::string g_number;
std::vector<double> g_sweep;
std::string g_csv;
// Shared by every curve call and by cogen_web_chart(2): each one clears or replaces it, so the
// pointer from cogen_web_curve describes only the last of them.
std::vector<double> g_curve;

// The one call into the model: the inputs' texts.
cogen::Outcome Run(cogen::Mode mode)
{
    // The views point into g_texts without copying, so they are valid only while no input is
    // resized.
    cogen::Text texts[cogen::kInputs];
    for (int i = 0; i < cogen::kInputs; ++i) texts[i] = {g_texts[i].c_str(), g_texts[i].size()};
    return cogen::Evaluate(texts, mode, g_model, g_range);
}

// The line cogen writes to standard error for an outcome, without its line
// end; empty when computed.
std::string ErrorLine(const cogen::Outcome& out)
{
    // cogen::Status::kRejected, and any status not listed here, falls through to the plain "error:
    // " line.
    switch (out.status) {
    case cogen::Status::kComputed: return "";
    case cogen::Status::kNotANumber: return "error: argument " + out.message;
    case cogen::Status::kRejected: break;
    }
    return "error: " + out.message;
}

std::string Shortest(double value)
{
    char text[64];
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // double, which fits easily in 64 characters.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

void AddRow(std::initializer_list<double> values) { g_curve.insert(g_curve.end(), values); }

// The saturation line of the last n asked for (the saturation line and
// every line of constant quality are drawn from the same points).
const std::vector<cogen::chart::Saturated>& Saturation(int n)
{
    // The line is recomputed only when n differs from the previous call, so a saturation line
    // followed by several quality lines at the same n computes the points once; computed starts at
    // -1 so that the first call computes them.
    static std::vector<cogen::chart::Saturated> rows;
    static int computed = -1;
    if (n != computed) rows = cogen::chart::SaturationLine(n);
    computed = n;
    return rows;
}

} // namespace

extern "C" {

char* cogen_web_input(int input, int size)
{
    // A size of 0 is accepted and yields an empty text; the page then writes nothing.
    if (input < 0 || input >= cogen::kInputs || size < 0) return nullptr;
    g_texts[input].assign(static_cast<std::size_t>(size), '\0');
    return &g_texts[input][0];
}

// Any value other than 1 selects the default range.
void cogen_web_range(int range) { g_range = range == 1 ? cogen::Range::kIf97 : cogen::Range::kDefault; }

int cogen_web_evaluate(int mode)
{
    // Any mode other than 1 calculates.
    g_outcome = Run(mode == 1 ? cogen::Mode::kLimits : cogen::Mode::kCalculate);
    // The report and its text are reset first, so after a limits run or a failed case part 0 to 3
    // of cogen_web_report are empty.
    g_report = cogen::Report();
    g_reportText.clear();
    if (mode != 1 && g_outcome.Computed()) {
        double* const value[cogen::kInputs] = {&g_case.tur_t, &g_case.tur_p, &g_case.cdr_p,
                                               &g_case.stx_t, &g_case.eta_hp, &g_case.eta_lp};
        // The case takes each input's value as parsed from its text, through the same reading the
        // model uses.
        for (int i = 0; i < cogen::kInputs; ++i) *value[i] = cogen_web_value(i);
        g_case.range = g_range;
        g_report = cogen::MakeReport(g_case, g_outcome);
        g_reportText = cogen::ReportText(g_report);
    }
    // Set after every evaluation, including limits runs, so the error always describes the last
    // call.
    g_error = ErrorLine(g_outcome);
    return ExitStatusOf(g_outcome.status);
}

double cogen_web_result(int quantity)
{
    const cogen::Outcome& o = g_outcome;
    switch (quantity) {
    case 0: return o.a;
    case 1: return o.b;
    case 2: return o.cdr_tsat;
    case 3: return o.tur_tsat;
    case 4: return cogen::Bar(o.stx_p);
    // The model works in J/kg and the table in kJ/kg: a work of 350000 J/kg is returned as 350.
    case 5: return o.work_hp / 1000;
    case 6: return o.work_lp / 1000;
    case 7: return o.heat / 1000;
    default: return cogen::Outcome::kNone;
    }
}

double cogen_web_state(int state, int field)
{
    // An out-of-range state returns the NaN marker instead of indexing past the states.
    if (state < 0 || state >= cogen::kStates) return cogen::Outcome::kNone;
    const cogen::State& s = g_outcome.states[state];
    switch (field) {
    case 0: return cogen::Celsius(s.T);
    case 1: return cogen::Bar(s.p);
    case 2: return s.h / 1000;
    case 3: return s.s / 1000;
    case 4: return s.x;
    // Field 5 keeps pascals so that the page can pass it unchanged to cogen_web_isobar.
    case 5: return s.p;
    default: return cogen::Outcome::kNone;
    }
}

double cogen_web_value(int input)
{
    double value = cogen::Outcome::kNone;
    if (input < 0 || input >= cogen::kInputs) return value;
    const std::string& text = g_texts[input];
    // On failure the NaN marker is returned whatever ParseNumber left in value.
    if (!ParseNumber(text.c_str(), text.size(), value)) return cogen::Outcome::kNone;
    return value;
}

double cogen_web_saturation_temperature(double bar) { return cogen::SaturationTemperature(bar); }

double cogen_web_default_efficiency() { return cogen::kDefaultEfficiency; }

const char* cogen_web_error() { return g_error.c_str(); }

int cogen_web_error_size() { return static_cast<int>(g_error.size()); }

const char* cogen_web_error_hint()
{
    // The outcome's input is used as an index only for kNotANumber, the one status whose message
    // concerns a particular text.
    if (g_outcome.status != cogen::Status::kNotANumber) return "";
    const std::string& text = g_texts[g_outcome.input];
    return IsDecimalCommaNumber(text.c_str(), text.size()) ? kDecimalCommaHint : "";
}

int cogen_web_error_input() { return g_outcome.input; }

const char* cogen_web_format(double value, int style, int precision)
{
    char text[512];
    switch (style) {
    case 0: std::snprintf(text, sizeof text, "%.*g", precision, value); break;
    // Precision is capped at 100, which keeps the widest fixed output within the 512-byte buffer:
    // 1e300 with 100 decimals needs 301 digits, a point and 100 digits, 402 characters.
    case 1: std::snprintf(text, sizeof text, "%.*f", std::min(precision, 100), value); break;
    case 2: g_number = Shortest(value); return g_number.c_str();
    case 3: g_number = cogen::InputText(value); return g_number.c_str();
    default: text[0] = '\0';
    }
    g_number = text;
    return g_number.c_str();
}

int cogen_web_sweep(int points)
{
    cogen::Text texts[cogen::kInputs];
    for (int i = 0; i < cogen::kInputs; ++i) texts[i] = {g_texts[i].c_str(), g_texts[i].size()};
    // A negative number of points is treated as zero.
    const cogen::SweepOutcome sweep = cogen::Sweep(texts, std::max(points, 0), g_model, g_range);
    g_sweep.clear();
    g_csv.clear();
    // Both buffers are cleared first, so rejected limits leave no rows and no CSV.
    if (!sweep.limits.Computed()) return -1;
    g_csv = cogen::SweepCsv(sweep);
    for (const cogen::SweepPoint& point : sweep.points)
        if (point.status == cogen::Status::kComputed) g_sweep.insert(g_sweep.end(), {point.stx_t, point.a, point.b});
    return static_cast<int>(g_sweep.size() / 3);
}

const double* cogen_web_sweep_rows() { return g_sweep.data(); }

const char* cogen_web_sweep_csv() { return g_csv.c_str(); }

int cogen_web_saturation(int n)
{
    const std::vector<cogen::chart::Saturated>& rows = Saturation(n);
    g_curve.clear();
    for (const cogen::chart::Saturated& r : rows)
        AddRow({r.T - kKelvin, r.liquid_s / 1000, r.liquid_h / 1000, r.vapour_s / 1000, r.vapour_h / 1000});
    return static_cast<int>(rows.size());
}

int cogen_web_quality(int n, double x)
{
    const std::vector<cogen::chart::Saturated>& rows = Saturation(n);
    g_curve.clear();
    for (const cogen::chart::Saturated& r : rows)
        AddRow({r.T - kKelvin, cogen::chart::Wet(r.liquid_s, r.vapour_s, x) / 1000,
                cogen::chart::Wet(r.liquid_h, r.vapour_h, x) / 1000});
    return static_cast<int>(rows.size());
}

int cogen_web_isobar(double p, double t_max_c, double s_max, double extra_t_c)
{
    g_curve.clear();
    // The Celsius arguments are converted to kelvin for the chart, and the rows converted back.
    const std::vector<cogen::chart::IsobarPoint> points = cogen::chart::Isobar(p, t_max_c + kKelvin, s_max, extra_t_c + kKelvin);
    for (const cogen::chart::IsobarPoint& point : points) AddRow({point.T - kKelvin, point.s / 1000, point.h / 1000});
    return static_cast<int>(points.size());
}

int cogen_web_frames()
{
    g_curve.clear();
    // No frame is drawn without a computed outcome whose a is a number; the curve is then left
    // empty.
    if (!g_outcome.Computed() || std::isnan(g_outcome.a)) return 0;
    // The turbine temperature comes from its current text rather than from g_case.
    const cogen::chart::Frames f = cogen::chart::FramesOf(cogen_web_value(cogen::kTurT), g_outcome);
    AddRow({f.hs_s_lo, f.hs_s_hi, f.hs_h_lo, f.hs_h_hi, f.ts_s_min, f.ts_s_max, f.ts_t_max});
    return 1;
}

int cogen_web_chart(int what)
{
    switch (what) {
    case 0: return cogen::chart::kSaturationPoints;
    case 1: return cogen::chart::kMaxMarkedPoints;
    case 2:
        // This replaces any curve left in the shared buffer with the list of qualities.
        g_curve.assign(cogen::chart::kQualities, cogen::chart::kQualities + cogen::chart::kQualityCount);
        return cogen::chart::kQualityCount;
    default: return 0;
    }
}

const double* cogen_web_curve() { return g_curve.data(); }

const char* cogen_web_report(int part, int row, int column)
{
    static const std::string empty;
    switch (part) {
    case 0: return row >= 0 && row < 2 ? g_report.heading[row].c_str() : "";
    case 1:
        // The bounds are checked so that a bad row or column yields an empty text rather than an
        // access outside the cells.
        return row >= 0 && row < cogen::kStates && column >= 0 && column < 5 ? g_report.cells[row][column].c_str() : "";
    case 2: return row >= 0 && row < cogen::kQuantities ? g_report.quantities[row].c_str() : "";
    case 3: return g_reportText.c_str();
    case 4: return row >= 0 && row < cogen::kStates ? cogen::kStateLabels[row] : "";
    case 5: return row >= 0 && row < cogen::kStates ? cogen::kStateTitles[row] : "";
    case 6: return row >= 0 && row < cogen::kQuantities ? cogen::kQuantityTitles[row] : "";
    default: return "";
    }
}

const char* cogen_web_version() { return cogen::Version(); }

} // extern "C"
