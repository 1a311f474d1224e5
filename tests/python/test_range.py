# SPDX-License-Identifier: MIT
"""The model's two ranges from Python: range="if97" gives the default's
bits wherever the default range computes a case, supercritical units beside
it, the same digits and messages as cogen --range if97, and one spelling of
the range in calculate, limits, the many-case functions and cogen-report."""
import os
import pickle
import shlex
import subprocess
import sys

import numpy as np
import pytest

import cogen
import cogen.report
from conftest import bits

# Arguments of cogen --range if97 and what it prints (exit status 3 for an
# error line).
IF97_CASES = [
    (("560", "250", "0.05", "120"), "0.214793 1.48771"),
    (("600", "300", "0.05", "90"), "0.147303 1.43406"),
    (("350.0002", "165.292", "0.1", "200"), "0.36461 1.71539"),
    (("1500", "400", "0.1", "120"), "0.228756 0.963795"),
    (
        ("300", "250", "0.1", "120"),
        "error: turbine inlet steam at 250 bar must be above the critical temperature 373.946 C: "
        "300 C is compressed water",
    ),
    (
        ("900", "600", "0.1", "120"),
        "error: turbine inlet state 900 C, 600 bar is not steam within the range of IAPWS-IF97 "
        "(up to 2000 C; up to 1000 bar, 500 bar above 800 C)",
    ),
    (
        ("400", "250", "0.1", "380"),
        "error: extraction temperature 380 C is outside the supported range (45.80754821, 373.946) C, boundaries "
        "excluded: the saturation temperature at the condenser pressure (0.1 bar) and the critical temperature, "
        "the turbine inlet (250 bar) being supercritical",
    ),
    (
        ("200", "40", "0.1", "120"),
        "error: turbine inlet steam must be superheated: 200 C is not above the saturation temperature "
        "250.358 C at 40 bar",
    ),
]

# Cases the default range computes (the whole range gives the same bits).
DEFAULT_CASES = [
    (400, 40, 0.1, 120),
    (350.1, 165.292, 0.05, 349.9),
    (800, 160, 0.00611213, 60),
    (540, 140, 0.05, 120, 0.8, 0.9),
]


def printed(args, model_range):
    try:
        r = cogen.calculate(*map(float, args), range=model_range)
    except cogen.ModelError as e:
        return f"error: {e}"
    return f"{r.a:g} {r.b:g}"


def result_bits(r):
    return [bits(v) for v in (r.a, r.b, r.work_hp_J_kg, r.work_lp_J_kg, r.heat_J_kg, r.stx_p_pa)] + [
        bits(v) for s in r.states.values() for v in s
    ]


def test_the_whole_range_prints_what_the_program_prints(run_cogen):
    for args, expected in IF97_CASES:
        assert printed(args, "if97") == expected, args
        status, out, err = run_cogen("--range", "if97", *args)
        assert ((out + err).rstrip("\n"), status) == (expected, 3 if expected.startswith("error: ") else 0)


def test_the_default_range_refuses_what_lies_outside_it():
    with pytest.raises(cogen.ModelError, match="^turbine inlet pressure 250 bar is outside the supported range"):
        cogen.calculate(560, 250, 0.05, 120)
    with pytest.raises(cogen.ModelError, match="^turbine inlet state could not be evaluated$"):
        cogen.calculate(350.0002, 165.292, 0.1, 200)


@pytest.mark.parametrize("case", DEFAULT_CASES)
def test_both_ranges_give_the_same_bits_where_the_default_computes(case):
    args, etas = case[:4], dict(zip(("eta_hp", "eta_lp"), case[4:]))
    default, whole = cogen.calculate(*args, **etas), cogen.calculate(*args, **etas, range="if97")
    assert (default.range, whole.range) == ("default", "if97")
    assert result_bits(default) == result_bits(whole)
    assert default != whole  # the range is part of the value
    assert cogen.limits(*args[:3]) == cogen.limits(*args[:3], range="if97")


def test_many_cases_give_what_one_case_gives_in_both_ranges():
    tur_t = np.array([560, 600, 400, 300, 1500])
    tur_p = np.array([250, 300, 40, 250, 400])
    stx_t = np.array([120, 90, 120, 120, 120])
    for model_range in cogen.RANGES:
        many = cogen.calculate_many(tur_t, tur_p, 0.05, stx_t, range=model_range, states=True)
        for k in range(tur_t.size):
            try:
                one = cogen.calculate(tur_t[k], tur_p[k], 0.05, stx_t[k], range=model_range)
            except cogen.ModelError as e:
                assert not many.ok[k] and many.error[k] == str(e)
                continue
            assert many.ok[k] and (bits(many.a[k]), bits(many.b[k])) == (bits(one.a), bits(one.b))
            assert bits(many.states["inlet"].h[k]) == bits(one.inlet.h)
        assert list(many.ok) == ([True, True, True, False, True] if model_range == "if97" else [False, False, True,
                                                                                                 False, False])
    lo, hi, ok, _ = cogen.limits_many([560, 400], [250, 40], 0.05, range="if97")
    assert ok.all() and hi[0] == 373.946 and (lo[0], hi[1]) == cogen.limits(400, 40, 0.05)[:1] + (hi[1],)


def test_a_result_keeps_its_range_through_pickles_and_copies():
    for model_range in cogen.RANGES:
        r = cogen.calculate(400, 40, 0.1, 120, range=model_range)
        again = pickle.loads(pickle.dumps(r))
        assert again == r and again.range == model_range and hash(again) == hash(r)
    state = cogen.calculate(400, 40, 0.1, 120).__getstate__()
    broken = cogen.Result.__new__(cogen.Result)
    with pytest.raises(ValueError, match="^the state of a Result ends in an unknown range$"):
        broken.__setstate__(state[:-1] + b"\x07")


@pytest.mark.parametrize("bad", ["IF97", "", "whole", None, 1])
def test_an_unknown_range_is_refused_everywhere(bad):
    calls = [
        lambda: cogen.calculate(400, 40, 0.1, 120, range=bad),
        lambda: cogen.limits(400, 40, 0.1, range=bad),
        lambda: cogen.calculate_many(400, 40, 0.1, 120, range=bad),
        lambda: cogen.limits_many(400, 40, 0.1, range=bad),
    ]
    for call in calls:
        with pytest.raises(ValueError, match=f"^range must be 'default' or 'if97', not {bad!r}$"):
            call()


def report_command():
    installed = os.environ.get("COGEN_REPORT")
    return shlex.split(installed) if installed else [sys.executable, "-m", "cogen.report"]


def test_the_report_takes_the_range():
    def run(*args):
        done = subprocess.run(report_command() + list(args), capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C"))
        return done.returncode, done.stdout, done.stderr

    status, out, _ = run("560", "250", "0.05", "120", "--range", "if97", "--format", "csv")
    assert status == 0
    r = cogen.calculate(560, 250, 0.05, 120, range="if97")
    assert cogen.report.FORMATTERS["csv"](cogen.report.report(r)) == out
    assert run("560", "250", "0.05", "120", "--range=if97") == run("560", "250", "0.05", "120", "--range", "if97")
    status, out, err = run("560", "250", "0.05", "120")
    assert (status, out) == (3, "") and "turbine inlet pressure 250 bar is outside" in err
    status, out, err = run("400", "40", "0.1", "120", "--range", "all")
    assert (status, out) == (1, "") and err.startswith("cogen-report: error: unknown range 'all': default or if97\n")
