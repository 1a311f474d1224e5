// SPDX-License-Identifier: MIT
#include "Batch.h"

// Passes the whole command line to RunBatch and exits with the status it returns.
int main(int argc, char* argv[])
{
    return RunBatch(argc, argv);
}
