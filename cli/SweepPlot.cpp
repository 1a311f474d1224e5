// SPDX-License-Identifier: MIT
#include "SweepPlot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Chart.h"
#include "Io.h"
#include "Model.h"

extern char** environ;

volatile sig_atomic_t g_gnuplotPid = 0;

namespace {

const std::size_t kGnuplotMessageBytes = 2000; // of gnuplot's standard error, in a message
const std::size_t kTitleLine = 100;            // characters of a line of the plot's title, at most: it fits the width

// A temporary file without a name (removed at once) in ScratchDirectory;
// -1 when it cannot be created.
int CreateScratch()
{
    std::string name = ScratchDirectory() + "/cogen-sweep.XXXXXX";
    const BlockInterrupts blocked;
    const int fd = CreateTemporary(name);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// Text without its trailing line ends.
std::string WithoutTrailingNewlines(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

const char* FormatName(PlotFormat format)
{
    switch (format) {
    case PlotFormat::kPng: return "PNG";
    case PlotFormat::kSvg: return "SVG";
    case PlotFormat::kPdf: return "PDF";
    case PlotFormat::kNone: break;
    }
    return "";
}

// An argument in the plot's title: without leading blanks, and '?' unless
// it is then made only of characters of numbers (the model took it for one).
std::string TitleValue(const std::string& argument)
{
    const std::size_t begin = argument.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string::npos) return "?";
    const std::string value = argument.substr(begin);
    for (const char c : value) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != '.') return "?";
    }
    return value;
}

// Parts of a title joined by "; " on lines of at most kTitleLine characters
// (a longer part stands alone on its line), each group starting a line; the
// lines are joined by gnuplot's "\n".
std::string TitleLines(const std::vector<std::vector<std::string>>& groups)
{
    const auto characters = [](const std::string& text) {
        std::size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // UTF-8 lead bytes
        return count;
    };
    std::vector<std::string> lines;
    for (const std::vector<std::string>& parts : groups) {
        std::string line;
        for (const std::string& part : parts) {
            if (line.empty()) {
                line = part;
            } else if (characters(line) + 2 + characters(part) <= kTitleLine) {
                line += "; " + part;
            } else {
                lines.push_back(line + ";");
                line = part;
            }
        }
        lines.push_back(line);
    }
    std::string title;
    for (const std::string& line : lines) title += (title.empty() ? "" : "\\n") + line;
    return title;
}

// The gnuplot commands for each format. The three look alike: a picture of
// 960 x 600 pixels (10 x 6.25 inches at 96 per inch), DejaVu Sans at 11
// points, lines one pixel wide per unit of linewidth. Each terminal measures
// text and lines in its own way, which the scales make even: svg sets the
// font size in pixels (4/3 of the points at 96 per inch), pdfcairo draws text
// 4/3 larger than its points and lines of 0.5 points per unit (0.75 points is
// a pixel at 96 per inch).
const char* Terminal(PlotFormat format)
{
    switch (format) {
    case PlotFormat::kPng:
        return "if (strstrt(GPVAL_TERMINALS, \"pngcairo\") > 0) {\n"
               "    set terminal pngcairo size 960,600 font \"DejaVu Sans,11\" fontscale 1 linewidth 1\n"
               "} else {\n"
               "    set terminal png size 960,600\n"
               "}\n";
    case PlotFormat::kSvg:
        return "set terminal svg size 960,600 font \"DejaVu Sans,11\" fontscale 1.3333 linewidth 1 "
               "background rgb \"white\"\n";
    case PlotFormat::kPdf:
        return "set terminal pdfcairo size 10in,6.25in font \"DejaVu Sans,11\" fontscale 0.75 linewidth 1.5\n";
    case PlotFormat::kNone: break;
    }
    return "";
}

// Whether the start of a file is that of a file of the format.
bool IsPlotFile(PlotFormat format, const std::string& start)
{
    switch (format) {
    case PlotFormat::kPng: return start.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
    case PlotFormat::kSvg: return start.substr(0, 1000).find("<svg") != std::string::npos;
    case PlotFormat::kPdf: return start.compare(0, 5, "%PDF-") == 0;
    case PlotFormat::kNone: break;
    }
    return false;
}

} // namespace

PlotFormat PlotFormatOf(const std::string& name)
{
    std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (suffix == ".png") return PlotFormat::kPng;
    if (suffix == ".svg") return PlotFormat::kSvg;
    if (suffix == ".pdf") return PlotFormat::kPdf;
    return PlotFormat::kNone;
}

bool FindProgram(const std::string& name, std::string& path)
{
    const auto executable = [](const std::string& file) {
        struct stat status;
        return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(file.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        path = name;
        return executable(path);
    }
    const char* const variable = std::getenv("PATH");
    const std::string search = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(search.find(':', begin), search.size());
        const std::string directory = search.substr(begin, end - begin);
        path = (directory.empty() ? "." : directory) + "/" + name;
        if (executable(path)) return true;
        if (end == search.size()) return false;
        begin = end + 1;
    }
}

std::string ScratchDirectory()
{
    const char* const variable = std::getenv("TMPDIR");
    return variable != nullptr && variable[0] != '\0' ? variable : "/tmp";
}

std::string PlotScript(const PlotData& d)
{
    // Both axes start at zero, so that the slope of a curve shows its true
    // size; with --zoom each axis fits its data and the legend gives the span
    // (the least and greatest values as the CSV has them).
    std::string ranges = "set yrange [*<0:*]\nset y2range [*<0:*]\n";
    std::string a_title = "a (left axis)", b_title = "b (right axis)";
    if (d.zoom) {
        std::size_t least[3] = {}, greatest[3] = {};
        for (int column = 1; column <= 2; ++column) {
            const std::vector<std::string>& values = d.rows[column];
            for (std::size_t row = 1; row < values.size(); ++row) {
                const double value = std::strtod(values[row].c_str(), nullptr);
                if (value < std::strtod(values[least[column]].c_str(), nullptr)) least[column] = row;
                if (value > std::strtod(values[greatest[column]].c_str(), nullptr)) greatest[column] = row;
            }
        }
        ranges = "set yrange [*:*]\nset y2range [*:*]\n";
        a_title = "a (left axis, zoomed: " + d.rows[1][least[1]] + " to " + d.rows[1][greatest[1]] + ")";
        b_title = "b (right axis, zoomed: " + d.rows[2][least[2]] + " to " + d.rows[2][greatest[2]] + ")";
    }
    // The title: the case, the efficiencies (each the shortest text that reads
    // back as its double) and how many of the points the model computed in
    // which range (%.6g, as cogen.plot.sweep writes it).
    char range[80];
    std::snprintf(range, sizeof range, "(%.6g, %.6g)", d.lo, d.hi);
    std::vector<std::string> inputs = {
        "cogen: turbine inlet " + TitleValue(d.arguments[0]) + " \u00b0C, " + TitleValue(d.arguments[1]) + " bar",
        "condenser " + TitleValue(d.arguments[2]) + " bar",
        "efficiencies " + cogen::SweepTemperatureText(d.eta_hp) + ", " + cogen::SweepTemperatureText(d.eta_lp)};
    if (d.wholeRange) inputs.push_back("range: all of IAPWS-IF97");
    const std::string title = TitleLines({
        inputs,
        {std::to_string(d.rows[0].size()) + " of " + std::to_string(d.points) + " points in the admissible range " +
         range + " \u00b0C"},
    });
    // Markers show single points; with more than kMaxMarkedPoints they would
    // merge into a band, and the curves are drawn as lines only.
    const bool marked = d.rows[0].size() <= static_cast<std::size_t>(cogen::chart::kMaxMarkedPoints);
    const std::string style = marked ? "linespoints" : "lines";
    std::string script = Terminal(d.format);
    script += "set encoding utf8\n"
              "set output\n"
              "set datafile separator \",\"\n"
              "set title \"" + title + "\" noenhanced\n"
              "set xlabel \"extraction temperature STX_T (\u00b0C)\" noenhanced\n"
              "set ylabel \"a: work lost per heat delivered (J/J)\" textcolor rgb \"#0060ad\" noenhanced\n"
              "set y2label \"b: heat delivered per work of the expansion (J/J)\" textcolor rgb \"#c0392b\" noenhanced\n"
              "set ytics nomirror textcolor rgb \"#0060ad\"\n"
              "set y2tics nomirror textcolor rgb \"#c0392b\"\n"
              "set xtics nomirror\n"
              "set grid xtics ytics linetype 1 linewidth 1 linecolor rgb \"#dddddd\" dashtype solid\n"
              "set key below horizontal noenhanced\n";
    script += ranges;
    script += "$points << EOD\n";
    script.append(d.csv, d.csv.find('\n') + 1, std::string::npos); // the rows, without the header
    script += "EOD\n"
              "plot $points using 1:2 axes x1y1 with " + style + " linecolor rgb \"#0060ad\" linewidth 2" +
              (marked ? " pointtype 7 pointsize 0.6" : "") +
              " title \"" + a_title + "\", \\\n"
              "     $points using 1:3 axes x1y2 with " + style + " linecolor rgb \"#c0392b\" linewidth 2" +
              (marked ? " pointtype 5 pointsize 0.6" : "") +
              " title \"" + b_title + "\"\n";
    return script;
}

bool Gnuplot::Open(const std::string& program)
{
    program_ = program;
    in_.Reset(CreateScratch());
    out_.Reset(CreateScratch());
    err_.Reset(CreateScratch());
    return in_.Open() && out_.Open() && err_.Open();
}

// Runs gnuplot with the scratch files as its standard input, output and
// error; returns its exit status (128 + the signal that ended it), or 126
// or 127 with problem set when it could not be started.
int Gnuplot::Run(bool resetPipe, std::string& problem)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, out_.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err_.get(), 2);
    std::vector<char> program(program_.begin(), program_.end());
    program.push_back('\0');
    char* const arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    int started;
    {
        // The handler knows gnuplot from its start; gnuplot starts with the
        // signal mask from before and SIGPIPE as this program found it.
        const BlockInterrupts blocked;
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        short flags = POSIX_SPAWN_SETSIGMASK;
        posix_spawnattr_setsigmask(&attributes, &blocked.Saved());
        if (resetPipe) {
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGPIPE);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            flags |= POSIX_SPAWN_SETSIGDEF;
        }
        posix_spawnattr_setflags(&attributes, flags);
        started = posix_spawn(&child, program.data(), &actions, &attributes, arguments, environ);
        if (started == 0) g_gnuplotPid = child;
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        problem = program_ + ": " + std::strerror(started);
        return started == ENOENT ? 127 : 126;
    }

    // Wait for its end, then forget it before reaping it: the handler never
    // signals a process id that another process may have taken over.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    g_gnuplotPid = 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// gnuplot reads its commands from a file: it gets them all whenever it
// wants them, and its offset in the file tells whether it read them all.
bool Gnuplot::Draw(const std::string& script, PlotFormat format, bool resetPipe, std::string& file,
                   std::string& problem)
{
    if (!WriteAll(in_.get(), script.data(), script.size()) || lseek(in_.get(), 0, SEEK_SET) != 0) {
        problem = "cannot write the commands for gnuplot to a temporary file";
        return false;
    }
    const int status = Run(resetPipe, problem);
    if (problem.empty()) {
        problem = WithoutTrailingNewlines(ReadStart(err_.get(), kGnuplotMessageBytes));
        problem.erase(std::remove(problem.begin(), problem.end(), '\0'), problem.end());
    }
    const off_t consumed = lseek(in_.get(), 0, SEEK_CUR);
    const bool all_read = consumed >= 0 && static_cast<std::size_t>(consumed) >= script.size();
    file = ReadStart(out_.get());
    if (status == 0 && all_read && IsPlotFile(format, file)) return true;
    std::string reason;
    if (status == 0 && !all_read) {
        reason = std::string("it did not read all of its commands") + (problem.empty() ? "" : ": " + problem);
    } else if (status == 0) {
        reason = std::string("its output is not a ") + FormatName(format) + " file" +
                 (problem.empty() ? "" : ": " + problem);
    } else {
        reason = problem.empty() ? "it gave no message" : problem;
    }
    problem = "gnuplot (status " + std::to_string(status) + ") did not draw the plot: " + reason;
    return false;
}
