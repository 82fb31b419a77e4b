"""The package as pip installs it from python/ (Debian's pip and setuptools, no network):
the Python files, the stubs and, when CMake built it, the compiled module; without the
module the package works through the bridge."""

import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

from conftest import RICH, SOURCE, program

BUILT = pathlib.Path(os.environ["PYTHONPATH"].split(os.pathsep)[0])


def pip_install(tmp_path, module_build):
    """pip install --target of a copy of python/ (pip builds in the folder it is given)."""
    for tool in ("pip", "setuptools", "wheel"):
        if importlib.util.find_spec(tool) is None:
            pytest.skip(f"{tool} is not installed")
    source = tmp_path / "source"
    shutil.copytree(SOURCE / "python", source, ignore=shutil.ignore_patterns("__pycache__"))
    target = tmp_path / "target"
    run = subprocess.run(
        [sys.executable, "-m", "pip", "install", "-q", "--no-deps", "--no-build-isolation",
         "--no-index", "--no-cache-dir", "--target", str(target), str(source)],
        capture_output=True, text=True,
        env={**os.environ, "TOVREK_PYTHON_BUILD": str(module_build),
             "PIP_DISABLE_PIP_VERSION_CHECK": "1", "PIP_ROOT_USER_ACTION": "ignore"})
    assert run.returncode == 0, run.stderr
    return target


def installed_python(target, code, **environment):
    env = {key: value for key, value in os.environ.items()
           if key not in ("PYTHONPATH", "TOVREK_BACKEND")}
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          cwd=target.parent, env={**env, "PYTHONPATH": str(target),
                                                  **environment})


SHOW = ("import tovrek, sys\n"
        "data = tovrek.ExchangeData.read(sys.argv[1] if len(sys.argv) > 1 else {fixture!r})\n"
        "print(tovrek.BACKEND, tovrek.__version__, len(data), tovrek.__file__)\n")


def test_pip_installs_the_package_with_the_compiled_module(tmp_path):
    target = pip_install(tmp_path, BUILT)
    package = target / "tovrek"
    assert {"__init__.py", "__init__.pyi", "_jwwgaibu.pyi", "py.typed", "_bridge.py",
            "dxf.py"} <= {p.name for p in package.iterdir()}
    assert list(package.glob("_jwwgaibu*.so"))
    run = installed_python(target, SHOW.format(fixture=str(RICH[0])))
    assert run.returncode == 0, run.stderr
    backend, version, count, where = run.stdout.split()
    assert (backend, count) == ("native", "41") and where.startswith(str(target))
    assert version in (SOURCE / "CMakeLists.txt").read_text()


def test_pip_installs_the_pure_package_that_works_through_the_bridge(tmp_path):
    target = pip_install(tmp_path, tmp_path / "no-build")
    assert not list((target / "tovrek").glob("_jwwgaibu*.so"))
    assert (target / "tovrek" / "_jwwgaibu.pyi").exists()
    run = installed_python(target, SHOW.format(fixture=str(RICH[0])),
                           TOVREK_CLI=program("TOVREK_CLI"))
    assert run.returncode == 0, run.stderr
    assert run.stdout.split()[:3] == ["bridge", run.stdout.split()[1], "41"]
