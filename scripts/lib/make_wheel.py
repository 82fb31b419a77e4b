"""Makes the wheel of the package tovrek for one platform, with programs beside the package
(tovrek-cli.exe for the bridge backend on Windows), by hand: a wheel is a zip with the
package, METADATA, WHEEL and RECORD (every file's SHA-256 and size).

    make_wheel.py OUT_DIR PLATFORM VERSION [PROGRAM ...]     e.g. build/wheel win_amd64 0.3.0

VERSION must be the package's own (tovrek/_version.py); the wheel's path is printed. The
names, summary and requirements come from python/pyproject.toml.
"""

import ast
import base64
import hashlib
import pathlib
import sys
import tomllib
import zipfile

PYTHON = pathlib.Path(__file__).resolve().parents[2] / "python"
# Every entry gets the same date, so that the same sources give the same wheel.
DATE = (1980, 1, 1, 0, 0, 0)


def package_version():
    tree = ast.parse((PYTHON / "tovrek" / "_version.py").read_text())
    return next(ast.literal_eval(node.value) for node in tree.body
                if isinstance(node, ast.Assign) and node.targets[0].id == "__version__")


def metadata(project, version):
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {version}",
             f"Summary: {project['description']}",
             f"Requires-Python: {project['requires-python']}",
             f"License: {project['license']['text']}"]
    lines += [f"Classifier: {c}" for c in project.get("classifiers", [])]
    for extra, requirements in project.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    readme = (PYTHON / project["readme"]).read_text(encoding="utf-8")
    return "\n".join(lines) + "\nDescription-Content-Type: text/markdown\n\n" + readme


def record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def main(args):
    if len(args) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, platform, version, programs = pathlib.Path(args[0]), args[1], args[2], args[3:]
    if version != package_version():
        print(f"make_wheel.py: the package says version {package_version()}, not {version}: "
              "python/tovrek/_version.py must follow the project's", file=sys.stderr)
        return 1
    project = tomllib.loads((PYTHON / "pyproject.toml").read_text())["project"]
    name, tag = project["name"], f"py3-none-{platform}"
    info = f"{name}-{version}.dist-info"
    package = sorted(p for p in (PYTHON / "tovrek").iterdir()
                     if p.suffix in (".py", ".pyi") or p.name == "py.typed")
    files = [(f"tovrek/{p.name}", p.read_bytes()) for p in package]
    files += [(f"tovrek/{pathlib.Path(p).name}", pathlib.Path(p).read_bytes()) for p in programs]
    files += [(f"{info}/METADATA", metadata(project, version).encode("utf-8")),
              (f"{info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: tovrek make_wheel.py\n"
                                 f"Root-Is-Purelib: false\nTag: {tag}\n").encode())]
    record = "\n".join([record_line(n, d) for n, d in files] + [f"{info}/RECORD,,"]) + "\n"
    files.append((f"{info}/RECORD", record.encode()))

    out.mkdir(parents=True, exist_ok=True)
    wheel = out / f"{name}-{version}-{tag}.whl"
    partial = wheel.with_suffix(".partial")
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, data in files:
            item = zipfile.ZipInfo(entry, DATE)
            item.compress_type = zipfile.ZIP_DEFLATED
            # Programs executable once unpacked (pip keeps these bits on POSIX).
            item.external_attr = (0o755 if entry.endswith(".exe") else 0o644) << 16
            archive.writestr(item, data)
    partial.replace(wheel)
    print(wheel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
