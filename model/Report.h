// SPDX-License-Identifier: MIT
#ifndef COGEN_REPORT_H
#define COGEN_REPORT_H

// The report of a case as a table: its texts, written once here for every
// front end (cogen-report's text table, the web page's table, the labels of
// the charts).
#include <string>

#include "Model.h"

namespace cogen {

// The states' labels in tables and charts: "1", "2s", "2", "3s", "3", "2'",
// "3'"; their titles in the table: "inlet", "extraction, isentropic", ...
extern const char* const kStateLabels[kStates];
extern const char* const kStateTitles[kStates];

// The quantities under the table: the specific works, the heat, a and b.
constexpr int kQuantities = 5;
extern const char* const kQuantityTitles[kQuantities];

// A number as a report writes an input: printf's %g where that reads back as
// the same double, else the shortest text that does, as Python's repr
// writes floats ("540", "0.05", "0.1000000000000001", "1e-05").
std::string InputText(double value);

// The texts of the report of a computed case.
struct Report {
    std::string heading[2];      // the case; the efficiencies
    std::string cells[kStates][5]; // T (C, %.2f), p (bar, %.6g), h (kJ/kg, %.2f), s (kJ/(kg K), %.4f), x (%.4f; empty where single-phase)
    std::string quantities[kQuantities]; // "847.44 kJ/kg" (%.2f) for the works and the heat, a and b as cogen prints them (%g)
};
Report MakeReport(const Case& in, const Outcome& out);

// The report as cogen-report's text table: the heading, a blank line, the
// states' table with a header, aligned in characters (UTF-8: "°" is one
// column), a blank line and the quantities; each line ends in '\n'.
std::string ReportText(const Report& report);

} // namespace cogen

#endif
