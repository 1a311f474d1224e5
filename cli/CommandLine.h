// SPDX-License-Identifier: MIT
#ifndef COGEN_COMMAND_LINE_H
#define COGEN_COMMAND_LINE_H

#include "Cogen.h"

// The command-line front end of cogen:
//
//   cogen [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T   prints a and b
//   cogen --limits TUR_T TUR_P CDR_P     prints the extraction-temperature range
//   cogen --help | --version             prints the help or "cogen VERSION"
//
// Options may stand anywhere among the arguments, each at most once
// (--eta-hp=E as well); "--" ends them; --help and --version only alone.
// Drives the global Cogen object, writes the result to standard output or
// the first error to standard error, and returns the exit status: 0 success,
// 1 wrong number of arguments or a bad option (the usage after its line), 2
// an argument or an efficiency is not a number, 3 the model rejected the
// input, 4 the result could not be written to standard output.
int RunCommandLine(int argc, char* argv[]);

// The program's one model, alive for the whole run.
extern Cogen TheCogen;

#endif
