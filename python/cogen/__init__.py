# SPDX-License-Identifier: MIT
"""Steam turbine with one extraction (combined heat and power), exactly.

The model of the ``cogen`` program and its IAPWS-IF97 property library,
compiled, for one case or for arrays of cases.

- :func:`calculate` and :func:`limits`: one case, plain floats in the
  program's units (C, bar); a failure raises :class:`ModelError`.
- :func:`calculate_many` and :func:`limits_many`: arrays of cases broadcast
  like a ufunc, computed in C++ over several threads; failures are reported
  per case, never raised; Ctrl-C interrupts them promptly.
- :mod:`cogen.h2o`: the property library in SI units.

A :class:`Result` converts to a pandas DataFrame of its states
(:meth:`Result.to_frame`) and to a dict (:meth:`Result.to_dict`); a
:class:`State` is a sequence (T, p, h, s, x) with ``_fields`` and
``_asdict()``, as a named tuple is. ``calculate_many(..., states=True)``
also gives the extraction pressure and the states of every case as arrays.

Examples
--------
>>> import cogen
>>> r = cogen.calculate(400, 40, 0.1, 120)
>>> print(f"{r.a:g} {r.b:g}")
0.179126 2.24141
>>> cogen.limits(400, 40, 0.1)
(45.8075482070235, 250.35751912406556)
"""
from __future__ import annotations as _annotations

from typing import Any as _Any
from typing import Literal as _Literal
from typing import NamedTuple as _NamedTuple
from typing import Optional as _Optional
from typing import overload as _overload

import builtins as _builtins

import numpy as _np

from . import _core, h2o
from ._arrays import _broadcast, _not_a_number, _thread_count
from ._core import STATE_NAMES, ModelError, Result, State

__all__ = [
    "ModelError",
    "Result",
    "State",
    "STATE_NAMES",
    "DEFAULT_EFFICIENCY",
    "CalculateManyResult",
    "CalculateManyStatesResult",
    "StateArrays",
    "LimitsManyResult",
    "calculate",
    "limits",
    "calculate_many",
    "limits_many",
    "RANGES",
    "h2o",
]
__version__: str = _core.__version__

DEFAULT_EFFICIENCY: float = _core.DEFAULT_EFFICIENCY
"""Isentropic efficiency of both expansions unless given (0.88)."""


def calculate(
    tur_t: float,
    tur_p: float,
    cdr_p: float,
    stx_t: float,
    *,
    eta_hp: float = DEFAULT_EFFICIENCY,
    eta_lp: float = DEFAULT_EFFICIENCY,
    range: str = "default",
) -> Result:
    """Compute one case of the model, as ``cogen TUR_T TUR_P CDR_P STX_T`` does.

    Parameters
    ----------
    tur_t : float
        Turbine inlet temperature (superheated steam), C.
    tur_p : float
        Turbine inlet pressure, bar.
    cdr_p : float
        Condenser pressure, bar.
    stx_t : float
        Extraction temperature, C: the temperature at which the extracted
        steam condenses to deliver its heat.
    eta_hp : float, optional
        Isentropic efficiency of the expansion to the extraction pressure,
        in (0, 1]. Default 0.88.
    eta_lp : float, optional
        Isentropic efficiency of the expansion to the condenser pressure,
        in (0, 1]. Default 0.88.
    range : {"default", "if97"}, optional
        The model's range, as ``cogen --range``: ``"default"``, its original
        one (inlets up to 165.292 bar and 800 C), or ``"if97"``, the whole of
        IAPWS-IF97 (supercritical inlets up to 1000 bar, 2000 C), which
        gives the same result wherever the default range computes a case.

    Returns
    -------
    Result
        ``a`` and ``b`` (floats), the efficiencies, the inputs, the
        saturation temperatures ``cdr_tsat`` and ``tur_tsat`` (C) and the
        seven states of the case (``inlet``, ``extraction_isentropic``,
        ``extraction``, ``condenser_isentropic``, ``condenser``,
        ``extraction_liquid``, ``condenser_liquid``; also ``states``, a dict
        in that order), each with ``T`` (C), ``p`` (bar), ``h`` (J/kg),
        ``s`` (J/(kg K)) and ``x`` (steam quality, NaN where not wet).

    Raises
    ------
    ModelError
        The model rejected the input or could not evaluate a state; the
        message is the one the program prints after ``error: ``.
    TypeError
        An argument is not a real number.

    Examples
    --------
    >>> r = calculate(400, 40, 0.1, 120)
    >>> r
    Result(a=0.1791259083942604, b=2.241410490151253, eta_hp=0.88, eta_lp=0.88)
    >>> r.extraction
    State(T=120.0, p=1.9866539973930202, h=2643123.518113508, s=6969.328683754268, x=0.9714775385773912)
    >>> r.condenser.x
    0.8645634018535268
    >>> calculate(400, 40, 0.1, 300)
    Traceback (most recent call last):
    ...
    cogen.ModelError: extraction temperature 300 C is outside the supported range (45.80754821, 250.3575191) C, boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) pressures
    >>> calculate(560, 250, 0.05, 120, range="if97").a  # a supercritical unit
    0.21479326694394307
    """
    _check_range(range)
    try:
        return _core._calculate(tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp, range)
    except TypeError:
        names = ("tur_t", "tur_p", "cdr_p", "stx_t", "eta_hp", "eta_lp")
        raise _not_a_number(names, (tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp)) from None


def limits(tur_t: float, tur_p: float, cdr_p: float, *, range: str = "default") -> tuple[float, float]:
    """The open range of the extraction temperature, as ``cogen --limits`` gives it.

    Parameters
    ----------
    tur_t : float
        Turbine inlet temperature, C.
    tur_p : float
        Turbine inlet pressure, bar.
    cdr_p : float
        Condenser pressure, bar.
    range : {"default", "if97"}, optional
        The model's range, as for :func:`calculate`.

    Returns
    -------
    (cdr_tsat, tur_tsat) : tuple of float
        Saturation temperatures at the condenser and at the turbine inlet
        pressure, C (for a supercritical inlet with ``range="if97"``, the
        critical temperature, 373.946 C, which tops the extraction
        temperatures then).

    Raises
    ------
    ModelError
        The turbine or condenser conditions are not admissible.
    TypeError
        An argument is not a real number.

    Examples
    --------
    >>> limits(400, 40, 0.1)
    (45.8075482070235, 250.35751912406556)
    """
    _check_range(range)
    try:
        return _core._limits(tur_t, tur_p, cdr_p, range)
    except TypeError:
        raise _not_a_number(("tur_t", "tur_p", "cdr_p"), (tur_t, tur_p, cdr_p)) from None


class CalculateManyResult(_NamedTuple):
    """Results of :func:`calculate_many`, arrays of the broadcast shape."""

    a: _np.ndarray
    """float64: work lost per unit of heat delivered; NaN where a case failed."""
    b: _np.ndarray
    """float64: heat delivered per unit of work; NaN where a case failed."""
    ok: _np.ndarray
    """bool: True where the case succeeded."""
    error: _np.ndarray
    """object array of str: the model's message where a case failed, "" where ok."""


class StateArrays(_NamedTuple):
    """A state of many cases (:func:`calculate_many` with ``states=True``).

    float64 arrays of the broadcast shape, each element the bits of the
    field of that case's :class:`State` (``calculate(...).extraction.h``);
    NaN where a case failed.
    """

    T: _np.ndarray
    """Temperature, C."""
    p: _np.ndarray
    """Pressure, bar."""
    h: _np.ndarray
    """Specific enthalpy, J/kg."""
    s: _np.ndarray
    """Specific entropy, J/(kg K)."""
    x: _np.ndarray
    """Steam quality; NaN for compressed water and superheated steam, as
    :attr:`State.x` is."""


def _state_of(name: str) -> property:
    """The attribute of CalculateManyStatesResult that gives states[name]."""
    return property(lambda self: self.states[name], doc=f"``states[{name!r}]``: :class:`StateArrays`.")


class CalculateManyStatesResult(_NamedTuple):
    """Results of :func:`calculate_many` with ``states=True``, arrays of the
    broadcast shape.

    The fields of :class:`CalculateManyResult`, then the extraction pressure
    and the seven states, also as attributes by name (``r.extraction.h``,
    like ``calculate(...).extraction.h``).
    """

    a: _np.ndarray
    """float64: work lost per unit of heat delivered; NaN where a case failed."""
    b: _np.ndarray
    """float64: heat delivered per unit of work; NaN where a case failed."""
    ok: _np.ndarray
    """bool: True where the case succeeded."""
    error: _np.ndarray
    """object array of str: the model's message where a case failed, "" where ok."""
    stx_p_pa: _np.ndarray
    """float64: extraction pressure, Pa (:attr:`Result.stx_p_pa`); NaN where a case failed."""
    states: dict[str, StateArrays]
    """The seven states by name, in the order of :data:`STATE_NAMES`."""

    inlet = _state_of("inlet")
    extraction_isentropic = _state_of("extraction_isentropic")
    extraction = _state_of("extraction")
    condenser_isentropic = _state_of("condenser_isentropic")
    condenser = _state_of("condenser")
    extraction_liquid = _state_of("extraction_liquid")
    condenser_liquid = _state_of("condenser_liquid")


class LimitsManyResult(_NamedTuple):
    """Results of :func:`limits_many`, arrays of the broadcast shape."""

    cdr_tsat: _np.ndarray
    """float64: saturation temperature at the condenser pressure, C; NaN where failed."""
    tur_tsat: _np.ndarray
    """float64: saturation temperature at the inlet pressure, C; NaN where failed."""
    ok: _np.ndarray
    """bool: True where the case succeeded."""
    error: _np.ndarray
    """object array of str: the model's message where a case failed, "" where ok."""


@_overload
def calculate_many(
    tur_t: _Any,
    tur_p: _Any,
    cdr_p: _Any,
    stx_t: _Any,
    *,
    eta_hp: _Any = ...,
    eta_lp: _Any = ...,
    threads: _Optional[int] = ...,
    states: _Literal[False] = ...,
    range: str = ...,
) -> CalculateManyResult: ...


@_overload
def calculate_many(
    tur_t: _Any,
    tur_p: _Any,
    cdr_p: _Any,
    stx_t: _Any,
    *,
    eta_hp: _Any = ...,
    eta_lp: _Any = ...,
    threads: _Optional[int] = ...,
    states: _Literal[True],
    range: str = ...,
) -> CalculateManyStatesResult: ...


def calculate_many(
    tur_t: _Any,
    tur_p: _Any,
    cdr_p: _Any,
    stx_t: _Any,
    *,
    eta_hp: _Any = DEFAULT_EFFICIENCY,
    eta_lp: _Any = DEFAULT_EFFICIENCY,
    threads: _Optional[int] = None,
    states: bool = False,
    range: str = "default",
) -> _Any:
    """Compute many cases of the model, in C++ over several threads.

    Every number may be an array_like (a float, a list, a numpy array, a
    pandas column, nullable ones included: ``pd.NA`` is taken for NaN); all
    six broadcast together like the arguments of a ufunc. Each case gives the
    same bits as :func:`calculate` on it, whatever the number of threads.
    Other Python threads run meanwhile, and Ctrl-C (or another signal whose
    handler raises) stops the computation within a fraction of a second and
    raises KeyboardInterrupt (or that exception).

    Parameters
    ----------
    tur_t : array_like
        Turbine inlet temperature, C.
    tur_p : array_like
        Turbine inlet pressure, bar.
    cdr_p : array_like
        Condenser pressure, bar.
    stx_t : array_like
        Extraction temperature, C.
    eta_hp, eta_lp : array_like, optional
        Isentropic efficiencies of the expansions to the extraction and to
        the condenser pressure, in (0, 1]. Default 0.88.
    threads : int, optional
        Number of threads, the calling thread included: at most one per
        case and at most the number of CPUs this process may run on, which
        is the default. More threads than CPUs never help (they would only
        take turns), so a larger number is taken as that one; a thread that
        the system cannot start is done without.
    states : bool, optional
        Also give the extraction pressure (Pa) and the seven states of every
        case. Default False.

    Returns
    -------
    CalculateManyResult or CalculateManyStatesResult
        Named tuple ``(a, b, ok, error)`` of arrays of the broadcast shape:
        ``a``, ``b`` float64 (NaN where a case failed), ``ok`` bool,
        ``error`` str objects (the model's message, "" where ok). With
        ``states=True``, a :class:`CalculateManyStatesResult`
        ``(a, b, ok, error, stx_p_pa, states)``: also the extraction
        pressure, Pa, and a dict of the seven states by name
        (:data:`STATE_NAMES`), each a :class:`StateArrays` ``(T, p, h, s,
        x)`` of float64 arrays in C, bar, J/kg, J/(kg K) and steam quality
        (NaN where single-phase); all NaN where a case failed.

    Raises
    ------
    TypeError
        An argument is not numeric, ``threads`` is not an integer or
        ``states`` is not a bool.
    ValueError
        The shapes do not broadcast together, ``threads`` < 1, or a masked
        array has masked elements (fill them or leave them out first).
    KeyboardInterrupt
        Ctrl-C during the computation; the results computed so far are
        dropped.

    Examples
    --------
    >>> import numpy as np
    >>> r = calculate_many(400, 40, 0.1, [100, 120, 300])
    >>> r.a
    array([0.1350289 , 0.17912591,        nan])
    >>> r.ok
    array([ True,  True, False])
    >>> r.error[2]
    'extraction temperature 300 C is outside the supported range (45.80754821, 250.3575191) C, boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) pressures'
    >>> calculate_many(400, 40, 0.1, 120, eta_hp=np.array([[0.8], [0.9]]), eta_lp=[0.8, 0.9]).b
    array([[2.50278726, 2.38166352],
           [2.28481591, 2.18323309]])
    >>> r = calculate_many(400, 40, 0.1, [100, 120, 300], states=True)
    >>> r.stx_p_pa
    array([101417.97792131, 198665.3997393 ,             nan])
    >>> r.extraction.x
    array([0.94382918, 0.97147754,        nan])
    >>> r.states["inlet"].x
    array([nan, nan, nan])
    >>> r.extraction.h[1] == calculate(400, 40, 0.1, 120).extraction.h
    True
    """
    if not isinstance(states, (bool, _np.bool_)):
        raise TypeError(f"states must be True or False, not {type(states).__name__}")
    _check_range(range)
    names = ("tur_t", "tur_p", "cdr_p", "stx_t", "eta_hp", "eta_lp")
    values = (tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp)
    if not states:
        return CalculateManyResult(*_many(_core._calculate_many, names, values, threads, range=range))
    *outputs, table = _many(_core._calculate_many, names, values, threads, states=True, range=range)
    # Views of the table's rows ([row, ...]: 0-d arrays too where the
    # broadcast shape has no axes, as a and b are).
    rows = iter([table[row, ...] for row in _builtins.range(table.shape[0])])
    stx_p_pa = next(rows)
    by_name = {name: StateArrays(*(next(rows) for _ in StateArrays._fields)) for name in STATE_NAMES}
    return CalculateManyStatesResult(*outputs, stx_p_pa, by_name)


def limits_many(
    tur_t: _Any, tur_p: _Any, cdr_p: _Any, *, threads: _Optional[int] = None, range: str = "default"
) -> LimitsManyResult:
    """The open ranges of the extraction temperature of many cases.

    The arrays broadcast like the arguments of a ufunc; each case gives the
    same bits as :func:`limits` on it, whatever the number of threads; Ctrl-C
    interrupts as in :func:`calculate_many`.

    Parameters
    ----------
    tur_t, tur_p, cdr_p, threads
        As for :func:`calculate_many`: C, bar, bar; array_like; at most the
        CPUs this process may run on (the default; more never help).

    Returns
    -------
    LimitsManyResult
        Named tuple ``(cdr_tsat, tur_tsat, ok, error)``: saturation
        temperatures at the condenser and inlet pressures, C, float64 (NaN
        where a case failed), ``ok`` bool, ``error`` str objects.

    Raises
    ------
    TypeError, ValueError
        As :func:`calculate_many`.
    KeyboardInterrupt
        As :func:`calculate_many`.

    Examples
    --------
    >>> r = limits_many(400, [20, 40, 400], 0.1)
    >>> r.tur_tsat
    array([212.38453532, 250.35751912,          nan])
    >>> r.error[2]
    'turbine inlet pressure 400 bar is outside the supported range of the steam tables'
    """
    _check_range(range)
    names, values = ("tur_t", "tur_p", "cdr_p"), (tur_t, tur_p, cdr_p)
    return LimitsManyResult(*_many(_core._limits_many, names, values, threads, range=range))


def _many(
    compute, names: tuple, values: tuple, threads: _Optional[int], states: bool = False, range: str = "default"
) -> tuple:
    """The inputs broadcast to float64 arrays, computed into the two numbers
    of the mode, ok and error, and with states=True into the table of the
    extraction pressure and the states (rows of _core._STATE_ROWS)."""
    inputs = _broadcast(names, values)
    shape = inputs[0].shape
    first, second = _np.empty(shape), _np.empty(shape)
    ok, error = _np.empty(shape, dtype=bool), _np.full(shape, "", dtype=object)
    if not states:
        compute(inputs, first, second, ok, error, _thread_count(threads), range=range)
        return first, second, ok, error
    table = _np.empty((_core._STATE_ROWS,) + shape)
    compute(inputs, first, second, ok, error, _thread_count(threads), table, range=range)
    return first, second, ok, error, table


RANGES = ("default", "if97")
"""The model's ranges (``range=`` of :func:`calculate` and the like)."""


def _check_range(range: str) -> None:
    if range not in RANGES:
        raise ValueError(f"range must be 'default' or 'if97', not {range!r}")

