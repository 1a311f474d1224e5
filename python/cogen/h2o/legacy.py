# SPDX-License-Identifier: MIT
"""The earlier functions of :mod:`cogen.h2o`, kept for their callers.

Each warns with :class:`DeprecationWarning` when called (not on import) and
names the function of :mod:`cogen.h2o` to use instead. They keep their
names (those of the C++ classes: the property computed, then the pair it is
computed from), their capital keywords and their results, bit for bit, and
stay reachable as ``cogen.h2o.H_TX`` and the like.

They cover regions 1, 2 and 4 up to 623.15 K, and the element-wise ones
report no status: :func:`P_TX` and :func:`T_PX` hold their input to the
saturation line without a word (``T_PX(3e7, 0)`` is 647.0959999988119 K,
although 30 MPa lies above the line), and the wet-steam functions take any
quality and, above 623.15 K, extrapolate regions 1 and 2. The functions of
:mod:`cogen.h2o` cover the whole of IF97 and say why a state has none:

=================================  ==========================================
legacy                             cogen.h2o
=================================  ==========================================
``state(T=, P=)``                  ``state_tp(T=, p=)``
``state(H=, P=)``                  ``state_ph(p=, h=)``
``state(S=, P=)``                  ``state_ps(p=, s=)``
``state(T=, X=)``                  ``saturated_t(T=, x=)``
``state(P=, X=)``                  ``saturated_p(p=, x=)``
``StatePoint``: T, P, X, V, H,     :class:`~cogen.h2o.Steam`: T, p, x, v, h,
S, E                               s (and u, cp, cv, w, region, phase,
                                   status); E is ``h - 298.15 * s``; X -1.0
                                   and 2.0 are x NaN with phase "liquid" or
                                   "vapour"
``P_TX(T, X)``                     ``saturation_pressure(T)``
``T_PX(P, X)``                     ``saturation_temperature(p)``
``V_TX``, ``H_TX``, ``S_TX``       ``saturated_t(T=, x=).v``, ``.h``, ``.s``
``V_PX``, ``H_PX``, ``S_PX``       ``saturated_p(p=, x=).v``, ``.h``, ``.s``
``R_TP(T, P)``                     ``state_tp(T=, p=, errors="coerce").region``
``R_HP(H, P)``                     ``state_ph(p=, h=, errors="coerce").region``
``R_SP(S, P)``                     ``state_ps(p=, s=, errors="coerce").region``
=================================  ==========================================

The element-wise functions compute large arrays with the interpreter lock
released (other Python threads run meanwhile) and stop within a fraction of
a second on Ctrl-C, raising KeyboardInterrupt.

Examples
--------
>>> import warnings
>>> from cogen.h2o import legacy
>>> legacy.state(T=300, P=3e6)
StatePoint(T=300.0, P=3000000.0, X=-1.0, V=0.0010021516796866943, H=115331.2730214384, S=392.2947924026243, E=-1631.4193334040174)
>>> with warnings.catch_warnings(record=True) as caught:
...     warnings.simplefilter("always", DeprecationWarning)
...     legacy.T_PX(1e5, 0)
372.7559186113376
>>> print(caught[0].message)
cogen.h2o.legacy.T_PX is deprecated: use cogen.h2o.saturation_temperature(p)
"""
from __future__ import annotations as _annotations

import math as _math
import warnings as _warnings
from typing import Any as _Any
from typing import Optional as _Optional

from .. import _core
from .._arrays import _element_wise
from .._core import ModelError as _ModelError
from .._core import StatePoint

__all__ = [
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
]


def _deprecated(name: str, instead: str) -> None:
    """The DeprecationWarning of a call of name, attributed to its caller."""
    _warnings.warn(f"cogen.h2o.legacy.{name} is deprecated: use cogen.h2o.{instead}", DeprecationWarning, stacklevel=3)


# Input pairs in the library's order (QuelmarH2OPt::InputPair), and the
# function of cogen.h2o for each.
_PAIRS = {("T", "P"): 0, ("H", "P"): 1, ("S", "P"): 2, ("T", "X"): 3, ("P", "X"): 4}
_INSTEAD = {
    ("T", "P"): "state_tp(T=, p=)",
    ("H", "P"): "state_ph(p=, h=)",
    ("S", "P"): "state_ps(p=, s=)",
    ("T", "X"): "saturated_t(T=, x=)",
    ("P", "X"): "saturated_p(p=, x=)",
}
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

    Deprecated: use :func:`cogen.h2o.state_tp`, :func:`~cogen.h2o.state_ph`,
    :func:`~cogen.h2o.state_ps`, :func:`~cogen.h2o.saturated_t` or
    :func:`~cogen.h2o.saturated_p`, which cover every region of IF97 and
    give every property, with the reason when there is no state.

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

    Warns
    -----
    DeprecationWarning
        On every call.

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
    _deprecated("state", _INSTEAD[names])
    first, second = (_real(name, given[name]) for name in names)
    solved, point = _core._solve_point(_PAIRS[names], first, second)
    if solved:
        return point
    raise _ModelError(_failure(names, first, second))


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
        return f"{where}: wet steam needs {_core._IF97_T_MIN:g} K <= T <= {_core._IF97_T13:g} K and 0 <= X <= 1"
    if names == ("P", "X"):
        return f"{where}: wet steam needs 611.213 Pa <= P <= 16529200 Pa and 0 <= X <= 1"
    region = {"T": _core.R_TP, "H": _core.R_HP, "S": _core.R_SP}[names[0]](first, second)
    if region == 3:
        return f"{where}: it lies in IF97 region 3, which the library does not cover"
    if region == 4:
        return f"{where}: wet steam above 16529200 Pa (350 C on the saturation line) is not covered"
    return (
        f"{where}: outside the range of the steam tables "
        f"({_core._IF97_T_MIN:g} K to {_core._IF97_T25:g} K, the saturation pressure at {_core._IF97_T_MIN:g} K"
        f" to {_core._IF97_P_MAX / 1e6:g} MPa)"
    )


def P_TX(T: _Any, X: _Any) -> _Any:
    """Saturation pressure, Pa (IAPWS-IF97 Eq. 30).

    Deprecated: use :func:`cogen.h2o.saturation_pressure`, the same
    equation without the X, which raises (or gives NaN) for a temperature
    off the saturation line.

    Parameters
    ----------
    T : array_like
        Temperature, K; held to [273.15 K, 647.096 K] without a word.
    X : array_like
        Steam quality; does not change the result (the library's signature).

    Returns
    -------
    float or ndarray of float64

    Warns
    -----
    DeprecationWarning
        On every call.

    Examples
    --------
    >>> P_TX(300, 0)
    3536.5894130130105
    """
    _deprecated("P_TX", "saturation_pressure(T)")
    return _core.P_TX(_element_wise("T", T), _element_wise("X", X))


def T_PX(P: _Any, X: _Any) -> _Any:
    """Saturation temperature, K (IAPWS-IF97 Eq. 31).

    Deprecated: use :func:`cogen.h2o.saturation_temperature`, the same
    equation without the X, which raises (or gives NaN) for a pressure off
    the saturation line.

    Parameters
    ----------
    P : array_like
        Pressure, Pa; held to [611.212677 Pa, 22.064 MPa] without a word.
    X : array_like
        Steam quality; does not change the result (the library's signature).

    Returns
    -------
    float or ndarray of float64

    Warns
    -----
    DeprecationWarning
        On every call.

    Examples
    --------
    >>> T_PX([1e5, 1e6], 0)
    array([372.75591861, 453.03563239])
    >>> T_PX(3e7, 0)  # above the line: the top of the line
    647.0959999988119
    >>> from cogen import h2o
    >>> h2o.saturation_temperature([3e7], errors="coerce")
    array([nan])
    """
    _deprecated("T_PX", "saturation_temperature(p)")
    return _core.T_PX(_element_wise("P", P), _element_wise("X", X))


def _wet_doc(quantity: str, unit: str, given: str, field: str, example: str) -> str:
    name, given_unit = ("Temperature", "K") if given == "T" else ("Pressure", "Pa")
    instead = "saturated_t" if given == "T" else "saturated_p"
    return f"""{quantity} of wet steam, {unit}: the lever rule between saturated liquid and vapour.

    Deprecated: use ``cogen.h2o.{instead}({given if given == "T" else "p"}=, x=).{field}``, which
    covers the saturation line up to the critical point, checks the quality
    and says why there is no state.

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

    Warns
    -----
    DeprecationWarning
        On every call.

    Examples
    --------
    >>> {example}
    """


def V_TX(T: _Any, X: _Any) -> _Any:
    _deprecated("V_TX", "saturated_t(T=, x=).v")
    return _core.V_TX(_element_wise("T", T), _element_wise("X", X))


def H_TX(T: _Any, X: _Any) -> _Any:
    _deprecated("H_TX", "saturated_t(T=, x=).h")
    return _core.H_TX(_element_wise("T", T), _element_wise("X", X))


def S_TX(T: _Any, X: _Any) -> _Any:
    _deprecated("S_TX", "saturated_t(T=, x=).s")
    return _core.S_TX(_element_wise("T", T), _element_wise("X", X))


def V_PX(P: _Any, X: _Any) -> _Any:
    _deprecated("V_PX", "saturated_p(p=, x=).v")
    return _core.V_PX(_element_wise("P", P), _element_wise("X", X))


def H_PX(P: _Any, X: _Any) -> _Any:
    _deprecated("H_PX", "saturated_p(p=, x=).h")
    return _core.H_PX(_element_wise("P", P), _element_wise("X", X))


def S_PX(P: _Any, X: _Any) -> _Any:
    _deprecated("S_PX", "saturated_p(p=, x=).s")
    return _core.S_PX(_element_wise("P", P), _element_wise("X", X))


V_TX.__doc__ = _wet_doc("Specific volume", "m3/kg", "T", "v", "V_TX(373.15, 1)\n    1.671860601094037")
H_TX.__doc__ = _wet_doc("Specific enthalpy", "J/kg", "T", "h", "H_TX(373.15, 0.5)\n    1547335.5921092685")
S_TX.__doc__ = _wet_doc("Specific entropy", "J/(kg K)", "T", "s", "S_TX(373.15, 0.5)\n    4330.545689399872")
V_PX.__doc__ = _wet_doc("Specific volume", "m3/kg", "P", "v", "V_PX(1e5, 1)\n    1.6940225229026846")
H_PX.__doc__ = _wet_doc("Specific enthalpy", "J/kg", "P", "h", "H_PX(1e5, 0)\n    417436.4858162317")
S_PX.__doc__ = _wet_doc("Specific entropy", "J/(kg K)", "P", "s", "S_PX(1e5, 1)\n    7358.806641069355")


def _region_doc(given: str, description: str, example: str) -> str:
    wet = " (never from T and P)" if given == "T" else ""
    instead = {"T": "state_tp(T=, p=", "H": "state_ph(p=, h=", "S": "state_ps(p=, s="}[given]
    return f"""The IAPWS-IF97 region of the point ({given}, P).

    Deprecated: use ``cogen.h2o.{instead}, errors="coerce").region``, the
    region (1 to 5) of the whole of IF97, 0 where there is no state (its
    ``status`` says why). The regions differ where this library's range
    ends: this function gives 0 above 1073.15 K and 4 for no (T, P).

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

    Warns
    -----
    DeprecationWarning
        On every call.

    Examples
    --------
    >>> {example}
    """


def R_TP(T: _Any, P: _Any) -> _Any:
    _deprecated("R_TP", 'state_tp(T=, p=, errors="coerce").region')
    return _core.R_TP(_element_wise("T", T), _element_wise("P", P))


def R_HP(H: _Any, P: _Any) -> _Any:
    _deprecated("R_HP", 'state_ph(p=, h=, errors="coerce").region')
    return _core.R_HP(_element_wise("H", H), _element_wise("P", P))


def R_SP(S: _Any, P: _Any) -> _Any:
    _deprecated("R_SP", 'state_ps(p=, s=, errors="coerce").region')
    return _core.R_SP(_element_wise("S", S), _element_wise("P", P))


R_TP.__doc__ = _region_doc(
    "T", "Temperature, K.", "R_TP([300, 700, 650], [3e6, 3e6, 30e6])\n    array([1, 2, 3], dtype=int32)"
)
R_HP.__doc__ = _region_doc("H", "Specific enthalpy, J/kg.", "R_HP(2.5e6, 1e4)\n    4")
R_SP.__doc__ = _region_doc("S", "Specific entropy, J/(kg K).", "R_SP(7000, 1e6)\n    2")
