// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_CASE_GRID_H
#define COGEN_TESTS_CASE_GRID_H

#include <vector>

#include "Cogen.h"

struct CaseInput {
    double turT, turP, cdrP, stxT;
};

// Inlet temperatures from just above saturation to 800 C, pressures over the
// whole range (up to the top, 165.292 bar), extraction temperatures across
// the admissible range and just inside its ends, and rejected inputs of
// every kind.
inline std::vector<CaseInput> CaseGrid()
{
    std::vector<CaseInput> inputs;
    Cogen limits;
    for (double turP : {0.5, 2.0, 10.0, 40.0, 80.0, 120.0, 150.0, 160.0, 165.0, 165.292})
        for (double cdrP : {0.00611213, 0.02, 0.1, 0.3})
            for (double superheat : {0.001, 0.5, 20.0, 150.0, 400.0, -1.0}) {
                limits.TUR_T = 800;
                limits.TUR_P = turP;
                limits.CDR_P = cdrP;
                if (!limits.Limits()) continue;
                const double lo = limits.CDR_TSAT, hi = limits.TUR_TSAT;
                const double turT = superheat < 0 ? 800.0 : hi + superheat;
                for (double f : {1e-9, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999, 1 - 1e-9})
                    inputs.push_back({turT, turP, cdrP, lo + f * (hi - lo)});
            }
    for (const CaseInput& bad : {CaseInput{400, 40, 0.1, 300}, CaseInput{200, 40, 0.1, 120},
                                 CaseInput{400, 170, 0.1, 120}, CaseInput{400, 40, 0.001, 120},
                                 CaseInput{900, 40, 0.1, 120}, CaseInput{400, 165.292, 0.1, 350.0001}})
        inputs.push_back(bad);
    return inputs;
}

#endif
