# SPDX-License-Identifier: MIT
"""cogen.h2o's IF97 functions against the C++ API (IF97.h), bit for bit.

The C++ side is tests/h2o/if97_print (IF97_PRINT_EXECUTABLE, set by CTest):
the same inputs in, every field in %a out.
"""
import math
import os
import subprocess

import numpy as np
import pytest

from cogen import h2o
from conftest import bits

# Inputs of each pair over the whole range, its boundaries and its refusals.
_T = [273.15, 300.0, 500.0, 623.15, 640.0, 647.096, 650.0, 700.0, 900.0, 1073.15, 1500.0, 2273.15, 250.0, 3000.0, math.nan]
_P = [5e-324, 1.0, 611.0, 1e5, 3e6, 16.6e6, 20e6, 22063999.0, 22.064e6, 30e6, 50e6, 100e6, 0.0, -1.0, 2e8, math.nan]
_H = [-1e4, 1e5, 1e6, 2e6, 2087460.25, 2.1e6, 2.6e6, 3e6, 4e6, 5.2e6, 9e6, math.nan]
_S = [-10.0, 400.0, 3000.0, 4400.0, 5000.0, 7000.0, 7700.0, 9000.0, 13000.0, math.nan]
_X = [0.0, 0.25, 1.0, -0.5, 1.5, math.nan]

_CASES = {
    0: [(t, p) for t in _T for p in _P],
    1: [(p, h) for p in _P for h in _H],
    2: [(p, s) for p in _P for s in _S],
    3: [(t, x) for t in _T for x in _X],
    4: [(p, x) for p in _P for x in _X],
    5: [(t, t) for t in _T],
    6: [(p, p) for p in _P],
}


@pytest.fixture(scope="module")
def cpp():
    executable = os.environ.get("IF97_PRINT_EXECUTABLE")
    if not executable:
        pytest.skip("IF97_PRINT_EXECUTABLE is not set")
    lines = [f"{pair} {a.hex()} {b.hex()}" for pair, cases in _CASES.items() for a, b in cases]
    done = subprocess.run([executable], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    rows = iter(done.stdout.splitlines())
    out = {}
    for pair, cases in _CASES.items():
        out[pair] = []
        for _ in cases:
            fields = next(rows).split()
            out[pair].append(([float.fromhex(f) for f in fields[:10]], [int(c) for c in fields[10:]]))
    return out


_STATE_FUNCTIONS = {
    0: lambda a, b: h2o.state_tp(T=a, p=b),
    1: lambda a, b: h2o.state_ph(p=a, h=b),
    2: lambda a, b: h2o.state_ps(p=a, s=b),
    3: lambda a, b: h2o.saturated_t(T=a, x=b),
    4: lambda a, b: h2o.saturated_p(p=a, x=b),
}
_FIELDS = ("T", "p", "v", "u", "h", "s", "cp", "cv", "w", "x")


@pytest.mark.parametrize("pair", sorted(_STATE_FUNCTIONS))
def test_states_of_arrays_and_of_single_values_are_the_cpp_states_bit_for_bit(cpp, pair):
    cases = _CASES[pair]
    a = np.array([c[0] for c in cases])
    b = np.array([c[1] for c in cases])
    many = _STATE_FUNCTIONS[pair](a, b)
    for i, (case, (values, (region, phase, status))) in enumerate(zip(cases, cpp[pair])):
        for k, name in enumerate(_FIELDS):
            assert bits(getattr(many, name)[i]) == bits(values[k]), (pair, case, name)
        assert many.region[i] == region, (pair, case)
        assert many.phase[i] == h2o._PHASES[phase], (pair, case)
        assert many.status[i] == h2o._STATUSES[status], (pair, case)
        if status == 0:
            one = _STATE_FUNCTIONS[pair](*case)
            assert [bits(getattr(one, n)) for n in _FIELDS] == [bits(v) for v in values], (pair, case)
            assert (one.region, one.phase, one.status) == (region, h2o._PHASES[phase], "ok")
            assert all(type(getattr(one, n)) is float for n in _FIELDS)
        else:
            with pytest.raises(h2o.ModelError, match=h2o._STATUSES[status]):
                _STATE_FUNCTIONS[pair](*case)


@pytest.mark.parametrize("pair, function", [(5, h2o.saturation_pressure), (6, h2o.saturation_temperature)])
def test_saturation_functions_are_the_cpp_values_bit_for_bit(cpp, pair, function):
    inputs = np.array([c[0] for c in _CASES[pair]])
    many = function(inputs)
    for i, (values, (_, _, status)) in enumerate(cpp[pair]):
        assert bits(many[i]) == bits(values[0]), inputs[i]
        if status == 0:
            assert bits(function(float(inputs[i]))) == bits(values[0])
        else:
            with pytest.raises(h2o.ModelError):
                function(float(inputs[i]))


def test_arrays_broadcast_and_keep_their_shape():
    st = h2o.state_tp(T=np.array([[300.0], [700.0]]), p=[1e5, 1e6, 1e7])
    assert st.h.shape == (2, 3) and st.region.shape == (2, 3) and st.phase.shape == (2, 3)
    assert st.region.tolist() == [[1, 1, 1], [2, 2, 2]]
    assert h2o.state_tp(T=[300.0], p=1e5).h.shape == (1,)
    with pytest.raises(ValueError, match="broadcast"):
        h2o.state_tp(T=[300.0, 400.0], p=[1e5, 1e6, 1e7])


def test_arguments_are_keywords_with_their_units_names():
    with pytest.raises(TypeError):
        h2o.state_tp(300, 1e5)  # positional
    with pytest.raises(TypeError):
        h2o.state_ph(p=1e5, s=2e6)  # the wrong pair
    with pytest.raises(TypeError):
        h2o.state_tp(T="300", p=1e5)


def test_the_earlier_names_stay_beside_the_new_ones():
    assert h2o.T_PX(1e5, 0) == h2o.saturation_temperature(1e5)
    assert h2o.P_TX(500, 0) == h2o.saturation_pressure(500)
    assert h2o.state(T=300, P=3e6).H == h2o.state_tp(T=300, p=3e6).h
    assert h2o.H_PX(1e6, 0.5) == h2o.saturated_p(p=1e6, x=0.5).h


def test_the_critical_region_names_its_refusals_and_phases():
    with pytest.raises(h2o.ModelError, match="between the phases of region 3's equation next to the critical point"):
        h2o.state_ph(p=22063999, h=2087460.25)
    st = h2o.state_ph(p=22063999, h=[2.08e6, 2087460.25, 2.1e6])
    assert st.status.tolist() == ["ok", "between the phases of region 3's equation next to the critical point", "ok"]
    assert st.region.tolist() == [3, 0, 3] and math.isnan(st.T[1])
    assert h2o.state_tp(T=[650, 647.1, 650], p=[22.064e6, 22.064e6, 22.0639e6]).phase.tolist() == [
        "supercritical",
        "supercritical",
        "vapour",
    ]
    with pytest.raises(h2o.ModelError, match="out of range of IF97"):
        h2o.state_tp(T=300, p=5e-324)
    with pytest.raises(h2o.ModelError, match="on the wrong side of a boundary"):
        h2o.state_tp(T=640, p=h2o.saturation_pressure(640))


def test_the_saturation_line_reaches_the_critical_point():
    T = np.linspace(273.16, 647.096, 500)
    liquid, vapour = h2o.saturated_t(T=T, x=0), h2o.saturated_t(T=T, x=1)
    assert (liquid.status == "ok").all() and (vapour.status == "ok").all()
    assert (np.diff(liquid.h) > 0).all()
    assert (liquid.s[:-1] < vapour.s[:-1]).all()
    assert liquid.s[-1] == vapour.s[-1]


# The exported bounds of the range, each with a state just inside it and
# the input just beyond it, which the library refuses.
_BOUNDS = [
    ("T_MIN", lambda t: h2o.state_tp(T=t, p=1e6), -math.inf),
    ("T_MAX", lambda t: h2o.state_tp(T=t, p=1e6), math.inf),
    ("P_MAX", lambda p: h2o.state_tp(T=500, p=p), math.inf),
    ("P5_MAX", lambda p: h2o.state_tp(T=1500, p=p), math.inf),
    ("TC", lambda t: h2o.saturated_t(T=t, x=1), math.inf),
    ("PC", lambda p: h2o.saturated_p(p=p, x=0), math.inf),
]


@pytest.mark.parametrize("name, state, beyond", _BOUNDS, ids=[b[0] for b in _BOUNDS])
def test_the_exported_bounds_are_where_the_range_ends(name, state, beyond):
    bound = getattr(h2o, name)
    assert state(bound).status == "ok"
    with pytest.raises(h2o.ModelError, match="out of range of IF97"):
        state(math.nextafter(bound, beyond))


def test_the_exported_constants_part_the_regions_and_give_the_critical_point():
    assert h2o.state_tp(T=h2o.T13, p=50e6).region == 1
    assert h2o.state_tp(T=math.nextafter(h2o.T13, math.inf), p=50e6).region == 3
    assert h2o.state_tp(T=h2o.T25, p=1e6).region == 2
    assert h2o.state_tp(T=math.nextafter(h2o.T25, math.inf), p=1e6).region == 5
    # The phases meet at TC, within the rounding of Eq. 28 next to RHOC.
    liquid, vapour = h2o.saturated_t(T=h2o.TC, x=0), h2o.saturated_t(T=h2o.TC, x=1)
    assert liquid.p == vapour.p == h2o.saturation_pressure(h2o.TC)
    assert abs(liquid.p - h2o.PC) < 1e-6 * h2o.PC
    assert liquid.v == vapour.v and abs(1 / liquid.v - h2o.RHOC) < 1e-3 * h2o.RHOC
    # Region 5's ideal gas at low pressure: p v = R T.
    ideal = h2o.state_tp(T=2000, p=1e-3)
    assert abs(ideal.p * ideal.v - h2o.R * 2000) < 1e-9 * h2o.R * 2000
