# SPDX-License-Identifier: MIT
"""cogen-report: the numbers of its tables are the model's, its arguments,
exit statuses and messages are cogen's, and its chart files are complete
or not there at all.

The command is COGEN_REPORT when set (the installed console script), else
`python -m cogen.report` with this interpreter.
"""
import ctypes
import ctypes.util
import csv
import doctest
import io
import json
import locale
import math
import os
import re
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pytest

import cogen
import cogen.report
from cogen.report import parse_number
from conftest import bits

USAGE = (
    "usage: cogen-report TUR_T TUR_P CDR_P STX_T [--range R] [--eta-hp E] [--eta-lp E] [--format text|csv|json] "
    "[--chart FILE]\n"
)
# After a usage error, on standard error.
USAGE_AND_HINT = USAGE + "Try 'cogen-report --help'.\n"
SIGNATURES = {".png": b"\x89PNG\r\n\x1a\n", ".pdf": b"%PDF-", ".svg": b"<?xml"}


def command():
    installed = os.environ.get("COGEN_REPORT")
    return shlex.split(installed) if installed else [sys.executable, "-m", "cogen.report"]


def run(*args, cwd=None):
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run(command() + list(args), capture_output=True, env=env, cwd=cwd)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def need_matplotlib():
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        if os.environ.get("CI") == "true":
            raise
        pytest.skip("matplotlib is missing (Debian package python3-matplotlib)")


# -- Arguments, exit statuses and messages -----------------------------------

MODEL_MESSAGE_300 = (
    "cogen-report: error: extraction temperature 300 C is outside the supported range (45.80754821, 250.3575191) C, "
    "boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) "
    "pressures\n"
)

# (arguments, exit status, standard error; None: standard error is empty).
FAILURES = [
    ((), 1, USAGE_AND_HINT),
    (("540", "140", "0.05"), 1, USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "7"), 1, USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--bogus"), 1, "cogen-report: error: unknown option '--bogus'\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--format", "xml"), 1,
     "cogen-report: error: unknown format 'xml': text, csv or json\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--eta-hp"), 1, "cogen-report: error: option '--eta-hp' needs a value\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--eta-hp", "0.8", "--eta-hp=0.9"), 1,
     "cogen-report: error: option '--eta-hp' given twice\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--chart", "x.jpg"), 1,
     "cogen-report: error: chart file 'x.jpg' must end in .png, .svg or .pdf\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120", "--chart", "png"), 1,
     "cogen-report: error: chart file 'png' must end in .png, .svg or .pdf\n" + USAGE_AND_HINT),
    # The extension is checked before the numbers and the model.
    (("x", "140", "0.05", "120", "--chart=x.gif"), 1,
     "cogen-report: error: chart file 'x.gif' must end in .png, .svg or .pdf\n" + USAGE_AND_HINT),
    (("540", "140", "0.05", "120 "), 2, "cogen-report: error: argument '120 ' is not a number\n"),
    (("540", "1,5", "0.05", "120"), 2,
     "cogen-report: error: argument '1,5' is not a number (the decimal separator is a full stop, not a comma)\n"),
    (("540", "140", "0.05", "120", "--eta-lp", "0,8"), 2,
     "cogen-report: error: argument '0,8' is not a number (the decimal separator is a full stop, not a comma)\n"),
    # Only a text that would be a number with a full stop gets the hint.
    (("540", "140", "0,05,1", "120"), 2, "cogen-report: error: argument '0,05,1' is not a number\n"),
    (("540", "140", "0.1,5", "120"), 2, "cogen-report: error: argument '0.1,5' is not a number\n"),
    (("540", "140", "", "120"), 2, "cogen-report: error: argument '' is not a number\n"),
    (("0x", "140", "0.05", "120"), 2, "cogen-report: error: argument '0x' is not a number\n"),
    (("540", "140", "0.05", "120", "--eta-lp", "0.8x"), 2, "cogen-report: error: argument '0.8x' is not a number\n"),
    (("400", "40", "0.1", "300"), 3, MODEL_MESSAGE_300),
    (("nan", "40", "0.1", "120"), 3, "cogen-report: error: turbine and condenser conditions must be finite\n"),
    (("400", "40", "0.1", "inf"), 3, "cogen-report: error: extraction temperature must be finite\n"),
    (("400", "40", "0.1", "120", "--eta-hp", "1.5"), 3,
     "cogen-report: error: isentropic efficiency 1.5 of the expansion to the extraction pressure must be in (0, 1]\n"),
    (("400", "40", "0.1", "120", "--eta-lp=0"), 3,
     "cogen-report: error: isentropic efficiency 0 of the expansion to the condenser pressure must be in (0, 1]\n"),
    (("400", "40", "0.1", "120", "--chart", "no-such-directory/x.png"), 4,
     "cogen-report: error: cannot write the chart to 'no-such-directory/x.png': No such file or directory\n"),
    (("400", "40", "0.1", "120", "--chart", "."), 1,
     "cogen-report: error: chart file '.' must end in .png, .svg or .pdf\n" + USAGE_AND_HINT),
    # --help and --version act alone; among other arguments they are unknown.
    (("540", "140", "0.05", "120", "--help"), 1, "cogen-report: error: unknown option '--help'\n" + USAGE_AND_HINT),
    (("--version", "540", "140", "0.05", "120"), 1, "cogen-report: error: unknown option '--version'\n" + USAGE_AND_HINT),
    (("--help", "--version"), 1, "cogen-report: error: unknown option '--help'\n" + USAGE_AND_HINT),
    (("--help", "--help"), 1, "cogen-report: error: unknown option '--help'\n" + USAGE_AND_HINT),
]


@pytest.mark.parametrize("args, status, stderr", FAILURES, ids=[" ".join(c[0]) or "none" for c in FAILURES])
def test_failures_have_cogens_statuses_and_messages_and_no_output(args, status, stderr, tmp_path):
    if status == 4:
        need_matplotlib()
    done = run(*args, cwd=tmp_path)
    assert done == (status, "", stderr)
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "args",
    [
        ("540", "140", "0.05", "120"),
        ("4e2", "0x28", " 0.1", "+120"),
        ("400", "40", "0.1", "120 "),
        ("400", "40", "0.1", "1,5"),
        ("400", "40", "0.1", "300"),
        ("-inf", "40", "0.1", "120"),
        ("400", "40", "0.1", "NaN(1)"),
        ("400", "40", "50", "120"),
        ("200", "40", "0.1", "120"),
    ],
)
def test_same_outcome_as_the_cogen_program(args, run_cogen):
    status, out, err = run_cogen(*args)
    done = run(*args)
    assert done[0] == status
    if status == 0:
        a, b = out.split()
        assert f"a (work lost per heat delivered)          {a}\n" in done[1]
        assert done[1].endswith(f"b (heat delivered per work)               {b}\n")
        assert done[2] == ""
    elif "," in args[3]:
        # cogen-report, which has no decimal-comma mode, points the comma out.
        hint = " (the decimal separator is a full stop, not a comma)"
        assert done[1:] == ("", "cogen-report: " + err.replace(" is not a number\n", " is not a number" + hint + "\n"))
    else:
        # cogen's line, after the program's name.
        assert done[1:] == ("", "cogen-report: " + err)


def test_the_end_of_options_and_the_short_usage():
    assert run("-h") == (0, USAGE, "")
    status, out, err = run("--", "-5", "40", "0.1", "120")
    assert (status, out) == (3, "")
    assert err.startswith("cogen-report: error: turbine inlet steam must be superheated: -5 C")


def test_version_is_the_packages():
    assert run("--version") == (0, f"cogen-report {cogen.__version__}\n", "")


def test_help_says_what_the_program_does_and_how_to_run_it(tmp_path):
    need_matplotlib()  # the example draws a chart
    status, out, err = run("--help")
    assert (status, err) == (0, "")
    assert out.startswith(USAGE + "       cogen-report --help | --version\n\n")
    # What it computes, each argument with its unit, every option of the
    # usage line and each exit status.
    assert "steam turbine with one extraction" in out
    for argument, unit in (("TUR_T", "°C"), ("TUR_P", "bar"), ("CDR_P", "bar"), ("STX_T", "°C")):
        line = next(line for line in out.splitlines() if line.split()[:1] == [argument])
        assert unit in line, line
    for option in ("--eta-hp E", "--eta-lp E", "--format F", "--chart FILE", "--help", "--version"):
        assert f"\n  {option} " in out, option
    assert re.findall(r"^  (\d)  ", out[out.index("\nexit status:\n") :], flags=re.M) == ["0", "1", "2", "3", "4"]
    # The example runs as the help shows it.
    example = out.split("\nexample:\n")[1].splitlines()
    assert len(example) == 1 and example[0].startswith("  cogen-report ")
    done = run(*example[0].split()[1:], cwd=tmp_path)
    assert (done[0], done[2]) == (0, "") and done[1].startswith("name,T_C,")
    assert [p.name for p in tmp_path.iterdir()] == ["expansion.png"]
    # Fits a terminal, but for the usage line that error messages print too.
    assert max(len(line) for line in out.splitlines()[1:]) <= 80


@pytest.mark.parametrize("args", [("--help",), ("--version",), ("-h",)])
def test_help_and_version_go_to_standard_output_in_process(args, capsysbinary):
    assert cogen.report.main(list(args)) == 0
    out, err = capsysbinary.readouterr()
    assert err == b"" and out == run(*args)[1].encode("utf-8")


# -- The number parser -------------------------------------------------------

NUMBER_TEXTS = [
    "40", " 40", "\t\n\v\f\r40", "+400", "-0", "4e1", "4E+1", "4e-1", ".5", "5.", "-.5e3", "00012",
    "0x28", "0X1.8p3", "0x.8", "0x1.P-2", "-0x1p-1074", "0x1p99999", "0x1.fffffffffffff8p1023",
    "1e400", "-1e400", "1e-400", "4.9e-324", "2.4703282292062328e-324",
    "1.00000000000000011102230246251565404236316680908203125", "123456789012345678901234567890",
    "inf", "INFINITY", "-Inf", "nan", "-NaN", "nan(123)", "NAN(a_Z9)", "nan()",
    # Not numbers for strtod on the whole argument.
    "", " ", "40 ", "1,5", "1_000", "1e", "1e+", "0x", "0x1p", "infin", "infinityy", "nan(", "nan(a-b)",
    "--1", "+-1", "1.2.3", "e5", ".", "0x.p1", "\u0661\u0662", "40\u00a0", "\u00a040", "1e5x", "0b101",
]


def strtod_whole(text):
    """C's strtod in the C locale, accepted only when it consumes everything."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.strtod.restype = ctypes.c_double
    libc.strtod.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]
    raw = os.fsencode(text)
    buffer = ctypes.create_string_buffer(raw)
    end = ctypes.c_char_p()
    value = libc.strtod(buffer, ctypes.byref(end))
    consumed = ctypes.cast(end, ctypes.c_void_p).value - ctypes.addressof(buffer)
    return value if consumed == len(raw) and raw else None


def test_numbers_are_read_as_strtod_reads_them():
    saved = locale.setlocale(locale.LC_NUMERIC)
    locale.setlocale(locale.LC_NUMERIC, "C")
    try:
        expected = [strtod_whole(t) for t in NUMBER_TEXTS]
    finally:
        locale.setlocale(locale.LC_NUMERIC, saved)
    got = [parse_number(t) for t in NUMBER_TEXTS]
    for text, want, have in zip(NUMBER_TEXTS, expected, got):
        assert (want is None) == (have is None), repr(text)
        if want is not None:
            # NaN payloads aside, the same bits; a NaN keeps its sign.
            if math.isnan(want):
                assert math.isnan(have) and math.copysign(1, have) == math.copysign(1, want), repr(text)
            else:
                assert bits(have) == bits(want), repr(text)
    assert sum(v is None for v in got) > 20 and sum(v is not None for v in got) > 30


def test_bytes_that_are_not_text_are_quoted_as_given():
    done = subprocess.run(command() + [b"\xff40", "40", "0.1", "120"], capture_output=True)
    assert (done.returncode, done.stdout, done.stderr) == (2, b"", b"cogen-report: error: argument '\xff40' is not a number\n")


# -- The numbers of the tables -----------------------------------------------

CASES = [
    ("540", "140", "0.05", "120"),
    ("400", "40", "0.1", "200", "--eta-hp", "0.7", "--eta-lp=0.95"),  # superheated at the extraction
    ("800", "160", "0.00611213", "60"),
    ("350.1", "165.292", "0.05", "349.9"),
]


def case_result(args):
    """cogen.calculate on the arguments of a case of CASES."""
    options, pending = {}, None
    for arg in args[4:]:
        if pending:
            options[pending], pending = float(arg), None
        elif "=" in arg:
            name, value = arg.split("=")
            options[name[2:].replace("-", "_")] = float(value)
        else:
            pending = arg[2:].replace("-", "_")
    return cogen.calculate(*(float(a) for a in args[:4]), **options)


def derived(r):
    return {
        "work_hp_kJ_kg": (r.inlet.h - r.extraction.h) / 1000,
        "work_lp_kJ_kg": (r.extraction.h - r.condenser.h) / 1000,
        "heat_kJ_kg": (r.extraction.h - r.extraction_liquid.h) / 1000,
        "a": r.a,
        "b": r.b,
        "eta_hp": r.eta_hp,
        "eta_lp": r.eta_lp,
    }


def expected_row(state):
    return [state.T, state.p, state.h / 1000, state.s / 1000, state.x]


def shortest(text):
    """True when text is the shortest that reads back as its double (repr)."""
    return text == repr(float(text))


def no_integers(text):
    raise AssertionError(f"{text} reads back as an integer, not as a double")


@pytest.mark.parametrize("args", CASES, ids=[" ".join(c) for c in CASES])
def test_json_holds_the_doubles_of_calculate(args):
    r = case_result(args)
    status, out, err = run(*args, "--format", "json")
    assert (status, err) == (0, "")
    data = json.loads(out)
    # Every number as the shortest text of its double.
    texts = []
    json.loads(out, parse_float=texts.append, parse_int=no_integers)
    assert len(texts) >= 11 + 4 * 7 and all(shortest(t) for t in texts), [t for t in texts if not shortest(t)]
    assert [s["name"] for s in data["states"]] == list(cogen.STATE_NAMES)
    for entry, state in zip(data["states"], r.states.values()):
        got = [entry[k] for k in ("T_C", "p_bar", "h_kJ_kg", "s_kJ_kgK", "x")]
        want = expected_row(state)
        # A quality that does not exist (NaN) is null.
        assert (got[4] is None) == math.isnan(want[4])
        assert [bits(float(v)) for v in got if v is not None] == [bits(v) for v in want if not math.isnan(v)]
    for key, value in derived(r).items():
        assert bits(float(data[key])) == bits(value), key
    assert [bits(float(data[k])) for k in ("tur_t_C", "tur_p_bar", "cdr_p_bar", "stx_t_C")] == [
        bits(v) for v in (r.tur_t, r.tur_p, r.cdr_p, r.stx_t)
    ]


@pytest.mark.parametrize("args", CASES, ids=[" ".join(c) for c in CASES])
def test_csv_holds_the_doubles_of_calculate(args):
    r = case_result(args)
    status, out, err = run(*args, "--format=csv")
    assert (status, err) == (0, "")
    states, quantities = out.split("\n\n")
    rows = list(csv.reader(io.StringIO(states)))
    assert rows[0] == ["name", "T_C", "p_bar", "h_kJ_kg", "s_kJ_kgK", "x"]
    assert [row[0] for row in rows[1:]] == list(cogen.STATE_NAMES)
    for row, state in zip(rows[1:], r.states.values()):
        want = expected_row(state)
        # A quality that does not exist (NaN) is an empty field.
        assert (row[5] == "") == math.isnan(want[4])
        assert [bits(float(v)) for v in row[1:] if v] == [bits(v) for v in want if not math.isnan(v)]
        # The shortest text of each double.
        assert all(shortest(v) for v in row[1:] if v), row
    table = dict(list(csv.reader(io.StringIO(quantities)))[1:])
    assert {k: bits(float(v)) for k, v in table.items()} == {k: bits(v) for k, v in derived(r).items()}
    assert all(shortest(v) for v in table.values()), table


@pytest.mark.parametrize(
    "value, text",
    [(0.05, "0.05"), (540.0, "540.0"), (1.9866539973930202, "1.9866539973930202"), (1e-05, "1e-05"),
     (0.1 + 0.2, "0.30000000000000004"), (-0.0, "-0.0"), (5e-324, "5e-324"), (1.7976931348623157e308,
     "1.7976931348623157e+308")],
)
def test_numbers_are_written_as_the_shortest_text_of_their_double(value, text):
    assert cogen.report._full(value) == text and bits(float(text)) == bits(value)
    assert cogen.report._json_number(value) == text


def test_the_condenser_pressure_in_csv_is_written_as_given():
    status, out, err = run("540", "140", "0.05", "120", "--format", "csv")
    assert (status, err) == (0, "")
    assert "condenser,32.875489523760166,0.05,2141.631967535658,7.024309113750232,0.8270189272624761\n" in out
    assert "0.050000000000000003" not in out


@pytest.mark.parametrize("args", CASES, ids=[" ".join(c) for c in CASES])
def test_text_table_rounds_the_same_doubles(args, run_cogen):
    r = case_result(args)
    status, out, err = run(*args)
    assert (status, err) == (0, "")
    lines = out.splitlines()
    header = next(i for i, line in enumerate(lines) if line.split()[:1] == ["state"])
    assert lines[header].split() == ["state", "T", "(°C)", "p", "(bar)", "h", "(kJ/kg)", "s", "(kJ/(kg", "K))", "x"]
    for line, state, label in zip(lines[header + 1 : header + 8], r.states.values(), cogen.report.STATE_LABELS.values()):
        cells = [f"{state.T:.2f}", f"{state.p:.6g}", f"{state.h / 1000:.2f}", f"{state.s / 1000:.4f}"]
        if not math.isnan(state.x):
            cells.append(f"{state.x:.4f}")
        assert line.split()[0] == label
        assert line.split()[-len(cells):] == cells
    # a and b as cogen prints them.
    if len(args) == 4:
        program = run_cogen(*args)
        assert program[0] == 0
        a, b = program[1].split()
    else:
        a, b = f"{r.a:g}", f"{r.b:g}"
    assert lines[-2].split()[-1] == a and lines[-1].split()[-1] == b
    d = derived(r)
    for key, text in (("work_hp_kJ_kg", "inlet to extraction"), ("work_lp_kJ_kg", "extraction to condenser"),
                      ("heat_kJ_kg", "per kg of extracted steam")):
        line = next(line for line in lines if text in line)
        assert line.endswith(f"  {d[key]:.2f} kJ/kg")
    assert {c for c in out if not c.isascii()} == {"°"}
    assert lines[0] == (f"turbine inlet {args[0]} °C, {args[1]} bar; condenser {args[2]} bar; "
                        f"extraction {args[3]} °C")


def cell_spans(line):
    """(start, end, text) of the cells of a table line: texts with single
    blanks inside, two or more between them; positions in characters."""
    return [(m.start(), m.end(), m.group()) for m in re.finditer(r"\S+(?: \S+)*", line)]


@pytest.mark.parametrize("args", CASES, ids=[" ".join(c) for c in CASES])
def test_text_table_columns_are_aligned_in_characters(args):
    status, out, err = run(*args)
    assert (status, err) == (0, "")
    lines = out.splitlines()
    header = next(i for i, line in enumerate(lines) if line.split()[:1] == ["state"])
    head = cell_spans(lines[header])
    assert [c[2] for c in head] == ["state", "T (°C)", "p (bar)", "h (kJ/kg)", "s (kJ/(kg K))", "x"]
    for line in lines[header + 1 : header + 8]:
        label, name, *numbers = cell_spans(line)
        # Labels and names flush left under "state"'s column, numbers flush
        # right under their headings (x may be empty).
        assert label[0] == 0 and name[0] == head[0][0], line
        assert len(numbers) in (4, 5) and [c[1] for c in numbers] == [c[1] for c in head[1 : 1 + len(numbers)]], line


ENVIRONMENTS = [
    {"LC_ALL": "C"},
    {"LC_ALL": "POSIX", "PYTHONIOENCODING": "ascii"},
    {"LANG": "C", "PYTHONIOENCODING": "latin-1", "PYTHONUTF8": "0"},
    {"LC_ALL": "C.UTF-8", "PYTHONUTF8": "1"},
]


@pytest.mark.parametrize("env", ENVIRONMENTS, ids=[" ".join(f"{k}={v}" for k, v in e.items()) for e in ENVIRONMENTS])
def test_standard_output_is_utf8_whatever_the_locale(env):
    base = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG", "PYTHONIOENCODING", "PYTHONUTF8"))}
    done = subprocess.run(command() + ["540", "140", "0.05", "120"], capture_output=True, env=dict(base, **env))
    assert (done.returncode, done.stderr) == (0, b"")
    assert done.stdout == run("540", "140", "0.05", "120")[1].encode("utf-8")
    assert b" T (\xc2\xb0C) " in done.stdout and done.stdout.startswith(b"turbine inlet 540 \xc2\xb0C, 140 bar")
    helped = subprocess.run(command() + ["--help"], capture_output=True, env=dict(base, **env))
    assert (helped.returncode, helped.stderr) == (0, b"") and b"TUR_T          turbine inlet temperature, \xc2\xb0C" in helped.stdout


# -- Chart files -------------------------------------------------------------

@pytest.mark.parametrize("extension", [".png", ".svg", ".pdf", ".PNG"])
def test_chart_files_are_complete_and_valid(extension, tmp_path):
    need_matplotlib()
    chart = tmp_path / f"expansion{extension}"
    status, out, err = run("540", "140", "0.05", "120", "--format", "csv", "--chart", str(chart))
    assert (status, err) == (0, "")
    assert out.startswith("name,T_C,")
    data = chart.read_bytes()
    assert data.startswith(SIGNATURES[extension.lower()])
    if extension == ".svg":
        root = ElementTree.fromstring(data)
        assert root.tag == "{http://www.w3.org/2000/svg}svg"
    if extension == ".pdf":
        assert data.rstrip().endswith(b"%%EOF")
    if extension == ".png":
        assert data[12:16] == b"IHDR" and int.from_bytes(data[16:20], "big") == 1200
        assert data.endswith(b"IEND\xaeB`\x82")
    assert [p.name for p in tmp_path.iterdir()] == [chart.name]
    assert oct(chart.stat().st_mode & 0o777) == oct(0o666 & ~current_umask())


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def test_an_existing_chart_is_replaced_only_by_a_complete_one(tmp_path):
    need_matplotlib()
    chart = tmp_path / "expansion.svg"
    chart.write_bytes(b"old")
    # Failures at every stage leave it as it was, and nothing beside it.
    for args in (("400", "40", "0.1", "300"), ("x", "40", "0.1", "120"), ("400", "40", "0.1")):
        status, out, err = run(*args, "--chart", str(chart))
        assert status in (1, 2, 3) and out == ""
        assert chart.read_bytes() == b"old"
        assert list(tmp_path.iterdir()) == [chart]
    assert run("400", "40", "0.1", "120", "--chart", str(chart))[0] == 0
    assert chart.read_bytes().startswith(b"<?xml")
    assert list(tmp_path.iterdir()) == [chart]


def test_a_directory_in_the_charts_place_is_found_before_any_output(tmp_path):
    need_matplotlib()
    (tmp_path / "chart.png").mkdir()
    assert run("400", "40", "0.1", "120", "--chart", "chart.png", cwd=tmp_path) == (
        4, "", "cogen-report: error: cannot write the chart to 'chart.png': Is a directory\n")
    assert [p.name for p in tmp_path.iterdir()] == ["chart.png"] and not any((tmp_path / "chart.png").iterdir())


def test_a_table_that_cannot_be_written_leaves_no_chart(tmp_path):
    need_matplotlib()
    if not os.path.exists("/dev/full"):
        pytest.skip("no /dev/full")
    chart = tmp_path / "expansion.png"
    with open("/dev/full", "wb") as full:
        done = subprocess.run(command() + ["540", "140", "0.05", "120", "--chart", str(chart)], stdout=full,
                              stderr=subprocess.PIPE)
    assert done.returncode == 4
    assert done.stderr == b"cogen-report: error: the result could not be written to standard output\n"
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("chart", ["old.png", "link.png"])
def test_a_table_that_cannot_be_written_puts_the_chart_back(chart, tmp_path):
    # The chart is in place before the table goes to standard output; when
    # the table cannot be written, the file from before comes back.
    need_matplotlib()
    if not os.path.exists("/dev/full"):
        pytest.skip("no /dev/full")
    (tmp_path / "old.png").write_bytes(b"old")
    (tmp_path / "old.png").chmod(0o640)
    (tmp_path / "link.png").symlink_to("old.png")
    before = snapshot(tmp_path)
    with open("/dev/full", "wb") as full:
        done = subprocess.run(command() + ["540", "140", "0.05", "120", "--chart", chart], stdout=full,
                              stderr=subprocess.PIPE, cwd=tmp_path)
    assert (done.returncode, done.stderr) == (4, b"cogen-report: error: the result could not be written to standard output\n")
    assert snapshot(tmp_path) == before


def snapshot(directory):
    """Every name under directory: where a link points, or a file's mode and
    bytes, or None for a directory."""
    found = {}
    for path in sorted(directory.rglob("*")):
        if path.is_symlink():
            found[str(path.relative_to(directory))] = ("link", os.readlink(path))
        elif path.is_file():
            found[str(path.relative_to(directory))] = (oct(path.stat().st_mode & 0o7777), path.read_bytes())
        else:
            found[str(path.relative_to(directory))] = None
    return found


# (name, the links in the directory: name and what it points to, the chart's
# name, the file that gets the chart). The directory holds real/old.svg
# (mode 640); TMP stands for its own path.
LINKS = [
    ("to a chart", {"link.svg": "real/old.svg"}, "link.svg", "real/old.svg"),
    ("dangling", {"link.svg": "real/new.svg"}, "link.svg", "real/new.svg"),
    ("absolute, dangling", {"link.svg": "TMP/real/new.svg"}, "link.svg", "real/new.svg"),
    ("a chain, each relative to its own directory", {"link.svg": "real/hop.svg", "real/hop.svg": "old.svg"},
     "link.svg", "real/old.svg"),
    ("through a linked directory", {"here": ".", "real/link.svg": "../real/new.svg"}, "here/real/link.svg",
     "real/new.svg"),
]


@pytest.mark.parametrize("links, chart, written", [c[1:] for c in LINKS], ids=[c[0] for c in LINKS])
def test_a_chart_through_a_symbolic_link_goes_to_the_file_it_names(links, chart, written, tmp_path):
    need_matplotlib()
    (tmp_path / "real").mkdir()
    (tmp_path / "real" / "old.svg").write_bytes(b"old")
    (tmp_path / "real" / "old.svg").chmod(0o640)
    for name, points_to in links.items():
        (tmp_path / name).symlink_to(points_to.replace("TMP", str(tmp_path)))
    before = snapshot(tmp_path)
    existed = (tmp_path / written).exists()
    status, out, err = run("540", "140", "0.05", "120", "--chart", chart, cwd=tmp_path)
    assert (status, err) == (0, "") and out.startswith("turbine inlet 540 °C")
    # The links stay links, the file that they name has the chart, with its
    # mode when it was there, and no other file changes or appears.
    after = snapshot(tmp_path)
    mode, data = after.pop(written)
    assert data.startswith(b"<?xml")
    assert mode == (oct(0o640) if existed else oct(0o666 & ~current_umask()))
    before.pop(written, None)
    assert after == before


def test_a_chart_name_of_255_bytes(tmp_path):
    # The most that a directory entry holds: the temporary file beside it
    # has a short name of its own.
    need_matplotlib()
    name = "c" * 251 + ".svg"
    status, out, err = run("540", "140", "0.05", "120", "--chart", name, cwd=tmp_path)
    assert (status, err) == (0, "")
    assert [p.name for p in tmp_path.iterdir()] == [name] and (tmp_path / name).read_bytes().startswith(b"<?xml")


@pytest.fixture
def chattr(tmp_path):
    """chattr(1) on a path, the flags under tmp_path cleared at the end.
    Skips where chattr +i does not work (fails in CI)."""

    def change(flags, path):
        subprocess.run(["chattr", flags, str(path)], check=True, capture_output=True)

    probe = tmp_path / "probe"
    probe.write_bytes(b"")
    try:
        change("+i", probe)
        change("-i", probe)
    except (OSError, subprocess.CalledProcessError):
        if os.environ.get("CI") == "true":
            raise
        pytest.skip("chattr +i does not work here")
    probe.unlink()
    yield change
    subprocess.run(["chattr", "-R", "-ia", str(tmp_path)], capture_output=True)


def locked_directory(tmp_path):
    """old.png, link.png (a link to old.png) and dir/ with old.png."""
    (tmp_path / "old.png").write_bytes(b"old")
    (tmp_path / "link.png").symlink_to("old.png")
    (tmp_path / "dir").mkdir()
    (tmp_path / "dir" / "old.png").write_bytes(b"old")


# (what chattr changes, its flag, the chart's name, standard error). An
# immutable or append-only file or directory cannot be replaced, by root
# either (which a directory's mode bits do not stop).
LOCKED = [
    ("old.png", "+i", "old.png", "cogen-report: error: cannot write the chart to 'old.png': it is immutable\n"),
    ("old.png", "+a", "old.png", "cogen-report: error: cannot write the chart to 'old.png': it is append-only\n"),
    ("old.png", "+i", "link.png", "cogen-report: error: cannot write the chart to 'link.png': its target 'old.png' is immutable\n"),
    ("dir", "+i", "dir/new.png", "cogen-report: error: cannot write the chart to 'dir/new.png': the directory 'dir' is immutable\n"),
    ("dir", "+a", "dir/old.png",
     "cogen-report: error: cannot write the chart to 'dir/old.png': the directory 'dir' is append-only\n"),
]


@pytest.mark.parametrize("locked, flag, chart, stderr", LOCKED, ids=[f"{c[1]} {c[0]}, --chart {c[2]}" for c in LOCKED])
def test_a_chart_that_cannot_replace_its_target_is_refused_before_any_output(locked, flag, chart, stderr, tmp_path,
                                                                             chattr):
    need_matplotlib()
    locked_directory(tmp_path)
    before = snapshot(tmp_path)
    chattr(flag, tmp_path / locked)
    try:
        done = run("540", "140", "0.05", "120", "--chart", chart, cwd=tmp_path)
    finally:
        chattr("-ia", tmp_path / locked)
    assert done == (4, "", stderr)
    assert snapshot(tmp_path) == before


@pytest.mark.parametrize("when", ["while the chart is drawn", "after the last check"])
def test_a_target_locked_later_leaves_everything_as_it_was(when, tmp_path, chattr, monkeypatch, capsysbinary):
    # Made immutable while the chart is drawn, the target is found before it
    # is touched; made so after the last check, the rename fails and says so.
    need_matplotlib()
    import cogen.plot

    locked_directory(tmp_path)
    before = snapshot(tmp_path)
    chart = tmp_path / "old.png"
    if when == "while the chart is drawn":
        draw = cogen.plot.expansion

        def locking_draw(result):
            chattr("+i", chart)
            return draw(result)

        monkeypatch.setattr(cogen.plot, "expansion", locking_draw)
        reason = "it is immutable"
    else:
        check = cogen.report._check_chart_target
        checks = []

        def check_then_lock(name, target):
            check(name, target)
            checks.append(name)
            if len(checks) == 2:
                chattr("+i", chart)

        monkeypatch.setattr(cogen.report, "_check_chart_target", check_then_lock)
        reason = "cannot rename the finished file over it: Operation not permitted"
    try:
        status = cogen.report.main(["540", "140", "0.05", "120", "--chart", str(chart)])
    finally:
        chattr("-i", chart)
    captured = capsysbinary.readouterr()
    assert (status, captured.out) == (4, b"")
    assert captured.err == os.fsencode(f"cogen-report: error: cannot write the chart to '{chart}': {reason}\n")
    assert snapshot(tmp_path) == before


def test_docstring_examples():
    result = doctest.testmod(cogen.report, optionflags=doctest.ELLIPSIS, verbose=False, report=True)
    assert result.attempted >= 3 and result.failed == 0


def test_the_source_tree_launcher_runs_the_cmake_built_package():
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "cogen-report")
    package_parent = os.path.dirname(os.path.dirname(os.path.abspath(cogen.__file__)))
    build = os.path.dirname(package_parent)
    if not os.path.exists(tool) or not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        pytest.skip("not the CMake-built package beside the source tree's tools/")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(COGEN_BUILD=build, LC_ALL="C")
    done = subprocess.run([tool, "540", "140", "0.05", "120", "--format", "json"], capture_output=True, text=True,
                          env=env)
    assert (done.returncode, done.stdout, done.stderr) == run("540", "140", "0.05", "120", "--format", "json")
    assert json.loads(done.stdout)["a"] == cogen.calculate(540, 140, 0.05, 120).a
    env["COGEN_BUILD"] = os.path.join(build, "no-such-build")
    done = subprocess.run([tool, "540", "140", "0.05", "120"], capture_output=True, text=True, env=env)
    assert done.returncode == 1 and done.stdout == "" and "no Python package in" in done.stderr


def launcher():
    """The command that users run: the installed cogen-report (COGEN_REPORT)
    or the source tree's tools/cogen-report on the CMake-built package, with
    the environment to run it in; None when neither is there."""
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["LC_ALL"] = "C"
    if os.environ.get("COGEN_REPORT"):
        return shlex.split(os.environ["COGEN_REPORT"]), env
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "cogen-report")
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(cogen.__file__))))
    if not os.path.exists(tool) or not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        return None
    env["COGEN_BUILD"] = build
    return [tool], env


def test_nothing_is_imported_from_the_current_directory(tmp_path):
    """A cogen package and a numpy module in the directory where the user
    runs cogen-report are not run: the report is the real one."""
    found = launcher()
    if found is None:
        pytest.skip("neither an installed cogen-report nor the CMake-built package beside tools/")
    tool, env = found
    planted = tmp_path / "planted-code-ran"
    code = f"open({str(planted)!r}, 'w').close()\n"
    (tmp_path / "cogen").mkdir()
    (tmp_path / "cogen" / "__init__.py").write_text(code)
    (tmp_path / "cogen" / "report.py").write_text(code)
    (tmp_path / "numpy.py").write_text(code)
    done = subprocess.run(tool + ["540", "140", "0.05", "120", "--format", "json"], capture_output=True, text=True,
                          env=env, cwd=tmp_path)
    assert not planted.exists()
    assert (done.returncode, done.stderr) == (0, "")
    assert json.loads(done.stdout)["a"] == cogen.calculate(540, 140, 0.05, 120).a


def test_readme_examples_show_the_real_output():
    """The blocks of the README and docs/ that start with
    '$ tools/cogen-report ARGS' show what the program prints."""
    import pathlib

    root = pathlib.Path(__file__).resolve().parents[2]
    if not (root / "README.md").exists():
        pytest.skip("no README.md beside the tests (not run from the source tree)")
    blocks = []
    for page in [root / "README.md"] + sorted((root / "docs").glob("*.md")):
        blocks += re.findall(r"```\n\$ tools/cogen-report ([^\n]*)\n(.*?)```", page.read_text(encoding="utf-8"), re.S)
    assert len(blocks) >= 3
    for args, shown in blocks:
        assert run(*args.split()) == (0, shown, ""), args
