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


def test_readme_python_example():
    """The session in the README's Python section, run as a doctest."""
    import pathlib
    import re

    pytest.importorskip("pandas")
    readme = pathlib.Path(__file__).resolve().parents[2] / "README.md"
    if not readme.exists():
        pytest.skip("no README.md beside the tests (not run from the source tree)")
    blocks = re.findall(r"```python\n(.*?)```", readme.read_text(encoding="utf-8"), flags=re.S)
    session = "".join(block for block in blocks if ">>> " in block)
    assert "cogen.calculate_many" in session
    test = doctest.DocTestParser().get_doctest(session, {}, "README.md", str(readme), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


def test_version_is_the_project_version():
    import pathlib

    version = pathlib.Path(__file__).resolve().parents[2] / "VERSION"
    if not version.exists():
        pytest.skip("not run from the source tree")
    assert cogen.__version__ == version.read_text(encoding="utf-8").strip()
