"""python -m tovrek and the Python port of move_selection, run as a user runs them."""

import os
import shutil
import subprocess
import sys

import ezdxf
import pytest

from conftest import DATA, RICH, SOURCE, dxf_commands, program, run_python

EXAMPLES = DATA / "examples"


# One writer serves both dumps and one summary code both summaries, so the very text is the
# same; the summary is the window's memo, in Japanese.
@pytest.mark.parametrize("command, start", [
    ("dump", '{\n  "formatVersion"'),
    ("summary", "図面ファイル名：C:\\JWW\\往復試験\\表示ソフト 平面図.jww\n"),
])
@pytest.mark.parametrize("fixture", RICH, ids=lambda p: p.name)
def test_the_reports_are_those_of_tovrek_cli(fixture, command, start):
    ours = run_python("-m", "tovrek", command, fixture)
    assert ours.returncode == 0, ours.stderr
    theirs = subprocess.run([program("TOVREK_CLI"), command, str(fixture)],
                            capture_output=True, check=True).stdout
    assert ours.stdout == theirs.decode("utf-8") and ours.stdout.startswith(start)


@pytest.mark.parametrize("command", ["summary", "dump"])
def test_summary_and_dump_are_the_same_on_the_bridge(command):
    native = run_python("-m", "tovrek", command, RICH[0])
    bridge = subprocess.run([sys.executable, "-m", "tovrek", command, str(RICH[0])],
                            capture_output=True, text=True, encoding="utf-8",
                            env={**os.environ, "TOVREK_BACKEND": "bridge",
                                 "TOVREK_CLI": program("TOVREK_CLI")})
    assert native.returncode == bridge.returncode == 0, bridge.stderr
    assert bridge.stdout == native.stdout


def test_the_dxf_commands_give_the_same_on_the_bridge(tmp_path):
    # The Windows wheel has no compiled module: its DXF commands run on the bridge.
    cli = program("TOVREK_CLI")
    native = dxf_commands(tmp_path / "native", TOVREK_BACKEND="native")
    if native is None:
        pytest.skip("no compiled module to compare with")
    bridge = dxf_commands(tmp_path / "bridge", TOVREK_BACKEND="bridge", TOVREK_CLI=cli)
    drawing, answer = bridge
    assert drawing and answer != (EXAMPLES / "selection.txt").read_bytes()
    assert bridge == native


def test_version_is_the_projects():
    run = run_python("-m", "tovrek", "--version")
    project = (SOURCE / "CMakeLists.txt").read_text()
    version = project.split("project(Tovrek VERSION ", 1)[1].split()[0]
    assert run.returncode == 0 and run.stdout == f"python -m tovrek {version}\n"


def without_ezdxf(tmp_path, *args):
    """python ARGS where importing ezdxf fails as it does where ezdxf is not installed."""
    blocker = tmp_path / "blocker"
    blocker.mkdir(exist_ok=True)
    (blocker / "ezdxf.py").write_text(
        "raise ModuleNotFoundError(\"No module named 'ezdxf'\", name='ezdxf')\n")
    path = os.pathsep.join([str(blocker), os.environ.get("PYTHONPATH", "")])
    return subprocess.run([sys.executable, *map(str, args)], capture_output=True, text=True,
                          encoding="utf-8", env={**os.environ, "PYTHONPATH": path})


@pytest.mark.parametrize("args", [["--help"], ["summary", RICH[0]], ["dump", RICH[0]]],
                         ids=["help", "summary", "dump"])
def test_what_needs_no_dxf_runs_without_ezdxf(tmp_path, args):
    run = without_ezdxf(tmp_path, "-m", "tovrek", *args)
    assert run.returncode == 0 and run.stderr == ""


@pytest.mark.parametrize("command", ["export-dxf", "import-dxf"])
def test_the_dxf_commands_name_the_missing_ezdxf(exchange_file, tmp_path, command):
    source = exchange_file(EXAMPLES / "selection.txt")
    before = source.read_bytes()
    run = without_ezdxf(tmp_path, "-m", "tovrek", command, source, tmp_path / "x.dxf")
    assert run.returncode == 2 and "Traceback" not in run.stderr
    assert run.stderr.startswith("python -m tovrek: ") and "python3-ezdxf" in run.stderr
    assert "pip install ezdxf" in run.stderr
    assert source.read_bytes() == before


def test_import_tovrek_leaves_ezdxf_until_dxf_is_used(tmp_path):
    script = ("import sys, tovrek\n"
              "assert 'ezdxf' not in sys.modules and 'tovrek.dxf' not in sys.modules\n"
              "assert callable(tovrek.dxf.export) and 'ezdxf' in sys.modules\n"
              "assert 'dxf' in dir(tovrek) and 'dxf' not in tovrek.__all__\n")
    run = run_python("-c", script)
    assert run.returncode == 0, run.stderr
    blocked = without_ezdxf(tmp_path, "-c", "import tovrek\ntry:\n    tovrek.dxf\n"
                            "except ModuleNotFoundError as e:\n    print(e.name, e)\n")
    assert blocked.stdout.startswith("ezdxf tovrek.dxf needs the package ezdxf")


def test_export_then_import_answers_the_drawing(exchange_file, tmp_path):
    source = exchange_file(EXAMPLES / "selection.txt")
    run = run_python("-m", "tovrek", "export-dxf", source, tmp_path / "out.dxf")
    assert run.returncode == 0, run.stderr
    assert len(ezdxf.readfile(tmp_path / "out.dxf").modelspace()) > 0

    before = source.read_bytes()
    run = run_python("-m", "tovrek", "import-dxf", source, tmp_path / "out.dxf",
                     "--scale", "2", "--offset", "1", "-1", "--layer", "3", "A")
    assert run.returncode == 0, run.stderr
    answer = source.read_bytes()
    assert answer != before and b"lg3\r\nlyA\r\n" in answer


def test_import_with_an_output_file_leaves_the_input_alone(exchange_file, tmp_path):
    source = exchange_file(EXAMPLES / "selection.txt")
    run = run_python("-m", "tovrek", "export-dxf", source, tmp_path / "out.dxf")
    assert run.returncode == 0, run.stderr
    before = source.read_bytes()
    run = run_python("-m", "tovrek", "import-dxf", source, tmp_path / "out.dxf",
                     "-o", tmp_path / "answer.TXT", "--layer", "0F", "a")
    assert run.returncode == 0, run.stderr
    assert source.read_bytes() == before
    assert b"lgF\r\nlyA\r\n" in (tmp_path / "answer.TXT").read_bytes()


@pytest.mark.parametrize("args, status, message", [
    (["summary", "{tmp}/missing.TXT"], 2, "no such exchange file"),
    (["import-dxf", "{selection}", "{tmp}/missing.dxf"], 2, "no such DXF file"),
    (["import-dxf", "{selection}", "{selection}"], 2, "not a DXF drawing"),
    (["export-dxf", "{selection}", "{tmp}/no/such/folder/out.dxf"], 2, "cannot write"),
    (["import-dxf", "{selection}"], 2, "required"),
    (["import-dxf", "{selection}", "{dxf}", "--layer", "-1", "-1"], 2, "not a layer number"),
    (["import-dxf", "{selection}", "{dxf}", "--layer", "10", "0"], 2, "not a layer number"),
    (["import-dxf", "{selection}", "{dxf}", "--layer", "0", "1FFFFFFFFF"], 2,
     "not a layer number"),
    (["import-dxf", "{selection}", "{dxf}", "--layer", "0x1", "0"], 2, "not a layer number"),
    (["import-dxf", "{selection}", "{dxf}", "--scale", "0"], 2, "must not be 0"),
    (["import-dxf", "{selection}", "{dxf}", "--scale", "nan"], 2, "not a finite number"),
    (["import-dxf", "{selection}", "{dxf}", "--offset", "1e400", "0"], 2,
     "not a finite number"),
    (["import-dxf", "{selection}", "{dxf}", "-o", "{tmp}/no/such/folder/answer.TXT"], 2,
     "cannot write the answer"),
    (["frobnicate"], 2, "invalid choice"),
], ids=["missing input", "missing DXF", "not DXF", "unwritable", "too few", "layer -1",
        "layer 16", "layer beyond 32 bits", "layer 0x1", "scale 0", "scale nan",
        "offset beyond a double", "answer unwritable", "unknown"])
def test_failures_have_a_message_and_a_status(exchange_file, tmp_path, args, status, message):
    selection = exchange_file(EXAMPLES / "selection.txt")
    before = selection.read_bytes()
    doc = ezdxf.new("R2010")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.saveas(tmp_path / "line.dxf")
    args = [a.format(tmp=tmp_path, selection=selection, dxf=tmp_path / "line.dxf")
            for a in args]
    run = run_python("-m", "tovrek", *args)
    assert run.returncode == status and message in run.stderr
    assert run.stderr.startswith("python -m tovrek: ") and "Traceback" not in run.stderr
    assert selection.read_bytes() == before


def run_move_selection(folder, fixture, *args):
    shutil.copy(SOURCE / "examples" / "python" / "move_selection.py", folder)
    shutil.copyfile(EXAMPLES / fixture, folder / "JWC_TEMP.TXT")
    return run_python(folder / "move_selection.py", *args, cwd="/")


@pytest.mark.parametrize("args, status", [
    (["100", "-50"], 0), (["100"], 2), (["1e400", "5"], 2), (["+5", "5"], 2), (["5", "x"], 2),
], ids=["move", "one number", "too large", "plus sign", "not a number"])
def test_the_python_move_selection_answers_as_the_cpp_one(tmp_path, args, status):
    (tmp_path / "python").mkdir()
    ours = run_move_selection(tmp_path / "python", "selection.txt", *args)
    assert ours.returncode == status
    expected = (EXAMPLES / "move_selection.expected").read_bytes() if status == 0 else b"hq\r\n"
    assert (tmp_path / "python" / "JWC_TEMP.TXT").read_bytes() == expected

    cpp = tmp_path / "cpp"
    cpp.mkdir()
    shutil.copy(program("TOVREK_MOVE_SELECTION"), cpp)
    shutil.copyfile(EXAMPLES / "selection.txt", cpp / "JWC_TEMP.TXT")
    run = subprocess.run([str(cpp / "move_selection"), *args], capture_output=True)
    assert run.returncode == status
    assert (cpp / "JWC_TEMP.TXT").read_bytes() == expected
