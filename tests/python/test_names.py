# SPDX-License-Identifier: MIT
"""The modules show their public names only: every name of dir(module)
without a leading underscore is in __all__ (or is a submodule of the
package), and every name of __all__ is there; the stubs declare the
modules' names with the parameters of their Python functions: those that
help() shows, and those that the functions' code names."""
import ast
import importlib
import inspect
import pathlib
import types

import pytest

MODULES = ["cogen", "cogen.h2o", "cogen.h2o.legacy", "cogen.report", "cogen.plot"]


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


def _stub_names(path):
    """The names a stub defines at its top level, each with the parameter
    names of its (last) function definition, or None for other names."""
    tree = ast.parse(path.read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            names[node.name] = [p.arg for p in a.posonlyargs + a.args + a.kwonlyargs]
        elif isinstance(node, ast.ClassDef):
            names[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = None
        elif isinstance(node, ast.Assign):
            names.update({t.id: None for t in node.targets})
        elif isinstance(node, ast.ImportFrom):
            names.update({a.asname: None for a in node.names if a.asname})
    return names


# The modules with stubs, and the names their stubs must declare: every
# public name of cogen.h2o and cogen.h2o.legacy, every name of the compiled
# core (its private entries are called by the package, which a type checker
# reads too).
STUBBED = [("cogen.h2o", lambda m: set(m.__all__)),
           ("cogen.h2o.legacy", lambda m: set(m.__all__)),
           ("cogen._core", lambda m: {n for n in dir(m) if not n.startswith("__")})]


def _stub_path(module):
    """The stub beside a module: h2o/__init__.pyi of h2o/__init__.py,
    _core.pyi of _core.cpython-3X-....so."""
    path = pathlib.Path(module.__file__)
    if path.suffix == ".py":
        return path.with_suffix(".pyi")
    return path.with_name(module.__name__.split(".")[-1] + ".pyi")


def _code_parameters(function):
    """The named parameters of the function's code: without *args and
    **kwargs, which cogen.h2o's functions take only to name the keywords
    to write instead of wrong ones (their stubs leave them out, so that a
    type checker flags wrong keywords)."""
    code = function.__code__
    return list(code.co_varnames[: code.co_argcount + code.co_kwonlyargcount])


@pytest.mark.parametrize("name, declared", STUBBED, ids=[s[0] for s in STUBBED])
def test_stubs_declare_the_module_names_with_their_parameters(name, declared):
    module = importlib.import_module(name)
    stub = _stub_names(_stub_path(module))
    assert sorted(declared(module) - set(stub)) == []
    assert sorted(n for n in stub if not n.startswith("_") and not hasattr(module, n)) == []
    checked = 0
    for n, params in stub.items():
        obj = getattr(module, n, None)
        if params is None or not inspect.isfunction(obj):
            continue  # compiled functions carry no Python signature
        assert [p for p in inspect.signature(obj).parameters] == params, n
        assert _code_parameters(obj) == params, n
        checked += 1
    assert checked > 0 or name == "cogen._core"
