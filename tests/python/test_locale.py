# SPDX-License-Identifier: MIT
"""Numbers and messages do not depend on the locale a Python program sets:
the same results and texts under a comma-decimal locale as under C."""
import json
import subprocess
import sys

import pytest

# Run in a fresh interpreter: the locale is process-wide.
SCRIPT = r"""
import json, locale, sys, warnings
import cogen
from cogen import h2o
from cogen.h2o import legacy
warnings.simplefilter("ignore", DeprecationWarning)  # the earlier functions' (legacy)
if sys.argv[1] != "C":
    locale.setlocale(locale.LC_ALL, sys.argv[1])
    assert locale.localeconv()["decimal_point"] == ",", locale.localeconv()
    assert locale.format_string("%g", 0.5) == "0,5"
out = []
def message(call):
    try:
        call()
    except cogen.ModelError as e:
        return str(e)
r = cogen.calculate(400.5, 40.25, 0.1, 120.75, eta_hp=0.85)
out.append([r.a.hex(), r.b.hex(), repr(r), repr(r.condenser)])
out.append(message(lambda: cogen.calculate(400.5, 40.25, 0.1, 300.5)))
out.append(message(lambda: cogen.calculate(200.5, 40.25, 0.1, 120)))
out.append(message(lambda: cogen.calculate(400, 40, 0.1, 120, eta_lp=1.5)))
out.append(message(lambda: legacy.state(T=650.5, P=30.5e6)))
out.append(message(lambda: h2o.state_tp(T=[300.5, 650.5], p=[3.5e6, 0.5])))
out.append(message(lambda: h2o.saturation_pressure(700.5)))
out.append(repr(h2o.state_ph(p=1.5e5, h=2.5e6)))
many = cogen.calculate_many([400.5, 400.5], 40.25, 0.1, [120.75, 300.5], threads=2)
out.append([many.a[0].hex(), list(many.error)])
limits = cogen.limits_many(400, 40.5, 0.125)
out.append([limits.cdr_tsat[()].hex(), limits.tur_tsat[()].hex()])
out.append(repr(legacy.state(T=300.5, P=3.5e6)))
print(json.dumps(out))
"""


def outcomes(locale_name):
    done = subprocess.run([sys.executable, "-c", SCRIPT, locale_name], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def test_results_and_messages_are_the_same_under_a_comma_locale():
    import locale

    try:
        locale.setlocale(locale.LC_NUMERIC, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("no de_DE.UTF-8 locale on this machine (localedef -i de_DE -f UTF-8 de_DE.UTF-8)")
    finally:
        locale.setlocale(locale.LC_NUMERIC, "C")
    in_c = outcomes("C")
    assert "300.5 C is outside the supported range (45.80754821, 250.727252) C" in in_c[1]
    assert outcomes("de_DE.UTF-8") == in_c
