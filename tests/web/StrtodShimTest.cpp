// SPDX-License-Identifier: MIT
// The strtod_l of the WebAssembly build (web/StrtodShim.h) against the
// native one (glibc), text for text: the same double, bit for bit, and the
// same end of the number, for texts that its fast path reads (short
// decimals) and texts that it leaves to the C library (long, hexadecimal,
// infinite, NaN, not numbers at all).
#include <gtest/gtest.h>

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "StrtodShim.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The texts: a table of their own and random decimals of every shape.
std::vector<std::string> Texts()
{
    std::vector<std::string> t = {
        "0", "-0", "+0", "0.0", "-0.0", "00", "000.000", "1", "-1", "+1", "40", "400", "0.1", "0.88", "120", "1e-1",
        "4e1", "0x28", "0X28", "0x1.9p+8", "0x", "0xg", "  40", "\t40", "40 ", "1,5", "1_000", "1e", "1e+", "1e-",
        "1e+5", "1E5", "1e05", ".5", "-.5", "5.", "-5.", ".", "-.", "+", "-", "", "e5", ".e5", "1.2.3", "--1", "+-1",
        "inf", "-inf", "INF", "infinity", "-Infinity", "infin", "nan", "-nan", "NAN", "-NaN", "nan(123)", "-nan(abc)",
        " -nan", "\t-nan(1)", "1e22", "1e23", "-1e22", "1e-22", "1e-23", "9007199254740991", "9007199254740992",
        "9007199254740993", "900719925474099.3", "123456789012345678", "12345678901234567", "0.10000000000000001",
        "0.30000000000000004", "45.807548207023501", "250.35751912406556", "1e308", "1e309", "1e-400", "4.9e-324",
        "2.2250738585072014e-308", "1e10000", "1e-10000", "1e99999999999", "0e999999", "0.000000000000000000001",
        "100000000000000000000000", "1.7976931348623157e308", "3.14159x", "1e5x", "40\xc2\xa0", "\xd9\xa1",
    };
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        if (random() % 4 == 0) s += random() % 2 ? '-' : '+';
        const int whole = static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 12);
        for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0) s += '.';
        for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + random() % 10);
        if (random() % 3 == 0) {
            s += random() % 2 ? 'e' : 'E';
            if (random() % 2) s += random() % 2 ? '-' : '+';
            s += std::to_string(random() % 40);
        }
        if (random() % 20 == 0) s += "x";
        t.push_back(s);
    }
    return t;
}

TEST(StrtodShim, SameValueAndEndAsTheCLibrary)
{
    int differences = 0;
    for (const std::string& text : Texts()) {
        char* end_real = nullptr;
        char* end_shim = nullptr;
        const double real = strtod_l(text.c_str(), &end_real, CLocale());
        const double shim = cogen_strtod::Parse(text.c_str(), &end_shim, CLocale());
        if (Bits(real) == Bits(shim) && end_real == end_shim) continue;
        if (++differences <= 10)
            ADD_FAILURE() << "'" << text << "': " << shim << " ending at " << end_shim - text.c_str() << ", strtod_l "
                          << real << " ending at " << end_real - text.c_str();
    }
    EXPECT_EQ(0, differences);
}

TEST(StrtodShim, NaNKeepsItsSign)
{
    for (const char* text : {"-nan", " -nan", "-NAN(1)", "\n-nan()"}) {
        const double value = cogen_strtod::Parse(text, nullptr, CLocale());
        EXPECT_TRUE(std::isnan(value)) << text;
        EXPECT_TRUE(std::signbit(value)) << text;
    }
    for (const char* text : {"nan", "+nan", " nan(2)"}) {
        const double value = cogen_strtod::Parse(text, nullptr, CLocale());
        EXPECT_TRUE(std::isnan(value)) << text;
        EXPECT_FALSE(std::signbit(value)) << text;
    }
}

} // namespace
