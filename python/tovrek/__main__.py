"""python -m tovrek: exchange files and DXF drawings from the command line.

    python -m tovrek summary IN            the texts the window shows (as tovrek-cli summary)
    python -m tovrek dump IN               everything read, as JSON
    python -m tovrek export-dxf IN OUT     the selection as a DXF drawing
    python -m tovrek import-dxf IN DXF     answer IN with the entities of DXF (IN is rewritten,
                                           as a transformation rewrites JWC_TEMP.TXT; with
                                           -o OUT the answer goes to OUT and IN stays)

The DXF commands need ezdxf; summary and dump do not. Every message begins with
"python -m tovrek: ". Exit status, as tovrek-cli's: 0 on success, 2 when the command could not
run (bad arguments, a file that is missing or cannot be read or written, ezdxf missing).
"""

import argparse
import math
import os
import re
import sys

from . import ExchangeData, SaveResult, __version__

PROGRAM = "python -m tovrek"
# As tovrek-cli: 1 is for findings, which none of these commands reports.
EXIT_OK, EXIT_FAILURE, EXIT_USAGE = 0, 2, 2


def _read(path):
    """The exchange data of the file; exits when there is no such file."""
    if not os.path.isfile(path):
        raise SystemExit(_fail(f"no such exchange file: {path}"))
    data = ExchangeData()
    data.OpenTempFile(path)
    return data


def _report(command, path):
    """summary or dump: the library's own text, on either backend the very code of
    tovrek-cli summary and dump."""
    if not os.path.isfile(path):
        return _fail(f"no such exchange file: {path}")
    from . import DumpJson, OpenTempFileReporting, SummaryText
    data = ExchangeData()
    encoding = OpenTempFileReporting(data, path)
    if command == "summary":
        sys.stdout.write(SummaryText(data))
    else:
        DumpJson(data, sys.stdout.write, encoding)
    return EXIT_OK


def _fail(message):
    print(f"{PROGRAM}: {message}", file=sys.stderr)
    return EXIT_FAILURE


def _counts(counter):
    return ", ".join(f"{kind} {n}" for kind, n in sorted(counter.items())) or "none"


# The host's layer groups and layers are numbered 0 to F.
LAYER_COUNT = 16
_HEX_DIGITS = re.compile(r"[0-9A-Fa-f]+")


def layer_number(text):
    """A layer group or layer number as the host shows it, one hexadecimal digit 0 to F
    (leading zeros allowed); anything else is a usage error."""
    if not _HEX_DIGITS.fullmatch(text) or int(text, 16) >= LAYER_COUNT:
        raise argparse.ArgumentTypeError(f"not a layer number 0 to F: {text!r}")
    return int(text, 16)


def finite_number(text):
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}") from None
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"not a finite number: {text!r}")
    return value


def scale_factor(text):
    value = finite_number(text)
    if value == 0:
        raise argparse.ArgumentTypeError("the scale must not be 0")
    return value


def _save(data, path):
    """Saves the answer; an exit status and a message when it could not be written."""
    data.SaveTempFile(path)
    status = data.LastSaveStatus()
    if status.result == SaveResult.Failed:
        reason = os.strerror(status.systemError) if status.systemError else status.failure.name
        return _fail(f"cannot write the answer to {path}: {reason}")
    return EXIT_OK


def _dxf():
    """tovrek.dxf, imported by the DXF commands alone; exits naming ezdxf when it is missing."""
    try:
        from . import dxf
    except ModuleNotFoundError as error:
        if error.name != "ezdxf":
            raise
        raise SystemExit(_fail(str(error))) from None
    return dxf


def _progress(dxf, step):
    """A progress function for a large drawing when standard error is a terminal."""
    if not sys.stderr.isatty():
        return None

    def show(done, total):
        if total >= 10 * dxf.PROGRESS_STEP:
            end = "\n" if done >= total else ""
            print(f"\r{step}: {done} of {total} entities", end=end, file=sys.stderr,
                  flush=True)
    return show


class _Parser(argparse.ArgumentParser):
    """argparse with the one prefix of every message, and exit status 2 for bad arguments."""

    def error(self, message):
        print(f"{PROGRAM}: {message} (see {self.prog} --help)", file=sys.stderr)
        raise SystemExit(EXIT_USAGE)


def main(argv=None):
    parser = _Parser(prog=PROGRAM, description="Exchange files (JWC_TEMP.TXT) and DXF.")
    parser.add_argument("--version", action="version", version=f"{PROGRAM} {__version__}")
    commands = parser.add_subparsers(dest="command", required=True)
    for name, text in (("summary", "the texts the window shows, as tovrek-cli summary"),
                       ("dump", "everything read, as JSON")):
        commands.add_parser(name, help=text).add_argument("IN", help="exchange file")
    export = commands.add_parser("export-dxf", help="the selection as a DXF drawing")
    export.add_argument("IN", help="exchange file")
    export.add_argument("OUT", help="DXF file to write")
    imp = commands.add_parser("import-dxf",
                              help="answer IN with the entities of a DXF drawing (IN is "
                                   "rewritten unless -o names another file)")
    imp.add_argument("IN", help="exchange file, read and then written with the answer")
    imp.add_argument("DXF", help="DXF drawing to paste")
    imp.add_argument("-o", "--output", metavar="OUT",
                     help="write the answer to OUT and leave IN as it is")
    imp.add_argument("--scale", type=scale_factor, default=1.0,
                     help="factor for every coordinate")
    imp.add_argument("--offset", type=finite_number, nargs=2, default=(0.0, 0.0),
                     metavar=("DX", "DY"), help="added after scaling")
    imp.add_argument("--layer", type=layer_number, nargs=2, metavar=("GROUP", "LAYER"),
                     help="layer group and layer, 0 to F (default: the DXF layer's own for "
                          "a drawing Tovrek exported, else the host's current)")
    args = parser.parse_args(argv)

    if args.command in ("summary", "dump"):
        return _report(args.command, args.IN)
    data = _read(args.IN)
    dxf = _dxf()
    if args.command == "export-dxf":
        try:
            result = dxf.export(data, args.OUT, progress=_progress(dxf, "export"))
        except OSError as error:
            return _fail(f"cannot write {args.OUT}: {error.strerror or error}")
        print(f"written: {_counts(result.written)}; left out: {_counts(result.skipped)}")
    else:
        layers = None
        if args.layer is not None:
            target = tuple(args.layer)
            layers = lambda name: target  # noqa: E731
        try:
            result = dxf.answer(data, args.DXF, scale=args.scale, offset=tuple(args.offset),
                                layers=layers, progress=_progress(dxf, "import"))
        except FileNotFoundError:
            return _fail(f"no such DXF file: {args.DXF}")
        except ValueError as error:
            return _fail(str(error))
        status = _save(data, args.output or args.IN)
        if status != EXIT_OK:
            return status
        print(f"queued: {_counts(result.written)}; left out: {_counts(result.skipped)}")
        for repair in result.repairs:
            print(f"repaired: {repair}")
    return EXIT_OK


if __name__ == "__main__":
    sys.exit(main())
