// SPDX-License-Identifier: MIT
#include "QuelmarH2OTemperatureRefinement.h"

QuelmarH2ORefinementCounters& QuelmarH2ORefinementCount()
{
    thread_local QuelmarH2ORefinementCounters counters{};
    return counters;
}
