# SPDX-License-Identifier: MIT
"""cogen.plot: every coordinate drawn is a state of the case or a value of
the property library, and the figures are drawn without a display."""
import doctest
import importlib
import io
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import numpy as np
import pytest

import cogen
from cogen import h2o
from cogen.h2o import legacy
from conftest import bits

try:
    import matplotlib  # noqa: F401
except ImportError:
    if os.environ.get("CI") == "true":
        raise
    pytest.skip("matplotlib is missing (Debian package python3-matplotlib)", allow_module_level=True)

import cogen.plot as plot  # noqa: E402

KELVIN = 273.15
EXPANSION_STATES = ("inlet", "extraction_isentropic", "extraction", "condenser_isentropic", "condenser")

CASES = [
    (540, 140, 0.05, 120, 0.88, 0.88),
    (400, 40, 0.1, 200, 0.7, 0.95),  # superheated at the extraction
    (800, 160, 0.00611213, 60, 0.88, 0.88),  # condenser next to the triple point: no compressed water drawn
    (350.1, 165.292, 0.05, 349.9, 0.88, 0.88),  # the top of the library's saturation line
    (260, 1.5, 0.7, 100, 1.0, 0.5),
]


def same(got, want):
    """Equal bits, element by element."""
    got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
    return got.shape == want.shape and np.array_equal(got.view(np.uint64), want.view(np.uint64))


@pytest.fixture(scope="module", params=CASES, ids=[" ".join(map(str, c)) for c in CASES])
def case(request):
    tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp = request.param
    result = cogen.calculate(tur_t, tur_p, cdr_p, stx_t, eta_hp=eta_hp, eta_lp=eta_lp)
    return result, plot.expansion_data(result), plot.expansion(result)


def test_states_are_the_results_bit_for_bit(case):
    result, data, _ = case
    assert list(data.states) == list(cogen.STATE_NAMES)
    for name, state in result.states.items():
        point = data.states[name]
        assert same(point.T, [state.T]) and same(point.s, [state.s / 1000]) and same(point.h, [state.h / 1000])
    s = {n: result.states[n].s / 1000 for n in cogen.STATE_NAMES}
    h = {n: result.states[n].h / 1000 for n in cogen.STATE_NAMES}
    assert same(data.expansion.s, [s["inlet"], s["extraction"], s["condenser"]])
    assert same(data.expansion.h, [h["inlet"], h["extraction"], h["condenser"]])
    assert same(data.isentropic[0].s, [s["inlet"], s["extraction_isentropic"]])
    assert same(data.isentropic[1].h, [h["extraction"], h["condenser_isentropic"]])


def test_saturation_line_is_the_librarys_from_the_triple_point_to_the_critical_point(case):
    _, data, _ = case
    T_K = data.saturation_T_K
    assert T_K[0] == 273.16 and T_K[-1] == 647.096 and np.all(np.diff(T_K) > 0) and T_K.size > 100
    for line, x in ((data.liquid, 0), (data.vapour, 1)):
        assert same(line.T, T_K - KELVIN)
        assert same(line.h, [h2o.saturated_t(T=float(t), x=x).h / 1000 for t in T_K])
        assert same(line.s, [h2o.saturated_t(T=float(t), x=x).s / 1000 for t in T_K])
    # The two branches meet at the top.
    assert data.liquid.h[-1] == data.vapour.h[-1] and data.liquid.s[-1] == data.vapour.s[-1]


# The isobars are the model's own library's (cogen.h2o.legacy).
@pytest.mark.filterwarnings(r"ignore:cogen\.h2o\.legacy\.:DeprecationWarning")
def test_isobars_are_the_librarys_at_the_models_pressures(case):
    result, data, _ = case
    inlet, extraction, condenser = data.isobars
    assert [i.name for i in data.isobars] == ["inlet", "extraction", "condenser"]
    assert inlet.P == result.tur_p * 1e5 and condenser.P == result.cdr_p * 1e5
    assert extraction.P == legacy.P_TX(result.stx_t + KELVIN, 1)
    for isobar in data.isobars:
        line = isobar.line
        assert same(line.T, isobar.T_K - KELVIN)
        wet = np.flatnonzero(~np.isnan(isobar.x))
        # One straight wet segment from saturated liquid to saturated vapour.
        assert list(isobar.x[wet]) == [0.0, 1.0] and wet[1] == wet[0] + 1
        for i, (T, x) in enumerate(zip(isobar.T_K, isobar.x)):
            if np.isnan(x):
                point = legacy.state(T=float(T), P=isobar.P)
                h, s = point.H, point.S
                assert (point.X == -1.0) == (i < wet[0]) and (point.X == 2.0) == (i > wet[1])
            else:
                assert T == legacy.T_PX(isobar.P, x)
                h, s = legacy.H_PX(isobar.P, x), legacy.S_PX(isobar.P, x)
            assert bits(line.h[i]) == bits(h / 1000) and bits(line.s[i]) == bits(s / 1000), (isobar.name, i)
        # Temperatures rise along the isobar, up to the top of the chart or
        # one point beyond its right edge.
        assert np.all(np.diff(isobar.T_K) >= 0)
        assert isobar.T_K[-1] == data.T_max + KELVIN or line.s[-1] > data.s_max >= line.s[-2]
    # The states lie on their isobars: the inlet is a point of its isobar,
    # the saturated liquids are the wet segments' ends.
    at_inlet = np.flatnonzero(inlet.T_K == result.tur_t + KELVIN)
    assert at_inlet.size == 1 and bits(inlet.line.h[at_inlet[0]]) == bits(result.inlet.h / 1000)
    for isobar, state in ((extraction, result.extraction_liquid), (condenser, result.condenser_liquid)):
        i = int(np.flatnonzero(isobar.x == 0)[0])
        assert bits(isobar.line.h[i]) == bits(state.h / 1000) and bits(isobar.line.s[i]) == bits(state.s / 1000)
        assert bits(isobar.line.T[i]) == bits(state.T)


def test_lines_of_constant_quality_are_the_librarys_saturated_states(case):
    # h = h' + x (h'' - h'), s = s' + x (s'' - s') at the saturation line's
    # temperatures, as far as the h-s frame reaches: from the point before
    # the first inside it to the point after the last; the qualities with no
    # point inside are left out.
    _, data, _ = case
    T_K = data.saturation_T_K
    (s_lo, s_hi), (h_lo, h_hi) = data.hs_s_limits, data.hs_h_limits
    lines = {q.x: q for q in data.qualities}
    assert list(lines) == [x for x in plot.QUALITIES if x in lines]
    assert plot.QUALITIES == (0.7, 0.75, 0.8, 0.85, 0.9, 0.95)
    for x in plot.QUALITIES:
        sat = [(h2o.saturated_t(T=float(t), x=0), h2o.saturated_t(T=float(t), x=1)) for t in T_K]
        h = [(liquid.h + x * (vapour.h - liquid.h)) / 1000 for liquid, vapour in sat]
        s = [(liquid.s + x * (vapour.s - liquid.s)) / 1000 for liquid, vapour in sat]
        inside = [i for i in range(T_K.size) if s_lo <= s[i] <= s_hi and h_lo <= h[i] <= h_hi]
        if not inside:
            assert x not in lines
            continue
        first, last = max(inside[0] - 1, 0), min(inside[-1] + 1, T_K.size - 1)
        line = lines[x]
        assert same(line.T_K, T_K[first:last + 1]) and same(line.line.T, line.T_K - KELVIN)
        assert same(line.line.h, h[first:last + 1]) and same(line.line.s, s[first:last + 1]), x


def test_the_h_s_frame_holds_the_expansion_with_a_margin(case):
    _, data, fig = case
    (s_lo, s_hi), (h_lo, h_hi) = data.hs_s_limits, data.hs_h_limits
    s = [data.states[n].s[0] for n in EXPANSION_STATES]
    h = [data.states[n].h[0] for n in EXPANSION_STATES]
    ds, dh = max(s) - min(s), max(h) - min(h)
    # Every state at least the least margin inside; the frame no larger than
    # the margins (a quarter and a tenth of the spans, at least 0.15 and 80),
    # the least size (0.8 by 400) and the rounding (0.1 and 50) make it.
    assert s_lo <= min(s) - 0.15 and max(s) + 0.15 <= s_hi
    assert h_lo <= min(h) - 80 and max(h) + 80 <= h_hi
    assert s_hi - s_lo <= max(ds + 2 * max(0.25 * ds, 0.15), 0.8) + 0.2 + 1e-9
    assert h_hi - h_lo <= max(dh + 2 * max(0.1 * dh, 80), 400) + 100
    assert fig.axes[0].get_xlim() == data.hs_s_limits and fig.axes[0].get_ylim() == data.hs_h_limits


def test_the_expansion_fills_the_h_s_frame():
    # The case of the chart in the README: the expansion spans most of the
    # frame both ways (it filled 15 % of a frame over the whole liquid region).
    data = plot.expansion_data(cogen.calculate(540, 140, 0.05, 120))
    s = [data.states[n].s[0] for n in EXPANSION_STATES]
    h = [data.states[n].h[0] for n in EXPANSION_STATES]
    (s_lo, s_hi), (h_lo, h_hi) = data.hs_s_limits, data.hs_h_limits
    assert (max(s) - min(s)) / (s_hi - s_lo) > 0.5 and (max(h) - min(h)) / (h_hi - h_lo) > 0.75
    assert [q.x for q in data.qualities] == [0.75, 0.8, 0.85, 0.9, 0.95]


def drawn(fig):
    return {line.get_gid(): line for ax in fig.axes for line in ax.get_lines() if line.get_gid()}


def test_the_figure_draws_exactly_the_data(case):
    # Both diagrams draw the saturation line, the isobars and the
    # expansion; the h-s diagram the states of the expansion and the lines of
    # constant quality, the T-s diagram every state.
    result, data, fig = case
    lines = drawn(fig)
    both = {
        "saturation-liquid": data.liquid,
        "saturation-vapour": data.vapour,
        "isobar-inlet": data.isobars[0].line,
        "isobar-extraction": data.isobars[1].line,
        "isobar-condenser": data.isobars[2].line,
        "expansion": data.expansion,
        "isentropic-1": data.isentropic[0],
        "isentropic-2": data.isentropic[1],
    }
    expected = {
        "hs": {**both, **{f"state-{n}": data.states[n] for n in EXPANSION_STATES},
               **{f"quality-{q.x:g}": q.line for q in data.qualities}},
        "Ts": {**both, **{f"state-{name}": point for name, point in data.states.items()}},
    }
    assert set(lines) == {f"{kind}:{name}" for kind, names in expected.items() for name in names}
    for name, line in expected["hs"].items():
        hs = lines[f"hs:{name}"]
        assert same(hs.get_xdata(), line.s) and same(hs.get_ydata(), line.h), name
    for name, line in expected["Ts"].items():
        ts = lines[f"Ts:{name}"]
        assert same(ts.get_xdata(), line.s) and same(ts.get_ydata(), line.T), name
    # Line styles tell the kinds apart without colour.
    assert lines["hs:expansion"].get_linestyle() == "-" and lines["hs:isentropic-1"].get_linestyle() == "--"
    assert lines["hs:isobar-inlet"].get_linestyle() == "-."
    for q in data.qualities:
        assert lines[f"hs:quality-{q.x:g}"].get_linestyle() == ":"
    markers = {lines[f"Ts:state-{n}"].get_marker() for n in data.states}
    assert markers == {"o", "s", "^"}


def test_titles_axes_and_labels(case):
    result, data, fig = case
    hs, ts, key = fig.axes
    assert hs.get_xlabel() == ts.get_xlabel() == "specific entropy s (kJ/(kg K))"
    assert hs.get_ylabel() == "specific enthalpy h (kJ/kg)" and ts.get_ylabel() == "temperature T (°C)"
    # The title is broken after a semicolon where it is too wide.
    title = fig._suptitle.get_text().replace(";\n", "; ")
    assert title.endswith(f"\na = {result.a:g}, b = {result.b:g}")
    assert f"Turbine inlet {result.tur_t:g} °C, {result.tur_p:g} bar; condenser {result.cdr_p:g} bar" in title
    assert f"; extraction {result.stx_t:g} °C (" in title
    assert f"; isentropic efficiencies {result.eta_hp:g}, {result.eta_lp:g}" in title
    hs_texts, ts_texts = [t.get_text() for t in hs.texts], [t.get_text() for t in ts.texts]
    for label in ("1", "2s", "2", "3s", "3", "2'", "3'"):
        assert ts_texts.count(label) == 1 and hs_texts.count(label) == (label not in ("2'", "3'"))
    for isobar in data.isobars:
        assert hs_texts.count(f"{isobar.P / 1e5:.4g} bar") == ts_texts.count(f"{isobar.P / 1e5:.4g} bar") == 1
    for q in data.qualities:
        assert hs_texts.count(f"x = {q.x:g}") == 1
    # The saturation line runs to the critical point: no note of an end.
    (s_lo, s_hi), (h_lo, h_hi) = data.hs_s_limits, data.hs_h_limits
    assert not any("region 3" in t or "350 °C" in t for t in hs_texts + ts_texts + [fig._supxlabel.get_text()])
    assert not any(" C" in t or "(C)" in t for t in hs_texts + ts_texts + [title, fig._supxlabel.get_text()])
    assert ts.get_xlim() == (data.s_min, data.s_max) and hs.get_xlim() == data.hs_s_limits
    labels = [t.get_text() for t in key.get_legend().get_texts()]
    assert "saturation line" in labels and ("constant quality x (h-s)" in labels) == bool(data.qualities)
    # Every state inside the drawn range.
    for name, point in data.states.items():
        assert data.s_min < point.s[0] < data.s_max and ts.get_ylim()[0] < point.T[0] < ts.get_ylim()[1]
        if name in EXPANSION_STATES:
            assert s_lo < point.s[0] < s_hi and h_lo < point.h[0] < h_hi


@pytest.mark.parametrize("fmt, signature", [("png", b"\x89PNG\r\n\x1a\n"), ("svg", b"<?xml"), ("pdf", b"%PDF-")])
def test_figures_save_in_each_format(fmt, signature):
    fig = plot.expansion(cogen.calculate(540, 140, 0.05, 120))
    out = io.BytesIO()
    fig.savefig(out, format=fmt)
    data = out.getvalue()
    assert data.startswith(signature)
    if fmt == "svg":
        ElementTree.fromstring(data)
    if fmt == "png":
        assert int.from_bytes(data[16:20], "big") == 1200


def test_drawn_without_a_display_or_pyplot():
    # An interactive backend chosen, no display: the charts still draw,
    # pyplot is never loaded.
    script = (
        "import sys, io, cogen, cogen.plot\n"
        "fig = cogen.plot.expansion(cogen.calculate(540, 140, 0.05, 120))\n"
        "fig.savefig(io.BytesIO(), format='png')\n"
        "cogen.plot.sweep(400, 40, 0.1, 5).savefig(io.BytesIO(), format='png')\n"
        "assert 'matplotlib.pyplot' not in sys.modules\n"
    )
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["MPLBACKEND"] = "TkAgg"
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr


# -- Sweep -------------------------------------------------------------------

def test_sweep_draws_calculate_many_at_the_sweep_tools_temperatures():
    lo, hi = cogen.limits(400, 40, 0.1)
    n = 30
    fig = plot.sweep(400, 40, 0.1, n, eta_hp=0.8, eta_lp=0.9, threads=2)
    stx_t = np.array([lo + (hi - lo) * k / (n + 1) for k in range(1, n + 1)])
    many = cogen.calculate_many(400, 40, 0.1, stx_t, eta_hp=0.8, eta_lp=0.9, threads=1)
    assert many.ok.all()
    lines = drawn(fig)
    assert set(lines) == {"sweep:a", "sweep:b"}
    assert same(lines["sweep:a"].get_xdata(), stx_t) and same(lines["sweep:a"].get_ydata(), many.a)
    assert same(lines["sweep:b"].get_xdata(), stx_t) and same(lines["sweep:b"].get_ydata(), many.b)
    for one in (0, n // 2, n - 1):
        r = cogen.calculate(400, 40, 0.1, float(stx_t[one]), eta_hp=0.8, eta_lp=0.9)
        assert bits(r.a) == bits(many.a[one]) and bits(r.b) == bits(many.b[one])


def test_sweep_axes_start_at_zero_unless_zoomed():
    honest = plot.sweep(400, 40, 0.1, 10)
    ax_a, ax_b = honest.axes
    assert ax_a.get_ylim()[0] == 0 and ax_b.get_ylim()[0] == 0
    data = plot.sweep_data(400, 40, 0.1, 10)
    assert ax_a.get_ylim()[1] >= data.a.max() and ax_b.get_ylim()[1] >= data.b.max()
    zoomed = plot.sweep(400, 40, 0.1, 10, zoom=True)
    assert zoomed.axes[1].get_ylim()[0] > 2  # b stays near 2.2 here
    assert "a" in ax_a.get_ylabel() and "b" in ax_b.get_ylabel() and "(°C)" in ax_a.get_xlabel()


@pytest.mark.parametrize("n, marked", [(5, True), (40, True), (41, False), (200, False)])
def test_sweep_marks_its_points_up_to_40(n, marked):
    # More markers would merge into a band: the curves are lines only.
    lines = drawn(plot.sweep(400, 40, 0.1, n))
    assert plot.MAX_MARKED_POINTS == 40
    assert [lines[g].get_marker() for g in ("sweep:a", "sweep:b")] == (["o", "s"] if marked else ["None", "None"])
    assert lines["sweep:a"].get_xdata().size == n


def test_sweep_title_gives_the_case_the_efficiencies_and_the_range():
    lo, hi = cogen.limits(400, 40, 0.1)
    fig = plot.sweep(400, 40, 0.1, 12, eta_hp=0.8, eta_lp=0.95)
    assert fig._suptitle.get_text() == (
        "Turbine inlet 400 °C, 40 bar; condenser 0.1 bar; efficiencies 0.8, 0.95\n"
        f"12 of 12 points in the admissible range ({lo:.6g}, {hi:.6g}) °C"
    )
    # One point rejected: it is counted out.
    data = plot.sweep_data(350.1, 165.292, 0.00611213, 40)
    title = plot.sweep(350.1, 165.292, 0.00611213, 40)._suptitle.get_text()
    assert title.endswith(f"\n{data.stx_t.size} of 40 points in the admissible range "
                          f"({data.limits[0]:.6g}, {data.limits[1]:.6g}) °C") and data.stx_t.size == 39


def test_sweep_matches_the_sweep_tool():
    tool = os.environ.get("COGEN_SWEEP_EXECUTABLE")
    if not tool:
        pytest.skip("COGEN_SWEEP_EXECUTABLE is not set")
    done = subprocess.run([tool, "400", "40", "0.1", "-n", "7"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    rows = [line.split(",") for line in done.stdout.splitlines()[1:]]
    data = plot.sweep_data(400, 40, 0.1, 7)
    assert [float(r[0]) for r in rows] == list(data.stx_t)
    assert [(r[1], r[2]) for r in rows] == [(f"{a:g}", f"{b:g}") for a, b in zip(data.a, data.b)]


def test_sweep_leaves_out_rejected_points_and_reports_bad_input():
    # Next to the inlet saturation temperature the coefficients of this
    # case are not admissible: that point is left out and listed.
    data = plot.sweep_data(350.1, 165.292, 0.00611213, 40)
    assert len(data.skipped) == 1 and data.stx_t.size == 39
    assert max(data.skipped) > data.stx_t.max()
    assert all(m.startswith("coefficients a = ") for m in data.skipped.values())
    with pytest.raises(cogen.ModelError, match="must be positive and below"):
        plot.sweep(400, 40, 50)
    with pytest.raises(ValueError, match="number of points"):
        plot.sweep(400, 40, 0.1, 0)
    with pytest.raises(TypeError):
        plot.expansion((400, 40, 0.1, 120))


@pytest.mark.parametrize("module", ["cogen.plot", "cogen.report"])
def test_docstring_examples(module):
    result = doctest.testmod(importlib.import_module(module), optionflags=doctest.ELLIPSIS, verbose=False, report=True)
    assert result.attempted >= 3 and result.failed == 0
