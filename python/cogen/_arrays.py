# SPDX-License-Identifier: MIT
"""Arguments of the array functions: numbers as float64 arrays, broadcast.

pandas' missing value ``pd.NA`` (of the nullable dtypes Int64, Float64,
boolean...) is taken for NaN, which the model refuses as it refuses any NaN.
"""
from __future__ import annotations

import math
import numbers
import os
import sys
from typing import Any, Optional

import numpy as np


def _pandas_numbers(value: Any) -> Optional[np.ndarray]:
    """A pandas Series, Index or array of a nullable numeric dtype (Int64,
    Float64, boolean...) as float64 with NaN for pd.NA; None for anything
    else. pandas is only looked for, never imported: such a value comes
    with pandas loaded."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    try:
        kinds = (pandas.Series, pandas.Index, pandas.api.extensions.ExtensionArray)
        extension = pandas.api.extensions.ExtensionDtype
    except AttributeError:  # pandas only partly imported, or too old
        return None
    dtype = getattr(value, "dtype", None)
    if not isinstance(value, kinds) or not isinstance(dtype, extension) or dtype.kind not in "biuf":
        return None
    return value.to_numpy(dtype=np.float64, na_value=np.nan)


def _without_na(array: np.ndarray) -> np.ndarray:
    """An object array with pandas' pd.NA replaced by NaN (a copy), or the
    array itself when it holds none."""
    pandas = sys.modules.get("pandas")
    missing = getattr(pandas, "NA", None) if pandas is not None else None
    if missing is None or not any(v is missing for v in array.flat):
        return array
    return np.array([math.nan if v is missing else v for v in array.flat], dtype=object).reshape(array.shape)


def _as_float64(name: str, value: Any) -> np.ndarray:
    """value as a float64 array (no copy when it is one), or TypeError."""
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be a number or an array of numbers, not {type(value).__name__}")
    nullable = _pandas_numbers(value)
    if nullable is not None:
        return nullable
    if isinstance(value, np.ma.MaskedArray) and np.ma.getmask(value) is not np.ma.nomask and value.mask.any():
        # np.asarray would drop the mask and compute the masked (missing)
        # elements from whatever data lies under them.
        raise ValueError(
            f"{name} has masked elements: fill them (numpy.ma.filled) or leave them out (compressed()) first"
        )
    try:
        array = np.asarray(value)
    except ValueError as e:  # ragged nested sequences
        raise ValueError(f"{name} is not a regular array: {e}") from None
    kind = array.dtype.kind
    if kind == "O":
        array = _without_na(array)
    if kind == "O" and not any(v is None or isinstance(v, (str, bytes)) for v in array.flat):
        try:  # Python numbers of any kind (int, Fraction, Decimal) in a list
            array, kind = array.astype(np.float64), "f"
        except (TypeError, ValueError, OverflowError):
            pass
    if kind not in "biuf":
        raise TypeError(
            f"{name} must be a number or an array of real numbers, not {type(value).__name__} "
            f"of dtype {array.dtype}"
        )
    return array.astype(np.float64, copy=False)


def _broadcast(names: tuple, values: tuple) -> list:
    """The inputs as float64 arrays broadcast to their common shape (views)."""
    arrays = [_as_float64(name, value) for name, value in zip(names, values)]
    try:
        return list(np.broadcast_arrays(*arrays))
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(names, arrays))
        raise ValueError(f"the shapes do not broadcast together: {shapes}") from None


def _cpus() -> int:
    """The number of CPUs this process may run on."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:  # not on Linux
        return os.cpu_count() or 1


def _thread_count(threads: Optional[int]) -> int:
    """The threads to compute on: as many as asked, at most the CPUs this
    process may run on (more would only take turns on them)."""
    if threads is None:
        return _cpus()
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral):
        raise TypeError(f"threads must be an integer or None, not {type(threads).__name__}")
    if threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")
    return min(int(threads), _cpus())


def _element_wise(name: str, value: Any) -> Any:
    """A float or int as it is, anything else as a float64 array."""
    if type(value) in (float, int):
        return value
    return _as_float64(name, value)


def _not_a_number(names: tuple, values: tuple) -> TypeError:
    """The TypeError of a one-case call, naming the first bad argument."""
    for name, value in zip(names, values):
        try:
            if isinstance(value, (str, bytes)):
                raise TypeError
            float(value)
        except (TypeError, ValueError, OverflowError):
            return TypeError(f"{name} must be a real number, not {type(value).__name__}: {value!r:.60}")
    return TypeError("the arguments must be real numbers")
