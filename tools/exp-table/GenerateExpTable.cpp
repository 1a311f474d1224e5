// SPDX-License-Identifier: MIT
// Writes h2o/internal/QuelmarH2OExpTable.h, the reduction table and the
// constants of the exponential (QuelmarH2OMath::Exp), to standard output:
//
//   cmake --build build --target generate_exp_table
//   build/tests/h2o/generate_exp_table > h2o/internal/QuelmarH2OExpTable.h
//
// With --check FILE it writes nothing and compares FILE with what it would
// write (the test exp_table_generated): status 0 when they are the same
// bytes, 1 otherwise.
//
// Every number is derived from its definition with MPFR at 1024 bits and
// rounded once (a double-double pair: hi the double nearest to the value,
// lo the double nearest to the value minus hi):
// - row j of the table is 2^(j/128) in double-double (2^(j/128) is
//   irrational for 0 < j < 128, so no rounding of it lies on a tie);
// - 128 / ln 2 rounded to the nearest double;
// - ln 2 / 128 = A + B + C: A is ln 2 / 128 rounded to 35 significant bits
//   (so that k A is exact for integers |k| < 2^18), B the double nearest to
//   ln 2 / 128 - A, C the double nearest to ln 2 / 128 - A - B;
// - 1/n! for n = 3 and 4 in double-double, for n = 5 to 9 the nearest
//   double.
// The program checks what the exponential relies on (A has at most 35
// significant bits; |ln 2 / 128 - A - B - C| < 2^-140) and fails when it does
// not hold.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "../HexLiteral.h"

namespace {

const int kRows = 128;
const mpfr_prec_t kPrecision = 1024;

struct Pair {
    double hi, lo;
};

// v in double-double: hi nearest to v, lo nearest to v - hi (v is changed).
Pair Split(mpfr_t v)
{
    Pair p;
    p.hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(v, v, p.hi, MPFR_RNDN); // exact at this precision
    p.lo = mpfr_get_d(v, MPFR_RNDN);
    return p;
}

// 2^(j/128) in double-double.
Pair Row(int j)
{
    mpfr_t v;
    mpfr_init2(v, kPrecision);
    mpfr_set_ui(v, static_cast<unsigned long>(j), MPFR_RNDN);
    mpfr_div_ui(v, v, kRows, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    const Pair p = Split(v);
    mpfr_clear(v);
    return p;
}

// 1/n! in double-double.
Pair InverseFactorial(unsigned long n)
{
    mpfr_t v;
    mpfr_init2(v, kPrecision);
    mpfr_fac_ui(v, n, MPFR_RNDN); // exact: n! has few bits
    mpfr_ui_div(v, 1, v, MPFR_RNDN);
    const Pair p = Split(v);
    mpfr_clear(v);
    return p;
}

int SignificantBits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::uint64_t m = (b & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    int bits = 53;
    while ((m & 1) == 0) {
        m >>= 1;
        --bits;
    }
    return bits;
}

const char* const kHead =
    "// SPDX-License-Identifier: MIT\n"
    "#ifndef QUELMAR_H2O_EXP_TABLE_H\n"
    "#define QUELMAR_H2O_EXP_TABLE_H\n"
    "\n"
    "// Written by tools/exp-table/GenerateExpTable.cpp, with MPFR: change that\n"
    "// program rather than this file, and write the file again with\n"
    "//   cmake --build build --target generate_exp_table\n"
    "//   build/tests/h2o/generate_exp_table > h2o/internal/QuelmarH2OExpTable.h\n"
    "// (the test exp_table_generated compares the two).\n"
    "\n"
    "namespace QuelmarH2OMathDetail {\n"
    "\n"
    "// The reduction table of the exponential: row j is 2^(j/128) rounded to\n"
    "// nearest in double-double (computed with MPFR).\n"
    "struct ExpRow {\n"
    "    double hi, lo;\n"
    "};\n"
    "const ExpRow kExpTable[128] = {\n";

const char* const kTail =
    "\n"
    "} // namespace QuelmarH2OMathDetail\n"
    "\n"
    "#endif\n";

std::string Generate()
{
    std::string out = kHead;
    for (int j = 0; j < kRows; ++j) {
        const Pair row = Row(j);
        out += "    {" + Hex(row.hi) + ", " + Hex(row.lo) + "},\n";
    }
    out += "};\n\n";

    mpfr_t ln2, v, a;
    mpfr_init2(ln2, kPrecision);
    mpfr_init2(v, kPrecision);
    mpfr_init2(a, 35);
    mpfr_const_log2(ln2, MPFR_RNDN);

    mpfr_ui_div(v, kRows, ln2, MPFR_RNDN);
    const double invLn2 = mpfr_get_d(v, MPFR_RNDN);

    mpfr_div_ui(v, ln2, kRows, MPFR_RNDN); // ln 2 / 128
    mpfr_set(a, v, MPFR_RNDN);             // rounded to 35 bits
    const double A = mpfr_get_d(a, MPFR_RNDN);
    mpfr_sub(v, v, a, MPFR_RNDN);
    const double B = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(v, v, B, MPFR_RNDN);
    const double C = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(v, v, C, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    if (SignificantBits(A) > 35 || mpfr_cmp_d(v, 0x1p-140) >= 0) {
        std::fprintf(stderr, "generate_exp_table: the split of ln 2 / 128 does not hold\n");
        std::exit(1);
    }
    mpfr_clears(ln2, v, a, static_cast<mpfr_ptr>(nullptr));

    out += "// 128 / ln 2, rounded to nearest.\n";
    out += "const double kExp128ByLn2 = " + Hex(invLn2) + ";\n";
    out += "// ln 2 / 128 = kExpLn2By128A + kExpLn2By128B + kExpLn2By128C within 2^-140;\n";
    out += "// kExpLn2By128A has at most 35 significant bits, so that k kExpLn2By128A is\n";
    out += "// exact for |k| < 2^18.\n";
    out += "const double kExpLn2By128A = " + Hex(A) + ";\n";
    out += "const double kExpLn2By128B = " + Hex(B) + ";\n";
    out += "const double kExpLn2By128C = " + Hex(C) + ";\n";
    out += "// 1/n!: n = 3 and 4 in double-double (hi, lo), n = 5 to 9 rounded to\n";
    out += "// nearest.\n";
    const Pair f3 = InverseFactorial(3), f4 = InverseFactorial(4);
    out += "const double kExpInverseFactorial3[2] = {" + Hex(f3.hi) + ", " + Hex(f3.lo) + "};\n";
    out += "const double kExpInverseFactorial4[2] = {" + Hex(f4.hi) + ", " + Hex(f4.lo) + "};\n";
    out += "const double kExpInverseFactorial[10] = {\n    0, 0, 0, 0, 0,\n";
    for (unsigned long n = 5; n <= 9; ++n) out += "    " + Hex(InverseFactorial(n).hi) + ",\n";
    out += "};\n";
    out += kTail;
    mpfr_free_cache();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 1 && !(argc == 3 && std::strcmp(argv[1], "--check") == 0)) {
        std::fprintf(stderr, "usage: generate_exp_table [--check FILE]\n");
        return 2;
    }
    const std::string out = Generate();
    if (argc == 3) {
        std::ifstream file(argv[2], std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file || text.str() != out) {
            std::printf("FAIL: %s is not the output of the generator.\n"
                        "Change tools/exp-table/GenerateExpTable.cpp rather than the table, and write the table "
                        "again from the source folder:\n"
                        "  cmake --build build --target generate_exp_table\n"
                        "  build/tests/h2o/generate_exp_table > h2o/internal/QuelmarH2OExpTable.h\n",
                        argv[2]);
            return 1;
        }
        std::printf("%s is the generator's output\n", argv[2]);
        return 0;
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
