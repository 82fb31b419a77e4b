#!/usr/bin/python3
"""The Windows release archive's Python wheel, as pip and its user meet it:
- python/tovrek-VERSION-py3-none-win_amd64.whl is in the archive, named for the version;
- it holds the package (every Python file and stub of python/tovrek, py.typed) and
  tovrek/tovrek-cli.exe, the program of the archive's bin/tovrek-cli.exe, and no
  compiled module of any other platform;
- METADATA, WHEEL and RECORD say what pip needs, and RECORD's hashes and sizes are those
  of the files;
- pip installs it (--target, for win_amd64) and the package imports on Linux through the
  bridge to the Linux tovrek-cli, reading the sample as tovrek-cli summary does, and its
  python -m tovrek export-dxf writes the sample as a DXF drawing (where ezdxf is there).

Usage: tests/package/wheel_test.py ARCHIVE LINUX_CLI
"""

import base64
import email.parser
import hashlib
import importlib.util
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import zipfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def fail(message):
    raise SystemExit(f"wheel test: {message}")


def without_stamp(program):
    """A PE program without its header's time stamp and checksum, which strip writes anew
    each time it runs."""
    data = bytearray(program)
    header = int.from_bytes(data[0x3C:0x40], "little")
    data[header + 8:header + 12] = bytes(4)            # TimeDateStamp
    data[header + 24 + 64:header + 24 + 68] = bytes(4)  # the optional header's CheckSum
    return bytes(data)


def check_record(wheel, info):
    record = wheel.read(f"{info}/RECORD").decode().splitlines()
    listed = {}
    for line in record:
        name, digest, size = line.rsplit(",", 2)
        listed[name] = (digest, size)
    if set(listed) != set(wheel.namelist()):
        fail(f"RECORD lists {sorted(set(listed) ^ set(wheel.namelist()))} wrongly")
    for name, (digest, size) in listed.items():
        if name.endswith("/RECORD"):
            if (digest, size) != ("", ""):
                fail("RECORD has a hash of itself")
            continue
        data = wheel.read(name)
        expected = "sha256=" + base64.urlsafe_b64encode(
            hashlib.sha256(data).digest()).rstrip(b"=").decode()
        if (digest, size) != (expected, str(len(data))):
            fail(f"RECORD's hash or size of {name} is not the file's")


def main(archive, linux_cli):
    version = re.search(r"project\(Tovrek VERSION ([0-9.]+)",
                        (SOURCE / "CMakeLists.txt").read_text()).group(1)
    top = f"tovrek-{version}-windows-x86_64"
    name = f"tovrek-{version}-py3-none-win_amd64.whl"
    with zipfile.ZipFile(archive) as kit:
        try:
            data = kit.read(f"{top}/python/{name}")
        except KeyError:
            fail(f"the archive has no python/{name}")
        program = kit.read(f"{top}/bin/tovrek-cli.exe")

    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        path = work / name
        path.write_bytes(data)
        info = f"tovrek-{version}.dist-info"
        with zipfile.ZipFile(path) as wheel:
            names = set(wheel.namelist())
            package = {f"tovrek/{p.name}" for p in (SOURCE / "python" / "tovrek").iterdir()
                       if p.suffix in (".py", ".pyi") or p.name == "py.typed"}
            expected = package | {"tovrek/tovrek-cli.exe", f"{info}/METADATA",
                                  f"{info}/WHEEL", f"{info}/RECORD"}
            if names != expected:
                fail(f"the wheel holds {sorted(names - expected)} beyond and lacks "
                     f"{sorted(expected - names)}")
            for entry in package:
                if wheel.read(entry) != (SOURCE / "python" / entry).read_bytes():
                    fail(f"{entry} is not the checkout's")
            if without_stamp(wheel.read("tovrek/tovrek-cli.exe")) != without_stamp(program):
                fail("tovrek/tovrek-cli.exe is not the archive's bin/tovrek-cli.exe")
            meta = email.parser.Parser().parsestr(wheel.read(f"{info}/METADATA").decode())
            wheel_info = email.parser.Parser().parsestr(wheel.read(f"{info}/WHEEL").decode())
            check_record(wheel, info)
        if (meta["Name"], meta["Version"], meta["Metadata-Version"]) != ("tovrek", version,
                                                                         "2.1"):
            fail(f"METADATA names {meta['Name']} {meta['Version']}")
        if 'ezdxf; extra == "dxf"' not in meta.get_all("Requires-Dist", []):
            fail("METADATA does not offer ezdxf as the extra dxf")
        if (wheel_info["Tag"], wheel_info["Root-Is-Purelib"]) != ("py3-none-win_amd64",
                                                                  "false"):
            fail(f"WHEEL's tag is {wheel_info['Tag']}")

        target = work / "target"
        run = subprocess.run(
            [sys.executable, "-m", "pip", "install", "-q", "--no-deps", "--no-index",
             "--no-cache-dir", "--platform", "win_amd64", "--only-binary=:all:",
             "--target", str(target), str(path)],
            capture_output=True, text=True,
            env={**os.environ, "PIP_DISABLE_PIP_VERSION_CHECK": "1",
                 "PIP_ROOT_USER_ACTION": "ignore"})
        if run.returncode != 0:
            fail(f"pip does not install it: {run.stderr}")
        if not (target / "tovrek" / "tovrek-cli.exe").is_file():
            fail("pip put no tovrek-cli.exe beside the package")
        sample = SOURCE / "examples" / "JWC_TEMP.TXT"
        code = ("import sys, tovrek\n"
                "data = tovrek.ExchangeData.read(sys.argv[1])\n"
                "print(tovrek.BACKEND, len(data))\n")
        env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "TOVREK_BACKEND")}
        run = subprocess.run([sys.executable, "-c", code, str(sample)], capture_output=True,
                             text=True, cwd=work, env={**env, "PYTHONPATH": str(target),
                                                       "TOVREK_CLI": linux_cli})
        if run.returncode != 0:
            fail(f"the installed package does not read the sample: {run.stderr}")
        dump = subprocess.run([linux_cli, "dump", "--compact", str(sample)],
                              capture_output=True, text=True, check=True).stdout
        expected = f"bridge {len(json.loads(dump)['entities'])}\n"
        if run.stdout != expected:
            fail(f"the installed package says {run.stdout!r}, not {expected!r}")
        if importlib.util.find_spec("ezdxf"):
            drawing = work / "sample.dxf"
            run = subprocess.run([sys.executable, "-m", "tovrek", "export-dxf", str(sample),
                                  str(drawing)], capture_output=True, text=True, cwd=work,
                                 env={**env, "PYTHONPATH": str(target), "TOVREK_CLI": linux_cli})
            if run.returncode != 0 or not drawing.is_file():
                fail(f"the installed package does not export the sample as DXF: {run.stderr}")
    print(f"wheel test: {name} holds the package and tovrek-cli.exe, and pip installs it")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], os.path.abspath(sys.argv[2]))
