# SPDX-License-Identifier: MIT
"""One case: the same digits and messages as the cogen program, the states
of the case, the efficiencies and the errors of the Python interface."""
import math

import pytest

import cogen
from conftest import bits

# Arguments of the program and what it writes: the result line, or the
# error line (exit status 3). Every message of the model that an input can
# reach is here.
PROGRAM_CASES = [
    (("400", "40", "0.1", "120"), "0.179126 2.24141"),
    (("350.1", "165.292", "0.05", "349.9"), "0.961152 1.04023"),
    (("800", "160", "0.00611213", "60"), "0.167638 1.21696"),
    (
        ("400", "0.0091683", "0.0061122", "5.71126910552914"),
        "error: coefficients a = 0.0325371, b = 30.7342 are not admissible (need 0 < a < 1, b > 0, a*b < 1)",
    ),
    (("nan", "40", "0.1", "120"), "error: turbine and condenser conditions must be finite"),
    (
        ("400", "40", "50", "120"),
        "error: condenser pressure 50 bar must be positive and below the turbine inlet pressure 40 bar",
    ),
    (
        ("400", "-1", "-2", "120"),
        "error: condenser pressure -2 bar must be positive and below the turbine inlet pressure -1 bar",
    ),
    (
        ("400", "40", "0.001", "120"),
        "error: condenser pressure 0.001 bar is outside the supported range of the steam tables",
    ),
    (
        ("400", "170", "0.1", "120"),
        "error: turbine inlet pressure 170 bar is outside the supported range of the steam tables",
    ),
    (
        ("200", "40", "0.1", "120"),
        "error: turbine inlet steam must be superheated: 200 C is not above the saturation temperature "
        "250.358 C at 40 bar",
    ),
    (("400", "40", "0.1", "nan"), "error: extraction temperature must be finite"),
    (("400", "40", "0.1", "inf"), "error: extraction temperature must be finite"),
    (
        ("400", "40", "0.1", "300"),
        "error: extraction temperature 300 C is outside the supported range (45.80754821, 250.3575191) C, "
        "boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) "
        "pressures",
    ),
    (
        ("400", "40", "0.1", "45.8075482070235"),
        "error: extraction temperature 45.80754821 C is outside the supported range (45.80754821, 250.3575191) C, "
        "boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) "
        "pressures",
    ),
    (("900", "40", "0.1", "120"), "error: turbine inlet state could not be evaluated"),
]

LIMITS_CASES = [
    (("400", "40", "0.1"), "45.807548207023501 250.35751912406556"),
    (("400", "165.292", "0.00611213"), "7.2618298645465984e-06 350.00017618739912"),
    (
        ("200", "40", "0.1"),
        "error: turbine inlet steam must be superheated: 200 C is not above the saturation temperature "
        "250.358 C at 40 bar",
    ),
    (("400", "40", "inf"), "error: turbine and condenser conditions must be finite"),
]


def printed_case(args):
    """What the program would print for args, from the Python interface."""
    try:
        r = cogen.calculate(*map(float, args))
    except cogen.ModelError as e:
        return f"error: {e}"
    return f"{r.a:g} {r.b:g}"


def printed_limits(args):
    try:
        cdr_tsat, tur_tsat = cogen.limits(*map(float, args))
    except cogen.ModelError as e:
        return f"error: {e}"
    return f"{cdr_tsat:.17g} {tur_tsat:.17g}"


@pytest.mark.parametrize("args, expected", PROGRAM_CASES)
def test_one_case_prints_what_the_program_prints(args, expected):
    assert printed_case(args) == expected


@pytest.mark.parametrize("args, expected", LIMITS_CASES)
def test_limits_print_what_the_program_prints(args, expected):
    assert printed_limits(args) == expected


def test_the_program_still_prints_the_recorded_texts(run_cogen):
    for args, expected in PROGRAM_CASES:
        status, out, err = run_cogen(*args)
        assert (out + err).rstrip("\n") == expected, args
        assert status == (3 if expected.startswith("error: ") else 0)
    for args, expected in LIMITS_CASES:
        status, out, err = run_cogen("--limits", *args)
        assert (out + err).rstrip("\n") == expected, args


def test_model_error_is_a_value_error_whose_text_is_the_message():
    with pytest.raises(cogen.ModelError) as caught:
        cogen.calculate(400, 40, 0.1, 300)
    assert isinstance(caught.value, ValueError)
    assert caught.value.args == (str(caught.value),)
    assert str(caught.value).startswith("extraction temperature 300 C is outside")
    assert type(caught.value).__module__ == "cogen"
    with pytest.raises(cogen.ModelError, match="^turbine inlet pressure 170 bar is outside"):
        cogen.limits(400, 170, 0.1)


# Efficiencies the model refuses, and the message naming the first bad one.
HP = "of the expansion to the extraction pressure must be in (0, 1]"
LP = "of the expansion to the condenser pressure must be in (0, 1]"
BAD_EFFICIENCIES = [
    (0.0, 0.88, f"isentropic efficiency 0 {HP}"),
    (-0.1, 0.88, f"isentropic efficiency -0.1 {HP}"),
    (1.5, 0.88, f"isentropic efficiency 1.5 {HP}"),
    (math.nan, 0.88, f"isentropic efficiency nan {HP}"),
    (math.inf, 0.88, f"isentropic efficiency inf {HP}"),
    (0.88, 0.0, f"isentropic efficiency 0 {LP}"),
    (0.88, 1.25, f"isentropic efficiency 1.25 {LP}"),
    (0.88, -math.inf, f"isentropic efficiency -inf {LP}"),
    (2.0, -1.0, f"isentropic efficiency 2 {HP}"),
]


@pytest.mark.parametrize("eta_hp, eta_lp, message", BAD_EFFICIENCIES)
def test_efficiencies_outside_zero_to_one_are_refused(eta_hp, eta_lp, message):
    with pytest.raises(cogen.ModelError) as caught:
        cogen.calculate(400, 40, 0.1, 120, eta_hp=eta_hp, eta_lp=eta_lp)
    assert str(caught.value) == message
    many = cogen.calculate_many(400, 40, 0.1, 120, eta_hp=eta_hp, eta_lp=eta_lp)
    assert not many.ok and many.error[()] == message and math.isnan(many.a) and math.isnan(many.b)


def test_efficiencies_are_inputs_with_088_as_default():
    default = cogen.calculate(400, 40, 0.1, 120)
    explicit = cogen.calculate(400, 40, 0.1, 120, eta_hp=0.88, eta_lp=0.88)
    assert (bits(default.a), bits(default.b)) == (bits(explicit.a), bits(explicit.b))
    assert (default.eta_hp, default.eta_lp) == (0.88, 0.88)
    ideal = cogen.calculate(400, 40, 0.1, 120, eta_hp=1, eta_lp=1)
    assert (ideal.eta_hp, ideal.eta_lp) == (1.0, 1.0)
    # Less loss in either expansion: less steam enthalpy left at the condenser.
    assert ideal.condenser.h < default.condenser.h
    assert ideal.extraction.h == pytest.approx(ideal.extraction_isentropic.h, rel=1e-12)
    assert default.extraction.h > default.extraction_isentropic.h
    hp_only = cogen.calculate(400, 40, 0.1, 120, eta_hp=0.7)
    lp_only = cogen.calculate(400, 40, 0.1, 120, eta_lp=0.7)
    assert hp_only.extraction.h > default.extraction.h and lp_only.extraction.h == default.extraction.h
    assert lp_only.condenser.h > default.condenser.h


def test_a_and_b_follow_from_the_states_enthalpies_bit_for_bit():
    for args in [(400, 40, 0.1, 120), (350.1, 165.292, 0.05, 340), (800, 160, 0.00611213, 60)]:
        r = cogen.calculate(*args, eta_hp=0.8, eta_lp=0.93)
        extraction, condenser, liquid = r.extraction.h, r.condenser.h, r.extraction_liquid.h
        assert bits(r.a) == bits((extraction - condenser) / (extraction - liquid))
        assert bits(r.b) == bits((extraction - liquid) / (r.inlet.h - condenser))


def test_states_are_the_states_of_the_case():
    r = cogen.calculate(400, 40, 0.1, 120)
    assert tuple(r.states) == cogen.STATE_NAMES == (
        "inlet",
        "extraction_isentropic",
        "extraction",
        "condenser_isentropic",
        "condenser",
        "extraction_liquid",
        "condenser_liquid",
    )
    for name, state in r.states.items():
        assert repr(getattr(r, name)) == repr(state)
    assert (r.inlet.T, r.inlet.p) == (pytest.approx(400, rel=1e-15), pytest.approx(40, rel=1e-15))
    assert math.isnan(r.inlet.x) and type(r.inlet.x) is float
    # The inlet entropy carries over to the isentropic end point, the
    # extraction pressure is the saturation pressure at 120 C.
    assert r.extraction_isentropic.s == pytest.approx(r.inlet.s, rel=1e-9)
    assert r.condenser_isentropic.s == pytest.approx(r.extraction.s, rel=1e-9)
    p_extraction = cogen.h2o.saturation_pressure(120 + 273.15) / 1e5
    for name in ("extraction_isentropic", "extraction", "extraction_liquid"):
        assert r.states[name].p == pytest.approx(p_extraction, rel=1e-15)
        assert r.states[name].T == pytest.approx(120, rel=1e-12)
    for name in ("condenser_isentropic", "condenser", "condenser_liquid"):
        assert r.states[name].p == pytest.approx(0.1, rel=1e-15)
        assert r.states[name].T == pytest.approx(r.cdr_tsat, rel=1e-12)
    # 0.88 from 400 C, 40 bar ends wet at 120 C; liquids have quality 0.
    assert 0 < r.extraction_isentropic.x < r.extraction.x < 1
    assert 0 < r.condenser_isentropic.x < r.condenser.x < 1
    assert r.extraction_liquid.x == 0 and r.condenser_liquid.x == 0
    # The model's own library gives its states (cogen.h2o.legacy).
    with pytest.deprecated_call():
        assert r.extraction_liquid.h == cogen.h2o.legacy.state(P=p_extraction * 1e5, X=0).H
    # A high extraction temperature leaves the first expansion superheated.
    hot = cogen.calculate(400, 40, 0.1, 240)
    assert math.isnan(hot.extraction.x) and hot.extraction.T > 240
    assert (hot.tur_t, hot.tur_p, hot.cdr_p, hot.stx_t) == (400, 40, 0.1, 240)
    assert repr(hot.inlet).endswith(", x=nan)") and repr(hot).startswith("Result(a=")


@pytest.mark.parametrize(
    "call",
    [
        lambda: cogen.calculate("400", 40, 0.1, 120),
        lambda: cogen.calculate(400, 40, 0.1, None),
        lambda: cogen.calculate(400, 40, 0.1, 1j),
        lambda: cogen.calculate(400, 40, 0.1, [120]),
        lambda: cogen.calculate(400, 40, 0.1),
        lambda: cogen.calculate(400, 40, 0.1, 120, 0.9),
        lambda: cogen.calculate(400, 40, 0.1, 120, eta=0.9),
        lambda: cogen.calculate(400, 40, 0.1, 120, eta_hp="0.9"),
        lambda: cogen.limits(400, 40, "0.1"),
        lambda: cogen.limits(400, 40),
    ],
)
def test_one_case_calls_with_wrong_arguments_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_the_type_error_names_the_argument():
    with pytest.raises(TypeError, match="^stx_t must be a real number, not str: '120'$"):
        cogen.calculate(400, 40, 0.1, "120")
    with pytest.raises(TypeError, match="^eta_lp must be a real number, not NoneType"):
        cogen.calculate(400, 40, 0.1, 120, eta_lp=None)
    with pytest.raises(TypeError, match="^tur_t must be a real number, not int"):
        cogen.calculate(10**400, 40, 0.1, 120)
    with pytest.raises(TypeError, match="^cdr_p must be a real number, not list"):
        cogen.limits(400, 40, [0.1])


def test_numbers_of_other_types_are_taken():
    import numpy as np

    from decimal import Decimal
    from fractions import Fraction

    r = cogen.calculate(np.float32(400), np.int64(40), np.float64(0.1), Fraction(120), eta_hp=Decimal("0.88"))
    assert bits(r.a) == bits(cogen.calculate(400, 40, 0.1, 120).a)
    assert cogen.limits(True + 399, 40, 0.1) == cogen.limits(400, 40, 0.1)
