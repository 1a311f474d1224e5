/*
 * Runs the model once from the arguments: four numbers through Calculate, or "--limits" and three
 * numbers through Limits. Each argument is parsed with ParseNumber into the shared TheCogen, and
 * the return value tells usage errors, unparsable numbers, model rejections and failed output
 * apart.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstring>

#include "Cogen.h"
#include "Number.h"

namespace {
const char* const kDefaultName = "cogen";

enum Status { kSuccess = 0, kUsage = 1, kNotANumber = 2, kModel = 3, kOutput = 4 };

// One line to standard error, flushed at once (standard error is unbuffered).
void ErrorLine(const char* first, const char* second = "", const char* third = "")
{
    std::fprintf(stderr, "%s%s%s\n", first, second, third);
    std::fflush(stderr);
}

// The result line must really reach standard output: a script reading it
// must not take a failed write for success.
int Written()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kSuccess;
    std::clearerr(stdout);
    ErrorLine("error: the result could not be written to standard output");
    return kOutput;
}
} // namespace

int RunCommandLine(int argc, char* argv[])
{
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    // With "--limits" as the first of four arguments, only three numbers follow it.
    const bool limits = argc == 5 && std::strcmp(argv[1], "--limits") == 0;
    if (argc != 5) {
        ErrorLine("usage: ", name, " TUR_T TUR_P CDR_P STX_T");
        ErrorLine("       ", name, " --limits TUR_T TUR_P CDR_P");
        return kUsage;
    }

    double values[4] = {0, 0, 0, 0};
    // Example: "--limits 400 40 0.1" reads arguments 2 to 4 into slots 0 to 2, and "400 40 0.1
    // 120" reads arguments 1 to 4 into slots 0 to 3.
    for (int arg = limits ? 2 : 1, slot = 0; arg <= 4; ++arg, ++slot) {
        if (!ParseNumber(argv[arg], std::strlen(argv[arg]), values[slot])) {
            ErrorLine("error: argument '", argv[arg], "' is not a number");
            return kNotANumber;
        }
    }

    Cogen& model = TheCogen;
    model.TUR_T = values[0];
    model.TUR_P = values[1];
    model.CDR_P = values[2];
    model.STX_T = limits ? 0.0 : values[3];

    if (limits) {
        if (model.Limits()) {
            std::printf("%.17g %.17g\n", model.CDR_TSAT, model.TUR_TSAT);
            return Written();
        }
    } else if (model.Calculate()) {
        model.Snap();
        return Written();
    }
    // Reached only when Limits or Calculate returns false.
    ErrorLine("error: ", model.Error.c_str());
    return kModel;
}
