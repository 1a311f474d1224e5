# SPDX-License-Identifier: MIT
"""Types of cogen.h2o, the IAPWS-IF97 property library in SI units."""
import enum
from typing import Any, Dict, Literal, NamedTuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import legacy as legacy
from .._core import ModelError as ModelError

# The earlier names, reachable here too (deprecated: cogen.h2o.legacy).
from .legacy import H_PX as H_PX
from .legacy import H_TX as H_TX
from .legacy import P_TX as P_TX
from .legacy import R_HP as R_HP
from .legacy import R_SP as R_SP
from .legacy import R_TP as R_TP
from .legacy import S_PX as S_PX
from .legacy import S_TX as S_TX
from .legacy import StatePoint as StatePoint
from .legacy import T_PX as T_PX
from .legacy import V_PX as V_PX
from .legacy import V_TX as V_TX
from .legacy import state as state

# The constants of IAPWS-IF97 (SI units).
R: float
TC: float
PC: float
RHOC: float
T_MIN: float
T13: float
T25: float
T_MAX: float
P_MAX: float
P5_MAX: float

class Phase(str, enum.Enum):
    """The phase of a state; a member equals its value (Phase.LIQUID == "liquid")."""

    NONE = ""
    LIQUID = "liquid"
    VAPOUR = "vapour"
    SUPERCRITICAL = "supercritical"
    TWO_PHASE = "two-phase"

class Status(str, enum.Enum):
    """Why a state has no answer, or OK; a member equals its value (Status.OK == "ok")."""

    OK = "ok"
    OUT_OF_RANGE = "out of range of IF97"
    WRONG_SIDE = "on the wrong side of a boundary"
    NOT_A_NUMBER = "not a number"
    NOT_CONVERGED = "not converged"
    BETWEEN_PHASES = "between the phases of region 3's equation next to the critical point"

# The IF97 API: every property, region, phase and status by input pair.
_Floats = Union[float, np.ndarray]
_Errors = Literal["raise", "coerce"]

class Steam(NamedTuple):
    """A state of water or steam by IAPWS-IF97 (SI units): floats for one
    state, arrays of one shape for many."""

    T: _Floats  # K
    p: _Floats  # Pa
    v: _Floats  # m3/kg
    u: _Floats  # J/kg
    h: _Floats  # J/kg
    s: _Floats  # J/(kg K)
    cp: _Floats  # J/(kg K); NaN for wet steam
    cv: _Floats  # J/(kg K); NaN for wet steam
    w: _Floats  # m/s; NaN for wet steam
    x: _Floats  # quality on the saturation line, else NaN
    region: Union[int, np.ndarray]  # 1 to 5, 0 for no state
    phase: Union[Phase, np.ndarray]  # an object array of Phase members for arrays
    status: Union[Status, np.ndarray]  # an object array of Status members for arrays
    def to_dict(self) -> Dict[str, Any]: ...  # plain floats, ints and str (lists of them for arrays)
    def to_frame(self) -> Any: ...  # pandas.DataFrame: T_K, p_Pa, ..., x, region, phase, status

_Want = Literal["T", "v", "u", "h", "s", "cp", "cv", "w", "x"]

@overload
def state_tp(*, T: npt.ArrayLike, p: npt.ArrayLike, errors: _Errors = ..., want: None = ...) -> Steam: ...
@overload
def state_tp(*, T: float, p: float, errors: _Errors = ..., want: _Want) -> float: ...
@overload
def state_tp(*, T: npt.ArrayLike, p: npt.ArrayLike, errors: _Errors = ..., want: _Want) -> _Floats: ...
@overload
def state_ph(*, p: npt.ArrayLike, h: npt.ArrayLike, errors: _Errors = ..., want: None = ...) -> Steam: ...
@overload
def state_ph(*, p: float, h: float, errors: _Errors = ..., want: _Want) -> float: ...
@overload
def state_ph(*, p: npt.ArrayLike, h: npt.ArrayLike, errors: _Errors = ..., want: _Want) -> _Floats: ...
@overload
def state_ps(*, p: npt.ArrayLike, s: npt.ArrayLike, errors: _Errors = ..., want: None = ...) -> Steam: ...
@overload
def state_ps(*, p: float, s: float, errors: _Errors = ..., want: _Want) -> float: ...
@overload
def state_ps(*, p: npt.ArrayLike, s: npt.ArrayLike, errors: _Errors = ..., want: _Want) -> _Floats: ...
def saturated_t(*, T: npt.ArrayLike, x: npt.ArrayLike, errors: _Errors = ...) -> Steam: ...
def saturated_p(*, p: npt.ArrayLike, x: npt.ArrayLike, errors: _Errors = ...) -> Steam: ...
@overload
def saturation_pressure(T: float, *, errors: _Errors = ...) -> float: ...
@overload
def saturation_pressure(T: npt.ArrayLike, *, errors: _Errors = ...) -> _Floats: ...
@overload
def saturation_temperature(p: float, *, errors: _Errors = ...) -> float: ...
@overload
def saturation_temperature(p: npt.ArrayLike, *, errors: _Errors = ...) -> _Floats: ...
