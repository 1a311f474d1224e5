# SPDX-License-Identifier: MIT
"""The IAPWS-IF97 property library of cogen: water and steam in SI units.

The whole range of IF97 (273.15 K to 1073.15 K up to 100 MPa, 1073.15 K to
2273.15 K up to 50 MPa; regions 1 to 5), with K, Pa, m3/kg, J/kg and
J/(kg K) throughout, through one function per input pair, each returning a
:class:`Steam` record (every property, the region, the phase, the quality,
the status):

- :func:`state_tp`, :func:`state_ph`, :func:`state_ps`: by (T, p), (p, h),
  (p, s);
- :func:`saturated_t`, :func:`saturated_p`: wet steam of quality x at the
  saturation temperature or pressure, up to the critical point;
- :func:`saturation_pressure`, :func:`saturation_temperature`.

Every argument is a keyword of one set of names, ``T``, ``p``, ``h``, ``s``
and ``x``, in SI units. The functions take numbers or arrays (broadcast
together; large ones computed with the interpreter lock released, so that
other Python threads run meanwhile, and stopped within a fraction of a
second by Ctrl-C). One number costs about as much as the library's own work
in C++: it takes a path of its own, without arrays.

Refusals follow one rule for numbers and arrays, as pandas' ``errors=``
does: by default (``errors="raise"``) a state that IF97 does not give
raises :class:`ModelError`, naming the element (its position among the
broadcast inputs, and its inputs) and why; with ``errors="coerce"`` such
states are NaN, region 0, and their ``status`` says why. A quality that
does not exist (off the saturation line) is NaN. ``phase`` and ``status``
are members of :class:`Phase` and :class:`Status`, which compare equal to
their names (``st.status == "ok"``); :meth:`Steam.to_frame` and
:meth:`Steam.to_dict` convert a record.

The constants of IF97 are those of the C++ library (IF97.h): the gas
constant :data:`R` (J/(kg K)), the critical point :data:`TC`, :data:`PC`,
:data:`RHOC` and the bounds of the range :data:`T_MIN`, :data:`T13`,
:data:`T25`, :data:`T_MAX` (K), :data:`P_MAX`, :data:`P5_MAX` (Pa).

The earlier functions (``state(T=, P=)``, ``StatePoint``, ``P_TX``,
``T_PX``, ``H_TX`` and the other wet-steam ones, ``R_TP``, ``R_HP``,
``R_SP``) live on in :mod:`cogen.h2o.legacy`, still reachable here by
their names (``cogen.h2o.H_TX``); they warn with DeprecationWarning when
called, and the module's documentation gives the function to use instead.

Examples
--------
>>> from cogen import h2o
>>> st = h2o.state_tp(T=650, p=30e6)
>>> st.h, st.region, st.phase
(1808477.8049931722, 3, <Phase.SUPERCRITICAL: 'supercritical'>)
>>> st.status == "ok"
True
>>> h2o.saturation_temperature(1e5)
372.7559186113376
>>> h2o.TC, h2o.PC
(647.096, 22064000.0)
>>> h2o.state_tp(T=[300, 1500, 300], p=[1e5, 1e5, 0], errors="coerce").status.tolist()
[<Status.OK: 'ok'>, <Status.OK: 'ok'>, <Status.OUT_OF_RANGE: 'out of range of IF97'>]
>>> h2o.state_tp(T=[300, 1500, 300], p=[1e5, 1e5, 0])
Traceback (most recent call last):
...
cogen.ModelError: no state of water or steam at T = 300.0 K, p = 0.0 Pa (element [2] of the inputs, broadcast to shape (3,)): out of range of IF97; 1 of 3 elements has no state (errors="coerce" gives NaN and the status instead)
"""
from __future__ import annotations as _annotations

import enum as _enum
import inspect as _inspect
from typing import Any as _Any
from typing import NamedTuple as _NamedTuple

import numpy as _np

from .. import _core
from .._arrays import _element_wise
from .._core import ModelError
from . import legacy

__all__ = [
    "ModelError",
    "Phase",
    "Status",
    "Steam",
    "state_tp",
    "state_ph",
    "state_ps",
    "saturated_t",
    "saturated_p",
    "saturation_pressure",
    "saturation_temperature",
    "R",
    "TC",
    "PC",
    "RHOC",
    "T_MIN",
    "T13",
    "T25",
    "T_MAX",
    "P_MAX",
    "P5_MAX",
]

# The constants of IAPWS-IF97, SI units, as the C++ library defines them
# (IF97.h).
R: float = _core._IF97_R  #: specific gas constant of ordinary water, J/(kg K) (Eq. 1)
TC: float = _core._IF97_TC  #: critical temperature, K
PC: float = _core._IF97_PC  #: critical pressure, Pa
RHOC: float = _core._IF97_RHOC  #: critical density, kg/m3
T_MIN: float = _core._IF97_T_MIN  #: lowest temperature of the range, K (regions 1, 2 and 4)
T13: float = _core._IF97_T13  #: temperature up to which region 1 reaches, region 3 above, K
T25: float = _core._IF97_T25  #: temperature up to which regions 1 to 4 reach, region 5 above, K
T_MAX: float = _core._IF97_T_MAX  #: highest temperature of the range, K (region 5)
P_MAX: float = _core._IF97_P_MAX  #: highest pressure of the range up to T25, Pa
P5_MAX: float = _core._IF97_P5_MAX  #: highest pressure of region 5, Pa


class _Named(str, _enum.Enum):
    """A member that is its name as a str: == and hash as the str, and
    str(), format() and f-strings give it, as the bare strings did."""

    __str__ = str.__str__
    __format__ = str.__format__


class Phase(_Named):
    """The phase of a state (:attr:`Steam.phase`), by one rule.

    Supercritical where T >= 647.096 K and p >= 22.064 MPa; else liquid or
    vapour by the side of the saturation line (below 22.064 MPa: liquid
    below Tsat(p), vapour above; at 22.064 MPa and above: liquid below
    647.096 K); two-phase on the saturation line; NONE (``""``) where there
    is no state. A member equals its value: ``Phase.LIQUID == "liquid"``.

    Examples
    --------
    >>> state_ph(p=1e5, h=2e6).phase
    <Phase.TWO_PHASE: 'two-phase'>
    >>> state_tp(T=300, p=1e5).phase == "liquid"
    True
    """

    NONE = ""
    LIQUID = "liquid"
    VAPOUR = "vapour"
    SUPERCRITICAL = "supercritical"
    TWO_PHASE = "two-phase"


class Status(_Named):
    """Why a state has no answer (:attr:`Steam.status`), or ``OK``.

    A member equals its value: ``Status.OK == "ok"``.

    - ``OK``: ``"ok"``.
    - ``OUT_OF_RANGE``: ``"out of range of IF97"``, also where the state's v
      or s would overflow (below some 1e-300 Pa), and T above the critical
      point on the saturation line.
    - ``WRONG_SIDE``: ``"on the wrong side of a boundary"``: (T, p) on the
      saturation line (give the quality: :func:`saturated_t`), x outside 0
      to 1, (p, h) or (p, s) in the seam between two regions' equations.
    - ``NOT_A_NUMBER``: ``"not a number"``, an input is NaN.
    - ``NOT_CONVERGED``: ``"not converged"``, the refinement found no state
      (not expected inside the range).
    - ``BETWEEN_PHASES``: ``"between the phases of region 3's equation next
      to the critical point"``: (p, h) or (p, s) within a few pascals below
      22.064 MPa that only an unstable state of region 3's equation, or one
      of the branch IF97 does not choose, has.

    Examples
    --------
    >>> state_tp(T=300, p=2e8, errors="coerce").status
    <Status.OUT_OF_RANGE: 'out of range of IF97'>
    >>> f"{Status.OK}"
    'ok'
    """

    OK = "ok"
    OUT_OF_RANGE = "out of range of IF97"
    WRONG_SIDE = "on the wrong side of a boundary"
    NOT_A_NUMBER = "not a number"
    NOT_CONVERGED = "not converged"
    BETWEEN_PHASES = "between the phases of region 3's equation next to the critical point"


# The members by the codes of the C++ enumerators (IF97.h), as tuples for
# one state and as object arrays to index with arrays of codes.
_PHASES = tuple(Phase)
_STATUSES = tuple(Status)
_PHASE_ARRAY = _np.array(_PHASES, dtype=object)
_STATUS_ARRAY = _np.array(_STATUSES, dtype=object)

_NUMBERS = ("T", "p", "v", "u", "h", "s", "cp", "cv", "w", "x")
# The columns of Steam.to_frame(): the fields with their units.
_COLUMNS = ("T_K", "p_Pa", "v_m3_kg", "u_J_kg", "h_J_kg", "s_J_kgK", "cp_J_kgK", "cv_J_kgK", "w_m_s", "x",
            "region", "phase", "status")


def _values(members: _Any) -> _Any:
    """The str values of a member or of an array of members (as lists)."""
    if isinstance(members, _np.ndarray):
        return _np.frompyfunc(lambda member: member.value, 1, 1)(members).tolist()
    return members.value


class Steam(_NamedTuple):
    """A state of water or steam by IAPWS-IF97: floats for one state, arrays
    of one shape for many.

    Where a state has none (``errors="coerce"``) its numbers are NaN, its
    region 0, its phase :attr:`Phase.NONE` and its status says why.

    Attributes
    ----------
    T : float or ndarray
        Temperature, K.
    p : float or ndarray
        Pressure, Pa.
    v : float or ndarray
        Specific volume, m3/kg.
    u : float or ndarray
        Specific internal energy, J/kg.
    h : float or ndarray
        Specific enthalpy, J/kg.
    s : float or ndarray
        Specific entropy, J/(kg K).
    cp : float or ndarray
        Specific isobaric heat capacity, J/(kg K); NaN for wet steam
        (0 < x < 1).
    cv : float or ndarray
        Specific isochoric heat capacity, J/(kg K); NaN for wet steam.
    w : float or ndarray
        Speed of sound, m/s; NaN for wet steam.
    x : float or ndarray
        Quality (vapour mass fraction) on the saturation line, else NaN.
    region : int or ndarray of int32
        IF97 region 1 to 5 (4: the saturation line), 0 for no state.
    phase : Phase or ndarray of Phase
        A :class:`Phase` member; for arrays, an object array of members,
        whose elements compare equal to the names (``st.phase == "vapour"``
        gives an array of bool).
    status : Status or ndarray of Status
        A :class:`Status` member, ``"ok"`` or why there is no state; for
        arrays, an object array of members.

    Examples
    --------
    >>> st = state_ph(p=1e5, h=[2e6, 3e6])
    >>> st.x
    array([0.70102073,        nan])
    >>> st.phase == "vapour"
    array([False,  True])
    """

    T: _Any
    p: _Any
    v: _Any
    u: _Any
    h: _Any
    s: _Any
    cp: _Any
    cv: _Any
    w: _Any
    x: _Any
    region: _Any
    phase: _Any
    status: _Any

    def to_dict(self) -> dict:
        """The state as a dict of plain Python values, for JSON or a table.

        Returns
        -------
        dict
            The fields by name, in order: ``T``, ``p``, ``v``, ``u``, ``h``,
            ``s``, ``cp``, ``cv``, ``w`` and ``x`` as floats (SI units; NaN
            where there is no such value), ``region`` as an int, ``phase``
            and ``status`` as str (the values of the members). For arrays,
            each is a list of these (nested as ``ndarray.tolist()`` nests
            them).

        Examples
        --------
        >>> d = state_tp(T=300, p=1e5).to_dict()
        >>> d["h"], d["x"], d["region"], d["phase"], d["status"]
        (112663.82328242584, nan, 1, 'liquid', 'ok')
        >>> state_tp(T=[300, 1500], p=1e5).to_dict()["phase"]
        ['liquid', 'vapour']
        """
        fields = {name: getattr(self, name) for name in _NUMBERS + ("region",)}
        if isinstance(self.T, _np.ndarray):
            fields = {name: value.tolist() for name, value in fields.items()}
        fields["phase"] = _values(self.phase)
        fields["status"] = _values(self.status)
        return fields

    def to_frame(self) -> _Any:
        """The state as a pandas DataFrame, one row per state.

        Returns
        -------
        pandas.DataFrame
            Columns: ``T_K``, ``p_Pa``, ``v_m3_kg``, ``u_J_kg``, ``h_J_kg``,
            ``s_J_kgK``, ``cp_J_kgK``, ``cv_J_kgK``, ``w_m_s`` and ``x``
            (float64, the record's own doubles; x NaN off the saturation
            line), ``region`` (int32), ``phase`` and ``status`` (str, the
            values of the members). The rows in C order of the broadcast
            shape: one row (index 0) for one state, a RangeIndex for one
            axis, a MultiIndex of the positions for more axes.

        Raises
        ------
        ImportError
            pandas is not installed (Debian package python3-pandas).

        Examples
        --------
        >>> frame = state_tp(T=[300, 700], p=1e6).to_frame()
        >>> frame[["T_K", "h_J_kg", "x", "phase"]]
             T_K        h_J_kg   x   phase
        0  300.0  1.134923e+05 NaN  liquid
        1  700.0  3.321634e+06 NaN  vapour
        >>> float(frame.loc[1, "h_J_kg"]) == state_tp(T=700, p=1e6).h
        True
        """
        try:
            import pandas
        except ImportError as e:
            raise ImportError(
                "Steam.to_frame() needs pandas (Debian package python3-pandas, or pip install pandas)"
            ) from e
        arrays = [_np.asarray(getattr(self, name)) for name in _NUMBERS + ("region",)]
        shape = arrays[0].shape
        columns = {name: array.reshape(-1) for name, array in zip(_COLUMNS, arrays)}
        columns["region"] = columns["region"].astype(_np.int32)
        for name, members in (("phase", self.phase), ("status", self.status)):
            values = _values(members)
            columns[name] = _np.array(values if shape else [values], dtype=object).reshape(-1)
        if len(shape) > 1:
            index = pandas.MultiIndex.from_product([range(n) for n in shape])
        else:
            index = pandas.RangeIndex(int(_np.prod(shape)))
        return pandas.DataFrame(columns, index=index)


# ---------------------------------------------------------------------------
# The functions: a path of their own for plain numbers (_core._if97_one, in
# C++), the general one for everything else (arrays, refusals to raise,
# wrong arguments).

_one = _core._if97_one
_field_one = _core._if97_field
_core._if97_types(Steam, _PHASES, _STATUSES)


class _Required:
    """The default of a keyword that must be given: the functions take
    **wrong to say which keyword to write instead of a wrong one."""

    def __repr__(self) -> str:
        return "<required>"


_REQUIRED = _Required()

# The pairs of _core._if97 and _core._if97_one.
_PAIR_NAMES = {0: ("T", "p"), 1: ("p", "h"), 2: ("p", "s"), 3: ("T", "x"), 4: ("p", "x"), 5: ("T",), 6: ("p",)}
_FUNCTIONS = {
    0: "state_tp",
    1: "state_ph",
    2: "state_ps",
    3: "saturated_t",
    4: "saturated_p",
    5: "saturation_pressure",
    6: "saturation_temperature",
}
_UNITS = {"T": "K", "p": "Pa", "h": "J/kg", "s": "J/(kg K)", "x": ""}
_UNIT_WORDS = {"T": "K", "p": "Pa", "h": "J/kg", "s": "J/(kg K)", "x": "quality, 0 to 1"}


def _keywords(function: _Any) -> _Any:
    """function with the signature that help() and inspect show: its
    keywords without the catch-all of wrong ones, none of them optional."""
    signature = _inspect.signature(function)
    parameters = [
        p.replace(default=p.empty) if p.default is _REQUIRED else p
        for p in signature.parameters.values()
        if p.kind is not p.VAR_KEYWORD
    ]
    function.__signature__ = signature.replace(parameters=parameters)
    return function


def _keyword_error(pair: int, given: tuple, wrong: dict) -> TypeError:
    """What to write instead of wrong keywords, or of missing ones."""
    names = _PAIR_NAMES[pair]
    takes = " and ".join(f"{n} ({_UNIT_WORDS[n]})" for n in names)
    missing = [n for n, v in zip(names, given) if v is _REQUIRED]
    problems = []
    for key in wrong:
        instead = next((n for n in missing if n.lower() == key.lower()), None)
        if instead is None:
            problems.append(f"{key}= is not one of them")
        else:
            problems.append(f"write {instead}=, not {key}=")
            missing.remove(instead)
    problems += [f"{n}= is missing" for n in missing]
    passed = {n for n, v in zip(names, given) if v is not _REQUIRED} | set(wrong)
    other = next((p for p in range(5) if p != pair and set(_PAIR_NAMES[p]) == passed), None)
    if other is not None:
        keywords = ", ".join(f"{n}=" for n in _PAIR_NAMES[other])
        problems.append(f"for {' and '.join(_PAIR_NAMES[other])} call {_FUNCTIONS[other]}({keywords})")
    how = " by keyword," if pair < 5 else ""
    return TypeError(f"{_FUNCTIONS[pair]}() takes {takes}{how} and errors=: " + "; ".join(problems))


def _general(pair: int, given: tuple, errors: _Any, wrong: dict) -> _Any:
    """The result of any arguments: checked, broadcast and computed in C++
    over arrays, a refusal raised under errors="raise"."""
    if wrong or any(value is _REQUIRED for value in given):
        raise _keyword_error(pair, given, wrong)
    if not isinstance(errors, str) or errors not in ("raise", "coerce"):
        raise ValueError(f'errors must be "raise" or "coerce", not {errors!r}')
    names = _PAIR_NAMES[pair]
    arrays = [_element_wise(name, value) for name, value in zip(names, given)]
    scalar = all(_np.ndim(a) == 0 for a in arrays)
    try:
        broadcast = _np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{n} {_np.shape(a)}" for n, a in zip(names, arrays))
        raise ValueError(f"the shapes do not broadcast together: {shapes}") from None
    shape = broadcast[0].shape
    flat = [_np.ascontiguousarray(a, dtype=_np.float64).reshape(-1) for a in broadcast]
    values = _np.empty((flat[0].size, 10), dtype=_np.float64)
    codes = _np.empty((flat[0].size, 3), dtype=_np.int32)
    _core._if97(pair, flat[0], flat[-1], values, codes)
    if errors == "raise":
        refused = _np.flatnonzero(codes[:, 2])
        if refused.size:
            raise _refusal(pair, flat, shape, refused, codes[:, 2])
    values, codes = values.reshape(shape + (10,)), codes.reshape(shape + (3,))
    if pair >= 5:
        return float(values[0]) if scalar else values[..., 0].copy()
    if scalar:
        return Steam(*(float(v) for v in values), int(codes[0]), _PHASES[codes[1]], _STATUSES[codes[2]])
    numbers = (values[..., k] for k in range(10))
    return Steam(*numbers, codes[..., 0].copy(), _PHASE_ARRAY[codes[..., 1]], _STATUS_ARRAY[codes[..., 2]])


def _refusal(pair: int, flat: list, shape: tuple, refused: _np.ndarray, statuses: _np.ndarray) -> ModelError:
    """The ModelError of the first element without a state: its inputs, its
    position among the broadcast inputs and why."""
    first = int(refused[0])
    names = _PAIR_NAMES[pair]
    values = ", ".join(
        f"{n} = {float(a[first])!r}" + (f" {_UNITS[n]}" if _UNITS[n] else "") for n, a in zip(names, flat)
    )
    what = {5: "saturation pressure", 6: "saturation temperature"}.get(pair, "state of water or steam")
    why = _STATUSES[statuses[first]].value
    if not shape:
        return ModelError(f"no {what} at {values}: {why}")
    position = [int(i) for i in _np.unravel_index(first, shape)]
    count, size = refused.size, statuses.size
    has = "has" if count == 1 else "have"
    coerced = "NaN" if pair >= 5 else "NaN and the status"
    return ModelError(
        f"no {what} at {values} (element {position} of the inputs, broadcast to shape {shape}): {why}; "
        f'{count} of {size} elements {has} no {what.split(" of ")[0]} (errors="coerce" gives {coerced} instead)'
    )


# The fields that want= names, numbered as _core._if97_field takes them.
_WANTS = {"T": 0, "v": 1, "u": 2, "h": 3, "s": 4, "cp": 5, "cv": 6, "w": 7, "x": 8}


def _want(pair: int, a: _Any, b: _Any, errors: _Any, wrong: dict, want: _Any) -> _Any:
    """The field want of the state of pair 0 to 2: for plain numbers by the
    C++ function of that field alone, else that field of the general path's
    state (which raises what is to be raised)."""
    if not isinstance(want, str) or want not in _WANTS:
        names = ", ".join(repr(n) for n in _WANTS)
        raise ValueError(f"want must be one of {names} (or None for the whole state), not {want!r}")
    if not wrong:
        value = _field_one(pair, _WANTS[want], a, b, errors)
        if value is not None:
            return value
    return getattr(_general(pair, (a, b), errors, wrong), want)


@_keywords
def state_tp(
    *, T: _Any = _REQUIRED, p: _Any = _REQUIRED, errors: str = "raise", want: _Any = None, **wrong: _Any
) -> _Any:
    """The state at temperature T and pressure p (IF97 regions 1, 2, 3, 5).

    Parameters
    ----------
    T : array_like
        Temperature, K (273.15 to 2273.15; above 1073.15 K up to 50 MPa).
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).
    errors : {"raise", "coerce"}, default "raise"
        What a state that IF97 does not give becomes: a ModelError, or NaN
        with region 0 and its status.
    want : {"T", "v", "u", "h", "s", "cp", "cv", "w", "x"}, optional
        One field instead of the whole state: that field of the Steam, the
        same float (array) bit for bit, from only what it needs where that
        is less (for numbers: v, u, h, s and cp in regions 1 and 2).

    Returns
    -------
    Steam
        Floats for numbers, arrays of the broadcast shape for arrays; with
        want, that field alone.

    Raises
    ------
    ModelError
        Under ``errors="raise"``, for a state outside IF97's range, on the
        saturation line (give the quality: :func:`saturated_t`), or NaN; the
        message names the first such element and why.
    TypeError
        A keyword other than T and p (and errors), or a value that is not a
        number.
    ValueError
        The shapes do not broadcast together, or errors is neither "raise"
        nor "coerce".

    Examples
    --------
    >>> st = state_tp(T=650, p=30e6)
    >>> st.region, st.phase, st.v
    (3, <Phase.SUPERCRITICAL: 'supercritical'>, 0.001819569357544033)
    >>> state_tp(T=[300, 1500], p=1e5).region
    array([1, 5], dtype=int32)
    >>> state_tp(T=640, p=saturation_pressure(640), errors="coerce").status
    <Status.WRONG_SIDE: 'on the wrong side of a boundary'>
    >>> state_tp(T=300, p=1e5, want="h")
    112663.82328242584
    >>> state_tp(T=300, P=3e6)
    Traceback (most recent call last):
    ...
    TypeError: state_tp() takes T (K) and p (Pa) by keyword, and errors=: write p=, not P=
    """
    if want is not None:
        return _want(0, T, p, errors, wrong, want)
    st = _one(0, T, p, errors, wrong)
    return _general(0, (T, p), errors, wrong) if st is None else st


@_keywords
def state_ph(
    *, p: _Any = _REQUIRED, h: _Any = _REQUIRED, errors: str = "raise", want: _Any = None, **wrong: _Any
) -> _Any:
    """The state at pressure p with specific enthalpy h (regions 1 to 5).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).
    h : array_like
        Specific enthalpy, J/kg.
    errors : {"raise", "coerce"}, default "raise"
        As for :func:`state_tp`.
    want : {"T", "v", "u", "h", "s", "cp", "cv", "w", "x"}, optional
        One field instead of the whole state, as for :func:`state_tp` (for
        numbers: T in regions 1, 2 and 5 without the state there).

    Returns
    -------
    Steam
        T refined on the forward equation to the last bit: no neighbouring
        temperature's h (in region 3: no neighbouring density's, at the
        temperature whose pressure lies nearest p) lies nearer the given h;
        wet steam with its quality x.

    Raises
    ------
    ModelError
        Under ``errors="raise"``, for a state outside IF97's range, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> st = state_ph(p=1e5, h=2e6)
    >>> st.region, st.x
    (4, 0.7010207274617684)
    >>> state_ph(p=1e5, s=2e6)
    Traceback (most recent call last):
    ...
    TypeError: state_ph() takes p (Pa) and h (J/kg) by keyword, and errors=: s= is not one of them; h= is missing; for p and s call state_ps(p=, s=)
    """
    if want is not None:
        return _want(1, p, h, errors, wrong, want)
    st = _one(1, p, h, errors, wrong)
    return _general(1, (p, h), errors, wrong) if st is None else st


@_keywords
def state_ps(
    *, p: _Any = _REQUIRED, s: _Any = _REQUIRED, errors: str = "raise", want: _Any = None, **wrong: _Any
) -> _Any:
    """The state at pressure p with specific entropy s (regions 1 to 5).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).
    s : array_like
        Specific entropy, J/(kg K).
    errors : {"raise", "coerce"}, default "raise"
        As for :func:`state_tp`.
    want : {"T", "v", "u", "h", "s", "cp", "cv", "w", "x"}, optional
        One field instead of the whole state, as for :func:`state_tp` (for
        numbers: T in regions 1, 2 and 5 without the state there).

    Returns
    -------
    Steam

    Raises
    ------
    ModelError
        Under ``errors="raise"``, for a state outside IF97's range, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> state_ps(p=30e6, s=7700).region
    5
    """
    if want is not None:
        return _want(2, p, s, errors, wrong, want)
    st = _one(2, p, s, errors, wrong)
    return _general(2, (p, s), errors, wrong) if st is None else st


@_keywords
def saturated_t(*, T: _Any = _REQUIRED, x: _Any = _REQUIRED, errors: str = "raise", **wrong: _Any) -> Steam:
    """Wet steam of quality x at the saturation temperature T.

    Parameters
    ----------
    T : array_like
        Saturation temperature, K (273.15 to 647.096, the critical point).
    x : array_like
        Quality: 0 saturated liquid to 1 saturated vapour.
    errors : {"raise", "coerce"}, default "raise"
        As for :func:`state_tp`.

    Returns
    -------
    Steam
        Region 4, phase two-phase; cp, cv and w those of the phase at
        x = 0 and 1, NaN between.

    Raises
    ------
    ModelError
        Under ``errors="raise"``, T outside the saturation line, x outside
        0 to 1, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> saturated_t(T=640, x=1).v
    0.005636939090721474
    >>> saturated_t(T=[300, 400], x=[[0], [1.5]], errors="coerce").h
    array([[112574.99081241, 532946.57027238],
           [            nan,             nan]])
    """
    st = _one(3, T, x, errors, wrong)
    return _general(3, (T, x), errors, wrong) if st is None else st


@_keywords
def saturated_p(*, p: _Any = _REQUIRED, x: _Any = _REQUIRED, errors: str = "raise", **wrong: _Any) -> Steam:
    """Wet steam of quality x at the saturation pressure p.

    Parameters
    ----------
    p : array_like
        Saturation pressure, Pa (611.213 to 22.064e6, the critical point).
    x : array_like
        Quality: 0 saturated liquid to 1 saturated vapour.
    errors : {"raise", "coerce"}, default "raise"
        As for :func:`state_tp`.

    Returns
    -------
    Steam

    Raises
    ------
    ModelError
        Under ``errors="raise"``, p outside the saturation line, x outside
        0 to 1, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> saturated_p(p=1e5, x=0).T
    372.7559186113376
    """
    st = _one(4, p, x, errors, wrong)
    return _general(4, (p, x), errors, wrong) if st is None else st


@_keywords
def saturation_pressure(T: _Any = _REQUIRED, *, errors: str = "raise", **wrong: _Any) -> _Any:
    """Saturation pressure, Pa (IAPWS-IF97 Eq. 30).

    Parameters
    ----------
    T : array_like
        Temperature, K (273.15 to 647.096).
    errors : {"raise", "coerce"}, default "raise"
        What a temperature off the line gives: a ModelError, or NaN (the
        status is that of ``saturated_t(T=T, x=0, errors="coerce")``).

    Returns
    -------
    float or ndarray of float64

    Raises
    ------
    ModelError
        Under ``errors="raise"``, for a temperature off the line, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> saturation_pressure(T=647.096)
    22064000.000320625
    >>> saturation_pressure(700)
    Traceback (most recent call last):
    ...
    cogen.ModelError: no saturation pressure at T = 700.0 K: out of range of IF97
    """
    value = _one(5, T, T, errors, wrong)
    return _general(5, (T,), errors, wrong) if value is None else value


@_keywords
def saturation_temperature(p: _Any = _REQUIRED, *, errors: str = "raise", **wrong: _Any) -> _Any:
    """Saturation temperature, K (IAPWS-IF97 Eq. 31).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (611.213 to 22.064e6).
    errors : {"raise", "coerce"}, default "raise"
        What a pressure off the line gives: a ModelError, or NaN.

    Returns
    -------
    float or ndarray of float64

    Raises
    ------
    ModelError
        Under ``errors="raise"``, for a pressure off the line, or NaN.
    TypeError, ValueError
        As :func:`state_tp`.

    Examples
    --------
    >>> saturation_temperature(p=[1e5, 3e7], errors="coerce")
    array([372.75591861,          nan])
    """
    value = _one(6, p, p, errors, wrong)
    return _general(6, (p,), errors, wrong) if value is None else value


def __getattr__(name: str) -> _Any:
    """The earlier names, from cogen.h2o.legacy (not listed by dir())."""
    if name in legacy.__all__:
        return getattr(legacy, name)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
