# SPDX-License-Identifier: MIT
"""Results, states and state points as values: pickled (every protocol),
copied and sent to other processes with the bits of every field; == field by
field, bit for bit; hashed consistently with ==."""
import copy
import math
import multiprocessing
import pickle

import numpy as np
import pytest

import cogen
from cogen import h2o
from cogen.h2o import legacy
from conftest import EDGE_CASES as CASES
from conftest import bits

# The state points are those of the earlier functions (cogen.h2o.legacy),
# which warn when called.
pytestmark = pytest.mark.filterwarnings(r"ignore:cogen\.h2o\.legacy\.:DeprecationWarning")

RESULT_NUMBERS = ("a", "b", "tur_t", "tur_p", "cdr_p", "stx_t", "eta_hp", "eta_lp", "cdr_tsat", "tur_tsat", "stx_p_pa")
POINTS = [dict(T=300, P=3e6), dict(T=700, P=3.5e3), dict(P=1e5, X=0.25), dict(H=2.5e6, P=1e4)]


def calculate(case):
    *conditions, eta_hp, eta_lp = case
    return cogen.calculate(*conditions, eta_hp=eta_hp, eta_lp=eta_lp)


def state_bits(state):
    return [bits(state.T), bits(state.p), bits(state.h), bits(state.s), bits(state.x)]


def result_bits(result):
    """What a Result shows, as bits: its numbers and its seven states."""
    return [bits(getattr(result, name)) for name in RESULT_NUMBERS] + [
        state_bits(getattr(result, name)) for name in cogen.STATE_NAMES
    ]


def point_bits(point):
    return [bits(getattr(point, name)) for name in "TPXVHSE"]


def values():
    """A Result, a State and a StatePoint of every case, with their bits."""
    for case in CASES:
        result = calculate(case)
        yield result, result_bits(result)
        for name in ("extraction", "condenser_liquid"):
            state = getattr(result, name)
            yield state, state_bits(state)
    for pair in POINTS:
        point = legacy.state(**pair)
        yield point, point_bits(point)


def shown_bits(value):
    return {cogen.Result: result_bits, cogen.State: state_bits, legacy.StatePoint: point_bits}[type(value)](value)


def test_the_cases_cover_both_kinds_of_state():
    results = [calculate(case) for case in CASES]
    assert any(math.isnan(r.extraction.x) for r in results) and any(r.extraction.x >= 0 for r in results)


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_pickles_restore_every_field_bit_for_bit(protocol):
    for value, expected in values():
        restored = pickle.loads(pickle.dumps(value, protocol))
        assert type(restored) is type(value) and restored is not value
        assert shown_bits(restored) == expected
        assert restored.__getstate__() == value.__getstate__()  # the fields not shown too
        assert restored == value and not restored != value and hash(restored) == hash(value)
        assert repr(restored) == repr(value)


@pytest.mark.parametrize("copier", [copy.copy, copy.deepcopy, lambda v: copy.deepcopy([v, {"v": v}])[1]["v"]])
def test_copies_are_equal_values(copier):
    for value, expected in values():
        duplicate = copier(value)
        assert type(duplicate) is type(value) and duplicate is not value
        assert shown_bits(duplicate) == expected and duplicate == value and hash(duplicate) == hash(value)


def test_values_are_equal_where_their_fields_have_the_same_bits():
    first, second = list(values()), list(values())  # computed twice
    for (a, _), (b, _) in zip(first, second):
        assert a == b and not a != b and hash(a) == hash(b)
    pairs = [(a, b, type(a) is type(b) and x == y) for a, x in first for b, y in second]
    for a, b, same in pairs:
        assert (a == b) is same and (a != b) is not same
        if same:
            assert hash(a) == hash(b)
    # Some values of different cases are equal (the condenser liquid at one
    # pressure), most are not.
    assert len(first) < sum(same for _, _, same in pairs) < len(pairs) / 4
    assert len(set(v for v, _ in first + second)) == len({repr(x) for _, x in first})
    # Other types compare unequal, whatever their fields.
    result, point = calculate(CASES[0]), legacy.state(T=300, P=3e6)
    for a, b in [(result, result.inlet), (result.inlet, point), (result, None), (point, 1.0), (result.inlet, ())]:
        assert a != b and b != a and not a == b and not b == a


def test_every_field_takes_part_in_equality():
    # The value with one field changed in its lowest bit, through the state
    # that pickles hold (the fields' bits, 8 bytes each, then a Result's
    # range, one byte).
    for value, _ in values():
        state = value.__getstate__()
        tail = 1 if isinstance(value, cogen.Result) else 0
        assert isinstance(state, bytes) and len(state) % 8 == tail
        for k in range(0, len(state), 8):
            changed = type(value).__new__(type(value))
            changed.__setstate__(state[:k] + bytes([state[k] ^ 1]) + state[k + 1:])
            assert changed != value and not changed == value
        assert len(state) // 8 >= len(shown_bits(value))


def test_nan_fields_are_equal_with_equal_bits_and_zeros_of_two_signs_are_not():
    superheated = calculate(CASES[1]).extraction
    assert math.isnan(superheated.x) and superheated == copy.copy(superheated)
    state = superheated.__getstate__()
    negative = type(superheated).__new__(type(superheated))
    negative.__setstate__(state[:-1] + bytes([state[-1] ^ 0x80]))  # the sign of x, the last field
    assert math.isnan(negative.x) and negative != superheated  # NaN of the other sign
    assert bits(negative.x) == bits(superheated.x) ^ (1 << 63)  # as the field holds it
    point = legacy.state(T=300, P=3e6)
    zero, minus_zero = (type(point).__new__(type(point)) for _ in range(2))
    zero.__setstate__(bytes(8) + point.__getstate__()[8:])
    minus_zero.__setstate__(bytes(7) + b"\x80" + point.__getstate__()[8:])
    assert zero.T == minus_zero.T == 0 and zero != minus_zero


def test_a_state_of_the_wrong_size_is_refused():
    for cls, size in [(cogen.Result, 393), (cogen.State, 40), (legacy.StatePoint, 56)]:
        with pytest.raises(ValueError, match=f"^the state of a {cls.__name__} is {size} bytes, not 8$"):
            cls.__new__(cls).__setstate__(bytes(8))


def test_worker_processes_return_equal_values():
    cases = [case[:4] for case in CASES]
    points = POINTS[:2]
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        results = pool.starmap(cogen.calculate, cases)
        extractions = pool.map(copy.copy, [cogen.calculate(*case).extraction for case in cases])
        states = [pool.apply_async(legacy.state, kwds=pair) for pair in points]
        states = [s.get(timeout=120) for s in states]
    for case, result, extraction in zip(cases, results, extractions):
        here = cogen.calculate(*case)
        assert result == here and result_bits(result) == result_bits(here)
        assert extraction == here.extraction
    for pair, point in zip(points, states):
        assert point == legacy.state(**pair) and point_bits(point) == point_bits(legacy.state(**pair))


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_steam_records_pickle_with_their_bits_and_members(protocol):
    for st in (h2o.state_ph(p=1e5, h=2e6), h2o.state_tp(T=[[300.0], [700.0]], p=[1e5, 0.0], errors="coerce")):
        back = pickle.loads(pickle.dumps(st, protocol))
        assert type(back) is h2o.Steam
        for name in h2o.Steam._fields:
            here, there = np.asarray(getattr(st, name)), np.asarray(getattr(back, name))
            assert here.shape == there.shape and here.dtype == there.dtype
            if here.dtype == object:
                assert all(a is b for a, b in zip(here.flat, there.flat)), name  # the same members
            else:
                assert here.tobytes() == there.tobytes(), name
