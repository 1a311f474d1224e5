# SPDX-License-Identifier: MIT
"""The earlier functions of the property library (cogen.h2o.legacy):
IAPWS-IF97 check values, the region selection, the refusals of state() and
the element-wise functions, and their deprecation."""
import importlib
import math
import subprocess
import sys
import warnings

import numpy as np
import pytest

import cogen
from cogen import h2o
from cogen.h2o import legacy
from conftest import bits

# Every call warns; the tests of their results leave the warnings out.
pytestmark = pytest.mark.filterwarnings(r"ignore:cogen\.h2o\.legacy\.:DeprecationWarning")

# IAPWS-IF97 Tables 5 and 15: T (K), p (MPa), v (m3/kg), h (kJ/kg), s (kJ/(kg K)).
FORWARD = [
    (300, 3, 0.100215168e-2, 0.115331273e3, 0.392294792),
    (300, 80, 0.971180894e-3, 0.184142828e3, 0.368563852),
    (500, 3, 0.120241800e-2, 0.975542239e3, 0.258041912e1),
    (300, 0.0035, 0.394913866e2, 0.254991145e4, 0.852238967e1),
    (700, 0.0035, 0.923015898e2, 0.333568375e4, 0.101749996e2),
    (700, 30, 0.542946619e-2, 0.263149474e4, 0.517540298e1),
]


def nine_digits(value):
    return f"{value:.9g}"


@pytest.mark.parametrize("T, p, v, h, s", FORWARD)
def test_state_from_temperature_and_pressure_gives_the_check_values(T, p, v, h, s):
    point = legacy.state(T=T, P=p * 1e6)
    assert (point.T, point.P) == (T, p * 1e6)
    assert nine_digits(point.V) == nine_digits(v)
    assert nine_digits(point.H / 1e3) == nine_digits(h)
    assert nine_digits(point.S / 1e3) == nine_digits(s)
    assert point.X == (-1.0 if h < 1000 else 2.0)
    assert bits(point.E) == bits(point.H - 298.15 * point.S)


# IAPWS-IF97 Tables 35 and 36: T (K) and the saturation pressure (MPa).
SATURATION_PRESSURE = [(300, 0.353658941e-2), (500, 0.263889776e1), (600, 0.123443146e2)]
SATURATION_TEMPERATURE = [(0.1, 0.372755919e3), (1, 0.453035632e3), (10, 0.584149488e3)]


@pytest.mark.parametrize("T, p", SATURATION_PRESSURE)
def test_saturation_pressure_gives_the_check_values(T, p):
    assert nine_digits(legacy.P_TX(T, 0) / 1e6) == nine_digits(p)
    for X in (0, 0.5, 1):
        assert bits(legacy.state(T=T, X=X).P) == bits(legacy.P_TX(T, X))


@pytest.mark.parametrize("p, T", SATURATION_TEMPERATURE)
def test_saturation_temperature_gives_the_check_values(p, T):
    assert nine_digits(legacy.T_PX(p * 1e6, 0)) == nine_digits(T)
    point = legacy.state(P=p * 1e6, X=1)
    assert bits(point.T) == bits(legacy.T_PX(p * 1e6, 1)) and point.X == 1
    assert bits(point.H) == bits(legacy.H_PX(p * 1e6, 1))


# IAPWS-IF97 Tables 7, 9, 24 and 29: p (MPa), h (kJ/kg) or s (kJ/(kg K)), T (K)
# of the backward equations. The library refines their temperature until
# the forward equation gives the property back, so T may differ from the
# table by as much as the backward equations' own tolerance (25 mK).
BACKWARD_H = [
    (3, 500, 0.391798509e3), (80, 500, 0.378108626e3), (80, 1500, 0.611041229e3),
    (0.001, 3000, 0.534433241e3), (3, 3000, 0.575373370e3), (3, 4000, 0.101077577e4),
    (5, 3500, 0.801299102e3), (5, 4000, 0.101531583e4), (25, 3500, 0.875279054e3),
    (40, 2700, 0.743056411e3), (60, 2700, 0.791137067e3), (60, 3200, 0.882756860e3),
]
BACKWARD_S = [
    (3, 0.5, 0.307842258e3), (80, 0.5, 0.309979785e3), (80, 3, 0.565899909e3),
    (0.1, 7.5, 0.399517097e3), (0.1, 8, 0.514127081e3), (2.5, 8, 0.103984917e4),
    (8, 6, 0.600484040e3), (8, 7.5, 0.106495556e4), (90, 6, 0.103801126e4),
    (20, 5.75, 0.697992849e3), (80, 5.25, 0.854011484e3), (80, 5.75, 0.949017998e3),
]


@pytest.mark.parametrize("p, h, T", BACKWARD_H)
def test_state_from_enthalpy_and_pressure_returns_the_enthalpy(p, h, T):
    point = legacy.state(H=h * 1e3, P=p * 1e6)
    assert point.H == pytest.approx(h * 1e3, rel=1e-9)
    assert point.T == pytest.approx(T, abs=0.025)
    assert legacy.R_HP(h * 1e3, p * 1e6) == legacy.R_TP(point.T, p * 1e6)


@pytest.mark.parametrize("p, s, T", BACKWARD_S)
def test_state_from_entropy_and_pressure_returns_the_entropy(p, s, T):
    point = legacy.state(S=s * 1e3, P=p * 1e6)
    assert point.S == pytest.approx(s * 1e3, rel=1e-9)
    assert point.T == pytest.approx(T, abs=0.025)


def test_wet_steam_from_enthalpy_and_entropy_follows_the_lever_rule():
    p = 1e5
    hL, hV = legacy.H_PX(p, 0), legacy.H_PX(p, 1)
    point = legacy.state(H=hL + 0.25 * (hV - hL), P=p)
    assert point.X == pytest.approx(0.25, rel=1e-12) and point.T == legacy.T_PX(p, 0)
    assert legacy.R_HP(point.H, p) == 4
    back = legacy.state(S=point.S, P=p)
    assert back.X == pytest.approx(0.25, rel=1e-12)
    assert legacy.state(T=373.15, X=0.5).H == legacy.H_TX(373.15, 0.5)


# Pairs that give no state, and the reason the message names.
REFUSED = [
    (dict(T=650, P=30e6), "T = 650.0 K, P = 30000000.0 Pa: it lies in IF97 region 3"),
    (dict(T=1200, P=1e5), "T = 1200.0 K, P = 100000.0 Pa: outside the range of the steam tables"),
    (dict(T=300, P=2e8), "outside the range of the steam tables"),
    (dict(T=math.nan, P=1e5), "T = nan K, P = 100000.0 Pa: the values must be finite"),
    (dict(H=1.8e6, P=25e6), "H = 1800000.0 J/kg, P = 25000000.0 Pa: it lies in IF97 region 3"),
    (dict(H=-1e6, P=1e5), "outside the range of the steam tables"),
    (dict(S=4000, P=20e6), "S = 4000.0 J/(kg K), P = 20000000.0 Pa: it lies in IF97 region 3"),
    (dict(T=300, X=1.5), "T = 300.0 K, X = 1.5: wet steam needs 273.15 K <= T <= 623.15 K and 0 <= X <= 1"),
    (dict(T=640, X=0.5), "wet steam needs 273.15 K <= T <= 623.15 K"),
    (dict(P=2e7, X=0.5), "P = 20000000.0 Pa, X = 0.5: wet steam needs 611.213 Pa <= P <= 16529200 Pa"),
    (dict(P=100, X=0), "wet steam needs 611.213 Pa <= P <= 16529200 Pa"),
]


@pytest.mark.parametrize("pair, reason", REFUSED)
def test_state_refuses_pairs_outside_the_library(pair, reason):
    with pytest.raises(cogen.ModelError, match="^no state of water or steam at ") as caught:
        legacy.state(**pair)
    assert reason in str(caught.value)


@pytest.mark.parametrize(
    "pair, match",
    [
        (dict(T=300), r"exactly one of the pairs .* not \(T\)"),
        (dict(), r"not \(\)"),
        (dict(T=300, H=1e5), r"not \(T, H\)"),
        (dict(T=300, P=1e5, X=0), r"not \(T, P, X\)"),
        (dict(T="300", P=1e5), "T must be a real number, not str"),
        (dict(T=300, P=[1e5]), "P must be a real number, not list"),
        (dict(P=1e5, X=1j), "X must be a real number, not complex"),
    ],
)
def test_state_with_wrong_arguments_raises_type_error(pair, match):
    with pytest.raises(TypeError, match=match):
        legacy.state(**pair)
    with pytest.raises(TypeError):
        legacy.state(300, 1e5)


def test_region_selection():
    T = np.array([300, 700, 650, 1200, 273.15, np.nan])
    P = np.array([3e6, 3e6, 30e6, 1e5, 1e5, 1e5])
    regions = legacy.R_TP(T, P)
    assert regions.tolist() == [1, 2, 3, 0, 1, 0]
    assert regions.dtype.kind == "i"
    assert legacy.R_HP(2.5e6, 1e4) == 4 and legacy.R_SP(7000, 1e6) == 2 and legacy.R_HP(1e5, 1e6) == 1
    assert isinstance(legacy.R_TP(300, 3e6), int)


def test_element_wise_functions_broadcast_and_match_one_value():
    T = np.linspace(280, 640, 7)
    X = np.array([[0.0], [0.3], [1.0]])
    for function in (legacy.V_TX, legacy.H_TX, legacy.S_TX, legacy.P_TX):
        values = function(T, X)
        assert values.shape == (3, 7) and values.dtype == np.float64
        for i, j in np.ndindex(values.shape):
            assert bits(values[i, j]) == bits(function(float(T[j]), float(X[i, 0])))
    P = [1e3, 1e5, 1e7]
    for function in (legacy.V_PX, legacy.H_PX, legacy.S_PX, legacy.T_PX):
        values = function(P, 0.5)
        assert values.shape == (3,)
        assert [bits(v) for v in values] == [bits(function(p, 0.5)) for p in P]
    assert isinstance(legacy.T_PX(1e5, 0), float)
    assert bits(legacy.H_TX(T=373.15, X=0.5)) == bits(legacy.H_TX(373.15, 0.5))
    assert legacy.R_SP(S=7000, P=1e6) == 2
    assert legacy.V_PX([], 0).shape == (0,)
    with pytest.raises(TypeError):
        legacy.T_PX("1e5", 0)


# Each earlier function: a call of it, the function of cogen.h2o that its
# warning names, and that function's call for the same state.
DEPRECATED = [
    ("state", lambda f: f(T=300, P=3e6).H, "state_tp(T=, p=)", lambda: h2o.state_tp(T=300, p=3e6).h),
    ("state", lambda f: f(H=2.5e6, P=1e4).X, "state_ph(p=, h=)", lambda: h2o.state_ph(p=1e4, h=2.5e6).x),
    ("state", lambda f: f(S=7000, P=1e6).T, "state_ps(p=, s=)", lambda: h2o.state_ps(p=1e6, s=7000).T),
    ("state", lambda f: f(T=400, X=0.5).H, "saturated_t(T=, x=)", lambda: h2o.saturated_t(T=400, x=0.5).h),
    ("state", lambda f: f(P=1e5, X=0.5).S, "saturated_p(p=, x=)", lambda: h2o.saturated_p(p=1e5, x=0.5).s),
    ("P_TX", lambda f: f(300, 0), "saturation_pressure(T)", lambda: h2o.saturation_pressure(300)),
    ("T_PX", lambda f: f(1e5, 0), "saturation_temperature(p)", lambda: h2o.saturation_temperature(1e5)),
    ("V_TX", lambda f: f(373.15, 1), "saturated_t(T=, x=).v", lambda: h2o.saturated_t(T=373.15, x=1).v),
    ("H_TX", lambda f: f(373.15, 0.5), "saturated_t(T=, x=).h", lambda: h2o.saturated_t(T=373.15, x=0.5).h),
    ("S_TX", lambda f: f(373.15, 0.5), "saturated_t(T=, x=).s", lambda: h2o.saturated_t(T=373.15, x=0.5).s),
    ("V_PX", lambda f: f(1e5, 1), "saturated_p(p=, x=).v", lambda: h2o.saturated_p(p=1e5, x=1).v),
    ("H_PX", lambda f: f(1e5, 0), "saturated_p(p=, x=).h", lambda: h2o.saturated_p(p=1e5, x=0).h),
    ("S_PX", lambda f: f(1e5, 1), "saturated_p(p=, x=).s", lambda: h2o.saturated_p(p=1e5, x=1).s),
    ("R_TP", lambda f: f(700, 3e6), 'state_tp(T=, p=, errors="coerce").region',
     lambda: h2o.state_tp(T=700, p=3e6, errors="coerce").region),
    ("R_HP", lambda f: f(2.5e6, 1e4), 'state_ph(p=, h=, errors="coerce").region',
     lambda: h2o.state_ph(p=1e4, h=2.5e6, errors="coerce").region),
    ("R_SP", lambda f: f(7000, 1e6), 'state_ps(p=, s=, errors="coerce").region',
     lambda: h2o.state_ps(p=1e6, s=7000, errors="coerce").region),
]


@pytest.mark.parametrize("name, call, instead, new", DEPRECATED, ids=[f"{d[0]}-{d[2]}" for d in DEPRECATED])
def test_each_earlier_function_warns_when_called_and_names_the_one_to_use(name, call, instead, new):
    for function in (getattr(legacy, name), getattr(h2o, name)):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            result = call(function)
        assert [w.category for w in caught] == [DeprecationWarning], name
        assert str(caught[0].message) == f"cogen.h2o.legacy.{name} is deprecated: use cogen.h2o.{instead}"
        assert caught[0].filename == __file__  # the caller's line, not the library's
        # The advice gives the same quantity (by (p, s) the two libraries'
        # refinements part in the last digits).
        assert new() == pytest.approx(result, rel=1e-12, abs=0)


def test_the_earlier_names_are_reachable_in_cogen_h2o_but_not_listed():
    for name in legacy.__all__:
        assert getattr(h2o, name) is getattr(legacy, name)
        assert name not in dir(h2o) and name not in h2o.__all__
    namespace = {}
    exec("from cogen.h2o import H_TX, StatePoint, state", namespace)
    assert namespace["H_TX"] is legacy.H_TX and namespace["StatePoint"] is cogen._core.StatePoint
    with pytest.raises(AttributeError, match="has no attribute 'H_XY'"):
        h2o.H_XY


def test_importing_the_earlier_names_does_not_warn():
    script = (
        "import cogen, cogen.h2o.legacy\n"
        "from cogen.h2o import H_TX, StatePoint, state\n"
        "from cogen.h2o.legacy import *\n"
        "isinstance(None, StatePoint)\n"
    )
    done = subprocess.run([sys.executable, "-W", "error", "-c", script], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert importlib.import_module("cogen.h2o.legacy") is legacy
