// SPDX-License-Identifier: MIT
// The std::to_chars of the WebAssembly build (web/ToCharsShim.h) against the
// real one of the native standard library, text for text: the shortest form
// and the forms with a precision, on doubles of every kind (random bits,
// integers, powers of ten and of two with their neighbours, halfway cases,
// subnormals, the efficiencies of the model's messages), and the result when
// the text does not fit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ToCharsShim.h"

namespace {

// Reinterprets a 64-bit pattern as a double through memcpy, so any pattern, including NaN payloads
// and subnormals, can be formatted.
double FromBits(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A double and its neighbours on both sides.
void WithNeighbours(std::vector<double>& out, double x)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Pushes five values in ascending order: two steps below x, one below, x, one above and two
    // above. Next to the largest double the upward steps give infinity, so infinities enter too.
    out.push_back(std::nextafter(std::nextafter(x, -inf), -inf));
    out.push_back(std::nextafter(x, -inf));
    out.push_back(x);
    out.push_back(std::nextafter(x, inf));
    out.push_back(std::nextafter(std::nextafter(x, inf), inf));
}

// The values function runs again inside each CompareAll call. Its generators are seeded, so every
// comparison form sees the same sequence.
struct Source {
    const char* name;
    std::function<std::vector<double>()> values;
};

const Source kSources[] = {
    {"random bits (NaNs and infinities among them)",
     [] {
         std::mt19937_64 random(20240611);
         std::vector<double> v;
         // Every 64-bit pattern is possible, so NaNs (exponent all ones, fraction nonzero) and
         // infinities occur as the name says.
         for (int i = 0; i < 150000; ++i) v.push_back(FromBits(random()));
         return v;
     }},
    {"random doubles of 1 to 17 significant digits",
     [] {
         std::mt19937_64 random(7);
         std::vector<double> v;
         for (int i = 0; i < 50000; ++i) {
             const int digits = 1 + static_cast<int>(random() % 17);
             // random() % 640 ranges over 0 to 639, so exponents run from -330 to 309. Values past
             // either end reach strtod as zero-, subnormal- or infinity-bound texts.
             const int exponent = static_cast<int>(random() % 640) - 330;
             char text[48];
             // (random() >> 11) is a 53-bit integer, so the scaled value lies in [1, 10). Printing
             // it with digits - 1 decimals keeps that many significant digits: 5.5 with digits 3
             // gives "5.50e+00".
             std::snprintf(text, sizeof text, "%.*e", digits - 1,
                           std::ldexp(static_cast<double>(random() >> 11), -53) * 9 + 1);
             std::string s = text;
             // Swaps the printed exponent for the random one: "5.50e+00" with exponent -12 becomes
             // "5.50e-12".
             s = s.substr(0, s.find('e')) + "e" + std::to_string(exponent);
             v.push_back(std::strtod(s.c_str(), nullptr) * (random() % 2 ? 1 : -1));
         }
         return v;
     }},
    {"integers",
     [] {
         std::vector<double> v;
         for (int i = -1000; i <= 20000; ++i) v.push_back(i);
         for (int k = 0; k <= 1023; ++k) {
             const double p = std::ldexp(1.0, k);
             // From k = 53 on, p - 1 and p + 1 round back to nearby doubles, since the spacing
             // there is 2 or more. At k = 1023 the multiples 3p to 9p overflow to infinity.
             for (double d : {p - 3, p - 1, p + 1, p + 3, 3 * p, 5 * p, 7 * p, 9 * p}) v.push_back(d);
         }
         std::mt19937_64 random(3);
         // Shifting by 0 to 63 gives integers of every magnitude up to 2^64. Above 2^53 the
         // conversion rounds them.
         for (int i = 0; i < 20000; ++i) v.push_back(static_cast<double>(random() >> (random() % 64)));
         return v;
     }},
    {"powers of ten and their neighbours",
     [] {
         std::vector<double> v;
         for (int k = -325; k <= 309; ++k) {
             char text[16];
             // Each power comes from strtod of its text. 1e-325 gives zero and 1e309 gives
             // infinity, so both ends of the range are covered.
             std::snprintf(text, sizeof text, "1e%d", k);
             const double x = std::strtod(text, nullptr);
             WithNeighbours(v, x);
             WithNeighbours(v, -x);
             for (int m : {2, 3, 5, 9}) WithNeighbours(v, m * x);
         }
         return v;
     }},
    {"powers of two and their neighbours",
     [] {
         std::vector<double> v;
         for (int k = -1074; k <= 1023; ++k) WithNeighbours(v, std::ldexp(1.0, k));
         return v;
     }},
    {"halfway cases (exact ties of a shorter decimal)",
     [] {
         std::vector<double> v;
         // n + 1/2, n/4, n/8, n/16, n/1024 and those scaled by powers of ten
         // that keep them exact.
         for (int n = -4000; n <= 4000; ++n) {
             // An odd numerator over 2^k has exactly k binary places: n = 1, k = 3 gives 3/8 =
             // 0.375. Forms with fewer digits must round such values at a tie.
             for (int k : {1, 2, 3, 4, 10}) v.push_back(std::ldexp(2 * n + 1, -k));
             v.push_back((2 * n + 1) * 5e-1);
             // Odd multiples of 5, 500 and 5e15 end in a digit 5 followed by zeros. Rounding to
             // one digit fewer is then a tie.
             v.push_back((2 * n + 1) * 5.0);
             v.push_back((2 * n + 1) * 500.0);
             v.push_back((2 * n + 1) * 5e15);
         }
         return v;
     }},
    {"subnormals and the extremes",
     [] {
         std::vector<double> v;
         // Bit patterns 1 to 5000 are the 5000 smallest positive subnormals.
         for (std::uint64_t m = 1; m <= 5000; ++m) v.push_back(FromBits(m));
         std::mt19937_64 random(11);
         // The mask keeps only the 52 fraction bits. With the exponent field zero, these are
         // positive subnormals, or zero.
         for (int i = 0; i < 20000; ++i) v.push_back(FromBits(random() & ((std::uint64_t(1) << 52) - 1)));
         for (double x : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon()}) {
             WithNeighbours(v, x);
             WithNeighbours(v, -x);
         }
         for (double x : {0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
             v.push_back(x);
         return v;
     }},
    {"efficiencies 0.5 to 1.5 in steps of 1e-5, and next to 0, 1 and 0.88",
     [] {
         std::vector<double> v;
         // Each value carries the rounding of the product and the sum. It can therefore differ
         // from the decimal it names, which the shortest form must show.
         for (int i = 0; i <= 100000; ++i) v.push_back(0.5 + i * 1e-5);
         for (int i = 0; i <= 1000; ++i) v.push_back(i / 1000.0);
         for (double x : {0.0, 1.0, 0.88, 0.1, 1.1}) {
             double up = x, down = x;
             // Walks 100 steps each way from each point. Below 0.0 the downward steps run through
             // negative subnormals.
             for (int i = 0; i < 100; ++i) {
                 up = std::nextafter(up, 2.0);
                 down = std::nextafter(down, -1.0);
                 v.push_back(up);
                 v.push_back(down);
             }
         }
         return v;
     }},
};

// On an error the text is the errc as an integer, so a failure on one side and text on the other
// compare unequal. On success it is the written characters.
std::string Text(const char* first, const std::to_chars_result& r)
{
    if (r.ec != std::errc()) return "<error " + std::to_string(static_cast<int>(r.ec)) + ">";
    return std::string(first, static_cast<const char*>(r.ptr));
}

// Hexadecimal text shows the exact value in failure messages, whatever the decimal forms print.
std::string Bits(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// Compares the shim with std::to_chars over every source; fails with the
// first few differences of each.
void CompareAll(const char* form, const std::function<std::to_chars_result(char*, char*, double)>& real,
                const std::function<std::to_chars_result(char*, char*, double)>& shim, std::size_t every = 1)
{
    for (const Source& source : kSources) {
        const std::vector<double> values = source.values();
        int differences = 0;
        std::size_t compared = 0;
        // A stride of every skips values. compared counts only those checked, for the final count.
        for (std::size_t i = 0; i < values.size(); i += every) {
            // 512 bytes hold the longest fixed form used: a 309-digit integer part plus sign,
            // point and 4 decimals.
            char a[512], b[512];
            const std::string expected = Text(a, real(a, a + sizeof a, values[i]));
            const std::string got = Text(b, shim(b, b + sizeof b, values[i]));
            ++compared;
            if (expected == got) continue;
            // Reports the first five differences of each source. The EXPECT_EQ after the loop
            // gives the total.
            if (++differences <= 5)
                ADD_FAILURE() << form << ", " << source.name << ": " << Bits(values[i]) << " gives '" << got
                              << "', std::to_chars '" << expected << "'";
        }
        EXPECT_EQ(0, differences) << form << ", " << source.name << ": " << differences << " of " << compared;
    }
}

TEST(ToCharsShim, ShortestIsTheRealShortest)
{
    // Without a format or precision, std::to_chars picks the shortest text that reads back as the
    // same double.
    CompareAll(
        "shortest", [](char* f, char* l, double x) { return std::to_chars(f, l, x); },
        [](char* f, char* l, double x) { return cogen_to_chars::Shortest(f, l, x); });
}

// One format and precision to compare. The slower forms use a larger every.
struct Precise {
    std::chars_format format;
    int precision;
    std::size_t every; // compare every n-th value of each source
};

// Precision 0 in general form behaves as 1, and -1 as if no precision were given. Precision 25
// asks for more digits than 17.
const Precise kPrecise[] = {
    {std::chars_format::general, 6, 1},   {std::chars_format::general, 10, 1},
    {std::chars_format::general, 17, 2},  {std::chars_format::general, 0, 4},
    {std::chars_format::general, 1, 4},   {std::chars_format::general, 2, 4},
    {std::chars_format::general, 3, 4},   {std::chars_format::general, 15, 4},
    {std::chars_format::general, 25, 8},  {std::chars_format::general, -1, 8},
    {std::chars_format::fixed, 2, 8},     {std::chars_format::fixed, 0, 8},
    {std::chars_format::fixed, 4, 8},     {std::chars_format::scientific, 3, 8},
    {std::chars_format::scientific, 0, 8}, {std::chars_format::scientific, 16, 8},
};

TEST(ToCharsShim, PrecisionFormsAreTheRealOnes)
{
    for (const Precise& p : kPrecise) {
        const std::string form = std::string(p.format == std::chars_format::general ? "general"
                                             : p.format == std::chars_format::fixed ? "fixed"
                                                                                    : "scientific") +
                                 " precision " + std::to_string(p.precision);
        // The lambdas capture p by reference. CompareAll calls them only within this iteration.
        CompareAll(
            form.c_str(), [&](char* f, char* l, double x) { return std::to_chars(f, l, x, p.format, p.precision); },
            [&](char* f, char* l, double x) { return cogen_to_chars::WithPrecision(f, l, x, p.format, p.precision); },
            p.every);
    }
}

// A text that does not fit: the same error and end as std::to_chars; one
// that fits exactly: written whole, without a '\0' after it.
TEST(ToCharsShim, TooSmallBuffers)
{
    const double values[] = {0.0, -0.0, 1.0, 0.88, -1.0000000000000002, 1e22, 123456789012345680000.0, 5e-324,
                             -2.2250738585072014e-308, 1e-5, std::numeric_limits<double>::quiet_NaN()};
    for (double x : values) {
        char full[64];
        // The full shortest text and its length, which must fit in 64 bytes.
        const std::to_chars_result whole = std::to_chars(full, full + sizeof full, x);
        ASSERT_EQ(std::errc(), whole.ec);
        const std::size_t size = static_cast<std::size_t>(whole.ptr - full);
        // Tries exactly enough room, one byte short, and none. size is at least 1 ("0"), so size -
        // 1 does not wrap.
        for (std::size_t room : {size, size - 1, std::size_t(0)}) {
            char a[64], b[64];
            // Filling b with '#' exposes any byte written past the text, such as a terminator.
            std::memset(b, '#', sizeof b);
            const std::to_chars_result real = std::to_chars(a, a + room, x);
            const std::to_chars_result shim = cogen_to_chars::Shortest(b, b + room, x);
            EXPECT_EQ(real.ec, shim.ec) << Bits(x) << " in " << room;
            // On value_too_large std::to_chars returns last as ptr, so the offsets must match as
            // well.
            EXPECT_EQ(real.ptr - a, shim.ptr - b) << Bits(x) << " in " << room;
            if (real.ec == std::errc()) {
                EXPECT_EQ(std::string(a, real.ptr), std::string(b, shim.ptr)) << Bits(x);
                EXPECT_EQ('#', b[room]) << Bits(x);
            }
        }
        for (int precision : {6, 17}) {
            char a[64], b[64];
            // snprintf returns the length of the %g text without its terminator. A room of need -
            // 1 is one byte short.
            const std::size_t need = static_cast<std::size_t>(std::snprintf(a, sizeof a, "%.*g", precision, x));
            const std::to_chars_result real = std::to_chars(a, a + need - 1, x, std::chars_format::general, precision);
            const std::to_chars_result shim =
                cogen_to_chars::WithPrecision(b, b + need - 1, x, std::chars_format::general, precision);
            EXPECT_EQ(real.ec, shim.ec) << Bits(x);
            EXPECT_EQ(real.ptr - a, shim.ptr - b) << Bits(x);
        }
    }
}

// Texts that the model's messages have, written out: the shim and the real
// to_chars agree above, and these say what both give.
TEST(ToCharsShim, KnownTexts)
{
    // In the shortest form, fixed wins ties with scientific: 0.001 is "0.001" rather than "1e-03".
    // 123456789012345680000.0 prints as its exact 21-digit integer, one character shorter than
    // scientific.
    const struct {
        double value;
        const char* text;
    } known[] = {
        {1.0000000000000002, "1.0000000000000002"}, {0.88, "0.88"}, {1.5, "1.5"}, {2, "2"},
        {-0.0, "-0"}, {1e22, "1e+22"}, {1e21, "1e+21"}, {123456789012345680000.0, "123456789012345683968"}, {0x1p+56, "72057594037927936"},
        {1e-5, "1e-05"}, {0.0001, "1e-04"}, {0.001, "0.001"}, {5e-324, "5e-324"}, {1e16, "1e+16"}, {12345e10, "1.2345e+14"},
        {100000.0, "1e+05"}, {10000.0, "10000"}, {100.0, "100"},
    };
    for (const auto& k : known) {
        char b[64];
        EXPECT_EQ(k.text, Text(b, cogen_to_chars::Shortest(b, b + sizeof b, k.value))) << Bits(k.value);
    }
}

} // namespace
