// SPDX-License-Identifier: MIT
// The number parser that every front end reads its inputs with: strtod in
// the C locale on the whole text, whatever locale the host program set.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "Number.h"

namespace {

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool Parse(const std::string& text, double& value) { return ParseNumber(text.c_str(), text.size(), value); }

const double kInf = std::numeric_limits<double>::infinity();

struct Number {
    const char* text;
    double value;
};

// Texts strtod takes whole, with the doubles they stand for.
const Number kNumbers[] = {
    {"40", 40},
    {" 40", 40},
    {"\t\n\v\f\r40", 40},
    {"+400", 400},
    {"-0", -0.0},
    {"4e1", 40},
    {"4E+1", 40},
    {"4e-1", 0.4},
    {".5", 0.5},
    {"5.", 5},
    {"-.5e3", -500},
    {"00012", 12},
    {"0x28", 40},
    {"0X1.8p3", 12},
    {"0x.8", 0.5},
    {"0x1.P-2", 0.25},
    {"-0x1p-1074", -4.9406564584124654e-324},
    {"0x1p99999", kInf},
    {"0x1.fffffffffffff8p1023", kInf}, // halfway to 2^1024 rounds up
    {"1e400", kInf},
    {"-1e400", -kInf},
    {"1e-400", 0},
    {"4.9e-324", 4.9406564584124654e-324},
    {"2.4703282292062328e-324", 4.9406564584124654e-324},
    // Exactly halfway between 1 and the next double: ties to even.
    {"1.00000000000000011102230246251565404236316680908203125", 1},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"0.1", 0.1},
    {"inf", kInf},
    {"INFINITY", kInf},
    {"-Inf", -kInf},
};

TEST(Number, TextsThatAreNumbersGiveTheirDoubles)
{
    for (const Number& n : kNumbers) {
        double value = 12345;
        ASSERT_TRUE(Parse(n.text, value)) << n.text;
        EXPECT_EQ(Bits(n.value), Bits(value)) << n.text;
    }
}

TEST(Number, NotANumberLeavesTheValueAlone)
{
    const char* const texts[] = {"",     " ",     "40 ",  "1,5",  "1_000", "1e",  "1e+",       "0x",
                                 "0x1p", "infin", "infinityy", "nan(", "nan(a-b)", "--1", "+-1", "1.2.3",
                                 "e5",   ".",     "0x.p1", "1e5x", "0b101", "\xd9\xa1", "40\xc2\xa0", ("\xc2\xa0" "40")};
    for (const char* text : texts) {
        double value = 12345;
        EXPECT_FALSE(Parse(text, value)) << '"' << text << '"';
        EXPECT_EQ(12345, value) << text;
    }
}

TEST(Number, NotANumberTextsGiveNaNWithTheirSign)
{
    for (const char* text : {"nan", "NAN(a_Z9)", "nan(123)", "nan()", "-NaN"}) {
        double value = 0;
        ASSERT_TRUE(Parse(text, value)) << text;
        EXPECT_TRUE(std::isnan(value)) << text;
        EXPECT_EQ(text[0] == '-', std::signbit(value)) << text;
    }
}

// A NUL byte inside the text (a CSV field may hold one) ends what strtod
// reads: the rest is left over, so the text is not a number.
TEST(Number, TextWithAnInnerNulIsNotANumber)
{
    double value = 7;
    EXPECT_FALSE(Parse(std::string("40\0" "5", 4), value));
    EXPECT_FALSE(Parse(std::string("\0", 1), value));
    EXPECT_EQ(7, value);
}

// The same doubles as the C library's strtod in the C locale, under a host
// locale whose decimal separator is a comma.
TEST(Number, TheHostLocaleDoesNotMatter)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    double value = 0;
    const bool point = Parse("0.5", value);
    const double pointValue = value;
    const bool comma = Parse("0,5", value);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(point);
    EXPECT_EQ(0.5, pointValue);
    EXPECT_FALSE(comma);
    for (const Number& n : kNumbers) {
        char* end = nullptr;
        const double expected = std::strtod(n.text, &end);
        EXPECT_EQ(Bits(expected), Bits(n.value)) << n.text;
    }
}

} // namespace
