// SPDX-License-Identifier: MIT
#include "Cogen.h"

#include <cmath>
#include <charconv>
#include <cstdio>
#include <string>

#include "IF97.h"
#include "Model.h"

namespace {
const double kEfficiency = cogen::kDefaultEfficiency; // of both expansions unless set
const double kKelvin = cogen::kKelvinAtZeroCelsius;
const double kPascal = cogen::kPascalPerBar;

// A fresh message stream: text and numbers written piece by piece, numbers
// the way an output stream with default formatting writes them (general
// notation, 6 significant digits unless set otherwise: printf's %g), with
// the full stop as decimal separator whatever locale the host program set.
//
// Built on to_chars rather than a standard string stream: the streams' static
// initialisation (the locale and its facets) is most of what starting the
// program would otherwise cost, and to_chars writes as printf does in the C
// locale.
//
// Precision 0 writes the shortest text that reads back as the same double.
class MessageStream {
public:
    void precision(int digits) { digits_ = digits; }

    MessageStream& operator<<(const char* text)
    {
        text_ += text;
        return *this;
    }

    MessageStream& operator<<(double value)
    {
        char number[64];
        const std::to_chars_result written =
            digits_ == 0 ? std::to_chars(number, number + sizeof number, value)
                         : std::to_chars(number, number + sizeof number, value, std::chars_format::general, digits_);
        text_.append(number, written.ptr);
        return *this;
    }

    const std::string& str() const { return text_; }

private:
    std::string text_;
    int digits_ = 6;
};
// The expansion to the condenser pressure gives a (h2 - h3 is its enthalpy
// drop): a drop that is not many times the spacing of the doubles at h2
// leaves a mostly rounding error. An efficiency far below any turbine's does
// that (1e-17 gave a = 2e-16 where it is 2e-18). The drop must be at least
// 2^20 spacings, so that rounding h3 changes it by less than 2^-21 of
// itself, below the sixth digit that a is printed with; the efficiency is
// refused where it is what takes the drop below that bound: where the
// isentropic drop is at least 2^10 times the bound, so that only an
// efficiency below 2^-10 is refused. (A smaller isentropic drop comes from
// an extraction pressure within a hair of the condenser's, whatever the
// efficiency. The expansion to the extraction pressure needs no bound: a and
// b take its end state, not its drop.)
const double kLeastDropInSpacings = 1048576; // 2^20
const double kEfficiencyAtFault = 1024;      // 2^10

// The message for an efficiency too small for the expansion to the condenser
// pressure from h (J/kg) whose isentropic end is hIsentropic, or an empty
// string.
std::string DropProblem(double efficiency, double h, double hIsentropic)
{
    const double least = kLeastDropInSpacings * (std::nextafter(h, HUGE_VAL) - h);
    const double isentropic = h - hIsentropic;
    const double drop = efficiency * isentropic;
    if (!(isentropic >= kEfficiencyAtFault * least) || drop >= least) return "";
    MessageStream message;
    message.precision(0);
    message << "isentropic efficiency " << efficiency << " of the expansion to the condenser pressure is too small: ";
    message.precision(6);
    message << "its enthalpy drop, " << drop << " J/kg, is below 2^20 times the spacing of the doubles at the "
            << "extraction enthalpy (" << least << " J/kg)";
    return message.str();
}

// The message for an extraction temperature outside (lo, hi) C.
std::string ExtractionRangeProblem(double stxT, double lo, double hi, double cdrP, double turP, bool criticalTop)
{
    MessageStream message;
    message.precision(10);
    message << "extraction temperature " << stxT << " C is outside the supported range (" << lo << ", " << hi
            << ") C, boundaries excluded: ";
    if (criticalTop)
        message << "the saturation temperature at the condenser pressure (" << cdrP
                << " bar) and the critical temperature, the turbine inlet (" << turP << " bar) being supercritical";
    else
        message << "the saturation temperatures at the condenser (" << cdrP << " bar) and turbine inlet (" << turP
                << " bar) pressures";
    return message.str();
}

// A state of the IF97 API in a state point (X: the quality on the
// saturation line, else -1; no exergy).
void Assign(QuelmarH2OPt& point, const if97::State& s)
{
    point.T = s.T;
    point.P = s.p;
    point.X = std::isnan(s.x) ? -1 : s.x;
    point.V = s.v;
    point.H = s.h;
    point.S = s.s;
    point.E = std::nan("");
}

// The checks that open Limits in both ranges: the three conditions finite,
// the condenser pressure positive and below the inlet's. Clears the last
// failure first.
bool ConditionsAdmissible(Cogen& c)
{
    c.Error.clear();
    c.ErrorInput = -1;
    c.OutsideTables = false;
    if (!std::isfinite(c.TUR_T) || !std::isfinite(c.TUR_P) || !std::isfinite(c.CDR_P)) {
        c.Error = "turbine and condenser conditions must be finite";
        c.ErrorInput = !std::isfinite(c.TUR_T) ? cogen::kTurT : !std::isfinite(c.TUR_P) ? cogen::kTurP : cogen::kCdrP;
        return false;
    }
    c.ErrorInput = cogen::kCdrP;
    if (!(c.CDR_P > 0 && c.CDR_P < c.TUR_P)) {
        MessageStream message;
        message << "condenser pressure " << c.CDR_P << " bar must be positive and below the turbine inlet pressure "
                << c.TUR_P << " bar";
        c.Error = message.str();
        return false;
    }
    return true;
}

// The last check of Limits in both ranges: the inlet temperature above
// TUR_TSAT, the saturation temperature or, for a supercritical inlet, the
// critical temperature.
bool InletAboveSaturation(Cogen& c, bool supercritical)
{
    if (c.TUR_T > c.TUR_TSAT) {
        c.ErrorInput = -1;
        return true;
    }
    c.ErrorInput = cogen::kTurT;
    MessageStream message;
    if (supercritical)
        message << "turbine inlet steam at " << c.TUR_P << " bar must be above the critical temperature "
                << c.TUR_TSAT << " C: " << c.TUR_T << " C is compressed water";
    else
        message << "turbine inlet steam must be superheated: " << c.TUR_T
                << " C is not above the saturation temperature " << c.TUR_TSAT << " C at " << c.TUR_P << " bar";
    c.Error = message.str();
    return false;
}

// The checks that open Calculate in both ranges, before any expansion: the
// extraction temperature finite, the efficiencies, the limits (those of the
// whole of IF97 with if97) and the extraction temperature between them.
bool CaseAdmissible(Cogen& c, bool if97)
{
    c.OutsideTables = false;
    if (!std::isfinite(c.STX_T)) {
        c.Error = "extraction temperature must be finite";
        c.ErrorInput = cogen::kStxT;
        return false;
    }
    if (!Cogen::CheckEfficiencies(c.ETA_HP, c.ETA_LP, c.Error, c.ErrorInput)) return false;
    if (!(if97 ? c.LimitsIf97() : c.Limits())) return false;

    // Every failure from here on concerns the extraction temperature, but
    // for those named where they arise.
    c.ErrorInput = cogen::kStxT;
    if (!(c.STX_T > c.CDR_TSAT && c.STX_T < c.TUR_TSAT)) {
        c.Error = ExtractionRangeProblem(c.STX_T, c.CDR_TSAT, c.TUR_TSAT, c.CDR_P, c.TUR_P,
                                         if97 && !(c.TUR_P * kPascal < if97::kPc));
        return false;
    }
    return true;
}

// The extraction pressure STX_P_PA strictly between the condenser's and the
// inlet's (Pa).
bool ExtractionPressureBetween(Cogen& c, double condenserP, double inletP)
{
    if (c.STX_P_PA > condenserP && c.STX_P_PA < inletP) return true;
    MessageStream message;
    message << "extraction pressure " << c.STX_P_PA / kPascal << " bar does not lie between the condenser and inlet pressures";
    c.Error = message.str();
    return false;
}

// a and b from the enthalpies, and their admissibility, in both ranges.
bool Coefficients(Cogen& c)
{
    c.a = (c.STX_H - c.CDR_H) / (c.STX_H - c.STX_HL);
    c.b = (c.STX_H - c.STX_HL) / (c.TUR_H - c.CDR_H);

    c.ErrorInput = -1;
    if (std::isfinite(c.a) && std::isfinite(c.b) && c.a > 0 && c.a < 1 && c.b > 0 && c.a * c.b < 1) return true;
    MessageStream message;
    message << "coefficients a = " << c.a << ", b = " << c.b
            << " are not admissible (need 0 < a < 1, b > 0, a*b < 1)";
    c.Error = message.str();
    return false;
}
} // namespace

Cogen::Cogen()
    : TUR_T(0), TUR_P(0), TUR_H(0), CDR_P(0), CDR_H(0), CDR_HL(0), STX_T(0), CDR_TSAT_K(0),
      TUR_TSAT_K(0), STX_P_PA(0), STX_H(0), STX_HL(0), a(0), b(0), CDR_TSAT(0), TUR_TSAT(0), ETA_HP(kEfficiency), ETA_LP(kEfficiency),
      ErrorInput(-1), OutsideTables(false)
{
}

bool Cogen::Limits()
{
    if (!ConditionsAdmissible(*this)) return false;
    MessageStream message;

    Point.P = CDR_P * kPascal;
    Point.X = 1;
    if (!Point.Solve("P, X")) {
        message << "condenser pressure " << CDR_P << " bar is outside the supported range of the steam tables";
        Error = message.str();
        OutsideTables = true;
        return false;
    }
    CDR_TSAT_K = Point.T;
    CDR_TSAT = Point.T - kKelvin;
    ErrorInput = cogen::kTurP;

    Point.P = TUR_P * kPascal;
    Point.X = 1;
    if (!Point.Solve("P, X")) {
        message << "turbine inlet pressure " << TUR_P << " bar is outside the supported range of the steam tables";
        Error = message.str();
        OutsideTables = true;
        return false;
    }
    TUR_TSAT_K = Point.T;
    TUR_TSAT = Point.T - kKelvin;
    return InletAboveSaturation(*this, false);
}

bool Cogen::Calculate()
{
    if (!CaseAdmissible(*this, false)) return false;

    const double inletT = TUR_T + kKelvin;
    const double inletP = TUR_P * kPascal;
    const double condenserP = CDR_P * kPascal;
    const double extractionT = STX_T + kKelvin;

    Point.T = extractionT;
    Point.X = 1;
    if (!Point.Solve("T, X")) {
        Error = "saturated steam at the extraction temperature could not be evaluated";
        OutsideTables = true;
        return false;
    }
    STX_P_PA = Point.P;

    if (!ExtractionPressureBetween(*this, condenserP, inletP)) return false;

    Point.T = inletT;
    Point.P = inletP;
    if (!Point.Solve("T, P")) {
        Error = "turbine inlet state could not be evaluated";
        OutsideTables = true;
        ErrorInput = cogen::kTurT;
        return false;
    }
    TUR_H = Point.H;
    InletState.Assign(Point);

    Turbine.Ratio = STX_P_PA / inletP;
    Turbine.Efficiency = ETA_HP;
    Turbine.Inlet.Assign(Point);
    if (!Turbine.Process()) {
        Error = "expansion from inlet to extraction pressure could not be evaluated";
        OutsideTables = true;
        return false;
    }
    Point.Assign(Turbine.Outlet);
    STX_H = Point.H;
    ExtractionIsentropic.Assign(Turbine.Isentropic);
    ExtractionState.Assign(Point);

    Turbine.Ratio = condenserP / STX_P_PA;
    Turbine.Efficiency = ETA_LP;
    Turbine.Inlet.Assign(Point);
    ErrorInput = cogen::kCdrP;
    if (!Turbine.Process()) {
        Error = "expansion from extraction to condenser pressure could not be evaluated";
        OutsideTables = true;
        return false;
    }
    Error = DropProblem(Turbine.Efficiency, Turbine.Inlet.H, Turbine.Isentropic.H);
    if (!Error.empty()) {
        ErrorInput = cogen::kEtaLp;
        return false;
    }
    Point.Assign(Turbine.Outlet);
    CDR_H = Point.H;
    CondenserIsentropic.Assign(Turbine.Isentropic);
    CondenserState.Assign(Point);

    ErrorInput = cogen::kStxT;
    Point.P = STX_P_PA;
    Point.X = 0;
    if (!Point.Solve("P, X")) {
        Error = "saturated liquid at the extraction pressure could not be evaluated";
        OutsideTables = true;
        return false;
    }
    STX_HL = Point.H;
    ExtractionLiquid.Assign(Point);

    ErrorInput = cogen::kCdrP;
    Point.P = condenserP;
    Point.X = 0;
    if (!Point.Solve("P, X")) {
        Error = "saturated liquid at the condenser pressure could not be evaluated";
        OutsideTables = true;
        return false;
    }
    CDR_HL = Point.H;
    CondenserLiquid.Assign(Point);

    return Coefficients(*this);
}

bool Cogen::LimitsIf97()
{
    if (!ConditionsAdmissible(*this)) return false;
    MessageStream message;
    const if97::Value condenser = if97::SaturationTemperature(CDR_P * kPascal);
    if (!condenser) {
        message << "condenser pressure " << CDR_P << " bar is outside the supported range of the steam tables";
        Error = message.str();
        return false;
    }
    CDR_TSAT_K = condenser.value;
    CDR_TSAT = CDR_TSAT_K - kKelvin;

    ErrorInput = cogen::kTurP;
    const double inletP = TUR_P * kPascal;
    if (!(inletP <= if97::kPMax)) {
        message << "turbine inlet pressure " << TUR_P << " bar is outside the supported range of the steam tables";
        Error = message.str();
        return false;
    }
    // Below the critical pressure the inlet steam is superheated above its
    // saturation temperature; at and above it, supercritical above the
    // critical temperature, which tops the extraction temperatures then.
    const bool supercritical = !(inletP < if97::kPc);
    const if97::Value inlet = supercritical ? if97::Value{if97::Status::kOk, if97::kTc}
                                            : if97::SaturationTemperature(inletP);
    if (!inlet) {
        message << "turbine inlet pressure " << TUR_P << " bar is outside the supported range of the steam tables";
        Error = message.str();
        return false;
    }
    TUR_TSAT_K = inlet.value;
    TUR_TSAT = TUR_TSAT_K - kKelvin;
    return InletAboveSaturation(*this, supercritical);
}

bool Cogen::CalculateIf97()
{
    if (!CaseAdmissible(*this, true)) return false;
    MessageStream message;

    const double inletT = TUR_T + kKelvin;
    const double inletP = TUR_P * kPascal;
    const double condenserP = CDR_P * kPascal;
    const double extractionT = STX_T + kKelvin;

    const if97::Value extraction = if97::SaturationPressure(extractionT);
    if (!extraction) {
        Error = "saturated steam at the extraction temperature could not be evaluated";
        return false;
    }
    STX_P_PA = extraction.value;
    if (!ExtractionPressureBetween(*this, condenserP, inletP)) return false;

    const if97::Result inlet = if97::FromTP(inletT, inletP);
    if (!inlet || !(inlet.state.phase == if97::Phase::kVapour || inlet.state.phase == if97::Phase::kSupercritical)) {
        ErrorInput = cogen::kTurT;
        message << "turbine inlet state " << TUR_T << " C, " << TUR_P
                << " bar is not steam within the range of IAPWS-IF97 (up to 2000 C; up to 1000 bar, 500 bar above "
                   "800 C)";
        Error = message.str();
        return false;
    }
    TUR_H = inlet.state.h;
    Assign(InletState, inlet.state);

    // Each expansion as QuelmarH2OComex makes it: the isentropic end by
    // (p, s), the efficiency applied to the enthalpy change, the end by (p, h).
    const auto expand = [](const if97::State& from, double p, double efficiency, if97::Result& isentropic,
                           if97::Result& end) {
        isentropic = if97::FromPS(p, from.s);
        if (!isentropic) return false;
        end = if97::FromPH(p, from.h + 1 * efficiency * (isentropic.state.h - from.h));
        return static_cast<bool>(end);
    };
    if97::Result isentropic, end;
    if (!expand(inlet.state, STX_P_PA, ETA_HP, isentropic, end)) {
        Error = "expansion from inlet to extraction pressure could not be evaluated";
        return false;
    }
    STX_H = end.state.h;
    Assign(ExtractionIsentropic, isentropic.state);
    Assign(ExtractionState, end.state);
    const if97::State extracted = end.state;

    ErrorInput = cogen::kCdrP;
    if (!expand(extracted, condenserP, ETA_LP, isentropic, end)) {
        Error = "expansion from extraction to condenser pressure could not be evaluated";
        return false;
    }
    Error = DropProblem(ETA_LP, extracted.h, isentropic.state.h);
    if (!Error.empty()) {
        ErrorInput = cogen::kEtaLp;
        return false;
    }
    CDR_H = end.state.h;
    Assign(CondenserIsentropic, isentropic.state);
    Assign(CondenserState, end.state);

    ErrorInput = cogen::kStxT;
    const if97::Result extractionLiquid = if97::SaturatedFromP(STX_P_PA, 0);
    if (!extractionLiquid) {
        Error = "saturated liquid at the extraction pressure could not be evaluated";
        return false;
    }
    STX_HL = extractionLiquid.state.h;
    Assign(ExtractionLiquid, extractionLiquid.state);

    ErrorInput = cogen::kCdrP;
    const if97::Result condenserLiquid = if97::SaturatedFromP(condenserP, 0);
    if (!condenserLiquid) {
        Error = "saturated liquid at the condenser pressure could not be evaluated";
        return false;
    }
    CDR_HL = condenserLiquid.state.h;
    Assign(CondenserLiquid, condenserLiquid.state);

    return Coefficients(*this);
}

bool Cogen::CheckEfficiencies(double etaHp, double etaLp, std::string& error, int& errorInput)
{
    // An efficiency just above 1 must not read as 1: shortest exact text.
    MessageStream message;
    message.precision(0);
    const double eta[2] = {etaHp, etaLp};
    const char* const to[2] = {"extraction", "condenser"};
    for (int k = 0; k < 2; ++k) {
        if (eta[k] > 0 && eta[k] <= 1) continue;
        message << "isentropic efficiency " << eta[k] << " of the expansion to the " << to[k]
                << " pressure must be in (0, 1]";
        error = message.str();
        errorInput = k == 0 ? cogen::kEtaHp : cogen::kEtaLp;
        return false;
    }
    return true;
}

void Cogen::Snap()
{
    std::printf("%g %g\n", a, b);
    std::fflush(stdout);
}
