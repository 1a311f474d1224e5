// SPDX-License-Identifier: MIT
// What the charts show: the saturation line's points, the frames of the
// diagrams, the isobars (the web page and cogen.plot draw these).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Chart.h"
#include "Model.h"

namespace {

namespace chart = cogen::chart;

TEST(Chart, SaturationLineFromTheTriplePointToTheCriticalPoint)
{
    const std::vector<double> t = chart::SaturationTemperatures();
    ASSERT_EQ(301u, t.size());
    EXPECT_EQ(273.16, t.front());
    EXPECT_EQ(647.096, t.back());
    for (std::size_t i = 1; i < t.size(); ++i) {
        ASSERT_LT(t[i - 1], t[i]) << i;
        // Closer together towards the critical point.
        if (i + 1 < t.size()) {
            ASSERT_GT(t[i] - t[i - 1], t[i + 1] - t[i]) << i;
        }
    }
    const std::vector<chart::Saturated> line = chart::SaturationLine();
    ASSERT_EQ(t.size(), line.size());
    EXPECT_EQ(line.back().liquid_h, line.back().vapour_h) << "the two phases meet at the critical point";
}

// The frames of two cases, as the charts of the docs show them.
TEST(Chart, FramesOfTheDiagrams)
{
    const struct {
        cogen::Case in;
        double hs[4], ts[3];
    } cases[] = {
        {{540, 140, 0.05, 120}, {6.3, 7.2, 1900, 3600}, {-0.4, 10.0, 600}},
        {{400, 40, 0.1, 120}, {6.5, 7.4, 2100, 3350}, {-0.4, 10.0, 450}},
        {{800, 10, 0.1, 150}, {0, 0, 0, 0}, {0, 0, 800}}, // the temperature axis ends at 800 C
    };
    for (const auto& c : cases) {
        const chart::Frames f = chart::FramesOf(c.in.tur_t, cogen::Evaluate(c.in));
        if (c.hs[1] > 0) {
            EXPECT_EQ(c.hs[0], f.hs_s_lo);
            EXPECT_EQ(c.hs[1], f.hs_s_hi);
            EXPECT_EQ(c.hs[2], f.hs_h_lo);
            EXPECT_EQ(c.hs[3], f.hs_h_hi);
            EXPECT_EQ(c.ts[0], f.ts_s_min);
            EXPECT_EQ(c.ts[1], f.ts_s_max);
        }
        EXPECT_EQ(c.ts[2], f.ts_t_max);
        // Every state of the expansion inside the h-s frame, every state
        // inside the T-s frame.
        const cogen::Outcome out = cogen::Evaluate(c.in);
        for (int k = 0; k < cogen::kStates; ++k) {
            const double s = out.states[k].s / 1000, h = out.states[k].h / 1000;
            EXPECT_TRUE(s > f.ts_s_min && s < f.ts_s_max) << k;
            if (k > cogen::kCondenser) continue;
            EXPECT_TRUE(s > f.hs_s_lo && s < f.hs_s_hi && h > f.hs_h_lo && h < f.hs_h_hi) << k;
        }
    }
}

// An isobar: compressed water, the two saturated points, then steam to the
// top temperature or until its first point past the entropy bound, the
// inlet's temperature among them.
TEST(Chart, Isobar)
{
    const double p = 40e5, top = 450 + cogen::kKelvinAtZeroCelsius, inlet = 400 + cogen::kKelvinAtZeroCelsius;
    const std::vector<chart::IsobarPoint> points = chart::Isobar(p, top, 10.0, inlet);
    int saturated = 0, hasInlet = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isnan(points[i].x)) ++saturated;
        hasInlet += points[i].T == inlet;
        if (i > 0) {
            ASSERT_LE(points[i - 1].T, points[i].T) << i;
            ASSERT_LT(points[i - 1].s, points[i].s) << i;
        }
    }
    EXPECT_EQ(2, saturated);
    EXPECT_EQ(1, hasInlet);
    EXPECT_EQ(40 + 2 + 120 + 1, static_cast<int>(points.size()));
    EXPECT_EQ(top, points.back().T);

    const std::vector<chart::IsobarPoint> cut = chart::Isobar(p, top, 6.5, -1);
    EXPECT_GT(cut.back().s / 1000, 6.5);
    EXPECT_LE(cut[cut.size() - 2].s / 1000, 6.5);
}

} // namespace
