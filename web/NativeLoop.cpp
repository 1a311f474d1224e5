// SPDX-License-Identifier: MIT
// The native counterpart of the page's measurement (index.html?bench): the
// same 2000 cases through the same C API (web/Bindings.h), ten times over,
// timed in blocks of 250, built natively with the flags of the native build:
//
//   g++ -O3 -DNDEBUG -std=c++17 -ffp-contract=off -fno-fast-math -fno-math-errno
//       -Iweb -Imodel -Ih2o web/NativeLoop.cpp web/Bindings.cpp
//       build/model/libcogen_model.a build/h2o/libquelmarh2o.a -o native-loop
//
// (one command line; build/ from the README's test command).
//
// It prints the least, median and mean time of a case (wall clock) and the
// mean in processor time.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Bindings.h"

namespace {

void Set(int input, const std::string& text)
{
    std::memcpy(cogen_web_input(input, static_cast<int>(text.size())), text.data(), text.size());
}

double ProcessorMicroseconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

} // namespace

int main()
{
    const int count = 2000, block = 250, passes = 10;
    std::vector<std::string> cdr;
    for (int k = 0; k < count; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", 0.1 * (1 + 1e-7 * (k % 64)));
        cdr.push_back(text);
    }
    const char* const inputs[] = {"400", "40", "0.1", "120", "0.88", "0.88"};
    for (int i = 0; i < 6; ++i) Set(i, inputs[i]);
    std::vector<double> times;
    const auto started = std::chrono::steady_clock::now();
    const double processor = ProcessorMicroseconds();
    for (int pass = 0; pass < passes; ++pass) {
        for (int first = 0; first < count; first += block) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int k = first; k < first + block; ++k) {
                Set(2, cdr[static_cast<std::size_t>(k)]);
                if (cogen_web_evaluate(0) != 0) return 1;
            }
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / block);
        }
    }
    const double cases = static_cast<double>(count) * passes;
    const double mean = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / cases;
    std::sort(times.begin(), times.end());
    std::printf("%.0f cases, us/case: least %.2f, median %.2f, mean %.2f; processor time %.2f\n", cases, times[0],
                times[times.size() / 2], mean, (ProcessorMicroseconds() - processor) / cases);
    return 0;
}
