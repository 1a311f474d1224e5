// SPDX-License-Identifier: MIT
// A program of a user of the installed model: a and b of one case through
// the model's entry point, as cogen prints them.
#include <cstdio>

#include <cogen/Model.h>

int main()
{
    const cogen::Outcome out = cogen::Evaluate(cogen::Case{400, 40, 0.1, 120});
    if (!out.Computed()) {
        std::fprintf(stderr, "error: %s\n", out.message.c_str());
        return 1;
    }
    return std::printf("%g %g\n", out.a, out.b) > 0 ? 0 : 1;
}
