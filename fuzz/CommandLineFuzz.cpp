// SPDX-License-Identifier: MIT
// Fuzz target over argument vectors: the input, split at its NUL bytes into
// up to ten strings, is argv (argv[0] included; an empty input is argc 0).
// The front end runs in process with file descriptors 1 and 2 captured, and
// every outcome must keep the front end's promises:
//
//   - the exit status is 0, 1, 2 or 3 (4 needs a failing stdout);
//   - on failure nothing is written to standard output, and standard error
//     holds the usage text, after at most one "error: ..." line (an unknown
//     option or range quoted as given, line feeds and all) (1), the
//     not-a-number line quoting one of the arguments or the value of an
//     --eta-hp=E or --eta-lp=E (2), or exactly one "error: ..." line (3);
//   - on success standard error is empty and standard output holds the help
//     (argv exactly NAME --help), "cogen VERSION" (NAME --version), or else
//     exactly one line of two numbers: a and b from four arguments, or, with
//     --limits as the first argument, the two saturation temperatures from
//     three (the upper one at most the critical temperature with --range
//     if97, below 351 C otherwise).
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Capture.h"
#include "FuzzCheck.h"
#include "Model.h"

namespace {

const std::size_t kMaxStrings = 10;

void FlushAll()
{
    std::fflush(stdout);
    std::fflush(stderr);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The two numbers of a result line "x y\n", each read completely by strtod.
bool TwoNumbers(const std::string& line, double& x, double& y)
{
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) return false;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || line.find(' ', space + 1) != std::string::npos) return false;
    const std::string first = line.substr(0, space), second = line.substr(space + 1, line.size() - space - 2);
    char* end = nullptr;
    x = std::strtod(first.c_str(), &end);
    if (first.empty() || *end != '\0') return false;
    y = std::strtod(second.c_str(), &end);
    return !second.empty() && *end == '\0';
}

// What an argument vector asks for, as its options say: limits mode (--limits
// as the first argument; anywhere else it is an argument) and the number of
// arguments that are not options, and whether the whole of IF97 is asked for.
struct Request {
    bool limits = false;
    bool if97 = false;
    int arguments = 0;
};

Request Requested(const std::vector<std::string>& strings)
{
    Request request;
    bool options = true;
    for (std::size_t i = 1; i < strings.size(); ++i) {
        const std::string& s = strings[i];
        if (!options || !StartsWith(s, "--")) ++request.arguments;
        else if (s == "--") options = false;
        else if (s == "--limits" && i == 1) request.limits = true;
        else if (s == "--limits") ++request.arguments;
        else if (s == "--eta-hp" || s == "--eta-lp") ++i;
        else if (s == "--range" && i + 1 < strings.size()) request.if97 = strings[++i] == "if97";
        else if (s == "--range=if97") request.if97 = true;
    }
    return request;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ReportToRealStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> strings;
    if (size > 0) {
        const char* text = reinterpret_cast<const char*>(data);
        std::size_t start = 0;
        while (strings.size() < kMaxStrings) {
            const void* nul = std::memchr(text + start, '\0', size - start);
            const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
            strings.emplace_back(text + start, end - start);
            if (!nul) break;
            start = end + 1;
        }
    }
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    static Capture out(1), err(2);
    FlushAll();
    out.Begin();
    err.Begin();
    const int status = RunCommandLine(argc, argv.data());
    FlushAll();
    const std::string e = err.End(), o = out.End();

    FUZZ_CHECK(status >= 0 && status <= 3);
    FUZZ_CHECK(!std::ferror(stdout) && !std::ferror(stderr));
    if (status != 0) FUZZ_CHECK(o.empty());

    const std::string name = argc > 0 ? strings[0] : "cogen";
    const std::string usage =
        "usage: " + name + " TUR_T TUR_P CDR_P STX_T\n       " + name + " --limits TUR_T TUR_P CDR_P\n";
    const Request request = Requested(strings);
    const bool limits = request.limits;
    switch (status) {
    case 0: {
        FUZZ_CHECK(e.empty());
        if (argc == 2 && strings[1] == "--help") {
            FUZZ_CHECK(StartsWith(o, "usage: " + name + " [--range R] [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T\n"));
            FUZZ_CHECK(o.find("\nexample:\n") != std::string::npos && EndsWith(o, "\n"));
            break;
        }
        if (argc == 2 && strings[1] == "--version") {
            FUZZ_CHECK(o == std::string("cogen ") + cogen::Version() + "\n");
            break;
        }
        FUZZ_CHECK(request.arguments == (limits ? 3 : 4));
        double x = 0, y = 0;
        FUZZ_CHECK(TwoNumbers(o, x, y));
        FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
        if (limits) {
            // Saturation temperatures (C) at the condenser and inlet pressures
            // (the critical temperature above the critical pressure).
            FUZZ_CHECK(0 < x && x <= y && (request.if97 ? y <= 373.946 + 1e-9 : y < 351));
        } else {
            // a and b, 6 significant digits: 0 < a < 1 may round to 1.
            FUZZ_CHECK(0 < x && x <= 1 && 0 < y);
        }
        break;
    }
    case 1: {
        // The usage, after at most one line that says what is wrong (an
        // unknown option quoted as it was given, line feeds and all).
        FUZZ_CHECK(EndsWith(e, usage));
        const std::string problem = e.substr(0, e.size() - usage.size());
        bool quoted = false;
        for (int i = 1; i < argc; ++i) {
            const std::string& s = strings[static_cast<std::size_t>(i)];
            quoted = quoted || problem == "error: unknown option '" + s + "'\n";
            // An unknown range, quoted as given too: the next argument or the
            // text after --range=.
            const std::string range = s == "--range" && i + 1 < argc ? strings[static_cast<std::size_t>(i) + 1]
                                      : StartsWith(s, "--range=")   ? s.substr(8)
                                                                     : std::string();
            quoted = quoted || problem == "error: unknown range '" + range + "': default or if97\n";
        }
        FUZZ_CHECK(problem.empty() || quoted ||
                   (StartsWith(problem, "error: ") && problem.find('\n') == problem.size() - 1));
        break;
    }
    case 2: {
        FUZZ_CHECK(request.arguments == (limits ? 3 : 4));
        const std::string prefix = "error: argument '", suffix = "' is not a number\n";
        FUZZ_CHECK(StartsWith(e, prefix) && EndsWith(e, suffix));
        const std::string quoted = e.substr(prefix.size(), e.size() - prefix.size() - suffix.size());
        bool found = false;
        for (int i = 1; i < argc; ++i) {
            const std::string& s = strings[static_cast<std::size_t>(i)];
            found = found || quoted == s;
            for (const char* option : {"--eta-hp=", "--eta-lp="})
                found = found || (StartsWith(s, option) && quoted == s.substr(std::strlen(option)));
        }
        FUZZ_CHECK(found);
        break;
    }
    case 3:
        FUZZ_CHECK(request.arguments == (limits ? 3 : 4));
        FUZZ_CHECK(StartsWith(e, "error: ") && e.size() > 8);
        FUZZ_CHECK(e.back() == '\n' && e.find('\n') == e.size() - 1);
        break;
    }
    return 0;
}
