# SPDX-License-Identifier: MIT
"""Shared helpers of the cogen package's tests.

COGEN_EXECUTABLE names the cogen program to compare with (CTest and .ci set
it); without it the comparisons with the live program are skipped, and the
recorded texts of the program's output are still checked.
"""
import os
import struct
import subprocess

import pytest


# Cases (TUR_T, TUR_P, CDR_P, STX_T, ETA_HP, ETA_LP) with wet and
# superheated end points (x NaN), other efficiencies, the edges of the range.
EDGE_CASES = [
    (400, 40, 0.1, 120, 0.88, 0.88),
    (400, 40, 0.1, 240, 0.88, 0.88),
    (350.1, 165.292, 0.05, 340, 0.8, 0.93),
    (800, 160, 0.00611213, 60, 1.0, 1.0),
    (560.5, 120, 20, 250, 0.7, 0.6),
]


def bits(value):
    """The 64 bits of a double: equal bits, equal value (NaN included)."""
    return struct.unpack("<Q", struct.pack("<d", value))[0]


@pytest.fixture(scope="session")
def run_cogen():
    executable = os.environ.get("COGEN_EXECUTABLE")
    if not executable:
        pytest.skip("COGEN_EXECUTABLE is not set")

    def run(*args):
        done = subprocess.run([executable, *args], capture_output=True, text=True, env={"LC_ALL": "C"})
        return done.returncode, done.stdout, done.stderr

    return run


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "reference_build: compares with another build of the package (COGEN_REFERENCE_PYTHONPATH)"
    )


def pytest_collection_modifyitems(config, items):
    """Without another build to compare with, the comparisons with one are
    not part of the run (deselected, not skipped)."""
    if os.environ.get("COGEN_REFERENCE_PYTHONPATH"):
        return
    kept = [item for item in items if item.get_closest_marker("reference_build") is None]
    if len(kept) != len(items):
        config.hook.pytest_deselected(items=[item for item in items if item not in kept])
        items[:] = kept
