// SPDX-License-Identifier: MIT
#ifndef COGEN_EXIT_STATUS_H
#define COGEN_EXIT_STATUS_H

#include "Model.h"

// cogen's exit status for what became of a case: 0 computed, 2 an input is
// not a number, 3 the model rejected it. cogen-batch writes the same numbers
// as its rows' statuses, and the web page's C API returns them.
inline int ExitStatusOf(cogen::Status status)
{
    switch (status) {
    case cogen::Status::kComputed: return 0;
    case cogen::Status::kNotANumber: return 2;
    case cogen::Status::kRejected: break;
    }
    return 3;
}

#endif
