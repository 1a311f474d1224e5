// Every field the cogeneration model leaves (all its doubles, its message,
// its work point and its turbine's inlet and outlet) over a grid of inputs,
// compared bit for bit with the values recorded from the straightforward
// implementation. Any change to a single bit of any result shows here.
//
// To record the file anew (only when a result is meant to change):
//   COGEN_RECORD_GOLDEN=tests/data/cogen-golden.txt ./build/tests/cogen_tests --gtest_filter='Golden.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Cogen.h"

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

std::uint64_t Outcome(Cogen& model, bool limits)
{
    Hash hash;
    hash.Add(limits ? model.Limits() : model.Calculate());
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

struct Input {
    double turT, turP, cdrP, stxT;
};

// Inlet temperatures from just above saturation to 800 C, pressures over the
// whole range (up to the top, 165.292 bar), extraction temperatures across
// the admissible range and just inside its ends.
std::vector<Input> Grid()
{
    std::vector<Input> inputs;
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
    // Rejected inputs of every kind.
    for (const Input& bad : {Input{400, 40, 0.1, 300}, Input{200, 40, 0.1, 120}, Input{400, 170, 0.1, 120},
                             Input{400, 40, 0.001, 120}, Input{900, 40, 0.1, 120}, Input{400, 165.292, 0.1, 350.0001}})
        inputs.push_back(bad);
    return inputs;
}

TEST(Golden, CogenResultsAreBitIdenticalToTheRecordedOnes)
{
    const std::vector<Input> inputs = Grid();
    ASSERT_GT(inputs.size(), 1000u);
    std::ostringstream record;
    std::vector<std::string> lines;
    Cogen model;
    for (const Input& in : inputs) {
        for (bool limits : {false, true}) {
            model.TUR_T = in.turT;
            model.TUR_P = in.turP;
            model.CDR_P = in.cdrP;
            model.STX_T = limits ? 0.0 : in.stxT;
            char line[160];
            std::snprintf(line, sizeof line, "%d %a %a %a %a %016llx", limits ? 1 : 0, in.turT, in.turP, in.cdrP,
                          model.STX_T, static_cast<unsigned long long>(Outcome(model, limits)));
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
