"""Types of cogen.plot: charts of a case and of a sweep."""
from typing import Dict, NamedTuple, Optional, Tuple

import numpy as np
from matplotlib.figure import Figure

from ._core import Result

KELVIN: float
PASCAL: float
SATURATION_T_MIN: float
SATURATION_T_MAX: float
STATE_LABELS: Dict[str, str]

class Line(NamedTuple):
    T: np.ndarray
    s: np.ndarray
    h: np.ndarray

class Isobar(NamedTuple):
    name: str
    P: float
    T_K: np.ndarray
    x: np.ndarray
    line: Line

class ExpansionData(NamedTuple):
    saturation_T_K: np.ndarray
    liquid: Line
    vapour: Line
    isobars: Tuple[Isobar, Isobar, Isobar]
    states: Dict[str, Line]
    expansion: Line
    isentropic: Tuple[Line, Line]
    s_min: float
    s_max: float
    T_max: float

class SweepData(NamedTuple):
    stx_t: np.ndarray
    a: np.ndarray
    b: np.ndarray
    limits: Tuple[float, float]
    skipped: Dict[float, str]

def expansion_data(result: Result) -> ExpansionData: ...
def expansion(result: Result, *, width: float = ..., height: float = ..., dpi: float = ...) -> Figure: ...
def sweep_data(
    tur_t: float,
    tur_p: float,
    cdr_p: float,
    n: int = ...,
    *,
    eta_hp: float = ...,
    eta_lp: float = ...,
    threads: Optional[int] = ...,
) -> SweepData: ...
def sweep(
    tur_t: float,
    tur_p: float,
    cdr_p: float,
    n: int = ...,
    *,
    eta_hp: float = ...,
    eta_lp: float = ...,
    threads: Optional[int] = ...,
    zoom: bool = ...,
    width: float = ...,
    height: float = ...,
    dpi: float = ...,
) -> Figure: ...
