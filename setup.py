"""Build of the cogen Python package: the extension cogen._core compiled
from the property library (h2o/), the model (app/Cogen.cpp, app/Number.cpp) and the binding
(python/cogen/_core.cpp), with the project's floating-point flags, which are
read from CMakeLists.txt so that they are written in one place only."""
import re
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

ROOT = Path(__file__).resolve().parent


def project_flags():
    """The options of the cogen_flags target in CMakeLists.txt."""
    cmake = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"target_compile_options\(cogen_flags\s+INTERFACE\s+([^)]*)\)", cmake)
    if not match:
        raise RuntimeError("CMakeLists.txt: no target_compile_options(cogen_flags INTERFACE ...)")
    flags = match.group(1).split()
    for required in ("-ffp-contract=off", "-fno-fast-math"):
        if required not in flags:
            raise RuntimeError(f"CMakeLists.txt: cogen_flags lacks {required}")
    return flags


def module_flags():
    """Flags of the shared module only (see python/CMakeLists.txt): libm
    called through the GOT; no effect on the arithmetic."""
    return ["-fno-plt"]


def project_version():
    cmake = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(cogen VERSION ([0-9.]+)", cmake).group(1)


def relative(paths):
    return [str(p.relative_to(ROOT)) for p in paths]


sources = relative(sorted((ROOT / "h2o").glob("*.cpp")))
sources += ["app/Cogen.cpp", "app/Number.cpp", "python/cogen/_core.cpp"]

setup(
    version=project_version(),
    ext_modules=[
        Pybind11Extension(
            "cogen._core",
            sources,
            include_dirs=["h2o", "app"],
            cxx_std=17,
            extra_compile_args=project_flags() + module_flags(),
        )
    ],
    cmdclass={"build_ext": build_ext},
    # Out of the way of the CMake build directory build/.
    options={"build": {"build_base": "build-python"}},
)
