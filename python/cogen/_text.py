# SPDX-License-Identifier: MIT
"""Texts that the report's table and the charts share."""
from __future__ import annotations

STATE_LABELS = {
    "inlet": "1",
    "extraction_isentropic": "2s",
    "extraction": "2",
    "condenser_isentropic": "3s",
    "condenser": "3",
    "extraction_liquid": "2'",
    "condenser_liquid": "3'",
}
"""Short labels of the states in the table and in the charts (:mod:`cogen.plot`)."""


def number(value: float) -> str:
    """A number as short as it can be written and still read back the same."""
    text = f"{value:g}"
    return text if float(text) == value else repr(value)
