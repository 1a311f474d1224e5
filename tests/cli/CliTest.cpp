// SPDX-License-Identifier: MIT
// The command line of cogen: end to end, the built executable run as a user
// runs it, from a table of argument vectors with the expected standard
// output, standard error and exit status; the efficiency options against the
// model in process; --help and --version; in process, argument vectors that
// a shell cannot produce. The typical results were checked against an
// independent computation (steam tables by hand to 4 digits, and a separate
// IF97 evaluation with its own root finding to all 6 printed digits).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Capture.h"
#include "Cogen.h"
#include "CommandLine.h"
#include "Model.h"
#include "RunProgram.h"

namespace {

// The programs under test (COGEN_EXECUTABLE in the environment name
// installed ones instead of this build's).
const char* const kCogen = ProgramUnderTest("COGEN_EXECUTABLE", COGEN_EXECUTABLE);

// Run the executable with argv = {"cogen", args...}.
Outcome RunCogen(const std::vector<std::string>& args, const char* stdoutPath = nullptr)
{
    return Run(kCogen, "cogen", args, "", stdoutPath);
}

const std::string kUsage = "usage: cogen TUR_T TUR_P CDR_P STX_T\n"
                           "       cogen --limits TUR_T TUR_P CDR_P\n";
const std::string kTypical = "0.179126 2.24141\n";
const std::string kFinite = "error: turbine and condenser conditions must be finite\n";
const std::string kExtractionFinite = "error: extraction temperature must be finite\n";
const std::string kLimits = "45.807548207023501 250.35751912406556\n";
const std::string kVersion = std::string("cogen ") + cogen::Version() + "\n";

std::string NotANumber(const std::string& arg) { return "error: argument '" + arg + "' is not a number\n"; }

// A usage error: its line, then the usage.
std::string UsageError(const std::string& problem) { return "error: " + problem + "\n" + kUsage; }

std::string Efficiency(const std::string& value, const char* expansion)
{
    return "error: isentropic efficiency " + value + " of the expansion to the " + expansion +
           " pressure must be in (0, 1]\n";
}

std::string Range(const std::string& stx)
{
    return "error: extraction temperature " + stx +
           " C is outside the supported range (45.80754821, 250.3575191) C, boundaries excluded: "
           "the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) pressures\n";
}

struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
};

const Case kCases[] = {
    // Results.
    {{"400", "40", "0.1", "120"}, kTypical, "", 0},
    {{"--limits", "400", "40", "0.1"}, kLimits, "", 0},
    {{"800", "40", "0.1", "120"}, "0.203381 1.77325\n", "", 0},       // 800 C is accepted
    {{"400", "165.292", "0.1", "350"}, "0.769299 1.29988\n", "", 0},  // top pressure
    {{"--limits", "400", "165.292", "0.1"}, "45.807548207023501 350.00017618739912\n", "", 0},
    // Near 350 C and 164 bar the refinement's bracket closes on two
    // neighbouring doubles without reaching 1e-9: the nearer end, not the
    // backward temperature, gives the right coefficients.
    {{"350.30187484827917", "164.22464550924008", "162.0282647749361", "349.14161989160465"},
     "0.00134101 520.124\n", "", 0},
    {{"350.67554184109633", "164.07476441650996", "16.379495673958608", "348.76596913449009"},
     "0.327934 3.0391\n", "", 0},
    // Numbers as strtod reads them.
    {{"400", " 40", "0.1", "120"}, kTypical, "", 0},
    {{"400", "4e1", "0.1", "120"}, kTypical, "", 0},
    {{"400", "0x28", "0.1", "120"}, kTypical, "", 0},
    {{"+400", "40.0", "1e-1", "120"}, kTypical, "", 0},

    // Wrong argument counts.
    {{}, "", kUsage, 1},
    {{"400", "40", "0.1"}, "", kUsage, 1},
    {{"400", "40", "0.1", "120", "5"}, "", kUsage, 1},
    {{"--limits", "400", "40", "0.1", "120"}, "", kUsage, 1},
    {{"--limits", "400", "40"}, "", kUsage, 1},
    {{"400", "40", "0.1", "120", "0.8"}, "", kUsage, 1}, // an efficiency needs its option
    {{"--eta-hp", "0.8", "400", "40", "0.1"}, "", kUsage, 1},
    {{"--limits", "400", "40", "0.1", "120", "--eta-hp", "0.8"}, "", kUsage, 1}, // the count first
    {{"--", "400", "40", "0.1", "120", "--"}, "", kUsage, 1},
    {{"400", "40", "0.1", "--"}, "", kUsage, 1},

    // --help and --version answer only alone (see HelpAndVersion).
    {{"--version"}, kVersion, "", 0},
    {{"--help", "400"}, "", UsageError("option '--help' takes no other arguments"), 1},
    {{"400", "40", "0.1", "120", "--version"}, "", UsageError("option '--version' takes no other arguments"), 1},
    {{"--help", "--version"}, "", UsageError("option '--help' takes no other arguments"), 1},
    {{"--", "--help"}, "", kUsage, 1},

    // Options before, between or after the arguments; -- ends them.
    {{"400", "40", "0.1", "--limits"}, "", NotANumber("--limits"), 2}, // the mode only as the first argument
    {{"400", "--limits", "40", "0.1"}, "", NotANumber("--limits"), 2},
    {{"--", "400", "40", "0.1", "120"}, kTypical, "", 0},
    {{"--eta-hp", "0.88", "400", "40", "--eta-lp=0.88", "0.1", "120"}, kTypical, "", 0}, // the defaults, given
    {{"--eta-lp", "0.88", "--", "400", "40", "0.1", "120"}, kTypical, "", 0},
    {{"--limits", "--", "400", "40", "0.1"}, kLimits, "", 0},

    // Problems with the options: the line, then the usage.
    {{"--limit", "400", "40", "0.1"}, "", UsageError("unknown option '--limit'"), 1},
    {{"400", "40", "0.1", "120", "--eta"}, "", UsageError("unknown option '--eta'"), 1},
    {{"400", "40", "0.1", "120", "--eta-hpx=1"}, "", UsageError("unknown option '--eta-hpx=1'"), 1},
    {{"400", "40", "0.1", "120", "--ETA-HP=1"}, "", UsageError("unknown option '--ETA-HP=1'"), 1},
    {{"--5", "40", "0.1", "120"}, "", UsageError("unknown option '--5'"), 1},
    {{"--", "400", "40", "0.1", "120", "--x"}, "", kUsage, 1}, // after --, an argument
    {{"400", "40", "0.1", "120", "--eta-hp"}, "", UsageError("option '--eta-hp' needs a value"), 1},
    {{"--eta-hp", "0.8", "--eta-hp", "0.9", "400", "40", "0.1", "120"}, "",
     UsageError("option '--eta-hp' given twice"), 1},
    {{"--eta-lp=0.8", "400", "40", "0.1", "120", "--eta-lp", "0.8"}, "", UsageError("option '--eta-lp' given twice"),
     1},
    {{"--limits", "--limits", "400", "40", "0.1"}, "", kUsage, 1},
    {{"--limits", "400", "40", "0.1", "--eta-hp", "0.8"}, "",
     UsageError("option '--eta-hp' does not apply to --limits: the limits do not depend on the efficiencies"), 1},
    {{"--eta-lp=0.9", "--limits", "400", "40", "0.1"}, "", NotANumber("--limits"), 2},

    // Not a number: the first bad argument, quoted unaltered.
    {{"", "40", "0.1", "120"}, "", NotANumber(""), 2},
    {{" ", "40", "0.1", "120"}, "", NotANumber(" "), 2},
    {{"400", "40 ", "0.1", "120"}, "", NotANumber("40 "), 2},
    {{"400", "40", "1,5", "120"}, "", NotANumber("1,5"), 2},
    {{"--LIMITS", "400", "40", "0.1"}, "", UsageError("unknown option '--LIMITS'"), 1},
    {{"-limits", "400", "40", "0.1"}, "", NotANumber("-limits"), 2},
    {{"--limits=", "400", "40", "0.1"}, "", UsageError("unknown option '--limits='"), 1},
    {{"-", "40", "0.1", "120"}, "", NotANumber("-"), 2},
    {{"--", "--limits", "400", "40", "0.1"}, "", NotANumber("--limits"), 2},
    {{"400", "40", "0.1", "--", "--5"}, "", NotANumber("--5"), 2},
    // An efficiency: its value quoted, after the arguments, ETA_HP before
    // ETA_LP; the value is the next word, whatever it is.
    {{"400", "40", "0.1", "120", "--eta-hp", "x"}, "", NotANumber("x"), 2},
    {{"400", "40", "0.1", "120", "--eta-hp="}, "", NotANumber(""), 2},
    {{"400", "40", "0.1", "120", "--eta-lp", "0,8"}, "", NotANumber("0,8"), 2},
    {{"400", "40", "0.1", "120", "--eta-lp=0.8 "}, "", NotANumber("0.8 "), 2},
    {{"x", "40", "0.1", "120", "--eta-hp", "y"}, "", NotANumber("x"), 2},
    {{"--eta-lp", "z", "400", "40", "0.1", "120", "--eta-hp", "y"}, "", NotANumber("y"), 2},
    {{"--eta-hp", "--limits", "400", "40", "0.1", "120"}, "", NotANumber("--limits"), 2},
    {{"400", "x", "y", "z"}, "", NotANumber("x"), 2},
    {{"--limits", "400", "40", "0.1x"}, "", NotANumber("0.1x"), 2},
    {{"--limits", "a", "b", "c"}, "", NotANumber("a"), 2},
    {{"400", "40", "0.1", "1e"}, "", NotANumber("1e"), 2},

    // Non-finite values reach the model; the extraction temperature first.
    {{"inf", "40", "0.1", "120"}, "", kFinite, 3},
    {{"400", "nan", "0.1", "120"}, "", kFinite, 3},
    {{"400", "40", "-INFINITY", "120"}, "", kFinite, 3},
    {{"1e400", "40", "0.1", "120"}, "", kFinite, 3},
    {{"400", "40", "0.1", "nan"}, "", kExtractionFinite, 3},
    {{"400", "40", "0.1", "-inf"}, "", kExtractionFinite, 3},
    {{"inf", "-5", "nan(1)", "NAN"}, "", kExtractionFinite, 3},
    {{"--limits", "400", "inf", "0.1"}, "", kFinite, 3},
    {{"400", "40", "-.5", "120"}, "",
     "error: condenser pressure -0.5 bar must be positive and below the turbine inlet pressure 40 bar\n", 3},

    // The efficiencies: the model's checks, after the extraction
    // temperature's and before the others; the value as the shortest text
    // that reads back as it.
    {{"400", "40", "0.1", "120", "--eta-hp", "1.5"}, "", Efficiency("1.5", "extraction"), 3},
    {{"400", "40", "0.1", "120", "--eta-lp=0"}, "", Efficiency("0", "condenser"), 3},
    {{"400", "40", "0.1", "120", "--eta-lp", "1.0000000000000002"}, "", Efficiency("1.0000000000000002", "condenser"), 3},
    {{"400", "40", "0.1", "120", "--eta-hp", "-0.5"}, "", Efficiency("-0.5", "extraction"), 3},
    {{"400", "40", "0.1", "120", "--eta-hp", "nan"}, "", Efficiency("nan", "extraction"), 3},
    {{"400", "40", "0.1", "120", "--eta-lp", "0.9", "--eta-hp", "2"}, "", Efficiency("2", "extraction"), 3},
    {{"400", "40", "0.1", "nan", "--eta-hp", "1.5"}, "", kExtractionFinite, 3},
    {{"400", "40", "0.1", "300", "--eta-lp", "1.5"}, "", Efficiency("1.5", "condenser"), 3},
    {{"inf", "40", "0.1", "120", "--eta-hp", "1.5"}, "", Efficiency("1.5", "extraction"), 3},

    // Pressures: condenser checked before the inlet.
    {{"400", "40", "40", "120"}, "",
     "error: condenser pressure 40 bar must be positive and below the turbine inlet pressure 40 bar\n", 3},
    {{"400", "40", "0", "120"}, "",
     "error: condenser pressure 0 bar must be positive and below the turbine inlet pressure 40 bar\n", 3},
    {{"400", "40", "-1", "120"}, "",
     "error: condenser pressure -1 bar must be positive and below the turbine inlet pressure 40 bar\n", 3},
    {{"400", "40", "0.006", "120"}, "",
     "error: condenser pressure 0.006 bar is outside the supported range of the steam tables\n", 3},
    {{"400", "200", "0.001", "1"}, "",
     "error: condenser pressure 0.001 bar is outside the supported range of the steam tables\n", 3},
    {{"400", "170", "0.1", "120"}, "",
     "error: turbine inlet pressure 170 bar is outside the supported range of the steam tables\n", 3},
    {{"--limits", "400", "165.2921", "0.1"}, "",
     "error: turbine inlet pressure 165.292 bar is outside the supported range of the steam tables\n", 3},

    // The inlet must be superheated, in limits mode too; equal is not above.
    {{"250.35751912406556", "40", "0.1", "120"}, "",
     "error: turbine inlet steam must be superheated: 250.358 C is not above the saturation temperature "
     "250.358 C at 40 bar\n", 3},
    {{"--limits", "200", "40", "0.1"}, "",
     "error: turbine inlet steam must be superheated: 200 C is not above the saturation temperature "
     "250.358 C at 40 bar\n", 3},

    // The extraction temperature lies strictly between the saturation
    // temperatures (10 digits in the message).
    {{"400", "40", "0.1", "45.807548207023501"}, "", Range("45.80754821"), 3},
    {{"400", "40", "0.1", "250.35751912406556"}, "", Range("250.3575191"), 3},
    {{"400", "40", "0.1", "20"}, "", Range("20"), 3},
    {{"400", "40", "0.1", "300.5"}, "", Range("300.5"), 3},

    // Later steps of the calculation.
    {{"400", "165.292", "0.1", "350.0001"}, "",
     "error: saturated steam at the extraction temperature could not be evaluated\n", 3},
    {{"800", "0.015", "0.01", "13.019743284254217"}, "",
     "error: extraction pressure 0.015 bar does not lie between the condenser and inlet pressures\n", 3},
    {{"800.0001", "40", "0.1", "120"}, "", "error: turbine inlet state could not be evaluated\n", 3},
    {{"350.0002", "165.292", "0.1", "120"}, "", "error: turbine inlet state could not be evaluated\n", 3},
    {{"800", "40", "0.1", "250.3575191240655"}, "",
     "error: expansion from inlet to extraction pressure could not be evaluated\n", 3},
    {{"800", "40", "0.1", "45.807548207023508"}, "",
     "error: coefficients a = -5.93302e-14, b = 1.71563 are not admissible (need 0 < a < 1, b > 0, a*b < 1)\n", 3},
    {{"400", "0.0091683", "0.0061122", "5.71126910552914"}, "",
     "error: coefficients a = 0.0325371, b = 30.7342 are not admissible (need 0 < a < 1, b > 0, a*b < 1)\n", 3},
};

std::string Joined(const std::vector<std::string>& args)
{
    std::string text = "cogen";
    for (const std::string& a : args) text += " '" + a + "'";
    return text;
}

TEST(CommandLine, TableOfArgumentVectors)
{
    for (const Case& c : kCases) {
        const Outcome o = RunCogen(c.args);
        EXPECT_EQ(c.out, o.out) << Joined(c.args);
        EXPECT_EQ(c.err, o.err) << Joined(c.args);
        EXPECT_EQ(c.status, o.status) << Joined(c.args);
    }
}

// The efficiencies reach the model as given, each to its own expansion,
// before or after the arguments, as two words or one: cogen prints what the
// model computes with them, or its message.
TEST(CommandLine, EfficiencyOptionsAsTheModelComputesThem)
{
    const struct {
        const char* hp; // nullptr: not given
        const char* lp;
    } pairs[] = {{"0.8", nullptr}, {nullptr, "0.8"}, {"0.8", "0.9"}, {"0.9", "0.8"}, {"1", "1"},
                 {"0.5", "0.7"}, {"1e-3", "1"}, {"0x1p-1", "0.75"}};
    const std::vector<std::string> inputs[] = {{"400", "40", "0.1", "120"}, {"800", "40", "0.1", "120"},
                                               {"400", "165.292", "0.1", "350"}, {"450", "60", "0.08", "140"}};
    for (const auto& pair : pairs) {
        for (const std::vector<std::string>& in : inputs) {
            Cogen model;
            model.TUR_T = std::stod(in[0]), model.TUR_P = std::stod(in[1]), model.CDR_P = std::stod(in[2]),
            model.STX_T = std::stod(in[3]);
            if (pair.hp != nullptr) model.ETA_HP = std::strtod(pair.hp, nullptr);
            if (pair.lp != nullptr) model.ETA_LP = std::strtod(pair.lp, nullptr);
            std::string out, err;
            if (model.Calculate()) {
                char line[64];
                std::snprintf(line, sizeof line, "%g %g\n", model.a, model.b);
                out = line;
            } else {
                err = "error: " + model.Error + "\n";
            }
            for (const bool joined : {false, true}) {
                for (const bool first : {false, true}) {
                    std::vector<std::string> options;
                    for (const auto& [name, value] : {std::pair{"--eta-hp", pair.hp}, std::pair{"--eta-lp", pair.lp}}) {
                        if (value == nullptr) continue;
                        if (joined) options.push_back(std::string(name) + "=" + value);
                        else options.insert(options.end(), {name, value});
                    }
                    std::vector<std::string> args = in;
                    args.insert(first ? args.begin() : args.end(), options.begin(), options.end());
                    const Outcome o = RunCogen(args);
                    EXPECT_EQ(out, o.out) << Joined(args);
                    EXPECT_EQ(err, o.err) << Joined(args);
                    EXPECT_EQ(out.empty() ? 3 : 0, o.status) << Joined(args);
                }
            }
        }
    }
}

// --help: what cogen computes, its arguments with units, options and exit
// statuses, and an example that is its real output, on standard output;
// --version: "cogen VERSION". Both with status 0.
TEST(CommandLine, HelpAndVersion)
{
    const Outcome help = RunCogen({"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ("", help.err);
    EXPECT_EQ(0u, help.out.find("usage: cogen [--range R] [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T\n"
                                "       cogen --limits [--range R] TUR_T TUR_P CDR_P\n"
                                "       cogen --help | --version\n"))
        << help.out;
    for (const char* part : {"TUR_T  turbine inlet temperature, C", "TUR_P  turbine inlet pressure, bar",
                             "CDR_P  condenser pressure, bar", "STX_T  extraction temperature, C", "--limits",
                             "--eta-hp E", "--eta-lp E", "--help", "--version", "exit status:", "  4  ", "example:"})
        EXPECT_NE(std::string::npos, help.out.find(part)) << part;
    // The example: "  $ cogen ARGS" and the line it prints, last.
    const std::string prompt = "  $ cogen ";
    const std::size_t at = help.out.find(prompt);
    ASSERT_NE(std::string::npos, at);
    const std::size_t end = help.out.find('\n', at);
    std::vector<std::string> args;
    for (std::size_t i = at + prompt.size(); i < end;) {
        const std::size_t stop = std::min(help.out.find(' ', i), end);
        args.push_back(help.out.substr(i, stop - i));
        i = stop + 1;
    }
    const std::string printed = help.out.substr(end + 1);
    ASSERT_EQ(0u, printed.find("  "));
    const Outcome example = RunCogen(args);
    EXPECT_EQ(0, example.status);
    EXPECT_EQ(printed.substr(2), example.out);

    const Outcome version = RunCogen({"--version"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ("", version.err);
    EXPECT_EQ(kVersion, version.out);
    EXPECT_EQ("cogen " + std::string(cogen::Version()) + "\n", version.out);
}

// A result that cannot be written must not be reported as success.
TEST(CommandLine, UnwritableStandardOutputIsAnError)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"400", "40", "0.1", "120"}, std::vector<std::string>{"--limits", "400", "40", "0.1"},
          std::vector<std::string>{"400", "40", "0.1", "120", "--eta-hp", "0.8"}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"--version"}}) {
        const Outcome o = RunCogen(args, "/dev/full");
        EXPECT_EQ(4, o.status) << Joined(args);
        EXPECT_EQ("error: the result could not be written to standard output\n", o.err) << Joined(args);
    }
}

// Runs the front end in process with its standard streams captured.
struct Captured {
    std::string out, err;
    int status;
};

Captured RunInProcess(int argc, char* argv[])
{
    int status = -1;
    const CapturedStreams c = CaptureStandardStreams([&] { status = RunCommandLine(argc, argv); });
    return {c.out, c.err, status};
}

TEST(CommandLine, MissingProgramNameUsesCogen)
{
    char* none[] = {nullptr};
    const Captured c = RunInProcess(0, none);
    EXPECT_EQ(1, c.status);
    EXPECT_EQ("usage: cogen TUR_T TUR_P CDR_P STX_T\n       cogen --limits TUR_T TUR_P CDR_P\n", c.err);
    EXPECT_EQ("", c.out);

    char empty[] = "";
    char* named[] = {empty, nullptr};
    EXPECT_EQ("usage:  TUR_T TUR_P CDR_P STX_T\n        --limits TUR_T TUR_P CDR_P\n", RunInProcess(1, named).err);
}

TEST(CommandLine, LimitsModeDoesNotChangeTheFormatOfLaterResults)
{
    char name[] = "cogen", limits[] = "--limits", t[] = "400", p[] = "40", c[] = "0.1", x[] = "120";
    char* limitsArgs[] = {name, limits, t, p, c, nullptr};
    char* normalArgs[] = {name, t, p, c, x, nullptr};
    EXPECT_EQ("45.807548207023501 250.35751912406556\n", RunInProcess(5, limitsArgs).out);
    EXPECT_EQ("0.179126 2.24141\n", RunInProcess(5, normalArgs).out);
}

} // namespace
