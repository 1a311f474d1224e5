# SPDX-License-Identifier: MIT
"""cogen.h2o's IF97 functions against the C++ API (IF97.h), bit for bit.

The C++ side is tests/h2o/if97_print (IF97_PRINT_EXECUTABLE, set by CTest):
the same inputs in, every field in %a out.
"""
import json
import math
import os
import pickle
import re
import subprocess
import sys

import numpy as np
import pytest

import cogen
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
    0: lambda a, b, **kw: h2o.state_tp(T=a, p=b, **kw),
    1: lambda a, b, **kw: h2o.state_ph(p=a, h=b, **kw),
    2: lambda a, b, **kw: h2o.state_ps(p=a, s=b, **kw),
    3: lambda a, b, **kw: h2o.saturated_t(T=a, x=b, **kw),
    4: lambda a, b, **kw: h2o.saturated_p(p=a, x=b, **kw),
}
_FIELDS = ("T", "p", "v", "u", "h", "s", "cp", "cv", "w", "x")


def _one_shown(st):
    """A Steam of one state as its bits and members."""
    assert all(type(getattr(st, n)) is float for n in _FIELDS) and type(st.region) is int
    assert type(st.phase) is h2o.Phase and type(st.status) is h2o.Status
    return [bits(getattr(st, n)) for n in _FIELDS] + [st.region, st.phase, st.status]


@pytest.mark.parametrize("pair", sorted(_STATE_FUNCTIONS))
def test_states_of_arrays_and_of_single_values_are_the_cpp_states_bit_for_bit(cpp, pair):
    cases = _CASES[pair]
    a = np.array([c[0] for c in cases])
    b = np.array([c[1] for c in cases])
    many = _STATE_FUNCTIONS[pair](a, b, errors="coerce")
    for i, (case, (values, (region, phase, status))) in enumerate(zip(cases, cpp[pair])):
        for k, name in enumerate(_FIELDS):
            assert bits(getattr(many, name)[i]) == bits(values[k]), (pair, case, name)
        assert many.region[i] == region, (pair, case)
        assert many.phase[i] is h2o._PHASES[phase], (pair, case)
        assert many.status[i] is h2o._STATUSES[status], (pair, case)
        expected = [bits(v) for v in values] + [region, h2o._PHASES[phase], h2o._STATUSES[status]]
        # One state by the path for plain numbers and, as a 0-d array, by
        # the general one: the same bits either way.
        for a_i, b_i in ((case[0], case[1]), (np.array(case[0]), np.float64(case[1]))):
            assert _one_shown(_STATE_FUNCTIONS[pair](a_i, b_i, errors="coerce")) == expected, (pair, case)
            if status == 0:
                assert _one_shown(_STATE_FUNCTIONS[pair](a_i, b_i)) == expected, (pair, case)
            else:
                with pytest.raises(h2o.ModelError, match=re.escape(h2o._STATUSES[status].value)):
                    _STATE_FUNCTIONS[pair](a_i, b_i)


@pytest.mark.parametrize("pair", [0, 1, 2])
def test_want_gives_the_field_of_the_state_bit_for_bit(pair):
    """want= is the field of the whole state: the same float (array) with
    the same bits, the same refusal, for plain numbers (their C++ path of
    one field) and for arrays (the general path)."""
    cases = _CASES[pair] + [(c[0] * (1 + 1e-7), c[1]) for c in _CASES[pair]]
    function = _STATE_FUNCTIONS[pair]
    a = np.array([c[0] for c in cases])
    b = np.array([c[1] for c in cases])
    for name in ("T", "v", "u", "h", "s", "cp", "cv", "w", "x"):
        many = function(a, b, errors="coerce")
        field = function(a, b, errors="coerce", want=name)
        assert [bits(v) for v in field] == [bits(v) for v in getattr(many, name)], name
        for case in cases:
            st = function(*case, errors="coerce")
            one = function(*case, errors="coerce", want=name)
            assert type(one) is float and bits(one) == bits(getattr(st, name)), (pair, case, name)
            if st.status is h2o.Status.OK:
                assert bits(function(*case, want=name)) == bits(one), (pair, case, name)
            else:
                with pytest.raises(h2o.ModelError, match=re.escape(st.status.value)):
                    function(*case, want=name)


@pytest.mark.parametrize("want", ["p", "H", "region", 3, ""])
def test_want_names_a_field(want):
    with pytest.raises(ValueError, match="want must be one of 'T', 'v'"):
        h2o.state_tp(T=300, p=1e5, want=want)


@pytest.mark.parametrize("pair, function", [(5, h2o.saturation_pressure), (6, h2o.saturation_temperature)])
def test_saturation_functions_are_the_cpp_values_bit_for_bit(cpp, pair, function):
    inputs = np.array([c[0] for c in _CASES[pair]])
    many = function(inputs, errors="coerce")
    for i, (values, (_, _, status)) in enumerate(cpp[pair]):
        assert bits(many[i]) == bits(values[0]), inputs[i]
        for one in (float(inputs[i]), inputs[i:i + 1].reshape(())):
            assert bits(function(one, errors="coerce")) == bits(values[0])
            if status == 0:
                assert type(function(one)) is float and bits(function(one)) == bits(values[0])
            else:
                with pytest.raises(h2o.ModelError, match=re.escape(h2o._STATUSES[status].value)):
                    function(one)


def test_arrays_broadcast_and_keep_their_shape():
    st = h2o.state_tp(T=np.array([[300.0], [700.0]]), p=[1e5, 1e6, 1e7])
    assert st.h.shape == (2, 3) and st.region.shape == (2, 3) and st.phase.shape == (2, 3)
    assert st.region.tolist() == [[1, 1, 1], [2, 2, 2]]
    assert h2o.state_tp(T=[300.0], p=1e5).h.shape == (1,)
    assert h2o.state_tp(T=[], p=1e5).status.shape == (0,)
    with pytest.raises(ValueError, match="broadcast"):
        h2o.state_tp(T=[300.0, 400.0], p=[1e5, 1e6, 1e7])


# Wrong arguments, and what the error says to write instead.
WRONG_ARGUMENTS = [
    (lambda: h2o.state_tp(T=300, P=3e6), TypeError,
     "state_tp() takes T (K) and p (Pa) by keyword, and errors=: write p=, not P="),
    (lambda: h2o.state_tp(t=300, p=3e6), TypeError, ": write T=, not t="),
    (lambda: h2o.state_tp(T=300), TypeError,
     "state_tp() takes T (K) and p (Pa) by keyword, and errors=: p= is missing"),
    (lambda: h2o.state_tp(T=300, p=3e6, h=1e5), TypeError, ": h= is not one of them"),
    (lambda: h2o.state_ph(p=1e5, s=2e6), TypeError,
     ": s= is not one of them; h= is missing; for p and s call state_ps(p=, s=)"),
    (lambda: h2o.state_ps(P=1e5, S=7000), TypeError, ": write p=, not P=; write s=, not S="),
    (lambda: h2o.saturated_t(T=300, X=0.5), TypeError,
     "saturated_t() takes T (K) and x (quality, 0 to 1) by keyword, and errors=: write x=, not X="),
    (lambda: h2o.saturated_p(T=300, x=0.5), TypeError,
     ": T= is not one of them; p= is missing; for T and x call saturated_t(T=, x=)"),
    (lambda: h2o.saturation_pressure(t=300), TypeError,
     "saturation_pressure() takes T (K) and errors=: write T=, not t="),
    (lambda: h2o.saturation_temperature(), TypeError,
     "saturation_temperature() takes p (Pa) and errors=: p= is missing"),
    (lambda: h2o.state_tp(300, 3e6), TypeError, "positional argument"),
    (lambda: h2o.state_tp(T="300", p=1e5), TypeError, "T must be a number or an array of numbers, not str"),
    (lambda: h2o.saturated_p(p=1e5, x=None), TypeError,
     "x must be a number or an array of real numbers, not NoneType"),
    (lambda: h2o.state_tp(T=300, p=1e5, errors="ignore"), ValueError,
     "errors must be \"raise\" or \"coerce\", not 'ignore'"),
    (lambda: h2o.saturation_pressure([300], errors=None), ValueError,
     "errors must be \"raise\" or \"coerce\", not None"),
]


@pytest.mark.parametrize("call, error, message", WRONG_ARGUMENTS)
def test_wrong_arguments_say_what_to_write(call, error, message):
    with pytest.raises(error) as caught:
        call()
    assert message in str(caught.value)


# For each function, arrays in which some elements have no state: the
# position of the first (C order), its inputs and why.
REFUSED = [
    (0, [[300.0], [650.0]], [1e5, 0.0, 30e6], [0, 1], "T = 300.0 K, p = 0.0 Pa", "out of range of IF97"),
    (1, 22063999.0, [2.08e6, 2087460.25, 2.1e6], [1], "p = 22063999.0 Pa, h = 2087460.25 J/kg",
     "between the phases of region 3's equation next to the critical point"),
    (2, [1e5, math.nan], 7000.0, [1], "p = nan Pa, s = 7000.0 J/(kg K)", "not a number"),
    (3, [300.0, 400.0], [[0.5], [1.5]], [1, 0], "T = 300.0 K, x = 1.5", "on the wrong side of a boundary"),
    (4, [1e5, 3e7], 0.0, [1], "p = 30000000.0 Pa, x = 0.0", "out of range of IF97"),
    (5, [300.0, 700.0], None, [1], "T = 700.0 K", "out of range of IF97"),
    (6, [3e7, 1e5], None, [0], "p = 30000000.0 Pa", "out of range of IF97"),
]
_FUNCTIONS = dict(_STATE_FUNCTIONS)
_FUNCTIONS.update({5: lambda a, b, **kw: h2o.saturation_pressure(a, **kw),
                   6: lambda a, b, **kw: h2o.saturation_temperature(a, **kw)})


@pytest.mark.parametrize("pair, a, b, position, inputs, why", REFUSED)
def test_one_rule_for_refusals_of_numbers_and_arrays(pair, a, b, position, inputs, why):
    call = _FUNCTIONS[pair]
    coerced = call(a, b, errors="coerce")
    numbers = coerced if pair >= 5 else coerced.T
    shape = numbers.shape
    refused = np.isnan(numbers) if pair >= 5 else coerced.status != "ok"
    what = {5: "saturation pressure", 6: "saturation temperature"}.get(pair, "state of water or steam")
    # By default the first element without a state raises, named by its
    # position among the broadcast inputs, its inputs and why.
    with pytest.raises(h2o.ModelError) as caught:
        call(a, b)
    message = str(caught.value)
    where = f"(element {position} of the inputs, broadcast to shape {shape})"
    assert message.startswith(f"no {what} at {inputs} {where}: {why}; ")
    assert f"; {refused.sum()} of {refused.size} elements " in message and 'errors="coerce"' in message
    # Under "coerce", NaN (and region 0, no phase and the status) where the
    # state has none; each element alone gives its own bits, and raises
    # alone as it does in the array.
    arrays = np.broadcast_arrays(np.asarray(a, dtype=float), np.asarray(a if b is None else b, dtype=float))
    for index in np.ndindex(shape):
        one_a, one_b = float(arrays[0][index]), float(arrays[1][index])
        one = call(one_a, one_b, errors="coerce")
        if pair >= 5:
            assert bits(one) == bits(coerced[index])
        else:
            assert [bits(getattr(one, n)) for n in _FIELDS] == [bits(getattr(coerced, n)[index]) for n in _FIELDS]
            codes = (coerced.region[index], coerced.phase[index], coerced.status[index])
            assert (one.region, one.phase, one.status) == codes
        if refused[index]:
            assert np.isnan(one if pair >= 5 else one.T)
            if pair < 5:
                assert (one.region, one.phase, one.status) == (0, h2o.Phase.NONE, h2o.Status(coerced.status[index]))
            with pytest.raises(h2o.ModelError) as alone:
                call(one_a, one_b)
            if list(index) == position:
                assert str(alone.value) == f"no {what} at {inputs}: {why}"
        elif pair >= 5:
            assert bits(call(one_a, one_b)) == bits(one)
        else:
            assert _one_shown(call(one_a, one_b)) == _one_shown(one)


def test_status_and_phase_are_members_equal_to_their_names():
    assert h2o.Status.OK == "ok" and "ok" == h2o.Status.OK and h2o.Phase.LIQUID == "liquid"
    assert h2o.Phase.NONE == "" and h2o.Status("not a number") is h2o.Status.NOT_A_NUMBER
    # As the bare strings were: keys of dicts, text in f-strings and str().
    assert {"ok": 1}[h2o.Status.OK] == 1 and {h2o.Phase.VAPOUR: 2}["vapour"] == 2
    assert f"{h2o.Status.OK}|{h2o.Phase.TWO_PHASE:>10}" == "ok| two-phase" and str(h2o.Phase.LIQUID) == "liquid"
    assert pickle.loads(pickle.dumps(h2o.Status.WRONG_SIDE)) is h2o.Status.WRONG_SIDE
    one = h2o.state_tp(T=300, p=1e5)
    assert one.status is h2o.Status.OK and one.phase is h2o.Phase.LIQUID and one.status == "ok"
    many = h2o.state_tp(T=[300, 700, 300], p=[1e5, 1e5, 0], errors="coerce")
    assert many.status.dtype == object and many.phase.dtype == object
    assert (many.status == "ok").tolist() == [True, True, False]
    assert many.phase.tolist() == ["liquid", "vapour", ""] and many.phase[1] is h2o.Phase.VAPOUR
    assert many.status[2] is h2o.Status.OUT_OF_RANGE


def test_the_members_are_the_cpp_librarys_names_in_its_order():
    # The binding takes the members by the C++ enumerators' codes and checks
    # their values against IF97.h's names; a member out of place is refused.
    with pytest.raises(ValueError, match="status 1 is 'out of range of IF97'"):
        cogen._core._if97_types(h2o.Steam, h2o._PHASES, (h2o.Status.OK,) + h2o._STATUSES[:0:-1])
    with pytest.raises(ValueError, match="phase 0 is ''"):
        cogen._core._if97_types(h2o.Steam, h2o._PHASES[::-1], h2o._STATUSES)
    with pytest.raises(TypeError, match="named tuple of 13 fields"):
        cogen._core._if97_types(tuple, h2o._PHASES, h2o._STATUSES)
    assert h2o.state_tp(T=300, p=1e5).phase is h2o.Phase.LIQUID  # still the package's own


def test_to_dict_gives_plain_python_values_with_the_same_bits():
    one = h2o.state_ph(p=1e5, h=2e6)
    d = one.to_dict()
    assert list(d) == list(h2o.Steam._fields)
    assert [bits(d[n]) for n in _FIELDS] == [bits(getattr(one, n)) for n in _FIELDS]
    assert (d["region"], d["phase"], d["status"]) == (4, "two-phase", "ok")
    assert [type(d[n]) for n in ("region", "phase", "status")] == [int, str, str]
    many = h2o.state_tp(T=[[300.0, 700.0]], p=[[1e5], [0.0]], errors="coerce")
    d = many.to_dict()
    for n in _FIELDS:
        assert [bits(v) for row in d[n] for v in row] == [bits(v) for v in getattr(many, n).ravel()], n
    assert d["region"] == [[1, 2], [0, 0]] and all(type(r) is int for row in d["region"] for r in row)
    assert d["phase"] == [["liquid", "vapour"], ["", ""]]
    assert all(type(v) is str for name in ("phase", "status") for row in d[name] for v in row)
    assert json.loads(json.dumps(d))["status"] == [["ok", "ok"], ["out of range of IF97"] * 2]


_COLUMNS = ["T_K", "p_Pa", "v_m3_kg", "u_J_kg", "h_J_kg", "s_J_kgK", "cp_J_kgK", "cv_J_kgK", "w_m_s", "x",
            "region", "phase", "status"]


@pytest.mark.parametrize("shape", [(), (3,), (2, 3), (0,)])
def test_to_frame_has_a_row_per_state_with_the_same_doubles(shape):
    pd = pytest.importorskip("pandas")
    T = np.linspace(280, 1500, int(np.prod(shape))).reshape(shape)
    st = h2o.state_tp(T=T if shape else float(T), p=np.where(T > 1000, 0.0, 1e5), errors="coerce")
    frame = st.to_frame()
    assert isinstance(frame, pd.DataFrame) and list(frame.columns) == _COLUMNS
    assert list(frame.index) == (list(np.ndindex(shape)) if len(shape) > 1 else list(range(T.size)))
    for column, name in zip(_COLUMNS, _FIELDS):
        assert frame[column].dtype == np.float64
        assert [bits(v) for v in frame[column]] == [bits(v) for v in np.ravel(getattr(st, name))], column
    assert frame.region.dtype == np.int32 and frame.region.tolist() == np.ravel(st.region).tolist()
    for name in ("phase", "status"):
        assert frame[name].tolist() == np.ravel(np.asarray(getattr(st, name), dtype=object)).tolist()
        assert all(type(v) is str for v in frame[name])
    assert frame is not st.to_frame()


def test_the_critical_region_names_its_refusals_and_phases():
    with pytest.raises(h2o.ModelError, match="between the phases of region 3's equation next to the critical point"):
        h2o.state_ph(p=22063999, h=2087460.25)
    st = h2o.state_ph(p=22063999, h=[2.08e6, 2087460.25, 2.1e6], errors="coerce")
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


def test_to_frame_without_pandas_says_what_is_missing(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas fails
    st = h2o.state_tp(T=300, p=1e5)
    with pytest.raises(ImportError, match=r"Steam\.to_frame\(\) needs pandas \(Debian package python3-pandas"):
        st.to_frame()
    assert st.to_dict()["h"] == st.h  # to_dict needs no pandas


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
