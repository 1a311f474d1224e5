# SPDX-License-Identifier: MIT
"""The package as pip installs it gives the bits of the one CMake builds.

COGEN_REFERENCE_PYTHONPATH names the directory of another build of the
package (.ci sets it to the CMake build's when it tests the installed one);
both compute the same grid of cases and properties in separate
interpreters and must agree in every bit.
"""
import json
import os
import subprocess
import sys

import pytest

SCRIPT = r"""
import json, warnings
import numpy as np
import cogen
from cogen import h2o
from cogen.h2o import legacy
warnings.simplefilter("ignore", DeprecationWarning)  # the earlier functions' (legacy)
out = {"file": cogen._core.__file__, "cases": [], "points": [], "steam": []}
for tur_t in (260.0, 400.0, 573.3, 800.0):
    for tur_p in (1.5, 40.0, 120.0, 165.292):
        for cdr_p in (0.00611213, 0.1, 0.7):
            for f in (0.01, 0.37, 0.99):
                for eta in (0.6, 0.88, 1.0):
                    try:
                        lo, hi = cogen.limits(tur_t, tur_p, cdr_p)
                        r = cogen.calculate(tur_t, tur_p, cdr_p, lo + f * (hi - lo), eta_hp=eta, eta_lp=eta)
                    except cogen.ModelError as e:
                        out["cases"].append(str(e))
                        continue
                    fields = [r.a, r.b] + [getattr(s, n) for s in r.states.values() for n in "Tphs"]
                    out["cases"].append([v.hex() for v in fields])
T = np.linspace(275, 1070, 23)[:, None]
P = np.geomspace(700, 9.9e7, 19)
many = cogen.calculate_many(np.linspace(300, 700, 50)[:, None], np.linspace(20, 160, 40), 0.05, 200)
out["many"] = [v.hex() for v in many.a.ravel().tolist() + many.b.ravel().tolist()]
for t, p in zip(np.broadcast_to(T, (23, 19)).ravel(), np.broadcast_to(P, (23, 19)).ravel()):
    try:
        point = legacy.state(T=float(t), P=float(p))
        for pair in ({"H": point.H, "P": point.P}, {"S": point.S, "P": point.P}):
            q = legacy.state(**pair)
            out["points"].append([q.T.hex(), q.V.hex(), q.H.hex(), q.S.hex()])
    except cogen.ModelError as e:
        out["points"].append(str(e))
# The IF97 API, one state at a time and over arrays.
numbers = ("T", "p", "v", "u", "h", "s", "cp", "cv", "w", "x")
grid = h2o.state_tp(T=T, p=P, errors="coerce")
back = h2o.state_ph(p=grid.p, h=grid.h, errors="coerce")
for st in (grid, back):
    out["steam"].append([float(v).hex() for n in numbers for v in getattr(st, n).ravel()])
    out["steam"].append([str(v) for n in ("region", "phase", "status") for v in getattr(st, n).ravel()])
for t, p in zip(np.broadcast_to(T, (23, 19)).ravel()[::7], np.broadcast_to(P, (23, 19)).ravel()[::7]):
    one = h2o.state_tp(T=float(t), p=float(p), errors="coerce")
    out["steam"].append([float(getattr(one, n)).hex() for n in numbers] + [one.region, one.phase.value, one.status.value])
print(json.dumps(out))
"""


def outcomes(pythonpath):
    env = dict(os.environ)
    if pythonpath is None:
        env.pop("PYTHONPATH", None)
    else:
        env["PYTHONPATH"] = os.pathsep.join(os.path.abspath(d) for d in pythonpath.split(os.pathsep))
    done = subprocess.run([sys.executable, "-c", SCRIPT], capture_output=True, text=True, env=env, cwd="/")
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


@pytest.mark.reference_build
def test_this_package_gives_the_bits_of_the_reference_build():
    reference = os.environ["COGEN_REFERENCE_PYTHONPATH"]
    this = outcomes(os.environ.get("PYTHONPATH"))
    other = outcomes(reference)
    assert this["file"] != other["file"]
    assert sum(isinstance(c, list) for c in this["cases"]) > 250 and len(this["points"]) > 300
    assert len(this["steam"]) > 50
    for key in ("cases", "many", "points", "steam"):
        assert this[key] == other[key], key
