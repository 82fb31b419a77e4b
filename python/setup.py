"""The compiled module joins the package when CMake has built it for this interpreter; the
rest is in pyproject.toml."""

import importlib.machinery
import os

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("TOVREK_PYTHON_BUILD", os.path.join(HERE, "..", "build", "python"))


def compiled_module():
    """The module CMake built for this interpreter (its own file name suffix), or None."""
    for suffix in importlib.machinery.EXTENSION_SUFFIXES:
        path = os.path.join(BUILD, "tovrek", "_jwwgaibu" + suffix)
        if os.path.isfile(path):
            return path
    return None


MODULE = compiled_module()


class BuildPy(build_py):
    def run(self):
        super().run()
        if MODULE:
            self.copy_file(MODULE, os.path.join(self.build_lib, "tovrek",
                                                os.path.basename(MODULE)))


class Platform(Distribution):
    """A wheel with the compiled module is for this platform and interpreter only."""

    def has_ext_modules(self):
        return MODULE is not None


setup(cmdclass={"build_py": BuildPy}, distclass=Platform)
