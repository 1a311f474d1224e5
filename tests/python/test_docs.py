# SPDX-License-Identifier: MIT
"""The examples in the docstrings show what the package really gives."""
import doctest
import warnings

import pytest

import cogen
import cogen.h2o
import cogen.h2o.legacy


@pytest.mark.parametrize("module", [cogen, cogen.h2o, cogen.h2o.legacy])
def test_docstring_examples(module):
    if module is cogen.h2o:
        pytest.importorskip("pandas")  # Steam.to_frame()
    with warnings.catch_warnings():
        # The earlier functions' examples call them, which warns.
        warnings.filterwarnings("ignore", r"cogen\.h2o\.legacy\.", DeprecationWarning)
        result = doctest.testmod(module, optionflags=doctest.ELLIPSIS, verbose=False, report=True)
    assert result.attempted > 5
    assert result.failed == 0


# The documents whose Python sessions run as doctests, and a call that each
# must show.
SESSIONS = [("README.md", "cogen.calculate_many"), ("docs/python.md", "h2o.state_tp(")]


@pytest.mark.parametrize("document, shown", SESSIONS)
def test_python_sessions_of_the_documents(document, shown):
    """The sessions (```python blocks with >>>) of a document, run as one
    doctest."""
    import pathlib
    import re

    pytest.importorskip("pandas")
    path = pathlib.Path(__file__).resolve().parents[2] / document
    if not path.exists():
        pytest.skip(f"no {document} beside the tests (not run from the source tree)")
    blocks = re.findall(r"```python\n(.*?)```", path.read_text(encoding="utf-8"), flags=re.S)
    session = "".join(block for block in blocks if ">>> " in block)
    assert shown in session
    test = doctest.DocTestParser().get_doctest(session, {}, document, str(path), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


def test_version_is_the_project_version():
    import pathlib

    version = pathlib.Path(__file__).resolve().parents[2] / "VERSION"
    if not version.exists():
        pytest.skip("not run from the source tree")
    assert cogen.__version__ == version.read_text(encoding="utf-8").strip()
