// SPDX-License-Identifier: MIT
#ifndef COGEN_SWEEP_H
#define COGEN_SWEEP_H

// The front end of cogen-sweep: a and b across the whole admissible range of
// extraction temperatures, as CSV and, on request, as a plot.
//
//   cogen-sweep [options] TUR_T TUR_P CDR_P
//
// Takes the open range (lo, hi) of the extraction temperature from the
// model's limits, computes a and b at the points of cogen::SweepTemperatures
// through the model's entry point and writes the CSV stx_t_c,a,b to standard
// output or a file; with --plot it also has gnuplot draw a and b into a PNG,
// SVG or PDF file. Each file is written to a temporary file beside it and
// renamed into place only when the whole run succeeded, and the CSV goes to
// standard output only after that; on a failure, or on SIGINT or SIGTERM
// (status 130 or 143), the files are left as they were.
// Returns the exit status: 0 success, 1 bad arguments (the CSV file and the
// plot one file included), 2 gnuplot not found, 3 the limits rejected the
// conditions, 4 an output could not be written (a gnuplot failure included),
// 5 no point computed.
int RunSweep(int argc, char* argv[]);

#endif
