// SPDX-License-Identifier: MIT
#ifndef COGEN_MODEL_H
#define COGEN_MODEL_H

// The one way into the cogeneration model for every front end: a case in,
// an outcome out.
//
//   cogen::Case in{400, 40, 0.1, 120};               // C, bar, bar, C; 0.88
//   const cogen::Outcome out = cogen::Evaluate(in);  // a, b, states, message
//
// Inputs are in the units of the command line (temperatures in C, pressures
// in bar); the states of the outcome are in SI units, as the property
// library gives them. Evaluate never prints and never throws for any input
// (but std::bad_alloc); a case that fails says why in its status and
// message. The same inputs give the same bits on every machine and thread.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

class Cogen;

namespace cogen {

constexpr double kKelvinAtZeroCelsius = 273.15; // K at 0 C
constexpr double kPascalPerBar = 100000;        // Pa per bar
constexpr double kDefaultEfficiency = 0.88;     // isentropic efficiency of an expansion unless given

// A temperature of the library in C, a pressure in bar: for display.
inline double Celsius(double kelvin) { return kelvin - kKelvinAtZeroCelsius; }
inline double Bar(double pascal) { return pascal / kPascalPerBar; }

// The project's version, "MAJOR.MINOR.PATCH".
const char* Version();

// The inputs of a case, in the order of cogen's arguments and of the checks.
enum Input { kTurT, kTurP, kCdrP, kStxT, kEtaHp, kEtaLp, kInputs };
// "TUR_T", "TUR_P", "CDR_P", "STX_T", "ETA_HP", "ETA_LP".
extern const char* const kInputNames[kInputs];

// The range of the model. kDefault: inlets up to 165.292 bar and 800 C,
// through the steam tables of IAPWS-IF97 regions 1, 2 and 4. kIf97: the
// whole of IAPWS-IF97 (regions 1 to 5; inlets up to 1000 bar, 500 bar above
// 800 C, and 2000 C, supercritical ones included), asked for explicitly: a
// case that the default range computes, or refuses for any reason but its
// range, gives the very same outcome in both (every bit, every message);
// only where the default range cannot evaluate a state does kIf97 compute
// it through the IF97 API (Cogen::CalculateIf97).
enum class Range { kDefault, kIf97 };
// "default", "if97".
const char* RangeName(Range range);
// The range of a name ("default" or "if97"); false for another.
bool RangeNamed(const char* name, Range& range);

struct Case {
    double tur_t = 0;                  // turbine inlet temperature, C
    double tur_p = 0;                  // turbine inlet pressure, bar
    double cdr_p = 0;                  // condenser pressure, bar
    double stx_t = 0;                  // extraction temperature, C (not read in limits mode)
    double eta_hp = kDefaultEfficiency; // isentropic efficiency to the extraction pressure, (0, 1]
    double eta_lp = kDefaultEfficiency; // isentropic efficiency to the condenser pressure, (0, 1]
    Range range = Range::kDefault;
};

enum class Mode {
    kCalculate, // a and b with the states of the expansion (cogen TUR_T TUR_P CDR_P STX_T)
    kLimits,    // the open range of the extraction temperature (cogen --limits TUR_T TUR_P CDR_P)
};

// What became of a case (the front ends map it to their exit statuses).
enum class Status {
    kComputed,   // every result of the mode is set
    kNotANumber, // an input text is not a number (Outcome::input says which)
    kRejected,   // the model rejected the case or could not evaluate a state
};

// A state of the case, SI units.
struct State {
    double T; // temperature, K
    double p; // pressure, Pa
    double h; // specific enthalpy, J/kg
    double s; // specific entropy, J/(kg K)
    double x; // steam quality of wet steam and saturated states (0 to 1); NaN where single-phase
};

// The states of a case, in the order of the expansion.
enum StateIndex {
    kInlet,                // turbine inlet
    kExtractionIsentropic, // isentropic end of the expansion to the extraction pressure
    kExtraction,           // actual end of that expansion
    kCondenserIsentropic,  // isentropic end of the expansion to the condenser pressure
    kCondenser,            // actual end of that expansion
    kExtractionLiquid,     // saturated liquid at the extraction pressure
    kCondenserLiquid,      // saturated liquid at the condenser pressure
    kStates
};
// "inlet", "extraction_isentropic", "extraction", "condenser_isentropic",
// "condenser", "extraction_liquid", "condenser_liquid".
extern const char* const kStateNames[kStates];

// What a case gives. Every number that the status and mode do not set is NaN.
struct Outcome {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    Status status = Status::kRejected;
    // Empty when computed; otherwise the model's message (cogen prints it
    // after "error: "), or for kNotANumber "'TEXT' is not a number".
    std::string message;
    // The Input that the message concerns: the text that is not a number, or
    // the input a rejection is about (the efficiency that is refused, the
    // extraction temperature outside its range, ...); -1 when computed and
    // for the case as a whole (coefficients not admissible).
    int input = -1;

    double a = kNone;        // work lost per unit of heat delivered
    double b = kNone;        // heat delivered per unit of work of the whole expansion
    double cdr_tsat = kNone; // saturation temperature at the condenser pressure, C
    double tur_tsat = kNone; // saturation temperature at the turbine inlet pressure, C
    double stx_p = kNone;    // extraction pressure (saturation pressure at stx_t), Pa
    double work_hp = kNone;  // specific work of the expansion to the extraction pressure, J/kg
    double work_lp = kNone;  // specific work of the expansion to the condenser pressure, J/kg
    double heat = kNone;     // heat delivered per kg of extracted steam (to saturated liquid), J/kg
    State states[kStates] = {
        {kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone},
    };

    bool Computed() const { return status == Status::kComputed; }
};

// One case. kCalculate sets a, b, cdr_tsat, tur_tsat, stx_p, the works,
// the heat and the states; kLimits sets cdr_tsat and tur_tsat.
Outcome Evaluate(const Case& in, Mode mode = Mode::kCalculate);

// The same on a given model object, whose fields then hold what the
// operation left in them (the command line prints from its one model).
Outcome Evaluate(const Case& in, Mode mode, Cogen& model);

// An input as text (a command-line argument, a CSV field). data[size] must
// be '\0'; a null data stands for an input not given, which keeps its
// default (the efficiencies 0.88, the others 0).
struct Text {
    const char* data = nullptr;
    std::size_t size = 0;
};

// The inputs as texts, each read with ParseNumber (Number.h) in the order of
// Input; the first that is not a number gives kNotANumber. In limits mode
// STX_T and the efficiencies are neither read nor used.
Outcome Evaluate(const Text (&texts)[kInputs], Mode mode, Cogen& model, Range range = Range::kDefault);
Outcome Evaluate(const Text (&texts)[kInputs], Mode mode = Mode::kCalculate, Range range = Range::kDefault);

// The saturation temperature (C) at a pressure (bar) as the limits take it
// at the condenser and the turbine inlet; NaN where the steam tables have
// none (outside 0.00611213 to 165.292 bar, NaN).
double SaturationTemperature(double bar);

// The isentropic efficiencies on their own, as a case checks them before
// anything else: kComputed, or kRejected with the message and the input;
// from texts (ETA_HP and ETA_LP; one not given is the default), also
// kNotANumber.
Outcome CheckEfficiencies(double eta_hp, double eta_lp);
Outcome CheckEfficiencies(const Text (&texts)[kInputs]);

// A sweep: the limits of the turbine and condenser conditions of texts
// (TUR_T, TUR_P, CDR_P; STX_T is not read), the efficiencies (unless a
// text of the limits is not a number), then the case at each of the n
// temperatures of SweepTemperatures, each given to the model as its text
// (SweepTemperatureText). No points unless the limits and the efficiencies
// pass.
struct SweepPoint {
    double stx_t;     // C
    std::string text; // stx_t as the sweep writes it and gives it to the model
    Status status;
    std::string message; // the model's, when not computed
    double a, b;         // NaN when not computed
};
struct SweepOutcome {
    Outcome limits;
    Outcome efficiencies; // kRejected unless checked and passed
    std::vector<SweepPoint> points;
};
SweepOutcome Sweep(const Text (&texts)[kInputs], long n, Cogen& model, Range range = Range::kDefault);

// The CSV of a sweep: the header "stx_t_c,a,b", then a row for each point
// computed: the temperature's text, a and b as cogen prints them (%g).
std::string SweepCsv(const SweepOutcome& sweep);

// The n extraction temperatures of a sweep, evenly spaced strictly inside
// the open range (lo, hi): lo + (hi - lo) * k / (n + 1) for k = 1 .. n, C.
std::vector<double> SweepTemperatures(double lo, double hi, long n);

// A sweep's temperature as cogen-sweep writes it in its CSV and passes it
// to the model: printf's %.{p}g with the fewest significant digits p, at
// least those of the whole part, that read back as the same double.
std::string SweepTemperatureText(double t);

} // namespace cogen

#endif
