// SPDX-License-Identifier: MIT
// The IF97 API line by line, for the comparison of cogen.h2o with it: each
// input line "PAIR A B" (PAIR 0 (T, p), 1 (p, h), 2 (p, s), 3 (T, x),
// 4 (p, x), 5 psat(T), 6 Tsat(p); A and B as strtod reads them, hexadecimal
// included) gives one line: T p v u h s cp cv w x in %a, then region, phase
// and status as the enumerators' numbers (5 and 6: the value, nine NaN).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "IF97.h"

int main()
{
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        char* end = nullptr;
        const long pair = std::strtol(line, &end, 10);
        const double a = std::strtod(end, &end);
        const double b = std::strtod(end, &end);
        double f[10];
        int region = 0, phase = 0, status = 0;
        if (pair >= 5) {
            const if97::Value v = pair == 5 ? if97::SaturationPressure(a) : if97::SaturationTemperature(a);
            f[0] = v.value;
            for (int k = 1; k < 10; ++k) f[k] = NAN;
            status = static_cast<int>(v.status);
        } else {
            const if97::Result r = pair == 0   ? if97::FromTP(a, b)
                                   : pair == 1 ? if97::FromPH(a, b)
                                   : pair == 2 ? if97::FromPS(a, b)
                                   : pair == 3 ? if97::SaturatedFromT(a, b)
                                               : if97::SaturatedFromP(a, b);
            const if97::State& s = r.state;
            const double fields[10] = {s.T, s.p, s.v, s.u, s.h, s.s, s.cp, s.cv, s.w, s.x};
            for (int k = 0; k < 10; ++k) f[k] = fields[k];
            region = static_cast<int>(s.region);
            phase = static_cast<int>(s.phase);
            status = static_cast<int>(r.status);
        }
        for (double x : f) std::printf("%a ", x);
        std::printf("%d %d %d\n", region, phase, status);
    }
    return 0;
}
