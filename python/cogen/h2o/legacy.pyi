# SPDX-License-Identifier: MIT
"""Types of cogen.h2o.legacy, the earlier functions of cogen.h2o (deprecated)."""
from typing import Optional, Union, overload

import numpy as np
import numpy.typing as npt
from typing_extensions import deprecated

from .._core import StatePoint as StatePoint

@deprecated("use cogen.h2o.state_tp(T=, p=), state_ph, state_ps, saturated_t or saturated_p")
def state(
    *,
    T: Optional[float] = ...,
    P: Optional[float] = ...,
    H: Optional[float] = ...,
    S: Optional[float] = ...,
    X: Optional[float] = ...,
) -> StatePoint: ...
@overload
@deprecated("use cogen.h2o.saturation_pressure(T)")
def P_TX(T: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturation_pressure(T)")
def P_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturation_temperature(p)")
def T_PX(P: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturation_temperature(p)")
def T_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).v")
def V_TX(T: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).v")
def V_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).h")
def H_TX(T: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).h")
def H_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).s")
def S_TX(T: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_t(T=, x=).s")
def S_TX(T: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).v")
def V_PX(P: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).v")
def V_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).h")
def H_PX(P: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).h")
def H_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).s")
def S_PX(P: float, X: float) -> float: ...
@overload
@deprecated("use cogen.h2o.saturated_p(p=, x=).s")
def S_PX(P: npt.ArrayLike, X: npt.ArrayLike) -> Union[float, np.ndarray]: ...
@overload
@deprecated('use cogen.h2o.state_tp(T=, p=, errors="coerce").region')
def R_TP(T: float, P: float) -> int: ...
@overload
@deprecated('use cogen.h2o.state_tp(T=, p=, errors="coerce").region')
def R_TP(T: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...
@overload
@deprecated('use cogen.h2o.state_ph(p=, h=, errors="coerce").region')
def R_HP(H: float, P: float) -> int: ...
@overload
@deprecated('use cogen.h2o.state_ph(p=, h=, errors="coerce").region')
def R_HP(H: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...
@overload
@deprecated('use cogen.h2o.state_ps(p=, s=, errors="coerce").region')
def R_SP(S: float, P: float) -> int: ...
@overload
@deprecated('use cogen.h2o.state_ps(p=, s=, errors="coerce").region')
def R_SP(S: npt.ArrayLike, P: npt.ArrayLike) -> Union[int, np.ndarray]: ...
