// SPDX-License-Identifier: MIT
#include "Sweep.h"

// Passes the whole command line to RunSweep and exits with the status it returns.
int main(int argc, char* argv[])
{
    return RunSweep(argc, argv);
}
