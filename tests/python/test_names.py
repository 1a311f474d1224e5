"""The modules show their public names only: every name of dir(module)
without a leading underscore is in __all__ (or is a submodule of the
package), and every name of __all__ is there."""
import importlib
import types

import pytest

MODULES = ["cogen", "cogen.h2o", "cogen.report", "cogen.plot"]


@pytest.mark.parametrize("name", MODULES)
def test_public_names_are_those_of_all(name):
    module = importlib.import_module(name)
    importlib.import_module("cogen.report")  # a submodule in dir(cogen)
    public = [n for n in dir(module) if not n.startswith("_")]
    submodules = {
        n for n in public if isinstance(getattr(module, n), types.ModuleType)
        and getattr(module, n).__name__ == f"{name}.{n}"
    }
    assert sorted(set(public) - submodules - set(module.__all__)) == []
    assert [n for n in module.__all__ if not hasattr(module, n)] == []
    assert len(module.__all__) == len(set(module.__all__))


def test_star_import_gives_the_public_names():
    namespace = {}
    exec("from cogen import *", namespace)
    names = {n for n in namespace if not n.startswith("__")}
    assert {"calculate", "calculate_many", "CalculateManyStatesResult", "StateArrays", "DEFAULT_EFFICIENCY",
            "h2o"} <= names
    assert not names & {"np", "Any", "Optional", "NamedTuple", "annotations"}
