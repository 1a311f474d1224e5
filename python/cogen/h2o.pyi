# SPDX-License-Identifier: MIT
"""Types of cogen.h2o, the IAPWS-IF97 property library in SI units."""
from typing import NamedTuple, Optional, Union, overload

import numpy as np
import numpy.typing as npt

from ._core import ModelError as ModelError
from ._core import StatePoint as StatePoint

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

def state(
    *,
    T: Optional[float] = ...,
    P: Optional[float] = ...,
    H: Optional[float] = ...,
    S: Optional[float] = ...,
    X: Optional[float] = ...,
) -> StatePoint: ...
@overload
def P_TX(T: float, X: float) -> float: ...
@overload
def P_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def T_PX(P: float, X: float) -> float: ...
@overload
def T_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def V_TX(T: float, X: float) -> float: ...
@overload
def V_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def H_TX(T: float, X: float) -> float: ...
@overload
def H_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def S_TX(T: float, X: float) -> float: ...
@overload
def S_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def V_PX(P: float, X: float) -> float: ...
@overload
def V_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def H_PX(P: float, X: float) -> float: ...
@overload
def H_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def S_PX(P: float, X: float) -> float: ...
@overload
def S_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
def R_TP(T: float, P: float) -> int: ...
@overload
def R_TP(T: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...
@overload
def R_HP(H: float, P: float) -> int: ...
@overload
def R_HP(H: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...
@overload
def R_SP(S: float, P: float) -> int: ...
@overload
def R_SP(S: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...

# The IF97 API: every property, region, phase and status by input pair.
_Floats = Union[float, np.ndarray]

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
    phase: Union[str, np.ndarray]  # "liquid", "vapour", "supercritical", "two-phase", ""
    status: Union[str, np.ndarray]  # "ok" or why there is no state

def state_tp(*, T: npt.ArrayLike, p: npt.ArrayLike) -> Steam: ...
def state_ph(*, p: npt.ArrayLike, h: npt.ArrayLike) -> Steam: ...
def state_ps(*, p: npt.ArrayLike, s: npt.ArrayLike) -> Steam: ...
def saturated_t(*, T: npt.ArrayLike, x: npt.ArrayLike) -> Steam: ...
def saturated_p(*, p: npt.ArrayLike, x: npt.ArrayLike) -> Steam: ...
@overload
def saturation_pressure(T: float) -> float: ...
@overload
def saturation_pressure(T: npt.ArrayLike) -> _Floats: ...
@overload
def saturation_temperature(p: float) -> float: ...
@overload
def saturation_temperature(p: npt.ArrayLike) -> _Floats: ...
