// SPDX-License-Identifier: MIT
#ifndef COGEN_WEB_BINDINGS_H
#define COGEN_WEB_BINDINGS_H

// The C API of the web page, exported from its WebAssembly module: the inputs
// as texts, a case through the model's entry point (cogen::Evaluate), its
// results as plain numbers, the model's message as cogen writes it, numbers
// formatted as cogen, cogen-sweep and cogen-report write them, the sweep, and
// the curves of the h-s and T-s diagrams from the property library.
//
// The page writes each input's text into the room cogen_web_input gives,
// then calls cogen_web_evaluate; every other call reads what the last call
// left. Texts returned (const char*) stay valid until the next call that
// returns a text of the same kind; they are ASCII but for the message, which
// quotes the inputs' bytes (UTF-8).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define COGEN_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define COGEN_WEB_EXPORT
#endif

extern "C" {

// Room for the text of input (cogen::Input: TUR_T, TUR_P, CDR_P, STX_T,
// ETA_HP, ETA_LP) of size bytes, '\0' after them; null for an unknown input
// or a negative size. The page writes the text there.
COGEN_WEB_EXPORT char* cogen_web_input(int input, int size);

// The model's range for the cases and sweeps that follow: 0 the default
// one, 1 the whole of IAPWS-IF97 (cogen --range if97).
COGEN_WEB_EXPORT void cogen_web_range(int range);

// The case of the texts: mode 0 calculates (cogen TUR_T TUR_P CDR_P STX_T,
// with the efficiencies), 1 the limits (cogen --limits TUR_T TUR_P CDR_P).
// Returns the status: 0 computed, 2 an input is not a number, 3 rejected.
COGEN_WEB_EXPORT int cogen_web_evaluate(int mode);

// The numbers of the last case, NaN where not set, in the units of
// cogen-report's table: 0 a, 1 b, 2 the saturation temperature at the
// condenser pressure (C), 3 the one at the inlet pressure (C), 4 the
// extraction pressure (bar), 5 the specific work of the expansion to the
// extraction pressure, 6 that of the one to the condenser pressure, 7 the
// heat delivered per kg of extracted steam (kJ/kg).
COGEN_WEB_EXPORT double cogen_web_result(int quantity);

// A state of the last case (cogen::StateIndex 0 to 6) in the same units:
// field 0 T (C), 1 p (bar), 2 h (kJ/kg), 3 s (kJ/(kg K)), 4 x (NaN where
// single-phase); and 5 p in Pa, as the model has it (for an isobar).
COGEN_WEB_EXPORT double cogen_web_state(int state, int field);

// The value of an input's text as the model reads it; NaN when the text is
// not a number.
COGEN_WEB_EXPORT double cogen_web_value(int input);

// The saturation temperature (C) at a pressure (bar), as the limits take it
// at the turbine inlet (cogen::SaturationTemperature): the inlet's hint while
// the limits are refused for another input. NaN outside the steam tables.
COGEN_WEB_EXPORT double cogen_web_saturation_temperature(double bar);

// The isentropic efficiency of an expansion unless given (0.88).
COGEN_WEB_EXPORT double cogen_web_default_efficiency();

// The line cogen writes to standard error for the last case, without its
// line end ("error: argument 'x' is not a number", "error: " and the model's
// message); empty when computed. Its size in bytes.
COGEN_WEB_EXPORT const char* cogen_web_error();
COGEN_WEB_EXPORT int cogen_web_error_size();
// A hint to follow that line, or an empty text: " (the decimal separator is
// a full stop, not a comma)" when the input that is not a number would be
// one with its commas read as full stops ("0,1").
COGEN_WEB_EXPORT const char* cogen_web_error_hint();
// The input that the last case's message concerns (cogen::Input), or -1 for
// the case as a whole (coefficients not admissible) and when computed.
COGEN_WEB_EXPORT int cogen_web_error_input();

// A number as text: style 0 printf's %.*g, 1 %.*f, 2 the shortest text that
// reads back as the same double (std::to_chars), 3 an input as a report
// writes it (cogen::InputText); precision is for styles 0 and 1.
COGEN_WEB_EXPORT const char* cogen_web_format(double value, int style, int precision);

// The sweep of cogen-sweep over the texts of TUR_T, TUR_P and CDR_P (and
// the efficiencies): the limits, then a and b at the points of
// cogen::SweepTemperatures. Returns the number of points computed (rows),
// -1 when the limits were rejected (cogen_web_evaluate(1) says why). The
// last case stays as it was.
COGEN_WEB_EXPORT int cogen_web_sweep(int points);
// The rows of the sweep: stx_t (C), a, b for each.
COGEN_WEB_EXPORT const double* cogen_web_sweep_rows();
// The CSV that cogen-sweep writes for those inputs: "stx_t_c,a,b", then a
// row for each point computed, the temperature as cogen-sweep writes it.
COGEN_WEB_EXPORT const char* cogen_web_sweep_csv();

// Curves of the diagrams, in display units, as rows of doubles in the
// buffer of cogen_web_curve; each returns its number of rows. The points
// are those of cogen::chart (Chart.h), as cogen.plot draws them:
//   saturation: the saturated liquid and vapour at n temperatures
//     (chart::SaturationLine), rows of T (C), s' and h' of the liquid, s''
//     and h'' of the vapour (kJ/(kg K), kJ/kg);
//   quality: at the same temperatures, the wet steam of quality x, rows of
//     T (C), s, h;
//   isobar: the isobar of pressure p (Pa) up to t_max_c (C), with extra_t_c
//     (C) where it lies there, ending with its first point whose entropy
//     exceeds s_max (kJ/(kg K)) (chart::Isobar); rows of T (C), s, h;
//   frames: the axes of the diagrams of the last case (chart::FramesOf), one
//     row: the h-s diagram's s from, s to, h from, h to; the T-s diagram's s
//     from, s to and its highest temperature (C); none without a result.
COGEN_WEB_EXPORT int cogen_web_saturation(int n);
COGEN_WEB_EXPORT int cogen_web_quality(int n, double x);
COGEN_WEB_EXPORT int cogen_web_isobar(double p, double t_max_c, double s_max, double extra_t_c);
COGEN_WEB_EXPORT int cogen_web_frames();
COGEN_WEB_EXPORT const double* cogen_web_curve();

// The charts' constants (Chart.h): what 0 the points of the saturation line
// (301), 1 the most points of a sweep drawn with markers (40), 2 the number
// of qualities of the lines of constant quality, which it writes into the
// buffer of cogen_web_curve.
COGEN_WEB_EXPORT int cogen_web_chart(int what);

// The texts of the report of the last case computed (cogen::MakeReport),
// empty where there is none: part 0 the heading's lines (row 0, 1); 1 the
// cell of a state (row: cogen::StateIndex; column 0 T, 1 p, 2 h, 3 s, 4 x);
// 2 a quantity's value (row 0 to 4); 3 cogen-report's whole text table.
// And texts of every report: 4 a state's label ("2s"), 5 its title
// ("extraction, isentropic"), 6 a quantity's title (row 0 to 4).
COGEN_WEB_EXPORT const char* cogen_web_report(int part, int row, int column);

// The project's version.
COGEN_WEB_EXPORT const char* cogen_web_version();

} // extern "C"

#endif
