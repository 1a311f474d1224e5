"""The examples in the docstrings show what the package really gives."""
import doctest

import pytest

import cogen
import cogen.h2o


@pytest.mark.parametrize("module", [cogen, cogen.h2o])
def test_docstring_examples(module):
    result = doctest.testmod(module, optionflags=doctest.ELLIPSIS, verbose=False, report=True)
    assert result.attempted > 5
    assert result.failed == 0
