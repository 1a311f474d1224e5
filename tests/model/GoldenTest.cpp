// SPDX-License-Identifier: MIT
// Every field the cogeneration model leaves (all its doubles, its message,
// its work point and its turbine's inlet and outlet) over a grid of inputs
// given through the entry point, one model for the whole grid as the command
// line's, compared bit for bit with the values recorded from the
// straightforward implementation. Any change to a single bit of any result
// shows here.
//
// To record the file anew (only when a result is meant to change):
//   COGEN_RECORD_GOLDEN=tests/model/data/cogen-golden.txt ./build/tests/model/model_tests --gtest_filter='Golden.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CaseGrid.h"
#include "Cogen.h"
#include "Model.h"

namespace {

// FNV-1a over the bytes of every recorded value.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void Add(double v) { Bytes(&v, sizeof v); }
    void Add(const std::string& s) { Bytes(s.data(), s.size() + 1); }
    void Add(const QuelmarH2OPt& p)
    {
        for (double v : {p.T, p.P, p.X, p.V, p.H, p.S, p.E, p.F, p.T0}) Add(v);
    }
};

// The case through the entry point on the given model, and a hash of every
// field the model holds afterwards.
std::uint64_t Outcome(const CaseInput& in, bool limits, Cogen& model)
{
    cogen::Case c;
    c.tur_t = in.turT;
    c.tur_p = in.turP;
    c.cdr_p = in.cdrP;
    c.stx_t = limits ? 0.0 : in.stxT;
    Hash hash;
    hash.Add(cogen::Evaluate(c, limits ? cogen::Mode::kLimits : cogen::Mode::kCalculate, model).Computed());
    for (double v : {model.TUR_T, model.TUR_P, model.TUR_H, model.CDR_P, model.CDR_H, model.CDR_HL, model.STX_T,
                     model.CDR_TSAT_K, model.TUR_TSAT_K, model.STX_P_PA, model.STX_H, model.STX_HL, model.a, model.b,
                     model.CDR_TSAT, model.TUR_TSAT})
        hash.Add(v);
    hash.Add(model.Error);
    hash.Add(model.Point);
    hash.Add(model.Turbine.Ratio);
    hash.Add(model.Turbine.Efficiency);
    hash.Add(model.Turbine.Inlet);
    hash.Add(model.Turbine.Outlet);
    return hash.h;
}

TEST(Golden, CogenResultsAreBitIdenticalToTheRecordedOnes)
{
    const std::vector<CaseInput> inputs = CaseGrid();
    ASSERT_GT(inputs.size(), 1000u);
    std::ostringstream record;
    std::vector<std::string> lines;
    Cogen model;
    for (const CaseInput& in : inputs) {
        for (bool limits : {false, true}) {
            const unsigned long long hash = Outcome(in, limits, model);
            char line[160];
            std::snprintf(line, sizeof line, "%d %a %a %a %a %016llx", limits ? 1 : 0, in.turT, in.turP, in.cdrP,
                          model.STX_T, hash);
            lines.push_back(line);
            record << line << '\n';
        }
    }

    if (const char* path = std::getenv("COGEN_RECORD_GOLDEN")) {
        std::ofstream(path) << record.str();
        GTEST_SKIP() << "recorded " << lines.size() << " outcomes to " << path;
    }

    std::ifstream file(COGEN_GOLDEN_FILE);
    ASSERT_TRUE(file) << COGEN_GOLDEN_FILE;
    std::string expected;
    size_t i = 0, mismatches = 0;
    while (std::getline(file, expected)) {
        ASSERT_LT(i, lines.size());
        if (expected != lines[i] && ++mismatches <= 10) ADD_FAILURE() << "expected " << expected << "\n     got " << lines[i];
        ++i;
    }
    EXPECT_EQ(lines.size(), i);
    EXPECT_EQ(0u, mismatches);
}

} // namespace
