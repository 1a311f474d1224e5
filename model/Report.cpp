// SPDX-License-Identifier: MIT
#include "Report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cogen {

// Labels in the order of StateIndex, so kStateLabels[kCondenser] is "3"; the primed labels are the
// saturated-liquid states. The titles below follow the same order.
const char* const kStateLabels[kStates] = {"1", "2s", "2", "3s", "3", "2'", "3'"};
const char* const kStateTitles[kStates] = {
    "inlet",     "extraction, isentropic",         "extraction",
    "condenser, isentropic", "condenser", "saturated liquid, extraction p", "saturated liquid, condenser p",
};
// Titles in the order in which MakeReport fills Report::quantities: work_hp, work_lp, heat, a, b.
const char* const kQuantityTitles[kQuantities] = {
    "specific work, inlet to extraction",       "specific work, extraction to condenser",
    "heat delivered per kg of extracted steam", "a (work lost per heat delivered)",
    "b (heat delivered per work)",
};

namespace {

// 512 bytes holds even %.2f of the largest double (309 digits plus ".00"), so no format used here
// is cut short.
std::string Printf(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// to_chars without a format gives the shortest text that reads back as the same double, in fixed
// or exponent form, whichever is shorter.
std::string Shortest(double value)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

// Python's repr of a float: the shortest digits that read back, in fixed
// notation with at least one decimal ("540.0") where the decimal exponent is
// from -4 to 15, else in exponent notation ("1e-05", "1.5e+16").
std::string PythonRepr(double value)
{
    // NaN, infinities and zeros are settled first: zero has no nonzero digit, so the search for
    // the first digit below would find none.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // The digits and the exponent of the first of them, from the shortest
    // text.
    const std::string text = Shortest(std::fabs(value));
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::size_t whole = point == std::string::npos ? mantissa.size() : point;
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    // Example: 0.05 comes back as "0.05", so whole = 1, digits = "005", first = 2, and the
    // exponent is 1 - 1 - 2 = -2.
    int exponent = static_cast<int>(whole) - 1 - static_cast<int>(first);
    digits = digits.substr(first);
    // Trailing zeros are dropped: 540 gives digits "54" with exponent 2, and the fixed branch pads
    // it back to "540.0".
    digits.erase(digits.find_last_not_of('0') + 1);
    if (e != std::string::npos) exponent += std::atoi(text.c_str() + e + 1);

    std::string out = value < 0 ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        char tail[16];
        // %02d writes at least two exponent digits, as Python does: 1e-05, not 1e-5.
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + tail;
    }
    if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (n <= exponent + 1) return out + digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0') + ".0";
    return out + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

// The width of a UTF-8 text in characters (each code point one column).
std::size_t Columns(const std::string& text)
{
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx). "°C" is three bytes but
    // counts as two columns.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width, bool left)
{
    // min() stops the width from wrapping around when the text is wider than the column; such a
    // text gets no padding.
    const std::string room(width - std::min(width, Columns(text)), ' ');
    return left ? text + room : room + text;
}

} // namespace

std::string InputText(double value)
{
    const std::string text = Printf("%g", value);
    // %g keeps only six significant digits. 0.1000000000000001 prints as "0.1", which reads back
    // differently, so it goes to PythonRepr. NaN never compares equal to itself, so it also goes
    // there and prints "nan".
    return std::strtod(text.c_str(), nullptr) == value ? text : PythonRepr(value);
}

Report MakeReport(const Case& in, const Outcome& out)
{
    Report r;
    r.heading[0] = "turbine inlet " + InputText(in.tur_t) + " \u00b0C, " + InputText(in.tur_p) + " bar; condenser " +
                   InputText(in.cdr_p) + " bar; extraction " + InputText(in.stx_t) + " \u00b0C";
    r.heading[1] = "isentropic efficiencies: " + InputText(in.eta_hp) + " to the extraction pressure, " +
                   InputText(in.eta_lp) + " to the condenser pressure";
    for (int k = 0; k < kStates; ++k) {
        const State& s = out.states[k];
        r.cells[k][0] = Printf("%.2f", Celsius(s.T));
        r.cells[k][1] = Printf("%.6g", Bar(s.p));
        r.cells[k][2] = Printf("%.2f", s.h / 1000);
        r.cells[k][3] = Printf("%.4f", s.s / 1000);
        // Single-phase states have NaN quality and get an empty cell, not "nan".
        r.cells[k][4] = std::isnan(s.x) ? "" : Printf("%.4f", s.x);
    }
    // The works and the heat are held in J/kg and are shown in kJ/kg.
    r.quantities[0] = Printf("%.2f", out.work_hp / 1000) + " kJ/kg";
    r.quantities[1] = Printf("%.2f", out.work_lp / 1000) + " kJ/kg";
    r.quantities[2] = Printf("%.2f", out.heat / 1000) + " kJ/kg";
    r.quantities[3] = Printf("%g", out.a);
    r.quantities[4] = Printf("%g", out.b);
    return r;
}

std::string ReportText(const Report& report)
{
    const int kColumns = 7;
    const std::string header[kColumns] = {"", "state", "T (\u00b0C)", "p (bar)", "h (kJ/kg)", "s (kJ/(kg K))", "x"};
    // Row 0 is the header and rows 1 to kStates are the states, so the column widths also cover
    // the header texts.
    std::string rows[kStates + 1][kColumns];
    for (int c = 0; c < kColumns; ++c) rows[0][c] = header[c];
    for (int k = 0; k < kStates; ++k) {
        rows[k + 1][0] = kStateLabels[k];
        rows[k + 1][1] = kStateTitles[k];
        // The five cells of a state fill table columns 2 to 6, after its label and title.
        for (int c = 0; c < 5; ++c) rows[k + 1][c + 2] = report.cells[k][c];
    }
    std::size_t widths[kColumns] = {};
    for (const auto& row : rows)
        for (int c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Columns(row[c]));

    std::string text = report.heading[0] + "\n" + report.heading[1] + "\n\n";
    for (const auto& row : rows) {
        std::string line;
        // Label and title are left-aligned and the numbers right-aligned, with two spaces between
        // columns.
        for (int c = 0; c < kColumns; ++c) line += (c > 0 ? "  " : "") + Padded(row[c], widths[c], c < 2);
        // Removes trailing padding, such as the blanks of an empty x cell.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    std::size_t width = 0;
    for (const char* title : kQuantityTitles) width = std::max(width, Columns(title));
    text += "\n";
    // Every title is padded to the longest one, so that the values line up in one column.
    for (int q = 0; q < kQuantities; ++q) text += Padded(kQuantityTitles[q], width, true) + "  " + report.quantities[q] + "\n";
    return text;
}

} // namespace cogen
