# SPDX-License-Identifier: MIT
"""The IAPWS-IF97 property library of cogen: water and steam in SI units.

The whole range of IF97 (273.15 K to 1073.15 K up to 100 MPa, 1073.15 K to
2273.15 K up to 50 MPa; regions 1 to 5), with K, Pa, m3/kg, J/kg and
J/(kg K) throughout, through one function per input pair, each returning a
:class:`Steam` record (every property, the region, the phase, the quality):

- :func:`state_tp`, :func:`state_ph`, :func:`state_ps`: by (T, p), (p, h),
  (p, s);
- :func:`saturated_t`, :func:`saturated_p`: wet steam of quality x at the
  saturation temperature or pressure, up to the critical point;
- :func:`saturation_pressure`, :func:`saturation_temperature`.

They take numbers or arrays (broadcast together, computed with the
interpreter lock released). A single state that IF97 does not give raises
:class:`ModelError` with the reason; in arrays such elements are NaN and
their ``status`` says why.

The constants of IF97 are those of the C++ library (IF97.h): the gas
constant :data:`R` (J/(kg K)), the critical point :data:`TC`, :data:`PC`,
:data:`RHOC` and the bounds of the range :data:`T_MIN`, :data:`T13`,
:data:`T25`, :data:`T_MAX` (K), :data:`P_MAX`, :data:`P5_MAX` (Pa).

The earlier functions stay as aliases, with the names of the C++ classes
and their results unchanged. They cover regions 1, 2 and 4 up to 623.15 K,
and the element-wise ones report no status: :func:`P_TX` and :func:`T_PX`
hold their input to the saturation line without a word (``T_PX(3e7, 0)``
is 647.0959999988119 K, although 30 MPa lies above the line), and the
wet-steam functions take any quality and, above 623.15 K, extrapolate
regions 1 and 2. Prefer the functions above, which say why a state has no
answer:

- :func:`state`: a state point from one of the pairs (T, P), (H, P),
  (S, P), (T, X), (P, X) (:func:`state_tp` and the like);
- Region 4, element by element over broadcast arrays: :func:`P_TX`
  (saturation pressure; :func:`saturation_pressure`), :func:`T_PX`
  (saturation temperature; :func:`saturation_temperature`) and the
  wet-steam properties :func:`V_TX`, :func:`H_TX`, :func:`S_TX`,
  :func:`V_PX`, :func:`H_PX`, :func:`S_PX` (:func:`saturated_t`,
  :func:`saturated_p`);
- The region of a point: :func:`R_TP`, :func:`R_HP`, :func:`R_SP` (the
  ``region`` of :func:`state_tp`, :func:`state_ph`, :func:`state_ps`).

The names are those of the C++ library: the property computed, then the
pair it is computed from. The element-wise functions compute large arrays
with the interpreter lock released (other Python threads run meanwhile) and
stop within a fraction of a second on Ctrl-C, raising KeyboardInterrupt.

Examples
--------
>>> from cogen import h2o
>>> h2o.state(T=300, P=3e6)
StatePoint(T=300.0, P=3000000.0, X=-1.0, V=0.0010021516796866943, H=115331.2730214384, S=392.2947924026243, E=-1631.4193334040174)
>>> h2o.T_PX(1e5, 0)
372.7559186113376
>>> h2o.state_tp(T=650, p=30e6).h
1808477.8049931722
>>> h2o.TC, h2o.PC
(647.096, 22064000.0)
"""
from __future__ import annotations as _annotations

import math as _math
from typing import Any as _Any
from typing import NamedTuple as _NamedTuple
from typing import Optional as _Optional

from . import _core
from ._arrays import _element_wise
from ._core import ModelError, StatePoint

import numpy as _np

__all__ = [
    "ModelError",
    "Steam",
    "state_tp",
    "state_ph",
    "state_ps",
    "saturated_t",
    "saturated_p",
    "saturation_pressure",
    "saturation_temperature",
    "StatePoint",
    "state",
    "P_TX",
    "T_PX",
    "V_TX",
    "H_TX",
    "S_TX",
    "V_PX",
    "H_PX",
    "S_PX",
    "R_TP",
    "R_HP",
    "R_SP",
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

# Input pairs in the library's order (QuelmarH2OPt::InputPair).
_PAIRS = {("T", "P"): 0, ("H", "P"): 1, ("S", "P"): 2, ("T", "X"): 3, ("P", "X"): 4}
_UNITS = {"T": "K", "P": "Pa", "H": "J/kg", "S": "J/(kg K)", "X": ""}


def state(
    *,
    T: _Optional[float] = None,
    P: _Optional[float] = None,
    H: _Optional[float] = None,
    S: _Optional[float] = None,
    X: _Optional[float] = None,
) -> StatePoint:
    """The state point of water or steam given by one pair of properties.

    Give exactly one of the pairs (T, P), (H, P), (S, P), (T, X), (P, X),
    by keyword.

    Parameters
    ----------
    T : float, optional
        Temperature, K.
    P : float, optional
        Pressure, Pa.
    H : float, optional
        Specific enthalpy, J/kg.
    S : float, optional
        Specific entropy, J/(kg K).
    X : float, optional
        Steam quality of wet steam, 0 (saturated liquid) to 1 (saturated
        vapour).

    Returns
    -------
    StatePoint
        ``T`` (K), ``P`` (Pa), ``X`` (0 to 1 wet steam, -1.0 compressed
        water, 2.0 superheated steam), ``V`` (m3/kg), ``H`` (J/kg), ``S``
        (J/(kg K)) and ``E`` (exergy H - 298.15 K * S, J/kg).

    Raises
    ------
    ModelError
        The pair gives no state of regions 1, 2 or 4 (region 3, outside
        273.15 K to 1073.15 K or 611.213 Pa to 100 MPa, X outside [0, 1]).
    TypeError
        Not exactly one of the pairs given, or a value that is not a real
        number.

    See Also
    --------
    state_tp, state_ph, state_ps, saturated_t, saturated_p : every region of
        IF97 and every property, with the reason when there is no state.

    Examples
    --------
    >>> state(P=1e5, X=1).T
    372.7559186113376
    >>> state(H=2.5e6, P=1e4).X
    0.9649313045248389
    >>> state(T=650, P=30e6)
    Traceback (most recent call last):
    ...
    cogen.ModelError: no state of water or steam at T = 650.0 K, P = 30000000.0 Pa: it lies in IF97 region 3, which the library does not cover
    """
    given = {name: value for name, value in (("T", T), ("P", P), ("H", H), ("S", S), ("X", X)) if value is not None}
    names = tuple(n for n in ("T", "H", "S", "P", "X") if n in given)
    if names not in _PAIRS:
        pairs = ", ".join(f"({a}, {b})" for a, b in _PAIRS)
        raise TypeError(f"state() takes exactly one of the pairs {pairs} by keyword, not ({', '.join(names)})")
    first, second = (_real(name, given[name]) for name in names)
    solved, point = _core._solve_point(_PAIRS[names], first, second)
    if solved:
        return point
    raise ModelError(_failure(names, first, second))


def _real(name: str, value: _Any) -> float:
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}") from None


def _failure(names: tuple, first: float, second: float) -> str:
    """Why the pair gives no state, in the terms of the library's range."""
    values = ", ".join(
        f"{n} = {v!r}" + (f" {_UNITS[n]}" if _UNITS[n] else "") for n, v in zip(names, (first, second))
    )
    where = f"no state of water or steam at {values}"
    if not (_math.isfinite(first) and _math.isfinite(second)):
        return f"{where}: the values must be finite"
    if names == ("T", "X"):
        return f"{where}: wet steam needs {T_MIN:g} K <= T <= {T13:g} K and 0 <= X <= 1"
    if names == ("P", "X"):
        return f"{where}: wet steam needs 611.213 Pa <= P <= 16529200 Pa and 0 <= X <= 1"
    region = {"T": R_TP, "H": R_HP, "S": R_SP}[names[0]](first, second)
    if region == 3:
        return f"{where}: it lies in IF97 region 3, which the library does not cover"
    if region == 4:
        return f"{where}: wet steam above 16529200 Pa (350 C on the saturation line) is not covered"
    return (
        f"{where}: outside the range of the steam tables "
        f"({T_MIN:g} K to {T25:g} K, the saturation pressure at {T_MIN:g} K to {P_MAX / 1e6:g} MPa)"
    )


def P_TX(T: _Any, X: _Any) -> _Any:
    """Saturation pressure, Pa (IAPWS-IF97 Eq. 30).

    Parameters
    ----------
    T : array_like
        Temperature, K; held to [273.15 K, 647.096 K] without a word.
    X : array_like
        Steam quality; does not change the result (the library's signature).

    Returns
    -------
    float or ndarray of float64

    See Also
    --------
    saturation_pressure : the same equation, without the X, raising (or NaN)
        for a temperature off the saturation line.

    Examples
    --------
    >>> P_TX(300, 0)
    3536.5894130130105
    """
    return _core.P_TX(_element_wise("T", T), _element_wise("X", X))


def T_PX(P: _Any, X: _Any) -> _Any:
    """Saturation temperature, K (IAPWS-IF97 Eq. 31).

    Parameters
    ----------
    P : array_like
        Pressure, Pa; held to [611.212677 Pa, 22.064 MPa] without a word.
    X : array_like
        Steam quality; does not change the result (the library's signature).

    Returns
    -------
    float or ndarray of float64

    See Also
    --------
    saturation_temperature : the same equation, without the X, raising (or
        NaN) for a pressure off the saturation line.

    Examples
    --------
    >>> T_PX([1e5, 1e6], 0)
    array([372.75591861, 453.03563239])
    >>> T_PX(3e7, 0)  # above the line: the top of the line
    647.0959999988119
    >>> saturation_temperature([3e7])
    array([nan])
    """
    return _core.T_PX(_element_wise("P", P), _element_wise("X", X))


def _wet_doc(quantity: str, unit: str, given: str, example: str) -> str:
    name, given_unit = ("Temperature", "K") if given == "T" else ("Pressure", "Pa")
    instead = "saturated_t" if given == "T" else "saturated_p"
    return f"""{quantity} of wet steam, {unit}: the lever rule between saturated liquid and vapour.

    Parameters
    ----------
    {given} : array_like
        {name} on the saturation line, {given_unit}; above 623.15 K (16.53 MPa)
        the result extrapolates regions 1 and 2, without a word.
    X : array_like
        Steam quality, 0 (saturated liquid) to 1 (saturated vapour); not
        checked (values outside extrapolate the lever rule).

    Returns
    -------
    float or ndarray of float64

    See Also
    --------
    {instead} : every property of wet steam up to the critical point, with
        the quality checked and the reason when there is no state.

    Examples
    --------
    >>> {example}
    """


def V_TX(T: _Any, X: _Any) -> _Any:
    return _core.V_TX(_element_wise("T", T), _element_wise("X", X))


def H_TX(T: _Any, X: _Any) -> _Any:
    return _core.H_TX(_element_wise("T", T), _element_wise("X", X))


def S_TX(T: _Any, X: _Any) -> _Any:
    return _core.S_TX(_element_wise("T", T), _element_wise("X", X))


def V_PX(P: _Any, X: _Any) -> _Any:
    return _core.V_PX(_element_wise("P", P), _element_wise("X", X))


def H_PX(P: _Any, X: _Any) -> _Any:
    return _core.H_PX(_element_wise("P", P), _element_wise("X", X))


def S_PX(P: _Any, X: _Any) -> _Any:
    return _core.S_PX(_element_wise("P", P), _element_wise("X", X))


V_TX.__doc__ = _wet_doc("Specific volume", "m3/kg", "T", "V_TX(373.15, 1)\n    1.671860601094037")
H_TX.__doc__ = _wet_doc("Specific enthalpy", "J/kg", "T", "H_TX(373.15, 0.5)\n    1547335.5921092685")
S_TX.__doc__ = _wet_doc("Specific entropy", "J/(kg K)", "T", "S_TX(373.15, 0.5)\n    4330.545689399872")
V_PX.__doc__ = _wet_doc("Specific volume", "m3/kg", "P", "V_PX(1e5, 1)\n    1.6940225229026846")
H_PX.__doc__ = _wet_doc("Specific enthalpy", "J/kg", "P", "H_PX(1e5, 0)\n    417436.4858162317")
S_PX.__doc__ = _wet_doc("Specific entropy", "J/(kg K)", "P", "S_PX(1e5, 1)\n    7358.806641069355")


def _region_doc(given: str, description: str, example: str) -> str:
    wet = " (never from T and P)" if given == "T" else ""
    instead = {"T": "state_tp", "H": "state_ph", "S": "state_ps"}[given]
    return f"""The IAPWS-IF97 region of the point ({given}, P).

    Parameters
    ----------
    {given} : array_like
        {description}
    P : array_like
        Pressure, Pa.

    Returns
    -------
    int or ndarray of int
        1, 2 or 3 for the IF97 region, 4 for wet steam{wet}, 0 outside
        273.15 K to 1073.15 K, below the saturation pressure at 273.15 K or
        above 100 MPa, and for NaN.

    See Also
    --------
    {instead} : the state with its ``region`` (1 to 5) and a status.

    Examples
    --------
    >>> {example}
    """


def R_TP(T: _Any, P: _Any) -> _Any:
    return _core.R_TP(_element_wise("T", T), _element_wise("P", P))


def R_HP(H: _Any, P: _Any) -> _Any:
    return _core.R_HP(_element_wise("H", H), _element_wise("P", P))


def R_SP(S: _Any, P: _Any) -> _Any:
    return _core.R_SP(_element_wise("S", S), _element_wise("P", P))


R_TP.__doc__ = _region_doc(
    "T", "Temperature, K.", "R_TP([300, 700, 650], [3e6, 3e6, 30e6])\n    array([1, 2, 3], dtype=int32)"
)
R_HP.__doc__ = _region_doc("H", "Specific enthalpy, J/kg.", "R_HP(2.5e6, 1e4)\n    4")
R_SP.__doc__ = _region_doc("S", "Specific entropy, J/(kg K).", "R_SP(7000, 1e6)\n    2")


# ---------------------------------------------------------------------------
# The IF97 API (C++ header IF97.h).

_REGIONS = ("", "1", "2", "3", "4", "5")
_PHASES = ("", "liquid", "vapour", "supercritical", "two-phase")
_STATUSES = (
    "ok",
    "out of range of IF97",
    "on the wrong side of a boundary",
    "not a number",
    "not converged",
    "between the phases of region 3's equation next to the critical point",
)


class Steam(_NamedTuple):
    """A state of water or steam by IAPWS-IF97: floats for one state, arrays
    of one shape for many (elements without a state NaN, region 0, phase and
    status saying why).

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
    phase : str or ndarray of str
        "supercritical" where T >= 647.096 K and p >= 22.064 MPa; else
        "liquid" or "vapour" by the side of the saturation line (below
        22.064 MPa: liquid below Tsat(p), vapour above; at 22.064 MPa and
        above: liquid below 647.096 K); "two-phase" on the saturation line;
        "" for no state.
    status : str or ndarray of str
        "ok", or why there is no state: "out of range of IF97" (also where
        the state's v or s would overflow, below some 1e-300 Pa), "on the
        wrong side of a boundary" ((T, p) on the saturation line, x outside
        0 to 1, (p, h) or (p, s) in the seam between two regions'
        equations), "not a number", "between the phases of region 3's
        equation next to the critical point" ((p, h) or (p, s) within a few
        pascals below 22.064 MPa that only an unstable state of region 3's
        equation, or one of the branch IF97 does not choose, has).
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


_PAIR_NAMES = {0: ("T", "p"), 1: ("p", "h"), 2: ("p", "s"), 3: ("T", "x"), 4: ("p", "x"), 5: ("T",), 6: ("p",)}
_IF97_UNITS = {"T": "K", "p": "Pa", "h": "J/kg", "s": "J/(kg K)", "x": ""}


def _if97(pair: int, *given: _Any) -> tuple:
    """The C++ API element-wise: (values (..., 10), codes (..., 3), scalar)."""
    names = _PAIR_NAMES[pair]
    arrays = [_element_wise(name, value) for name, value in zip(names, given)]
    scalar = all(_np.ndim(a) == 0 for a in arrays)
    try:
        broadcast = _np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{n} {_np.shape(a)}" for n, a in zip(names, arrays))
        raise ValueError(f"the shapes do not broadcast together: {shapes}") from None
    shape = broadcast[0].shape
    a = _np.ascontiguousarray(broadcast[0], dtype=_np.float64).reshape(-1)
    b = _np.ascontiguousarray(broadcast[-1], dtype=_np.float64).reshape(-1)
    values = _np.empty((a.size, 10), dtype=_np.float64)
    codes = _np.empty((a.size, 3), dtype=_np.int32)
    _core._if97(pair, a, b, values, codes)
    return values.reshape(shape + (10,)), codes.reshape(shape + (3,)), scalar, names, given


def _refusal(names: tuple, given: tuple, status: int) -> ModelError:
    values = ", ".join(
        f"{n} = {float(v)!r}" + (f" {_IF97_UNITS[n]}" if _IF97_UNITS[n] else "") for n, v in zip(names, given)
    )
    return ModelError(f"no state of water or steam at {values}: {_STATUSES[status]}")


def _steam(pair: int, *given: _Any) -> Steam:
    values, codes, scalar, names, given = _if97(pair, *given)
    if scalar:
        if codes[2] != 0:
            raise _refusal(names, given, int(codes[2]))
        fields = [float(v) for v in values]
        return Steam(*fields, int(codes[0]), _PHASES[codes[1]], _STATUSES[0])
    phases = _np.array(_PHASES)[codes[..., 1]]
    statuses = _np.array(_STATUSES)[codes[..., 2]]
    return Steam(*(values[..., k] for k in range(10)), codes[..., 0].copy(), phases, statuses)


def _value(pair: int, given: _Any) -> _Any:
    values, codes, scalar, names, given_ = _if97(pair, given, given)
    if scalar:
        if codes[2] != 0:
            raise _refusal(names, given_, int(codes[2]))
        return float(values[0])
    return values[..., 0].copy()


def state_tp(*, T: _Any, p: _Any) -> Steam:
    """The state at temperature T and pressure p (IF97 regions 1, 2, 3, 5).

    Parameters
    ----------
    T : array_like
        Temperature, K (273.15 to 2273.15; above 1073.15 K up to 50 MPa).
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).

    Returns
    -------
    Steam

    Raises
    ------
    ModelError
        For one state outside IF97's range, on the saturation line (give the
        quality: :func:`saturated_t`), or NaN.

    Examples
    --------
    >>> st = state_tp(T=650, p=30e6)
    >>> st.region, st.phase, st.v
    (3, 'supercritical', 0.001819569357544033)
    >>> state_tp(T=[300, 1500], p=1e5).region
    array([1, 5], dtype=int32)
    """
    return _steam(0, T, p)


def state_ph(*, p: _Any, h: _Any) -> Steam:
    """The state at pressure p with specific enthalpy h (regions 1 to 5).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).
    h : array_like
        Specific enthalpy, J/kg.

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
        For one state outside IF97's range, or NaN.

    Examples
    --------
    >>> st = state_ph(p=1e5, h=2e6)
    >>> st.region, st.x
    (4, 0.7010207274617684)
    """
    return _steam(1, p, h)


def state_ps(*, p: _Any, s: _Any) -> Steam:
    """The state at pressure p with specific entropy s (regions 1 to 5).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (above 0, up to 100 MPa).
    s : array_like
        Specific entropy, J/(kg K).

    Returns
    -------
    Steam

    Raises
    ------
    ModelError
        For one state outside IF97's range, or NaN.

    Examples
    --------
    >>> state_ps(p=30e6, s=7700).region
    5
    """
    return _steam(2, p, s)


def saturated_t(*, T: _Any, x: _Any) -> Steam:
    """Wet steam of quality x at the saturation temperature T.

    Parameters
    ----------
    T : array_like
        Saturation temperature, K (273.15 to 647.096, the critical point).
    x : array_like
        Quality: 0 saturated liquid to 1 saturated vapour.

    Returns
    -------
    Steam
        Region 4, phase "two-phase"; cp, cv and w those of the phase at
        x = 0 and 1, NaN between.

    Raises
    ------
    ModelError
        T outside the saturation line, x outside 0 to 1, or NaN.

    Examples
    --------
    >>> saturated_t(T=640, x=1).v
    0.005636939090721474
    """
    return _steam(3, T, x)


def saturated_p(*, p: _Any, x: _Any) -> Steam:
    """Wet steam of quality x at the saturation pressure p.

    Parameters
    ----------
    p : array_like
        Saturation pressure, Pa (611.213 to 22.064e6, the critical point).
    x : array_like
        Quality: 0 saturated liquid to 1 saturated vapour.

    Returns
    -------
    Steam

    Raises
    ------
    ModelError
        p outside the saturation line, x outside 0 to 1, or NaN.

    Examples
    --------
    >>> saturated_p(p=1e5, x=0).T
    372.7559186113376
    """
    return _steam(4, p, x)


def saturation_pressure(T: _Any) -> _Any:
    """Saturation pressure, Pa (IAPWS-IF97 Eq. 30).

    Parameters
    ----------
    T : array_like
        Temperature, K (273.15 to 647.096).

    Returns
    -------
    float or ndarray of float64
        NaN for elements outside the line.

    Raises
    ------
    ModelError
        For one temperature outside the line, or NaN.

    Examples
    --------
    >>> saturation_pressure(T=647.096)
    22064000.000320625
    """
    return _value(5, T)


def saturation_temperature(p: _Any) -> _Any:
    """Saturation temperature, K (IAPWS-IF97 Eq. 31).

    Parameters
    ----------
    p : array_like
        Pressure, Pa (611.213 to 22.064e6).

    Returns
    -------
    float or ndarray of float64
        NaN for elements outside the line.

    Raises
    ------
    ModelError
        For one pressure outside the line, or NaN.

    Examples
    --------
    >>> saturation_temperature(p=[1e5, 3e7])
    array([372.75591861,          nan])
    """
    return _value(6, p)
