// SPDX-License-Identifier: MIT
#include "Sweep.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Cogen.h"
#include "Io.h"
#include "Model.h"
#include "Number.h"
#include "OutputFiles.h"
#include "SweepPlot.h"

namespace {
const char* const kDefaultName = "cogen-sweep";
const char* const kSynopsis = " [options] TUR_T TUR_P CDR_P\n";

// Statuses 0 to 5 as the help lists them. The signal handler's 130 and 143 come from 128 + the
// signal instead.
enum ExitStatus { kOk = 0, kUsage = 1, kMissing = 2, kLimits = 3, kOutput = 4, kNoPoint = 5 };

const char* const kDefaultPoints = "20";
// kMaxPointsDigits admits up to 999999, so the range check in CheckArguments, not the digit count,
// sets the upper bound.
const long kMaxPoints = 100000;
const std::size_t kMaxPointsDigits = 6;

// The end of a run before its work is done: the message is out already,
// status is what the program returns.
struct Stop {
    // Thrown by Fail and UsageError and caught only in RunSweep, whose return value is this
    // status.
    int status;
};


// Puts the outputs back, passes the signal on to gnuplot and ends the
// program with status 128 + the signal (130, 143), as a shell does. Only
// async-signal-safe calls.
void OnInterrupt(int signal)
{
    // UndoOutputs runs first, so an interrupted run leaves the files as they were.
    UndoOutputs();
    // g_gnuplotPid is nonzero only while gnuplot runs (see Gnuplot::Run), so a finished child's id
    // is never signalled.
    if (g_gnuplotPid > 0) kill(static_cast<pid_t>(g_gnuplotPid), signal);
    _exit(128 + signal);
}


// The signal dispositions of a run: OnInterrupt for SIGINT and SIGTERM
// (unless the program started with them ignored, as a shell starts a
// background job), and SIGPIPE ignored, so that writing the CSV to a pipe
// whose reader has gone is an error to report. The previous ones come back
// at the end.
class SignalDispositions {
public:
    SignalDispositions()
    {
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        // While OnInterrupt runs, the set from InterruptSignals is blocked as well.
        action.sa_mask = InterruptSignals();
        for (int k = 0; k < 2; ++k) {
            // The previous disposition is saved whether or not it is replaced, so the destructor
            // can always put it back.
            sigaction(kCaught[k], nullptr, &saved_[k]);
            if (saved_[k].sa_handler != SIG_IGN) sigaction(kCaught[k], &action, nullptr);
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The SIGPIPE disposition is replaced unconditionally. PipeIgnoredHere reads the saved one
        // to tell gnuplot's start how to treat it.
        sigaction(SIGPIPE, &ignore, &savedPipe_);
    }

    ~SignalDispositions()
    {
        // Restored in the reverse order of installation.
        sigaction(SIGPIPE, &savedPipe_, nullptr);
        for (int k = 0; k < 2; ++k) sigaction(kCaught[k], &saved_[k], nullptr);
    }

    SignalDispositions(const SignalDispositions&) = delete;
    SignalDispositions& operator=(const SignalDispositions&) = delete;

    // Whether this run ignores SIGPIPE where it was not ignored before: a
    // program started from here then gets it back at its default.
    bool PipeIgnoredHere() const { return savedPipe_.sa_handler != SIG_IGN; }

private:
    static constexpr int kCaught[2] = {SIGINT, SIGTERM};
    struct sigaction saved_[2];
    struct sigaction savedPipe_;
};

// This gives the static array storage, which indexing it needs before C++17.
constexpr int SignalDispositions::kCaught[2];




// -- The sweep --------------------------------------------------------------

// Text without its trailing line ends.
std::string WithoutTrailingNewlines(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Run calls its steps in a fixed order, each filling the fields the next one reads. ReadArguments
// and CheckArguments fill the options and points_. Compute fills csv_, rows_, lo_, hi_ and the
// efficiencies. Plot fills plot_file_. Write places the files and sends the CSV to standard
// output. Any step ends the run by throwing Stop.
class Sweep {
public:
    explicit Sweep(const char* name) : name_(name) {}

    int Run(int argc, char* argv[]);

private:
    void Error(const std::string& message) const { ErrorLine(message); }
    void Warning(const std::string& message) const { WarningLine(message); }

    // The message is written before the throw, so callers need not print anything on failure.
    [[noreturn]] void Fail(int status, const std::string& message) const
    {
        Error(message);
        throw Stop{status};
    }

    [[noreturn]] void UsageError(const std::string& message) const
    {
        Error(message);
        const std::string hint = "usage: " + name_ + kSynopsis + "Try '" + name_ + " --help'.\n";
        WriteAll(2, hint.data(), hint.size());
        throw Stop{kUsage};
    }

    // Returns false when the run ends here with success (--help, --version).
    bool ReadArguments(int argc, char* argv[]);
    void CheckArguments();
    // Fails with status 4 when an output cannot reach its file (see
    // Outputs::Check): before any work, and again before the first file is
    // staged.
    void CheckOutputs() const;
    void Compute();
    void Plot(const SignalDispositions& signals);
    void Write();
    std::string Help() const;

    std::string name_;
    // The count is kept as text until CheckArguments, so an error can quote it exactly as given.
    std::string points_text_ = kDefaultPoints;
    long points_ = 0;
    std::string output_; // empty: standard output
    std::string plot_;   // empty: no plot
    PlotFormat format_ = PlotFormat::kNone;
    bool zoom_ = false;
    std::vector<std::string> arguments_; // TUR_T TUR_P CDR_P
    // The isentropic efficiencies of the two expansions, as the plot's title
    // gives them: the model's default, or the values of --eta-hp and
    // --eta-lp (their texts, which Compute gives the model with every point).
    double eta_hp_ = cogen::kDefaultEfficiency;
    double eta_lp_ = cogen::kDefaultEfficiency;
    std::string eta_text_[2]; // of --eta-hp, --eta-lp
    bool eta_given_[2] = {};
    cogen::Range range_ = cogen::Range::kDefault; // of --range
    bool range_given_ = false;

    Gnuplot gnuplot_;
    std::string csv_;        // the header and the rows
    // The three vectors grow together in Compute and always have the same length. PlotScript reads
    // rows_[1] and rows_[2] back through strtod to find the zoomed spans.
    std::vector<std::string> rows_[3]; // the texts of each row: temperature, a, b
    double lo_ = 0, hi_ = 0; // the open range of the extraction temperature, C
    std::string plot_file_;  // what gnuplot drew
};

std::string Sweep::Help() const
{
    const std::string& p = name_;
    return "usage: " + p + kSynopsis +
           "\n"
           "Takes the open range (lo, hi) of admissible extraction temperatures, as\n"
           "'cogen --limits TUR_T TUR_P CDR_P' prints it, then computes a and b, as\n"
           "'cogen [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T' does, at N evenly\n"
           "spaced temperatures strictly inside it,\n"
           "  STX_T = lo + (hi - lo) * k / (N + 1),  k = 1 .. N,\n"
           "and writes CSV: the header 'stx_t_c,a,b', then one row per point that the\n"
           "model computed (STX_T in C with enough digits to reproduce it, a and b as\n"
           "cogen prints them). The cogeneration model computes the points in process,\n"
           "without running cogen. A point that the model rejects is reported on\n"
           "standard error with its message and skipped.\n"
           "\n"
           "  TUR_T, TUR_P, CDR_P   turbine inlet temperature (C) and pressure (bar),\n"
           "                        condenser pressure (bar), as for cogen\n"
           "\n"
           "options:\n"
           "  -n, --points N        number of points, 1 to 100000 (default 20)\n"
           "  -o, --output FILE     write the CSV to FILE (default: standard output)\n"
           "  -p, --plot FILE       also draw a and b against STX_T into FILE; its name\n"
           "                        ends in .png, .svg or .pdf, which sets the format\n"
           "                        (needs gnuplot: Debian package gnuplot-nox)\n"
           "      --zoom            in the plot, fit each axis to its data instead of\n"
           "                        starting it at zero (the legend gives each span)\n"
           "      --eta-hp E        isentropic efficiency of the expansion to the\n"
           "                        extraction pressure, in (0, 1] (default 0.88), for\n"
           "                        every point and in the plot's title; also --eta-hp=E\n"
           "      --eta-lp E        the same for the expansion to the condenser pressure\n"
           "      --range R         the model's range, as cogen --range R: default (its\n"
           "                        original range) or if97 (the whole of IAPWS-IF97,\n"
           "                        supercritical inlets included); also --range=R\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "gnuplot is the environment variable GNUPLOT, else gnuplot on PATH.\n"
           "\n"
           "The files are replaced only when the whole run succeeded; on a failure or\n"
           "an interruption they are left as they were and nothing is written to\n"
           "standard output. Where they go is checked before any work (the CSV file\n"
           "and the plot must be two files), and the CSV reaches standard output only\n"
           "once the plot is in place.\n"
           "\n"
           "exit status:\n"
           "  0  success (skipped points are reported on standard error)\n"
           "  1  bad arguments (usage or options, a plot file name of another format;\n"
           "     an argument or an efficiency that is not a number)\n"
           "  2  gnuplot, for --plot, not found\n"
           "  3  the model rejected the efficiencies or the turbine and condenser\n"
           "     conditions\n"
           "  4  the CSV or the plot could not be written (a gnuplot failure included)\n"
           "  5  the model computed none of the points\n"
           "  130, 143  interrupted by SIGINT, SIGTERM (the files are left as they were)\n"
           "\n"
           "example:\n"
           "  " + p + " 400 40 0.1 --points 50 --output sweep.csv --plot sweep.png\n";
}

// Each branch advances i itself. The value lambda takes the option and the argument after it (i +=
// 2) and fails with usage status when there is none. The --name=value forms advance by one.
bool Sweep::ReadArguments(int argc, char* argv[])
{
    for (int i = 1; i < argc;) {
        const std::string argument = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) UsageError("option '" + argument + "' needs a value");
            i += 2;
            return argv[i - 1];
        };
        const auto after = [&](const char* prefix) -> bool {
            return argument.compare(0, std::strlen(prefix), prefix) == 0;
        };
        if (argument == "-h" || argument == "--help") {
            const std::string help = Help();
            if (!WriteAll(1, help.data(), help.size())) Fail(kOutput, "cannot write the help to standard output");
            return false;
        } else if (argument == "-n" || argument == "--points") {
            points_text_ = value();
        } else if (after("--points=")) {
            points_text_ = argument.substr(argument.find('=') + 1);
            ++i;
        } else if (argument == "-o" || argument == "--output") {
            output_ = value();
        } else if (after("--output=")) {
            output_ = argument.substr(argument.find('=') + 1);
            ++i;
        } else if (argument == "-p" || argument == "--plot" || after("--plot=")) {
            // The comma expression skips the single argument of the --plot= form before taking its
            // value. An empty value from "--plot=" is rejected.
            plot_ = after("--plot=") ? (++i, argument.substr(argument.find('=') + 1)) : value();
            if (plot_.empty()) UsageError("--plot needs a file name");
        } else if (argument == "--zoom") {
            zoom_ = true;
            ++i;
        } else if (argument == "--eta-hp" || argument == "--eta-lp" || after("--eta-hp=") || after("--eta-lp=")) {
            // The first 8 characters name the option in both forms. For example, "--eta-lp=0.9"
            // gives option "--eta-lp", k = 1 and value "0.9".
            const std::string option = argument.substr(0, 8);
            const int k = option == "--eta-hp" ? 0 : 1;
            // The efficiencies and --range refuse repetition, while a repeated -n, -o or -p keeps
            // the last value.
            if (eta_given_[k]) UsageError("option '" + option + "' given twice");
            eta_text_[k] = argument.size() > option.size() ? (++i, argument.substr(option.size() + 1)) : value();
            eta_given_[k] = true;
        } else if (argument == "--range" || after("--range=")) {
            if (range_given_) UsageError("option '--range' given twice");
            // substr(8) skips the 8 characters of "--range=".
            const std::string name = after("--range=") ? (++i, argument.substr(8)) : value();
            if (!cogen::RangeNamed(name.c_str(), range_)) UsageError("unknown range '" + name + "': default or if97");
            range_given_ = true;
        } else if (argument == "--version") {
            const std::string version = std::string("cogen-sweep ") + cogen::Version() + "\n";
            if (!WriteAll(1, version.data(), version.size())) Fail(kOutput, "cannot write the version to standard output");
            return false;
        } else if (argument == "--") {
            // Everything after "--" is positional, even text starting with '-'.
            arguments_.insert(arguments_.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() >= 2 && argument[0] == '-' &&
                   ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.')) {
            arguments_.push_back(argument); // a negative number
            ++i;
        } else if (argument.size() >= 2 && argument[0] == '-') {
            UsageError("unknown option '" + argument + "'");
        } else {
            arguments_.push_back(argument);
            ++i;
        }
    }
    return true;
}

void Sweep::CheckArguments()
{
    if (arguments_.size() != 3)
        UsageError("expected 3 arguments TUR_T TUR_P CDR_P, got " + std::to_string(arguments_.size()));

    // Only plain digits, at most 6 of them, so strtol cannot overflow. "+5", " 5" and "5.0" fail
    // as not digits, and "1000000" fails as too long. Either gives 0 and the error below, as does
    // "0".
    const bool digits = !points_text_.empty() && points_text_.size() <= kMaxPointsDigits &&
                        points_text_.find_first_not_of("0123456789") == std::string::npos;
    points_ = digits ? std::strtol(points_text_.c_str(), nullptr, 10) : 0;
    if (points_ < 1 || points_ > kMaxPoints)
        UsageError("the number of points must be an integer from 1 to 100000, not '" + points_text_ + "'");

    // "-" as the output means standard output, the same as no -o.
    if (output_ == "-") output_.clear();
    if (plot_ == "-") UsageError("--plot needs a file name, not standard output");
    if (!plot_.empty()) {
        format_ = PlotFormatOf(plot_);
        if (format_ == PlotFormat::kNone)
            UsageError("cannot tell the plot format of '" + plot_ + "': the name must end in .png, .svg or .pdf");
    }
    // Both files need an existing directory and must not be directories themselves; an empty name
    // is skipped.
    for (const std::string* file : {&output_, &plot_}) {
        if (file->empty()) continue;
        const std::string directory = DirectoryOf(*file);
        if (!IsDirectory(directory)) UsageError("cannot write '" + *file + "': no directory '" + directory + "'");
        if (IsDirectory(*file)) UsageError("cannot write '" + *file + "': it is a directory");
    }
    // SameFile catches two names for one file, for example through a link, which plain string
    // comparison would miss.
    if (!output_.empty() && !plot_.empty() && SameFile(output_, plot_))
        UsageError("the CSV file '" + output_ + "' and the plot file '" + plot_ + "' are the same file");
}

void Sweep::CheckOutputs() const
{
    std::string problem;
    if (!output_.empty() && !Outputs::Check(output_, "CSV", problem)) Fail(kOutput, problem);
    if (!plot_.empty() && !Outputs::Check(plot_, "plot", problem)) Fail(kOutput, problem);
}

void Sweep::Compute()
{
    cogen::Text texts[cogen::kInputs];
    // arguments_ is indexed by the model's input indices kTurT through kCdrP, in the order TUR_T
    // TUR_P CDR_P.
    for (int input = cogen::kTurT; input <= cogen::kCdrP; ++input)
        texts[input] = {arguments_[input].c_str(), arguments_[input].size()};
    for (int k = 0; k < 2; ++k)
        if (eta_given_[k]) texts[cogen::kEtaHp + k] = {eta_text_[k].c_str(), eta_text_[k].size()};
    Cogen model;
    const cogen::SweepOutcome sweep = cogen::Sweep(texts, points_, model, range_);
    // An argument that is not a number, then an efficiency that is not one,
    // then the efficiencies refused, then the limits refused.
    const cogen::Outcome& limits = sweep.limits;
    const cogen::Outcome& efficiencies = sweep.efficiencies;
    // The order of these checks decides which message and status a run with several faults gets. A
    // non-number in the arguments is reported before one in the efficiencies.
    if (limits.status == cogen::Status::kNotANumber) Fail(kUsage, "argument " + limits.message);
    if (efficiencies.status == cogen::Status::kNotANumber) Fail(kUsage, "argument " + efficiencies.message);
    if (!efficiencies.Computed()) Fail(kLimits, efficiencies.message);
    // The message is worded as if the limits command had been run, with --range if97 inserted only
    // for that range.
    if (!limits.Computed())
        Fail(kLimits, std::string("cogen --limits ") + (range_ == cogen::Range::kIf97 ? "--range if97 " : "") +
                          arguments_[0] + " " + arguments_[1] + " " + arguments_[2] +
                          " failed: error: " + WithoutTrailingNewlines(limits.message));
    // The model accepted these texts above, so ParseNumber here only fills the values the plot's
    // title shows.
    for (int k = 0; k < 2; ++k)
        if (eta_given_[k]) ParseNumber(eta_text_[k].c_str(), eta_text_[k].size(), k == 0 ? eta_hp_ : eta_lp_);

    // The open range comes from the limits: lo_ is their cdr_tsat and hi_ their tur_tsat.
    lo_ = limits.cdr_tsat;
    hi_ = limits.tur_tsat;
    csv_ = cogen::SweepCsv(sweep);
    char number[32];
    // A refused point is only warned about and left out of rows_. cogen::SweepCsv builds the CSV
    // from the same outcome.
    for (const cogen::SweepPoint& point : sweep.points) {
        if (point.status != cogen::Status::kComputed) {
            Warning("skipped STX_T = " + point.text + " C: error: " + point.message); // as cogen would print it
            continue;
        }
        rows_[0].push_back(point.text);
        // %g keeps six significant digits, for example 0.123456789 becomes "0.123457".
        std::snprintf(number, sizeof number, "%g", point.a);
        rows_[1].push_back(number);
        std::snprintf(number, sizeof number, "%g", point.b);
        rows_[2].push_back(number);
    }
    // Status 5 only when every point was refused.
    if (rows_[0].empty()) Fail(kNoPoint, "cogen computed none of the " + std::to_string(points_) + " points");
}




// gnuplot draws the plot from the sweep's rows.
void Sweep::Plot(const SignalDispositions& signals)
{
    const PlotData data{arguments_, rows_, csv_, lo_, hi_, eta_hp_, eta_lp_, points_, zoom_, format_,
                        range_ == cogen::Range::kIf97};
    std::string problem;
    // When this run made SIGPIPE ignored, gnuplot is started with it back at its default.
    if (!gnuplot_.Draw(PlotScript(data), format_, signals.PipeIgnoredHere(), plot_file_, problem))
        Fail(kOutput, problem);
}

// The files first, standard output last: the CSV reaches standard output
// only once every file is in place, and when it cannot, the files are put
// back as they were.
void Sweep::Write()
{
    // Checked again because the files may have changed during the computation and plotting.
    CheckOutputs();
    Outputs outputs;
    std::string problem;
    // Files are staged before anything is placed, so a failure here leaves every target as it was.
    if (!output_.empty() && !outputs.Stage(csv_, output_, "CSV", problem)) Fail(kOutput, problem);
    if (!plot_.empty() && !outputs.Stage(plot_file_, plot_, "plot", problem)) Fail(kOutput, problem);
    if (!outputs.WriteDirect(problem)) Fail(kOutput, problem);
    if (!outputs.Place(problem)) Fail(kOutput, problem);
    // PutBack restores the placed files and returns text appended to the message.
    if (output_.empty() && !WriteAll(1, csv_.data(), csv_.size()))
        Fail(kOutput, "cannot write the CSV to standard output" + outputs.PutBack());
    // Settle runs only after standard output succeeded.
    outputs.Settle();
}

int Sweep::Run(int argc, char* argv[])
{
    // The dispositions last for the whole run. The destructor also restores them when Stop
    // propagates out of Run.
    const SignalDispositions signals;
    // Help and version end the run here with status 0, before any file is checked.
    if (!ReadArguments(argc, argv)) return kOk;
    CheckArguments();
    CheckOutputs();

    // gnuplot is found and its scratch files are created before Compute, so a missing gnuplot
    // fails with status 2 before any point is computed.
    if (!plot_.empty()) {
        const char* const variable = std::getenv("GNUPLOT");
        // An empty GNUPLOT counts as unset.
        const std::string name = variable != nullptr && variable[0] != '\0' ? variable : "gnuplot";
        std::string program;
        if (!FindProgram(name, program))
            Fail(kMissing,
                 "gnuplot '" + name + "' not found or not executable; --plot needs it (Debian package gnuplot-nox)");
        if (!gnuplot_.Open(program))
            Fail(kOutput, "cannot create a temporary file for gnuplot in '" + ScratchDirectory() + "'");
    }
    Compute();
    if (!plot_.empty()) Plot(signals);
    Write();
    return kOk;
}

} // namespace

int RunSweep(int argc, char* argv[])
{
    // The program name is argv[0] after its last '/', for example "/usr/bin/cogen-sweep" gives
    // "cogen-sweep". kDefaultName is used when argv[0] is missing.
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    SetProgramName(name);
    // Every early end reaches here as a Stop; its status becomes the exit status.
    try {
        Sweep sweep(name);
        return sweep.Run(argc, argv);
    } catch (const Stop& stop) {
        return stop.status;
    }
}
