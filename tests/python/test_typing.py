"""The type stubs: the same as what scripts/python-stubs makes of the compiled module, and
through them Debian's mypy checks the examples and catches misuse of the API."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

from conftest import SOURCE

BUILT = pathlib.Path(os.environ["PYTHONPATH"].split(os.pathsep)[0])
HERE = pathlib.Path(__file__).resolve().parent / "typing"


@pytest.fixture(scope="module")
def cache(tmp_path_factory):
    """One mypy cache for the module's runs: ezdxf and numpy are analysed once."""
    return tmp_path_factory.mktemp("mypy")


def mypy(cache, *files):
    pytest.importorskip("mypy")
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--cache-dir", str(cache),
         "--check-untyped-defs", "--follow-imports=silent", "--no-error-summary",
         *map(str, files)],
        capture_output=True, text=True, env={**os.environ, "MYPYPATH": str(BUILT)})


def test_the_stubs_are_the_compiled_modules():
    pytest.importorskip("mypy")
    run = subprocess.run([sys.executable, SOURCE / "scripts" / "python-stubs", "--check",
                          BUILT.parent], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert (BUILT / "tovrek" / "py.typed").exists()


def test_mypy_finds_nothing_in_the_examples_and_the_stubs(cache):
    run = mypy(cache, SOURCE / "examples" / "python" / "move_selection.py",
               SOURCE / "examples" / "windows" / "python" / "frame_selection.py",
               HERE / "uses_the_api.py", BUILT / "tovrek" / "__init__.pyi",
               BUILT / "tovrek" / "_jwwgaibu.pyi")
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_reports_each_misuse(cache):
    source = HERE / "misuses_the_api.py"
    run = mypy(cache, source)
    reported = {int(n) for n in re.findall(r"misuses_the_api\.py:(\d+): error", run.stdout)}
    marked = {n for n, line in enumerate(source.read_text().splitlines(), start=1)
              if line.endswith("# error")}
    assert run.returncode == 1 and reported == marked, run.stdout
