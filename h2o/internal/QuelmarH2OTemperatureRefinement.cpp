// SPDX-License-Identifier: MIT
#include "QuelmarH2OTemperatureRefinement.h"

#ifdef QUELMAR_H2O_REFINEMENT_COUNTERS
// Each thread gets its own counters, so concurrent refinements never mix their counts.
QuelmarH2ORefinementCounters& QuelmarH2ORefinementCount()
{
    // Starts zeroed on a thread's first call, with plainOnly false until a test sets it.
    thread_local QuelmarH2ORefinementCounters counters{};
    return counters;
}
#endif
