// SPDX-License-Identifier: MIT
#include "CommandLine.h"

// Passes the whole command line to RunCommandLine and exits with the status it returns.
int main(int argc, char* argv[])
{
    return RunCommandLine(argc, argv);
}
