// SPDX-License-Identifier: MIT
#ifndef COGEN_FUZZ_CHECK_H
#define COGEN_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// A property a fuzz target asserts: when it does not hold, say which and
// where, and abort so that libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

#endif
