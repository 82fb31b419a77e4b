"""What the tests of the Python package share: where the fixtures and built programs are,
and a fresh exchange file in a folder of its own."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import tovrek

def native_only(reason):
    """A test of what the bridge backend does not carry, skipped there with the reason."""
    if not isinstance(reason, str):
        raise TypeError("native_only takes the reason: @native_only(\"...\")")
    return pytest.mark.skipif(tovrek.BACKEND == "bridge",
                              reason=f"needs the compiled module: {reason}")


# The run on the bridge to tovrek-cli.exe under Wine (TOVREK_UNDER_WINE, TOVREK_CLI the
# stand-in tovrek_cli_wine.sh) is skipped as a whole where the program or Wine is missing.
if os.environ.get("TOVREK_UNDER_WINE") and not (
        os.path.isfile(os.environ.get("TOVREK_CLI_EXE", ""))
        and os.path.isfile(os.environ.get("WINE", "/usr/lib/wine/wine64"))):
    pytest.exit("no tovrek-cli.exe or no Wine to run it with", returncode=77)
if os.environ.get("TOVREK_UNDER_WINE"):
    # Wine's own processes (services.exe ...) start with the first program and keep the
    # pipes they inherit open as long as the Wine server runs, so a test that captured that
    # program's output would wait for them: the first program starts here with none, under
    # a server that stays 60 s after the last one (scripts/test starts it so beforehand).
    _wine = os.environ.get("WINE", "/usr/lib/wine/wine64")
    _quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([os.path.join(os.path.dirname(_wine), "wineserver"), "-p60"], **_quiet)
    subprocess.run([_wine, os.environ["TOVREK_CLI_EXE"], "--version"], **_quiet, timeout=120)

SOURCE = pathlib.Path(__file__).resolve().parents[2]
DATA = SOURCE / "tests" / "data"
RICH = [DATA / "roundtrip_rich_sjis.TXT", DATA / "roundtrip_rich_utf8.TXT",
        DATA / "roundtrip_rich_utf16le.TXT"]


def program(variable):
    """A program the build made (path in an environment variable), or a skip."""
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        pytest.skip(f"{variable} names no built program")
    return path


@pytest.fixture
def exchange_file(tmp_path):
    """Copies a fixture to JWC_TEMP.TXT in a fresh folder and returns the copy's path."""
    def make(fixture):
        target = tmp_path / "JWC_TEMP.TXT"
        shutil.copyfile(fixture, target)
        return target
    return make


def run_python(*args, cwd=None):
    """python -m ... or a script with this interpreter and this environment."""
    return subprocess.run([sys.executable, *map(str, args)], cwd=cwd, capture_output=True,
                          text=True, encoding="utf-8")


def dxf_entities(path):
    """A DXF drawing's model space as comparable values (handles and owners left out, as
    they follow from the order of writing alone)."""
    import ezdxf
    return [(e.dxftype(), {k: v for k, v in e.dxfattribs().items()
                           if k not in ("handle", "owner")})
            for e in ezdxf.readfile(path).modelspace()]


def dxf_commands(folder, **environment):
    """python -m tovrek export-dxf, then import-dxf of that drawing, on the sample in a
    folder of its own: the drawing's entities and the answer, or None where the compiled
    module was asked for and is missing."""
    folder.mkdir()
    source = folder / "JWC_TEMP.TXT"
    shutil.copyfile(DATA / "examples" / "selection.txt", source)
    drawing = folder / "out.dxf"
    for args in (["export-dxf", source, drawing], ["import-dxf", source, drawing]):
        run = subprocess.run([sys.executable, "-m", "tovrek", *map(str, args)],
                             capture_output=True, text=True, encoding="utf-8",
                             env={**os.environ, **environment}, timeout=240)
        if run.returncode != 0 and "_jwwgaibu" in run.stderr:
            return None
        assert run.returncode == 0, run.stderr
    return dxf_entities(drawing), source.read_bytes()
