// SPDX-License-Identifier: MIT
// Writes h2o/internal/QuelmarH2OLogTable.h, the reduction table of the
// logarithm (QuelmarH2OMath::Log), to standard output:
//
//   cmake --build build --target generate_log_table
//   build/tests/h2o/generate_log_table > h2o/internal/QuelmarH2OLogTable.h
//
// Each row is derived from its definition: c is the double nearest to the
// reciprocal of the centre of the row's interval of significands (1 in the
// two rows next to 1), and hi + lo is -ln c rounded to nearest in
// double-double: hi the double nearest to -ln c, lo the double nearest to
// -ln c - hi, with -ln c computed by MPFR at 1024 bits (ln c is
// transcendental for c != 1, so no rounding of it lies on a tie). The
// program also checks the reduction bound that the table's comment states,
// |m c - 1| <= 2^-8 over each interval, and fails when it does not hold.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../HexLiteral.h"

namespace {

const int kRows = 128;
// Rows from this one on serve m / 2 rather than m (m / 2 in [0.707, 1)).
const int kFirstHalved = 53;
const mpfr_prec_t kPrecision = 1024;

struct Row {
    double c, hi, lo;
};

// |m c - 1| <= 2^-8 for the significand m (or m / 2) at both ends of row
// i's interval, exactly (m c has at most 62 significant bits).
bool ReductionBoundHolds(int i, double c)
{
    mpfr_t m, p;
    mpfr_inits2(128, m, p, static_cast<mpfr_ptr>(nullptr));
    bool holds = true;
    for (int end = i; end <= i + 1; ++end) {
        mpfr_set_ui(m, 128 + end, MPFR_RNDN); // m = (128 + end) / 128
        mpfr_div_2ui(m, m, i < kFirstHalved ? 7 : 8, MPFR_RNDN);
        mpfr_mul_d(p, m, c, MPFR_RNDN);
        mpfr_sub_ui(p, p, 1, MPFR_RNDN);
        mpfr_abs(p, p, MPFR_RNDN);
        if (mpfr_cmp_d(p, 0x1p-8) > 0) holds = false;
    }
    mpfr_clears(m, p, static_cast<mpfr_ptr>(nullptr));
    return holds;
}

Row Derive(int i)
{
    Row row;
    mpfr_t c, v;
    mpfr_init2(c, 53);
    mpfr_init2(v, kPrecision);
    if (i == 0 || i == kRows - 1) {
        // Next to 1: no reduction.
        mpfr_set_ui(c, 1, MPFR_RNDN);
    } else {
        // The interval [1 + i/128, 1 + (i + 1)/128) has the centre
        // (257 + 2i) / 256, or (257 + 2i) / 512 when halved; c is the double
        // nearest to its reciprocal.
        mpfr_set_ui(c, i < kFirstHalved ? 256 : 512, MPFR_RNDN);
        mpfr_div_ui(c, c, static_cast<unsigned long>(257 + 2 * i), MPFR_RNDN);
    }
    row.c = mpfr_get_d(c, MPFR_RNDN); // exact: c has 53 bits
    mpfr_log(v, c, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    row.hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(v, v, row.hi, MPFR_RNDN); // exact at this precision
    row.lo = mpfr_get_d(v, MPFR_RNDN);
    // -ln 1 is -0 in MPFR; the table holds +0.
    if (row.hi == 0) row.hi = 0;
    if (row.lo == 0) row.lo = 0;
    mpfr_clear(c);
    mpfr_clear(v);
    if (row.c != 1 && !ReductionBoundHolds(i, row.c)) {
        std::fprintf(stderr, "generate_log_table: row %d: |m c - 1| exceeds 2^-8\n", i);
        std::exit(1);
    }
    return row;
}

const char* const kHead =
    "// SPDX-License-Identifier: MIT\n"
    "#ifndef QUELMAR_H2O_LOG_TABLE_H\n"
    "#define QUELMAR_H2O_LOG_TABLE_H\n"
    "\n"
    "// Written by tools/log-table/GenerateLogTable.cpp, with MPFR: change that\n"
    "// program rather than this file, and write the file again with\n"
    "//   cmake --build build --target generate_log_table\n"
    "//   build/tests/h2o/generate_log_table > h2o/internal/QuelmarH2OLogTable.h\n"
    "// (the test log_table_generated compares the two).\n"
    "\n"
    "namespace QuelmarH2OMathDetail {\n"
    "\n"
    "// The reduction table of the logarithm. Row i serves the significands m in\n"
    "// [1 + i/128, 1 + (i + 1)/128), taken as m for i < 53 and as m / 2 (in\n"
    "// [0.707, 1)) for i >= 53: c is the double nearest to 1 / (the interval's\n"
    "// centre), so that |m c - 1| <= 2^-8, except in the two intervals next to 1\n"
    "// (rows 0 and 127), where c = 1 and |m - 1| < 2^-7. hi + lo is -ln c,\n"
    "// rounded to nearest in double-double (computed with MPFR).\n"
    "struct LogRow {\n"
    "    double c, hi, lo;\n"
    "};\n"
    "const LogRow kLogTable[128] = {\n";

const char* const kTail =
    "};\n"
    "\n"
    "} // namespace QuelmarH2OMathDetail\n"
    "\n"
    "#endif\n";

} // namespace

int main()
{
    std::string out = kHead;
    for (int i = 0; i < kRows; ++i) {
        const Row row = Derive(i);
        out += "    {" + Hex(row.c) + ", " + Hex(row.hi) + ", " + Hex(row.lo) + "},\n";
    }
    out += kTail;
    mpfr_free_cache();
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
