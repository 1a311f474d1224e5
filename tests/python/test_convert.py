# SPDX-License-Identifier: MIT
"""States and results convert to tuples, dicts and pandas DataFrames with
the bits of every field: a State is a sequence (T, p, h, s, x) as a named
tuple is, Result.to_frame() and Result.to_dict() hold the model's doubles."""
import collections.abc
import doctest
import json
import math
import sys

import pytest

import cogen
from conftest import EDGE_CASES as CASES
from conftest import bits

FIELDS = ("T", "p", "h", "s", "x")
COLUMNS = ("T_C", "p_bar", "h_J_kg", "s_J_kgK", "x")
RESULT_NUMBERS = ("a", "b", "tur_t", "tur_p", "cdr_p", "stx_t", "eta_hp", "eta_lp", "cdr_tsat", "tur_tsat", "stx_p_pa",
                  "work_hp_J_kg", "work_lp_J_kg", "heat_J_kg")


def calculate(case):
    *conditions, eta_hp, eta_lp = case
    return cogen.calculate(*conditions, eta_hp=eta_hp, eta_lp=eta_lp)


def field_bits(values):
    """Bits of numbers (a missing quality is NaN, with its own bits)."""
    return [bits(v) for v in values]


def shown(value):
    """What JSON keeps of plain values: numbers by their bits, NaN (which
    JSON writes as NaN, without bits) as NaN."""
    if isinstance(value, dict):
        return {k: shown(v) for k, v in value.items()}
    if isinstance(value, float):
        return "NaN" if math.isnan(value) else bits(value)
    return value


def attributes(state):
    return [getattr(state, name) for name in FIELDS]


@pytest.fixture(scope="module", params=CASES, ids=[" ".join(map(str, c)) for c in CASES])
def result(request):
    return calculate(request.param)


def test_a_state_is_a_sequence_of_its_fields_in_order(result):
    superheated = wet = 0
    for state in result.states.values():
        values = attributes(state)
        assert isinstance(state, collections.abc.Sequence)
        assert len(state) == 5 and state._fields == FIELDS
        assert field_bits(tuple(state)) == field_bits(values)
        T, p, h, s, x = state
        assert field_bits([T, p, h, s, x]) == field_bits(values) and type(x) is float
        assert field_bits([state[i] for i in range(5)]) == field_bits(values)
        assert field_bits([state[-5], state[-1]]) == field_bits([values[0], values[4]])
        assert field_bits(state[1:3]) == field_bits(values[1:3]) and isinstance(state[1:3], tuple)
        assert field_bits(list(reversed(state))) == field_bits(values[::-1])
        assert state.h in state and state.index(state.p) == 1 and state.count(state.s) == 1
        for bad in (5, -6):
            with pytest.raises(IndexError):
                state[bad]
        with pytest.raises(TypeError):
            state["T"]
        superheated += math.isnan(state.x)
        wet += 0 < state.x < 1
    assert superheated + wet > 0


def test_asdict_gives_the_fields_in_order(result):
    for state in result.states.values():
        fields = state._asdict()
        assert type(fields) is dict and list(fields) == list(FIELDS)
        assert field_bits(fields.values()) == field_bits(attributes(state))
        assert type(fields["x"]) is float


def test_to_dict_holds_every_attribute_and_state(result):
    d = result.to_dict()
    assert list(d) == list(RESULT_NUMBERS) + ["range", "states"]
    assert d["range"] == result.range
    assert [bits(d[name]) for name in RESULT_NUMBERS] == [bits(getattr(result, name)) for name in RESULT_NUMBERS]
    assert list(d["states"]) == list(cogen.STATE_NAMES)
    for name, state in result.states.items():
        assert shown(d["states"][name]) == shown(state._asdict())
        assert field_bits(d["states"][name].values()) == field_bits(attributes(state))
    # Plain Python values: JSON carries them exactly (a missing quality as NaN).
    assert shown(json.loads(json.dumps(d))) == shown(d)


def test_to_frame_holds_the_states_doubles(result):
    pd = pytest.importorskip("pandas")
    frame = result.to_frame()
    assert isinstance(frame, pd.DataFrame)
    assert list(frame.index) == list(cogen.STATE_NAMES) and frame.index.name == "state"
    assert list(frame.columns) == list(COLUMNS)
    assert all(str(dtype) == "float64" for dtype in frame.dtypes)
    for name, state in result.states.items():
        row = frame.loc[name].tolist()
        assert field_bits(row) == field_bits(attributes(state)), name
        assert math.isnan(row[4]) == (not state.x >= 0)
    assert frame is not result.to_frame()  # a new frame on each call


def test_pandas_builds_frames_from_states_directly(result):
    pd = pytest.importorskip("pandas")
    states = list(result.states.values())
    # A list of states: one row per state, the fields as columns.
    rows = pd.DataFrame(states)
    assert list(rows.columns) == list(FIELDS)
    by_name = pd.DataFrame(result.states).T
    assert list(by_name.index) == list(cogen.STATE_NAMES)
    records = pd.DataFrame.from_records([s._asdict() for s in states], index=list(result.states))
    for frame in (rows, by_name, records):
        for values, state in zip(frame.itertuples(index=False), states):
            assert field_bits(values) == field_bits(attributes(state))


def test_to_frame_without_pandas_says_what_is_missing(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas fails
    result = cogen.calculate(400, 40, 0.1, 120)
    with pytest.raises(ImportError, match=r"Result\.to_frame\(\) needs pandas \(Debian package python3-pandas"):
        result.to_frame()
    assert result.to_dict()["a"] == result.a  # to_dict needs no pandas


def test_docstrings_name_the_units():
    for text in ("T (C)", "p (bar)", "h (J/kg)", "s (J/(kg K))"):
        assert text in cogen.State.__doc__ and text in cogen.Result.__doc__
    assert "stx_p_pa in Pa" in cogen.Result.__doc__
    for column, unit in zip(COLUMNS, ("C", "bar", "J/kg", "J/(kg K)")):
        assert f"{column} (" in cogen.Result.to_frame.__doc__ and unit in cogen.Result.to_frame.__doc__


@pytest.mark.parametrize(
    "owner, documented", [(cogen.State, {"State", "State._asdict"}), (cogen.Result, {"Result.to_frame", "Result.to_dict"})]
)
def test_docstring_examples_of_the_compiled_classes(owner, documented):
    pytest.importorskip("pandas")
    tests = [t for t in doctest.DocTestFinder().find(owner, owner.__name__, module=False, globs={}) if t.examples]
    assert {t.name for t in tests} == documented
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
