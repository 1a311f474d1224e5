# SPDX-License-Identifier: MIT
"""Many cases: the same bits as one case, for every number of threads and
every layout of the inputs, the states too (states=True); broadcasting;
nullable pandas columns; the errors of wrong arguments."""
import numpy as np
import pytest

import cogen

# Inlet, condenser and extraction conditions over the model's range, with
# failures of every kind mixed in (too high an extraction temperature, inlet
# steam not superheated, pressures out of range, NaN).
TUR_T = np.array([200.0, 300.0, 400.0, 560.5, 800.0, np.nan])[:, None, None, None]
TUR_P = np.array([0.5, 10.0, 40.0, 120.0, 165.292, 170.0])[None, :, None, None]
CDR_P = np.array([0.00611213, 0.05, 0.3, 20.0])[None, None, :, None]
STX_T = np.array([40.0, 80.0, 120.5, 200.0, 300.0, 349.9])


def one_by_one(tur_t, tur_p, cdr_p, stx_t, eta_hp=0.88, eta_lp=0.88):
    """a, b, ok, error of the broadcast cases, calling calculate on each."""
    arrays = np.broadcast_arrays(*map(np.asarray, (tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp)))
    a, b = np.full(arrays[0].shape, np.nan), np.full(arrays[0].shape, np.nan)
    ok, error = np.zeros(arrays[0].shape, bool), np.full(arrays[0].shape, "", dtype=object)
    for index in np.ndindex(arrays[0].shape):
        t, p, c, s, hp, lp = (float(x[index]) for x in arrays)
        try:
            r = cogen.calculate(t, p, c, s, eta_hp=hp, eta_lp=lp)
            a[index], b[index], ok[index] = r.a, r.b, True
        except cogen.ModelError as e:
            error[index] = str(e)
    return a, b, ok, error


def assert_same(result, expected):
    a, b, ok, error = expected
    assert result.a.dtype == np.float64 and result.b.dtype == np.float64 and result.ok.dtype == bool
    assert result.a.shape == a.shape
    np.testing.assert_array_equal(result.a.view(np.uint64), a.view(np.uint64))
    np.testing.assert_array_equal(result.b.view(np.uint64), b.view(np.uint64))
    np.testing.assert_array_equal(result.ok, ok)
    assert result.error.tolist() == error.tolist()


FIELDS = ("T", "p", "h", "s", "x")


def one_by_one_states(tur_t, tur_p, cdr_p, stx_t, eta_hp=0.88, eta_lp=0.88):
    """stx_p_pa and the states {name: {field: array}} of the broadcast cases,
    calling calculate on each: NaN where a case failed and where x is None."""
    arrays = np.broadcast_arrays(*map(np.asarray, (tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp)))
    shape = arrays[0].shape
    stx_p = np.full(shape, np.nan)
    states = {name: {field: np.full(shape, np.nan) for field in FIELDS} for name in cogen.STATE_NAMES}
    for index in np.ndindex(shape):
        t, p, c, s, hp, lp = (float(x[index]) for x in arrays)
        try:
            r = cogen.calculate(t, p, c, s, eta_hp=hp, eta_lp=lp)
        except cogen.ModelError:
            continue
        stx_p[index] = r.stx_p_pa
        for name, state in r.states.items():
            for field in FIELDS:
                value = getattr(state, field)
                states[name][field][index] = np.nan if value is None else value
    return stx_p, states


def assert_same_states(result, expected):
    """The extraction pressure and the states of calculate_many(...,
    states=True), bit for bit."""
    stx_p, states = expected
    assert isinstance(result, cogen.CalculateManyStatesResult)
    assert result.stx_p_pa.dtype == np.float64 and result.stx_p_pa.shape == stx_p.shape
    np.testing.assert_array_equal(result.stx_p_pa.view(np.uint64), stx_p.view(np.uint64))
    assert list(result.states) == list(cogen.STATE_NAMES)
    for name, fields in states.items():
        arrays = result.states[name]
        assert isinstance(arrays, cogen.StateArrays) and arrays._fields == FIELDS
        assert getattr(result, name) is arrays
        for field in FIELDS:
            got = getattr(arrays, field)
            assert isinstance(got, np.ndarray) and got.dtype == np.float64 and got.shape == stx_p.shape
            np.testing.assert_array_equal(got.view(np.uint64), fields[field].view(np.uint64), err_msg=f"{name}.{field}")


@pytest.fixture(scope="module")
def grid():
    expected = one_by_one(TUR_T, TUR_P, CDR_P, STX_T)
    assert 0 < expected[2].sum() < expected[2].size / 2  # both outcomes, many of each
    assert len(set(expected[3].flat)) > 10
    return expected


def test_many_cases_give_the_bits_of_one_case_for_every_thread_count(grid):
    for threads in (1, 2, 3, 7, 10_000):
        assert_same(cogen.calculate_many(TUR_T, TUR_P, CDR_P, STX_T, threads=threads), grid)
    assert_same(cogen.calculate_many(TUR_T, TUR_P, CDR_P, STX_T), grid)


@pytest.fixture(scope="module")
def grid_states():
    return one_by_one_states(TUR_T, TUR_P, CDR_P, STX_T)


def test_states_of_many_cases_are_the_bits_of_one_case_for_every_thread_count(grid, grid_states):
    for threads in (1, 3, 10_000):
        result = cogen.calculate_many(TUR_T, TUR_P, CDR_P, STX_T, threads=threads, states=True)
        assert_same(result, grid)
        assert_same_states(result, grid_states)
    # Wet and single-phase end points and failures are all in the grid.
    x = grid_states[1]["extraction"]["x"]
    assert np.isfinite(x).any() and (np.isnan(x) & grid[2]).any() and not grid[2].all()


def test_states_of_any_layout_and_of_the_efficiencies(grid, grid_states):
    full = [np.asfortranarray(np.broadcast_to(x, grid[0].shape)) for x in (TUR_T, TUR_P, CDR_P, STX_T)]
    reversed_ = [x[::-1, :, ::-1] for x in full]
    result = cogen.calculate_many(*reversed_, threads=2, states=True)
    stx_p, states = grid_states
    expected = (stx_p[::-1, :, ::-1],
                {n: {f: a[::-1, :, ::-1] for f, a in fields.items()} for n, fields in states.items()})
    assert_same_states(result, tuple(np.ascontiguousarray(x) if isinstance(x, np.ndarray) else x for x in expected))
    eta_hp, eta_lp = np.array([[0.7], [1.0], [0.0]]), [0.6, 0.88]
    result = cogen.calculate_many(400, 40, 0.1, [[[120.0]], [[240.0]]], eta_hp=eta_hp, eta_lp=eta_lp, states=True)
    assert result.a.shape == (2, 3, 2)
    assert_same_states(result, one_by_one_states(400, 40, 0.1, [[[120.0]], [[240.0]]], eta_hp, eta_lp))


def test_without_states_the_result_is_the_four_arrays():
    for result in (cogen.calculate_many(400, 40, 0.1, [120, 300]),
                   cogen.calculate_many(400, 40, 0.1, [120, 300], states=False),
                   cogen.calculate_many(400, 40, 0.1, [120, 300], states=np.False_)):
        assert type(result) is cogen.CalculateManyResult and result._fields == ("a", "b", "ok", "error")
        a, b, ok, error = result
        assert ok.tolist() == [True, False] and error[0] == ""
    with_states = cogen.calculate_many(400, 40, 0.1, [120, 300], states=True)
    assert with_states._fields == ("a", "b", "ok", "error", "stx_p_pa", "states")
    assert_same(with_states, tuple(result))


def test_the_layout_of_the_inputs_does_not_matter(grid):
    full = [np.ascontiguousarray(np.broadcast_to(x, grid[0].shape)) for x in (TUR_T, TUR_P, CDR_P, STX_T)]
    assert_same(cogen.calculate_many(*full, threads=3), grid)
    # Fortran order, reversed and strided views, other dtypes and byte orders.
    fortran = [np.asfortranarray(x) for x in full]
    assert_same(cogen.calculate_many(*fortran, threads=2), grid)
    reversed_ = [x[::-1, :, ::-1] for x in full]
    expected = tuple(x[::-1, :, ::-1] for x in grid)
    assert_same(cogen.calculate_many(*reversed_, threads=3), expected)
    strided = np.empty(STX_T.size * 2)
    strided[::2] = STX_T
    big_endian = CDR_P.astype(">f8")
    assert_same(cogen.calculate_many(TUR_T.tolist(), TUR_P, big_endian, strided[::2], threads=2), grid)


def test_efficiencies_broadcast_with_the_conditions():
    eta_hp = np.array([[0.7], [0.88], [1.0], [0.0]])
    eta_lp = [0.6, 0.88, 1.2]
    stx_t = np.linspace(50, 240, 3)
    result = cogen.calculate_many(400, 40, 0.1, stx_t[:, None, None], eta_hp=eta_hp, eta_lp=eta_lp, threads=2)
    assert result.a.shape == (3, 4, 3)
    assert_same(result, one_by_one(400, 40, 0.1, stx_t[:, None, None], eta_hp, eta_lp))
    assert result.ok[:, :3, :2].all() and not result.ok[:, 3, :].any() and not result.ok[:, :, 2].any()


def test_limits_many_gives_the_bits_of_limits():
    tur_p = np.array([[0.01], [1.0], [40.0], [165.292], [200.0]])
    cdr_p = np.array([0.00611213, 0.1, 1.0, np.inf])
    for threads in (1, 2, 5):
        result = cogen.limits_many(np.array(400.0), tur_p, cdr_p, threads=threads)
        assert result.cdr_tsat.shape == (5, 4)
        for index in np.ndindex(result.ok.shape):
            args = (400.0, float(tur_p[index[0], 0]), float(cdr_p[index[1]]))
            try:
                cdr_tsat, tur_tsat = cogen.limits(*args)
            except cogen.ModelError as e:
                assert not result.ok[index] and result.error[index] == str(e)
                assert np.isnan(result.cdr_tsat[index]) and np.isnan(result.tur_tsat[index])
            else:
                assert result.ok[index] and result.error[index] == ""
                assert result.cdr_tsat[index].tobytes() == np.float64(cdr_tsat).tobytes()
                assert result.tur_tsat[index].tobytes() == np.float64(tur_tsat).tobytes()
    assert 0 < result.ok.sum() < result.ok.size


@pytest.mark.parametrize(
    "shapes, expected",
    [
        (((), (), (), ()), ()),
        (((3,), (), (1,), (3,)), (3,)),
        (((2, 1), (1, 3), (), (3,)), (2, 3)),
        (((0,), (), (), ()), (0,)),
        (((0, 3), (3,), (1, 1), ()), (0, 3)),
        (((4, 0), (1,), (), ()), (4, 0)),
    ],
)
def test_results_have_the_broadcast_shape(shapes, expected):
    args = [np.full(shape, value) for shape, value in zip(shapes, (400.0, 40.0, 0.1, 120.0))]
    result = cogen.calculate_many(*args)
    for array in result:
        assert array.shape == expected
    assert result.error.dtype == object and result.ok.all()
    with_states = cogen.calculate_many(*args, states=True)
    arrays = [with_states.stx_p_pa] + [a for state in with_states.states.values() for a in state]
    assert len(arrays) == 36 and all(isinstance(a, np.ndarray) and a.shape == expected for a in arrays)
    limits = cogen.limits_many(*args[:3])
    assert limits.cdr_tsat.shape == np.broadcast_shapes(*shapes[:3])


def test_inputs_of_other_kinds_are_taken():
    expected = cogen.calculate_many([400.0, 450.0], 40, 0.1, 120)
    from decimal import Decimal
    from fractions import Fraction

    others = ([400, 450], (400, 450), np.array([400, 450], dtype=np.int16), np.array([400, 450], dtype=object),
              [Fraction(400), Decimal(450)], np.array([400, 450], dtype=">f4"),
              np.array([400, 450], dtype=np.dtype("f8", metadata={"unit": "C"})))
    for tur_t in others:
        assert_same(cogen.calculate_many(tur_t, 40, 0.1, 120), tuple(expected))
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"tur_t": [400.0, 450.0], "tur_p": [40, 40]})
    assert_same(cogen.calculate_many(frame.tur_t, frame.tur_p, 0.1, 120), tuple(expected))


def test_the_inputs_are_left_as_they_were():
    stx_t = np.array([100.0, 300.0])
    stx_t.flags.writeable = False
    before = stx_t.copy()
    cogen.calculate_many(400, 40, 0.1, stx_t)
    np.testing.assert_array_equal(stx_t, before)


@pytest.mark.parametrize(
    "kwargs, error, match",
    [
        (dict(stx_t="120"), TypeError, "stx_t must be a number"),
        (dict(stx_t=["120", "130"]), TypeError, "stx_t must be a number"),
        (dict(stx_t=None), TypeError, "stx_t must be a number"),
        (dict(stx_t=[120, None]), TypeError, "stx_t must be a number"),
        (dict(stx_t=[1 + 2j]), TypeError, "stx_t must be a number"),
        (dict(stx_t={"a": 1}), TypeError, "stx_t must be a number"),
        (dict(eta_hp=np.array(["0.8"])), TypeError, "eta_hp must be a number"),
        (dict(stx_t=[[120, 130], [140]]), ValueError, "stx_t is not a regular array"),
        (dict(stx_t=[120, 130, 140], tur_t=[400, 500]), ValueError, r"tur_t \(2,\).*stx_t \(3,\)"),
        (dict(threads=0), ValueError, "threads must be at least 1"),
        (dict(threads=-2), ValueError, "threads must be at least 1"),
        (dict(threads=1.5), TypeError, "threads must be an integer"),
        (dict(threads="2"), TypeError, "threads must be an integer"),
        (dict(threads=True), TypeError, "threads must be an integer"),
        (dict(states="yes"), TypeError, "states must be True or False, not str"),
        (dict(states=1), TypeError, "states must be True or False, not int"),
        (dict(states=None), TypeError, "states must be True or False, not NoneType"),
    ],
)
def test_wrong_arguments_raise_type_or_value_error(kwargs, error, match):
    args = dict(tur_t=400, tur_p=40, cdr_p=0.1, stx_t=120)
    args.update(kwargs)
    with pytest.raises(error, match=match):
        cogen.calculate_many(**args)


def test_masked_elements_are_refused_not_computed_from_the_data_under_them():
    stx_t = np.ma.masked_array([120.0, 1e9, 140.0], mask=[False, True, False])
    with pytest.raises(ValueError, match="stx_t has masked elements"):
        cogen.calculate_many(400, 40, 0.1, stx_t)
    with pytest.raises(ValueError, match="cdr_p has masked elements"):
        cogen.limits_many(400, 40, np.ma.masked_array([0.1, 0.2], mask=[True, False]))
    with pytest.raises(ValueError, match="p has masked elements"):
        cogen.h2o.saturation_temperature(np.ma.masked_array([1e5, 1e6], mask=[False, True]))
    with pytest.raises(ValueError, match="P has masked elements"), pytest.deprecated_call():
        cogen.h2o.legacy.T_PX(np.ma.masked_array([1e5, 1e6], mask=[False, True]), 0)
    # Nothing masked: the data as they are.
    unmasked = cogen.calculate_many(400, 40, 0.1, np.ma.masked_array([120.0, 140.0], mask=False))
    plain = cogen.calculate_many(400, 40, 0.1, [120.0, 140.0])
    assert unmasked.a.tobytes() == plain.a.tobytes() and unmasked.b.tobytes() == plain.b.tobytes()
    assert cogen.calculate_many(400, 40, 0.1, np.ma.masked_array([120.0])).ok.all()


def test_wrong_arguments_of_limits_many():
    with pytest.raises(TypeError, match="cdr_p must be a number"):
        cogen.limits_many(400, 40, "0.1")
    with pytest.raises(ValueError, match="do not broadcast"):
        cogen.limits_many([400, 500], [40, 50, 60], 0.1)
    with pytest.raises(TypeError):
        cogen.limits_many(400, 40, 0.1, 120)


def test_python_threads_may_call_calculate_many_at_once(grid):
    import threading

    results = [None] * 4

    def run(k):
        results[k] = cogen.calculate_many(TUR_T, TUR_P, CDR_P, STX_T, threads=k + 1)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for result in results:
        assert_same(result, grid)


# -- Nullable pandas columns: pd.NA is a missing number, taken for NaN --------

def nullable_columns(pd):
    """(column of a nullable dtype or with pd.NA, the same numbers as floats
    with NaN for pd.NA)."""
    nan = np.nan
    return [
        (pd.Series([120, pd.NA, 140], dtype="Int64"), [120.0, nan, 140.0]),
        (pd.Series([120.5, pd.NA, nan, 140.25], dtype="Float64"), [120.5, nan, nan, 140.25]),
        (pd.Series([120.5, None], dtype="Float32"), [120.5, nan]),
        (pd.Series([120, None], dtype="UInt16"), [120.0, nan]),
        (pd.array([pd.NA, 130], dtype="Int64"), [nan, 130.0]),
        (pd.Index([120, pd.NA], dtype="Int64"), [120.0, nan]),
        (pd.DataFrame({"t": [120, pd.NA]}, dtype="Int64")["t"], [120.0, nan]),
        (pd.Series([120, pd.NA], dtype=object), [120.0, nan]),
        ([120.0, pd.NA], [120.0, nan]),
        (np.array([[pd.NA], [130]], dtype=object), [[nan], [130.0]]),
        (pd.NA, nan),
    ]


def test_nullable_pandas_columns_of_calculate_many():
    pd = pytest.importorskip("pandas")
    for column, floats in nullable_columns(pd):
        result = cogen.calculate_many(400, 40, 0.1, column)
        assert_same(result, one_by_one(400, 40, 0.1, floats))
        missing = np.isnan(np.asarray(floats))
        assert missing.any() and (result.error[missing] == "extraction temperature must be finite").all()
        assert_same_states(cogen.calculate_many(400, 40, 0.1, column, states=True),
                           one_by_one_states(400, 40, 0.1, floats))


def test_nullable_pandas_columns_of_limits_many():
    pd = pytest.importorskip("pandas")
    nan = np.nan
    for column, floats in [
        (pd.Series([40, pd.NA, 120], dtype="Int64"), [40.0, nan, 120.0]),
        (pd.Series([40.5, pd.NA, nan], dtype="Float64"), [40.5, nan, nan]),
        ([pd.NA, 40.0], [nan, 40.0]),
        (pd.NA, nan),
    ]:
        result = cogen.limits_many(400, column, 0.1)
        expected = cogen.limits_many(400, floats, 0.1)
        for got, want in zip(result[:2], expected[:2]):
            assert got.dtype == np.float64 and got.tobytes() == want.tobytes()
        assert result.ok.tolist() == expected.ok.tolist() and result.error.tolist() == expected.error.tolist()
        missing = np.isnan(np.asarray(floats))
        assert (result.error[missing] == "turbine and condenser conditions must be finite").all()


@pytest.mark.filterwarnings(r"ignore:cogen\.h2o\.legacy\.:DeprecationWarning")
def test_nullable_pandas_columns_of_the_property_functions():
    pd = pytest.importorskip("pandas")
    h2o, legacy = cogen.h2o, cogen.h2o.legacy
    pressures = pd.Series([1e5, pd.NA, 2e6], dtype="Float64")
    plain = [1e5, np.nan, 2e6]
    temperatures = pd.Series([300, pd.NA, 500], dtype="Int64")
    checks = [
        (legacy.T_PX(pressures, 0), legacy.T_PX(plain, 0)),
        (legacy.H_PX(pressures, pd.Series([0, 1, pd.NA], dtype="Int64")), legacy.H_PX(plain, [0, 1, np.nan])),
        (legacy.P_TX(temperatures, 0), legacy.P_TX([300, np.nan, 500], 0)),
        (legacy.S_TX(pd.NA, 0.5), legacy.S_TX(np.nan, 0.5)),
        (legacy.R_TP(temperatures, pressures), legacy.R_TP([300, np.nan, 500], plain)),
        (h2o.saturation_temperature(pressures, errors="coerce"), h2o.saturation_temperature(plain, errors="coerce")),
        (h2o.saturated_p(p=pressures, x=pd.Series([0, 1, pd.NA], dtype="Int64"), errors="coerce").h,
         h2o.saturated_p(p=plain, x=[0, 1, np.nan], errors="coerce").h),
        (h2o.state_tp(T=temperatures, p=pressures, errors="coerce").region,
         h2o.state_tp(T=[300, np.nan, 500], p=plain, errors="coerce").region),
        (h2o.state_tp(T=pd.NA, p=1e5, errors="coerce").h, h2o.state_tp(T=np.nan, p=1e5, errors="coerce").h),
    ]
    for got, want in checks:
        assert np.asarray(got).dtype == np.asarray(want).dtype
        assert np.asarray(got).tobytes() == np.asarray(want).tobytes()
    assert legacy.R_TP(temperatures, pressures).tolist() == [1, 0, 2]
    assert h2o.state_tp(T=temperatures, p=pressures, errors="coerce").status.tolist() == ["ok", "not a number", "ok"]
    with pytest.raises(cogen.ModelError, match=r"T = nan K, p = nan Pa \(element \[1\] .*: not a number"):
        h2o.state_tp(T=temperatures, p=pressures)


def test_pandas_columns_that_are_not_numbers_are_still_refused():
    pd = pytest.importorskip("pandas")
    for column in (pd.Series(["120"], dtype="string"), pd.Series([pd.Timestamp(0)]), pd.Series(["a", pd.NA])):
        with pytest.raises(TypeError, match="stx_t must be a number"):
            cogen.calculate_many(400, 40, 0.1, column)


def test_pandas_reads_the_batch_output_back_as_the_models_doubles():
    """cogen-batch writes the shortest texts that read back: pandas gets
    the same doubles only with float_precision="round_trip" (its default
    parser is off by an ulp for many of them), as docs/tools.md says."""
    pd = pytest.importorskip("pandas")
    import io
    import os
    import subprocess

    program = os.environ.get("COGEN_EXECUTABLE")
    if not program:
        pytest.skip("COGEN_EXECUTABLE is not set (cogen-batch stands beside it)")
    batch = os.path.join(os.path.dirname(program), "cogen-batch")
    stx_t = np.linspace(46.0, 250.0, 1000)
    rows = "".join(f"400,40,0.1,{t!r}\n" for t in stx_t)
    done = subprocess.run([batch], input="TUR_T,TUR_P,CDR_P,STX_T\n" + rows, capture_output=True, text=True,
                          env={"LC_ALL": "C"}, check=True)
    exact = cogen.calculate_many(400, 40, 0.1, stx_t)
    assert exact.ok.all()
    read = pd.read_csv(io.StringIO(done.stdout), float_precision="round_trip")
    assert (read["a"].to_numpy().view(np.uint64) == exact.a.view(np.uint64)).all()
    assert (read["b"].to_numpy().view(np.uint64) == exact.b.view(np.uint64)).all()
    default = pd.read_csv(io.StringIO(done.stdout))
    assert (default["a"].to_numpy() != exact.a).any()
