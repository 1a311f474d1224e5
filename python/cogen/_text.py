# SPDX-License-Identifier: MIT
"""Texts that the report's table and the charts share (the C++ model's)."""
from __future__ import annotations

from . import _core

STATE_LABELS = dict(zip(_core.STATE_NAMES, _core._STATE_LABELS))
"""Short labels of the states in the table and in the charts (:mod:`cogen.plot`)."""


def number(value: float) -> str:
    """A number as short as it can be written and still read back the same:
    ``%g`` where that reads back, else the shortest text that does."""
    return _core._input_text(value)
