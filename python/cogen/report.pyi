"""Types of cogen.report: the cogen-report command."""
from typing import Callable, Dict, List, NamedTuple, Optional, Sequence, Union

from ._core import Result

PROGRAM: str
STATE_LABELS: Dict[str, str]
FORMATS: tuple
CHART_FORMATS: Dict[str, str]
USAGE: str
OK: int
USAGE_ERROR: int
NOT_A_NUMBER: int
MODEL_ERROR: int
OUTPUT_ERROR: int

class Row(NamedTuple):
    name: str
    T_C: float
    p_bar: float
    h_kJ_kg: float
    s_kJ_kgK: float
    x: Optional[float]

class Report(NamedTuple):
    result: Result
    states: List[Row]
    work_hp_kJ_kg: float
    work_lp_kJ_kg: float
    heat_kJ_kg: float

FORMATTERS: Dict[str, Callable[[Report], str]]

def parse_number(text: Union[str, bytes]) -> Optional[float]: ...
def report(result: Result) -> Report: ...
def format_text(rep: Report) -> str: ...
def format_csv(rep: Report) -> str: ...
def format_json(rep: Report) -> str: ...
def main(argv: Optional[Sequence[str]] = ...) -> int: ...
