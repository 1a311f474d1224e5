# SPDX-License-Identifier: MIT
"""Build of the cogen Python package: the extension cogen._core is the CMake
target cogen_python of this project (python/CMakeLists.txt), built by CMake
from the same libraries, sources and flags as the programs, for the
interpreter that runs this build. Everything else is in pyproject.toml."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeExtension(Extension):
    """An extension that CMake builds: no sources of its own here."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DCOGEN_BUILD_TESTS=OFF",
            "-DCOGEN_PYTHON=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        jobs = str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", ext.target, "-j", jobs], check=True)
        built = build / "python" / "cogen" / Path(self.get_ext_filename(ext.name)).name
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    ext_modules=[CMakeExtension("cogen._core", "cogen_python")],
    cmdclass={"build_ext": CMakeBuild},
    # Out of the way of the CMake build directory build/.
    options={"build": {"build_base": "build-python"}},
)
