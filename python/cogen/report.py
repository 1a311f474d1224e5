# SPDX-License-Identifier: MIT
"""cogen-report: the states of a case as a table, and its h-s and T-s chart.

::

    cogen-report TUR_T TUR_P CDR_P STX_T [--range R] [--eta-hp E] [--eta-lp E]
                 [--format text|csv|json] [--chart FILE]
    cogen-report --help | --version

The arguments are those of ``cogen``; numbers are read as ``cogen`` reads
them (C's ``strtod`` in the C locale, on the whole argument). The table has
the seven states of the case (inlet; isentropic and actual end of the
expansion to the extraction pressure and of the one to the condenser
pressure; saturated liquid at both pressures) with T (°C), p (bar),
h (kJ/kg), s (kJ/(kg K)) and the steam quality x, then the specific work of
each expansion, the heat delivered per kg of extracted steam, and a and b.
The text table is UTF-8 (°C), whatever the locale; ``--format csv`` and
``--format json`` write every number as the shortest text that reads back
as the same double (Python's ``repr``). ``--help`` prints the full help,
``--version`` the version.
``--chart FILE`` also writes :func:`cogen.plot.expansion` to FILE (.png,
.svg or .pdf): a symbolic link is followed to the file that it names (which
need not exist) and stays a link, an existing file keeps its mode. The chart
is written to a temporary file beside that file and renamed over it once it
is complete and the place is checked (before anything is computed, and again
before the rename); the table goes to standard output after that, and when
it cannot, the file from before is put back.

Exit statuses: 0 success, 1 usage (wrong arguments, unknown option or
format, a chart name without .png, .svg or .pdf), 2 an argument is not a
number, 3 the model rejected the case (its message after ``cogen-report: error: ``), 4
the table or the chart could not be written. On failure nothing is written
to standard output and no chart file is created or changed.

Run it as ``cogen-report`` (installed with the package), as
``python3 -m cogen.report`` or, from the source tree after the CMake build,
as ``tools/cogen-report``.
"""
from __future__ import annotations as _annotations

import io as _io
import math as _math
import os as _os
import sys as _sys
from typing import NamedTuple as _NamedTuple
from typing import Optional as _Optional
from typing import Sequence as _Sequence
from typing import Union as _Union

from . import DEFAULT_EFFICIENCY as _DEFAULT_EFFICIENCY
from . import ModelError as _ModelError
from . import Result as _Result
from . import __version__ as _version
from . import _core
from . import calculate as _calculate
from ._text import STATE_LABELS

__all__ = [
    "STATE_LABELS",
    "FORMATS",
    "FORMATTERS",
    "OK",
    "USAGE_ERROR",
    "NOT_A_NUMBER",
    "MODEL_ERROR",
    "OUTPUT_ERROR",
    "parse_number",
    "Row",
    "Report",
    "report",
    "format_text",
    "format_csv",
    "format_json",
    "main",
]

_PROGRAM = "cogen-report"
# Every message starts so, as GNU tools write theirs.
_ERROR = f"{_PROGRAM}: error: "
FORMATS = ("text", "csv", "json")
"""The names of the formats of ``--format``, the default first."""
_CHART_FORMATS = {".png": "png", ".svg": "svg", ".pdf": "pdf"}

_USAGE = (
    f"usage: {_PROGRAM} TUR_T TUR_P CDR_P STX_T [--range R] [--eta-hp E] [--eta-lp E] [--format text|csv|json] "
    "[--chart FILE]"
)

OK, USAGE_ERROR, NOT_A_NUMBER, MODEL_ERROR, OUTPUT_ERROR = 0, 1, 2, 3, 4
"""The exit statuses of :func:`main`: success, wrong arguments, an argument
that is not a number, a case that the model rejected, an output that could
not be written."""

_HELP = f"""{_USAGE}
       {_PROGRAM} --help | --version

The states of a steam turbine with one extraction, as the model of cogen
computes them: the inlet, the isentropic and the actual end of the expansion
to the extraction pressure and of the one to the condenser pressure, and
saturated liquid at both pressures, with temperature, pressure, specific
enthalpy and entropy and steam quality; then the specific work of each
expansion, the heat delivered per kg of extracted steam, and the
coefficients a and b as cogen prints them.

arguments (numbers as cogen reads them: C's strtod in the C locale, on the
whole argument):
  TUR_T          turbine inlet temperature, °C: superheated steam
  TUR_P          turbine inlet pressure, bar
  CDR_P          condenser pressure, bar: below TUR_P
  STX_T          extraction temperature, °C, at which the extracted steam
                 condenses to deliver its heat: between the saturation
                 temperatures at CDR_P and at TUR_P

options (also written --NAME=VALUE; -- ends the options):
  --range R      the model's range, as cogen --range R: default (its
                 original range) or if97 (the whole of IAPWS-IF97,
                 supercritical inlets included)
  --eta-hp E     isentropic efficiency of the expansion to the extraction
                 pressure, in (0, 1]; default 0.88
  --eta-lp E     isentropic efficiency of the expansion to the condenser
                 pressure, in (0, 1]; default 0.88
  --format F     text: an aligned table (the default; T in °C, p in bar,
                 h in kJ/kg, s in kJ/(kg K)); csv or json: the same numbers,
                 each the shortest text that reads back as the same double
  --chart FILE   also draw the expansion in an h-s and a T-s diagram into
                 FILE, a .png, .svg or .pdf file
  --help         alone: print this help and exit
  --version      alone: print the version and exit

exit status:
  0  success
  1  usage: wrong arguments, an unknown option or format, an option without
     its value or given twice, a chart name without .png, .svg or .pdf
  2  an argument is not a number
  3  the model rejected the case: its message follows "cogen-report: error: "
  4  the table or the chart could not be written
On failure nothing is written to standard output and no chart file is
created or changed.

example:
  {_PROGRAM} 540 140 0.05 120 --format csv --chart expansion.png
"""

def parse_number(text: _Union[str, bytes]) -> _Optional[float]:
    """A command-line argument read as ``cogen`` reads it, or None.

    ``cogen`` takes an argument for a number when C's ``strtod`` in the C
    locale consumes all of it: leading white space, a sign, a decimal or
    hexadecimal constant (``4e1``, ``0x28``, ``0x1.4p5``), ``inf``,
    ``infinity``, ``nan`` or ``nan(...)``, any case. Nothing may follow, not
    even a blank. Overflow gives an infinity, as strtod does.

    Parameters
    ----------
    text : str or bytes
        The argument (a str from ``sys.argv`` is turned back into the bytes
        the program was given).

    Returns
    -------
    float or None
        The value, correctly rounded as strtod rounds it, or None when the
        argument is not a number.

    Examples
    --------
    >>> parse_number("0x28"), parse_number(" +4e1"), parse_number("40 "), parse_number("1,5")
    (40.0, 40.0, None, None)
    """
    raw = _os.fsencode(text) if isinstance(text, str) else bytes(text)
    return _core._parse_number(raw)


class Row(_NamedTuple):
    """One state of the report, in the report's units."""

    name: str
    """The state's name (:data:`cogen.STATE_NAMES`)."""
    T_C: float
    p_bar: float
    h_kJ_kg: float
    s_kJ_kgK: float
    x: float
    """Steam quality, NaN where single-phase."""


class Report(_NamedTuple):
    """The numbers of a report: the model's, h and s divided by 1000."""

    result: _Result
    states: list[Row]
    work_hp_kJ_kg: float
    """Specific work of the expansion to the extraction pressure: (h_inlet - h_extraction) / 1000."""
    work_lp_kJ_kg: float
    """Specific work of the expansion to the condenser pressure: (h_extraction - h_condenser) / 1000."""
    heat_kJ_kg: float
    """Heat delivered per kg of extracted steam: (h_extraction - h_extraction_liquid) / 1000."""


def report(result: Result) -> Report:
    """The rows and derived quantities of the report of a case.

    Parameters
    ----------
    result : cogen.Result
        The case, from :func:`cogen.calculate`.

    Returns
    -------
    Report
        The seven states as rows in the report's units (C, bar, kJ/kg,
        kJ/(kg K)), the specific work of each expansion and the heat
        delivered per kg of extracted steam.

    Examples
    --------
    >>> import cogen
    >>> r = report(cogen.calculate(400, 40, 0.1, 120))
    >>> r.states[2]
    Row(name='extraction', T_C=120.0, p_bar=1.9866539973930202, h_kJ_kg=2643.123518113508, s_kJ_kgK=6.969328683754268, x=0.9714775385773912)
    >>> round(r.heat_kJ_kg, 6)
    2139.338951
    """
    states = [Row(name, s.T, s.p, s.h / 1000, s.s / 1000, s.x) for name, s in result.states.items()]
    return Report(result, states, result.work_hp_J_kg / 1000, result.work_lp_J_kg / 1000, result.heat_J_kg / 1000)


def format_text(rep: Report) -> str:
    """An aligned table for a terminal, temperatures in °C.

    Parameters
    ----------
    rep : Report
        The report of a case, from :func:`report`.

    Returns
    -------
    str
        Lines ending in newlines, with the one non-ASCII character ``°``
        (``main`` writes them as UTF-8); the columns are aligned in
        characters. ``a`` and ``b`` as ``cogen`` prints them (6 significant
        digits).

    Examples
    --------
    >>> import cogen
    >>> print(format_text(report(cogen.calculate(400, 40, 0.1, 120))))
    turbine inlet 400 °C, 40 bar; condenser 0.1 bar; extraction 120 °C
    isentropic efficiencies: 0.88 to the extraction pressure, 0.88 to the condenser pressure
    <BLANKLINE>
        state                           T (°C)  p (bar)  h (kJ/kg)  s (kJ/(kg K))       x
    1   inlet                           400.00       40    3214.37         6.7712
    ...
    b (heat delivered per work)               2.24141
    <BLANKLINE>
    """
    return _core._report_text(rep.result)


def _full(value: float) -> str:
    """The shortest text that reads back as the same double (repr)."""
    return repr(float(value))


def format_csv(rep: Report) -> str:
    """Two CSV tables, every number as the shortest text that reads back as
    the same double (Python's ``repr``: ``0.05``, ``540.0``, ``1e-05``).

    The states (header ``name,T_C,p_bar,h_kJ_kg,s_kJ_kgK,x``; x empty where
    single-phase), a blank line, then the quantities (header
    ``quantity,value``): ``work_hp_kJ_kg``, ``work_lp_kJ_kg``,
    ``heat_kJ_kg``, ``a``, ``b``, ``eta_hp``, ``eta_lp``.

    Parameters
    ----------
    rep : Report
        The report of a case, from :func:`report`.

    Returns
    -------
    str
        Lines ending in newlines, ASCII.

    Examples
    --------
    >>> import cogen
    >>> print(format_csv(report(cogen.calculate(540, 140, 0.05, 120))))
    name,T_C,p_bar,h_kJ_kg,s_kJ_kgK,x
    inlet,540.0,140.0,3434.2013770707376,6.5320286073498215,
    ...
    condenser,32.875489523760166,0.05,2141.631967535658,7.024309113750232,0.8270189272624761
    ...
    eta_lp,0.88
    <BLANKLINE>
    """
    lines = ["name,T_C,p_bar,h_kJ_kg,s_kJ_kgK,x"]
    for row in rep.states:
        values = [row.T_C, row.p_bar, row.h_kJ_kg, row.s_kJ_kgK]
        x = "" if _math.isnan(row.x) else _full(row.x)
        lines.append(",".join([row.name] + [_full(v) for v in values] + [x]))
    lines += ["", "quantity,value"]
    lines += [f"{name},{_full(value)}" for name, value in _quantities(rep).items()]
    return "\n".join(lines) + "\n"


def _quantities(rep: Report) -> dict[str, float]:
    r = rep.result
    return {
        "work_hp_kJ_kg": rep.work_hp_kJ_kg,
        "work_lp_kJ_kg": rep.work_lp_kJ_kg,
        "heat_kJ_kg": rep.heat_kJ_kg,
        "a": r.a,
        "b": r.b,
        "eta_hp": r.eta_hp,
        "eta_lp": r.eta_lp,
    }


def format_json(rep: Report) -> str:
    """A JSON object, every number as the shortest text that reads back as
    the same double (Python's ``repr``, as in :func:`format_csv`).

    Keys ``a``, ``b``, ``eta_hp``, ``eta_lp``, the inputs ``tur_t_C``,
    ``tur_p_bar``, ``cdr_p_bar``, ``stx_t_C``, ``work_hp_kJ_kg``,
    ``work_lp_kJ_kg``, ``heat_kJ_kg`` and ``states``: a list of objects with
    ``name``, ``T_C``, ``p_bar``, ``h_kJ_kg``, ``s_kJ_kgK`` and ``x`` (null
    where single-phase), in the order of the table.

    Parameters
    ----------
    rep : Report
        The report of a case, from :func:`report`.

    Returns
    -------
    str
        Lines ending in newlines, ASCII.

    Raises
    ------
    ValueError
        A number is infinite or NaN, which JSON cannot write (never for a
        case that :func:`cogen.calculate` computed).

    Examples
    --------
    >>> import cogen, json
    >>> text = format_json(report(cogen.calculate(540, 140, 0.05, 120)))
    >>> print(text[:text.index("work_hp")])
    {
      "a": 0.21369768518550536,
      "b": 1.6114988800331775,
      "eta_hp": 0.88,
      "eta_lp": 0.88,
      "tur_t_C": 540.0,
      "tur_p_bar": 140.0,
      "cdr_p_bar": 0.05,
      "stx_t_C": 120.0,
      "
    >>> json.loads(text)["states"][4]["p_bar"]
    0.05
    """
    r = rep.result
    top = {"a": r.a, "b": r.b, "eta_hp": r.eta_hp, "eta_lp": r.eta_lp, "tur_t_C": r.tur_t, "tur_p_bar": r.tur_p,
           "cdr_p_bar": r.cdr_p, "stx_t_C": r.stx_t, "work_hp_kJ_kg": rep.work_hp_kJ_kg,
           "work_lp_kJ_kg": rep.work_lp_kJ_kg, "heat_kJ_kg": rep.heat_kJ_kg}
    lines = ["{"]
    lines += [f'  "{key}": {_json_number(value)},' for key, value in top.items()]
    lines.append('  "states": [')
    for i, row in enumerate(rep.states):
        fields = ", ".join(
            f'"{key}": {_json_number(getattr(row, key))}' for key in ("T_C", "p_bar", "h_kJ_kg", "s_kJ_kgK")
        )
        fields += f', "x": {"null" if _math.isnan(row.x) else _json_number(row.x)}'
        lines.append(f'    {{"name": "{row.name}", {fields}}}' + ("," if i < len(rep.states) - 1 else ""))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def _json_number(value: float) -> str:
    if not _math.isfinite(value):  # never for a computed case; JSON has no such numbers
        raise ValueError(f"{value!r} has no JSON form")
    return _full(value)


FORMATTERS = {"text": format_text, "csv": format_csv, "json": format_json}
"""The function of each format of ``--format``: a :class:`Report` to text."""


class _Usage(Exception):
    """Wrong arguments: the message (may be empty) before the usage lines."""


class _Arguments(_NamedTuple):
    numbers: list[str]
    eta_hp: _Optional[str]
    eta_lp: _Optional[str]
    format: str
    chart: _Optional[str]
    range: str


def _arguments(argv: _Sequence[str]) -> _Arguments:
    positional: list[str] = []
    options: dict[str, str] = {}
    names = {"--range", "--eta-hp", "--eta-lp", "--format", "--chart"}
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg == "--":
            positional += argv[i + 1 :]
            break
        if arg.startswith("--"):
            name, equals, value = arg.partition("=")
            if name not in names:
                raise _Usage(f"unknown option '{arg}'")
            if not equals:
                if i + 1 >= len(argv):
                    raise _Usage(f"option '{name}' needs a value")
                i += 1
                value = argv[i]
            if name in options:
                raise _Usage(f"option '{name}' given twice")
            options[name] = value
        else:
            positional.append(arg)
        i += 1
    if len(positional) != 4:
        raise _Usage("")
    fmt = options.get("--format", "text")
    if fmt not in FORMATS:
        raise _Usage(f"unknown format '{fmt}': text, csv or json")
    chart = options.get("--chart")
    if chart is not None and _chart_format(chart) is None:
        raise _Usage(f"chart file '{chart}' must end in .png, .svg or .pdf")
    model_range = options.get("--range", "default")
    if model_range not in ("default", "if97"):
        raise _Usage(f"unknown range '{model_range}': default or if97")
    return _Arguments(positional, options.get("--eta-hp"), options.get("--eta-lp"), fmt, chart, model_range)


def _chart_format(name: str) -> _Optional[str]:
    return _CHART_FORMATS.get(_os.path.splitext(name)[1].lower())


class _Failure(Exception):
    def __init__(self, status: int, message: bytes):
        super().__init__(status)
        self.status = status
        self.message = message


def _chart_target(name: str) -> str:
    """The file that the chart replaces: every symbolic link followed to what
    it names, which need not exist (the chart is then created there); any
    other name as it is (as cogen-sweep follows its outputs' links)."""
    return _os.fsdecode(_core._output_target(_os.fsencode(name)))


def _check_chart_target(name: str, target: str) -> None:
    """Raises _Failure when the chart could not take the place of target
    (what _chart_target gives for name): target is a directory, is immutable
    or append-only, or is in a directory that is missing or where no file
    can be created, renamed and removed."""
    problem = _core._output_check(_os.fsencode(name), "chart")
    if problem:
        raise _Failure(OUTPUT_ERROR, _ERROR.encode() + problem + b"\n")


def _draw_chart(result: _Result, name: str) -> bytes:
    """The chart of the case in the format of its name's extension."""
    from .plot import expansion

    fmt = _chart_format(name)
    out = _io.BytesIO()
    metadata = {"png": {"Software": None}, "svg": {"Date": None}, "pdf": {"CreationDate": None}}[fmt]
    expansion(result).savefig(out, format=fmt, metadata=metadata)
    return out.getvalue()


def _message(before: str, argument: str, after: str) -> bytes:
    """An error line with an argument in the bytes the program was given."""
    return _os.fsencode(_ERROR + before + argument + after) + b"\n"


def _run(argv: _Sequence[str]) -> tuple:
    """The table (bytes), the chart's name, the file that it replaces and
    the chart's bytes (None without --chart); raises _Failure."""
    try:
        args = _arguments(argv)
    except _Usage as usage:
        text = (f"{_ERROR}{usage.args[0]}\n" if usage.args[0] else "") + _USAGE + f"\nTry '{_PROGRAM} --help'.\n"
        raise _Failure(USAGE_ERROR, _os.fsencode(text))
    target = None
    if args.chart is not None:
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            raise _Failure(OUTPUT_ERROR, f"{_ERROR}--chart needs matplotlib (Debian package python3-matplotlib)\n".encode())
        # Found now, not when the finished chart would replace it.
        target = _chart_target(args.chart)
        _check_chart_target(args.chart, target)
    values = []
    for text in args.numbers + [t for t in (args.eta_hp, args.eta_lp) if t is not None]:
        value = parse_number(text)
        if value is None:
            hint = _core._decimal_comma_hint(_os.fsencode(text))
            raise _Failure(NOT_A_NUMBER, _message("argument '", text, "' is not a number" + hint))
        values.append(value)
    tur_t, tur_p, cdr_p, stx_t = values[:4]
    rest = iter(values[4:])
    eta_hp = next(rest) if args.eta_hp is not None else _DEFAULT_EFFICIENCY
    eta_lp = next(rest) if args.eta_lp is not None else _DEFAULT_EFFICIENCY
    try:
        result = _calculate(tur_t, tur_p, cdr_p, stx_t, eta_hp=eta_hp, eta_lp=eta_lp, range=args.range)
    except _ModelError as error:
        raise _Failure(MODEL_ERROR, (_ERROR + str(error) + "\n").encode())
    table = FORMATTERS[args.format](report(result)).encode("utf-8")
    chart = _draw_chart(result, args.chart) if target is not None else None
    return table, args.chart, target, chart


def main(argv: _Optional[_Sequence[str]] = None) -> int:
    """The command line: ``cogen-report TUR_T TUR_P CDR_P STX_T [options]``.

    Writes the table (or, for ``--help`` alone, the full help; for
    ``--version`` alone, ``cogen-report VERSION``; for ``-h`` alone, the
    usage line) to standard output as UTF-8 bytes, whatever the locale, and
    the messages of failures to standard error.

    Parameters
    ----------
    argv : sequence of str, optional
        The arguments after the program name. Default ``sys.argv[1:]``.

    Returns
    -------
    int
        The exit status: :data:`OK` (0), :data:`USAGE_ERROR` (1),
        :data:`NOT_A_NUMBER` (2), :data:`MODEL_ERROR` (3) or
        :data:`OUTPUT_ERROR` (4); see the module's documentation.
    """
    argv = _sys.argv[1:] if argv is None else list(argv)
    if argv == ["--help"]:
        return _emit(_HELP.encode("utf-8"), None, None, None)
    if argv == ["--version"]:
        return _emit(f"{_PROGRAM} {_version}\n".encode("utf-8"), None, None, None)
    if argv == ["-h"]:
        return _emit(_USAGE.encode() + b"\n", None, None, None)
    try:
        table, chart, target, temporary = _run(argv)
    except _Failure as failure:
        _error(failure.message)
        return failure.status
    return _emit(table, chart, target, temporary)


def _emit(table: bytes, chart: _Optional[str], target: _Optional[str], drawn: _Optional[bytes]) -> int:
    """The chart into place (through a temporary file beside its target,
    renamed over it), then the table to standard output; when the table
    cannot be written there, the chart's file is put back as it was."""
    outputs = _core._Outputs()
    if chart is not None and target is not None and drawn is not None:
        try:
            _check_chart_target(chart, target)
        except _Failure as failure:
            _error(failure.message)
            return failure.status
        name = _os.fsencode(chart)
        problem = outputs.stage(drawn, name, "chart") or outputs.write_direct() or outputs.place()
        if problem:
            outputs.put_back()
            _error(_ERROR.encode() + problem + b"\n")
            return OUTPUT_ERROR
    try:
        out = _sys.stdout.buffer
        out.write(table)
        out.flush()
    except (OSError, ValueError, AttributeError):
        lost = outputs.put_back()
        _error(_ERROR.encode() + b"the result could not be written to standard output" + lost + b"\n")
        _drop_standard_output()
        return OUTPUT_ERROR
    except BaseException:
        outputs.put_back()
        raise
    outputs.settle()
    return OK


def _drop_standard_output() -> None:
    """Point standard output at the null device, so that the interpreter's
    flush at exit does not fail again and change the exit status."""
    try:
        null = _os.open(_os.devnull, _os.O_WRONLY)
        _os.dup2(null, _sys.stdout.fileno())
        _os.close(null)
    except (OSError, ValueError, AttributeError):
        pass


def _error(message: bytes) -> None:
    try:
        _sys.stderr.flush()
        _sys.stderr.buffer.write(message)
        _sys.stderr.buffer.flush()
    except (OSError, ValueError, AttributeError):
        pass


if __name__ == "__main__":
    _sys.exit(main())
