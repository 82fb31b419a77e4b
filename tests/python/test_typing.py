"""The type stubs: what scripts/python-stubs makes of the library's tables, naming what the
compiled module holds, and through them Debian's mypy checks the examples and catches
misuse of the API."""

import ast
import os
import pathlib
import re
import subprocess
import sys

import pytest

import tovrek
from conftest import SOURCE, program

pytestmark = pytest.mark.skipif(
    tovrek.BACKEND == "bridge",
    reason="the stubs and mypy's checks are the same for every backend: run once, natively")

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


def test_the_stubs_are_made_from_the_tables():
    cli = program("TOVREK_CLI")  # describes the tables
    run = subprocess.run([sys.executable, SOURCE / "scripts" / "python-stubs", "--check",
                          BUILT.parent], capture_output=True, text=True,
                         env={**os.environ, "TOVREK_STUBS_CLI": cli})
    assert run.returncode == 0, run.stderr
    assert (BUILT / "tovrek" / "py.typed").exists()


def public(names):
    return {name for name in names if not name.startswith("_")}


def test_the_stubs_name_what_the_compiled_module_holds():
    """What the stubs write beside the tables (statuses, enums, views) cannot drift either:
    every class and function of the stubs, and each one's public names, are the module's."""
    native = pytest.importorskip("tovrek._jwwgaibu")
    tree = ast.parse((BUILT / "tovrek" / "_jwwgaibu.pyi").read_text())
    stubbed = set()
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names = {n.name if isinstance(n, ast.FunctionDef) else n.target.id
                     for n in node.body if isinstance(n, (ast.FunctionDef, ast.AnnAssign))}
            assert public(names) == public(dir(getattr(native, node.name))), node.name
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            stubbed.add(node.name)
        elif isinstance(node, (ast.AnnAssign, ast.Assign)):
            stubbed.update(t.id for t in getattr(node, "targets", [getattr(node, "target", None)]))
    assert public(stubbed) - {"Entity"} == public(dir(native))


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
