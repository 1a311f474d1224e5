// SPDX-License-Identifier: MIT
#ifndef COGEN_SWEEP_PLOT_H
#define COGEN_SWEEP_PLOT_H

// cogen-sweep's plot: the gnuplot commands for a sweep, and gnuplot run on
// them with its files in a scratch directory (TMPDIR, else /tmp).
#include <signal.h>

#include <string>
#include <vector>

#include "OutputFiles.h"

enum class PlotFormat { kNone, kPng, kSvg, kPdf };

// The format of a plot file by the end of its name (.png, .svg, .pdf, any
// case); kNone for any other.
PlotFormat PlotFormatOf(const std::string& name);

// The full name of an executable file: a name with a slash as it is, any
// other looked up on PATH (an empty entry is the current directory). False
// when there is none.
bool FindProgram(const std::string& name, std::string& path);

// The scratch directory: TMPDIR, else /tmp.
std::string ScratchDirectory();

// What a plot shows.
struct PlotData {
    const std::vector<std::string>& arguments; // TUR_T, TUR_P, CDR_P as given
    const std::vector<std::string> (&rows)[3];  // the texts of each row: temperature, a, b
    const std::string& csv;                     // the header and the rows
    double lo, hi;                              // the admissible range, C
    double eta_hp, eta_lp;
    long points; // asked for
    bool zoom;   // each axis fitted to its data instead of starting at zero
    PlotFormat format;
    bool wholeRange; // the model over the whole of IAPWS-IF97 (said in the title)
};
std::string PlotScript(const PlotData& data);

// The process id of gnuplot while it runs, 0 otherwise: for a signal
// handler, which passes SIGINT and SIGTERM on to it.
extern volatile sig_atomic_t g_gnuplotPid;

// gnuplot with its scratch files.
class Gnuplot {
public:
    // The scratch files; false when they cannot be created.
    bool Open(const std::string& program);

    // Has gnuplot run the script; true with the plot file's bytes, false
    // with the reason (its status and message) when it drew none. resetPipe:
    // gnuplot starts with SIGPIPE at its default (this program ignores it).
    bool Draw(const std::string& script, PlotFormat format, bool resetPipe, std::string& file, std::string& problem);

private:
    int Run(bool resetPipe, std::string& problem);

    std::string program_;
    Fd in_, out_, err_;
};

#endif
