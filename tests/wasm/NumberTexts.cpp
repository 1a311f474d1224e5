// SPDX-License-Identifier: MIT
// Numbers as text and back, one line each, for a fixed list of doubles and
// of texts: std::to_chars in its shortest form and with precisions 6, 10
// and 17 (general), and strtod_l in the C locale (the bits of the double, or
// the sign of a NaN, and where the number ends). Built natively (glibc, libstdc++) and with
// emscripten (musl, libc++ and the web build's web/ToCharsShim.h and
// web/StrtodShim.h, force-included), the two outputs must be the same
// (tests/wasm/check-wasm).
#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

double FromBits(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::uint64_t Bits(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

std::string Hex(std::uint64_t bits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    return text;
}

std::string Text(double x, int precision)
{
    char text[64];
    const std::to_chars_result r = precision == 0
                                       ? std::to_chars(text, text + sizeof text, x)
                                       : std::to_chars(text, text + sizeof text, x, std::chars_format::general, precision);
    return r.ec == std::errc() ? std::string(text, r.ptr) : "<error>";
}

} // namespace

int main()
{
    std::vector<double> values;
    std::mt19937_64 random(2024);
    for (int i = 0; i < 20000; ++i) values.push_back(FromBits(random()));
    for (int k = -1074; k <= 1023; k += 7) {
        const double p = std::ldexp(1.0, k);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
    }
    for (int k = -323; k <= 308; ++k) values.push_back(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
    for (int i = 0; i <= 10000; ++i) values.push_back(0.5 + i * 1e-4);
    for (int n = 0; n < 2000; ++n) values.push_back(std::ldexp(2 * n + 1, -3));
    for (double x : {0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()})
        values.push_back(x);
    for (double x : values)
        std::printf("%016" PRIx64 " %s %s %s %s\n", Bits(x), Text(x, 0).c_str(), Text(x, 6).c_str(), Text(x, 10).c_str(),
                    Text(x, 17).c_str());

    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::vector<std::string> texts = {"0", "-0", "40", " 4e1", "0x28", "0x1.9p+8", "-nan", " -NAN(1)", "nan", "inf",
                                      "-infinity", "1e", "1e+", ".", "-.5", "1.2.3", "1e400", "1e-400", "4.9e-324",
                                      "0.10000000000000001", "9007199254740993", "45.807548207023501", "1,5", "40 "};
    for (int i = 0; i < 20000; ++i) {
        std::string s = random() % 4 == 0 ? "-" : "";
        const int whole = static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 14);
        for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0) s += '.';
        for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + random() % 10);
        if (random() % 3 == 0) s += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
        texts.push_back(s);
    }
    for (const std::string& text : texts) {
        char* end = nullptr;
        const double value = strtod_l(text.c_str(), &end, c);
        // A NaN by its sign alone: its payload shows nowhere.
        const std::string bits = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : Hex(Bits(value));
        std::printf("'%s' %s %d\n", text.c_str(), bits.c_str(), static_cast<int>(end - text.c_str()));
    }
    return 0;
}
