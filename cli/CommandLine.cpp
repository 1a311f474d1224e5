// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Cogen.h"
#include "ExitStatus.h"
#include "Model.h"

namespace {
const char* const kDefaultName = "cogen";

// Exit statuses produced here; the others come from ExitStatusOf for the model's outcome.
enum Status { kSuccess = 0, kUsage = 1, kOutput = 4 }; // and ExitStatus of the case

// One line to standard error, flushed at once (standard error is unbuffered).
void ErrorLine(const char* first, const char* second = "", const char* third = "")
{
    std::fprintf(stderr, "%s%s%s\n", first, second, third);
    std::fflush(stderr);
}

int Usage(const char* name)
{
    ErrorLine("usage: ", name, " TUR_T TUR_P CDR_P STX_T");
    ErrorLine("       ", name, " --limits TUR_T TUR_P CDR_P");
    return kUsage;
}

// A problem with the options: its line, then the usage.
int UsageError(const char* name, const std::string& problem)
{
    ErrorLine("error: ", problem.c_str());
    return Usage(name);
}

// The result line must really reach standard output: a script reading it
// must not take a failed write for success.
int Written()
{
    // fflush reports a failing write of buffered text, and ferror reports an error from an earlier
    // write that fflush would not repeat. The error flag is then cleared so the stream's state
    // does not persist.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kSuccess;
    std::clearerr(stdout);
    ErrorLine("error: the result could not be written to standard output");
    return kOutput;
}

void PrintHelp(const char* name)
{
    std::printf("usage: %s [--range R] [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T\n"
                "       %s --limits [--range R] TUR_T TUR_P CDR_P\n"
                "       %s --help | --version\n",
                name, name, name);
    std::fputs("\n"
               "Computes the cogeneration coefficients of a steam turbine with one\n"
               "extraction, with steam properties from IAPWS-IF97, and prints them on one\n"
               "line, 6 significant digits each:\n"
               "  a  work lost by the condensing part of the turbine per unit of heat\n"
               "     delivered by the extracted steam\n"
               "  b  that heat per unit of work of the whole expansion\n"
               "\n"
               "arguments (numbers as strtod reads them, a full stop as decimal separator):\n"
               "  TUR_T  turbine inlet temperature, C: superheated steam, at most 800\n"
               "         (with --range if97: 2000, or supercritical above 373.946)\n"
               "  TUR_P  turbine inlet pressure, bar: 0.00611213 to 165.292 (with\n"
               "         --range if97: to 1000, 500 above 800 C)\n"
               "  CDR_P  condenser pressure, bar: positive, below TUR_P\n"
               "  STX_T  extraction temperature, C: where the extracted steam condenses,\n"
               "         strictly inside the range that --limits prints\n"
               "\n"
               "options (the efficiencies before or after the arguments; -- ends them):\n"
               "  --limits      first of all: print the open range of STX_T instead, the\n"
               "                saturation temperatures (C) at CDR_P and TUR_P, 17 digits\n"
               "                (for a supercritical TUR_P: the critical temperature)\n"
               "  --range R     default: the model's original range (IAPWS-IF97 regions\n"
               "                1, 2 and 4); if97: the whole of IAPWS-IF97, supercritical\n"
               "                inlets included, the same results where both apply;\n"
               "                also --range=R\n"
               "  --eta-hp E    isentropic efficiency of the expansion to the extraction\n"
               "                pressure, in (0, 1] (default 0.88); also --eta-hp=E\n"
               "  --eta-lp E    isentropic efficiency of the expansion to the condenser\n"
               "                pressure, in (0, 1] (default 0.88); also --eta-lp=E\n"
               "  --help        print this help and exit\n"
               "  --version     print the version and exit\n"
               "Each option at most once; --limits takes no efficiency.\n"
               "\n"
               "exit status:\n"
               "  0  success: the result line was written to standard output\n"
               "  1  usage: wrong number of arguments, or an unknown, repeated or\n"
               "     incomplete option (the usage text is written to standard error)\n"
               "  2  an argument is not a number\n"
               "  3  the model rejected the input or failed to evaluate a state\n"
               "  4  the result could not be written to standard output\n"
               "\n"
               "example:\n",
               stdout);
    // The example line uses the name the program was invoked with, like the usage lines above.
    std::printf("  $ %s 400 40 0.1 120\n"
                "  0.179126 2.24141\n",
                name);
}

// The options and arguments of a run.
struct Arguments {
    bool limits = false;
    cogen::Range range = cogen::Range::kDefault;
    bool rangeGiven = false;
    // Pointers into argv, which lives for the whole run; index 0 is --eta-hp and index 1 is
    // --eta-lp.
    const char* efficiency[2] = {nullptr, nullptr}; // the texts of --eta-hp and --eta-lp, when given
    const char* positional[4] = {};
    // Counting every positional argument lets Read report a surplus: with five arguments, count is
    // 5, not 4, and Usage follows.
    int count = 0; // positional arguments (all of them counted, only the first 4 kept)
};

// Reads the argument vector into args; 0, or the usage status after the
// message.
int Read(int argc, char* argv[], const char* name, Arguments& args)
{
    const char* const kEfficiencyOptions[2] = {"--eta-hp", "--eta-lp"};
    // After "--", every argument is positional, even one starting with "--".
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* const arg = argv[i];
        // Only a "--" prefix marks an option, so "-1" and "-.5" stay numbers.
        if (!options || std::strncmp(arg, "--", 2) != 0) {
            // An argument, a negative number included ("-1", "-.5").
            if (args.count < 4) args.positional[args.count] = arg;
            ++args.count;
            continue;
        }
        const std::string option = arg;
        if (option == "--") {
            options = false;
            continue;
        }
        if (option == "--limits") {
            // The mode only as the first argument; anywhere else it is an
            // argument like any other (and not a number).
            if (i == 1) {
                // For example, "cogen 400 --limits 40 0.1" counts "--limits" as a fourth
                // positional argument. That argument later fails to read as a number.
                args.limits = true;
            } else {
                if (args.count < 4) args.positional[args.count] = arg;
                ++args.count;
            }
            continue;
        }
        // RunCommandLine handles --help and --version only when they are the sole argument, so
        // reaching here means other arguments are present.
        if (option == "--help" || option == "--version")
            return UsageError(name, "option '" + option + "' takes no other arguments");
        if (option == "--range" || option.compare(0, 8, "--range=") == 0) {
            if (args.rangeGiven) return UsageError(name, "option '--range' given twice");
            // The exact "--range" is 7 characters, so a longer option is the "--range=" form and
            // its value follows the '='. "--range=if97" gives "if97", and "--range=" gives an
            // empty value for RangeNamed. Otherwise the next argv entry is consumed as the value.
            const char* value = option.size() > 7 ? arg + 8 : i + 1 < argc ? argv[++i] : nullptr;
            if (value == nullptr) return UsageError(name, "option '--range' needs a value");
            if (!cogen::RangeNamed(value, args.range))
                return UsageError(name, std::string("unknown range '") + value + "': default or if97");
            args.rangeGiven = true;
            continue;
        }
        int k = 0;
        while (k < 2 && option.compare(0, std::strlen(kEfficiencyOptions[k]), kEfficiencyOptions[k]) != 0) ++k;
        const std::size_t length = k < 2 ? std::strlen(kEfficiencyOptions[k]) : 0;
        // A prefix match must end the option or be followed by '='. "--eta-hpx" therefore counts
        // as unknown.
        if (k == 2 || (option.size() > length && option[length] != '='))
            return UsageError(name, "unknown option '" + option + "'");
        const std::string flag = kEfficiencyOptions[k];
        if (args.efficiency[k] != nullptr) return UsageError(name, "option '" + flag + "' given twice");
        if (option.size() > length) {
            // "--eta-hp=" gives an empty text, which Evaluate then reads.
            args.efficiency[k] = arg + length + 1; // --eta-hp=E
        } else if (i + 1 < argc) {
            // The next entry is taken as the value whatever it is. In "--eta-hp --limits",
            // "--limits" becomes the efficiency text.
            args.efficiency[k] = argv[++i];
        } else {
            return UsageError(name, "option '" + flag + "' needs a value");
        }
    }
    // A wrong count prints only the usage, with no error line before it.
    if (args.count != (args.limits ? 3 : 4)) return Usage(name);
    // This check runs after the count check, so a wrong number of arguments is reported first.
    for (int k = 0; k < 2; ++k)
        if (args.limits && args.efficiency[k] != nullptr)
            return UsageError(name, std::string("option '") + kEfficiencyOptions[k] +
                                        "' does not apply to --limits: the limits do not depend on the efficiencies");
    return kSuccess;
}
} // namespace

// Defined here and shared with other front ends through the header's extern declaration.
Cogen TheCogen;

int RunCommandLine(int argc, char* argv[])
{
    // argc may be 0 or argv[0] null, so the default name is used then.
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    // Only an exact lone argument reaches these branches. "--help" among other arguments is
    // refused by Read.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintHelp(name);
        return Written();
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("cogen %s\n", cogen::Version());
        return Written();
    }
    Arguments args;
    // A nonzero status means Read has already written its message.
    if (const int status = Read(argc, argv, name, args)) return status;

    cogen::Text texts[cogen::kInputs];
    // Entries of texts that are not filled keep their default value; with --limits, only three
    // arguments are given.
    for (int input = cogen::kTurT; input < args.count; ++input)
        texts[input] = {args.positional[input], std::strlen(args.positional[input])};
    for (int k = 0; k < 2; ++k)
        if (args.efficiency[k] != nullptr)
            texts[cogen::kEtaHp + k] = {args.efficiency[k], std::strlen(args.efficiency[k])};
    const cogen::Mode mode = args.limits ? cogen::Mode::kLimits : cogen::Mode::kCalculate;
    const cogen::Outcome outcome = cogen::Evaluate(texts, mode, TheCogen, args.range);

    switch (outcome.status) {
    case cogen::Status::kComputed:
        if (args.limits) {
            // 17 significant digits are enough to read back the same double.
            std::printf("%.17g %.17g\n", outcome.cdr_tsat, outcome.tur_tsat);
        } else {
            // Nothing is printed here in calculate mode; TheCogen.Snap() is called instead.
            // Written() then flushes and checks standard output in either mode.
            TheCogen.Snap();
        }
        return Written();
    // The message is prefixed with "argument " so the line names the bad input.
    case cogen::Status::kNotANumber: ErrorLine("error: argument ", outcome.message.c_str()); break;
    case cogen::Status::kRejected: ErrorLine("error: ", outcome.message.c_str()); break;
    }
    // Each error status is mapped to its exit status, e.g. 2 or 3.
    return ExitStatusOf(outcome.status);
}
