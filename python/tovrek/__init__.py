"""Tovrek for Python: the exchange data of an external transformation.

The host CAD program writes JWC_TEMP.TXT into the transformation's folder, starts it, and
carries out the command lines found in the file after it ends. ``ExchangeData`` is the
library's TJGdata with its fields and operations under their C++ names::

    import tovrek
    data = tovrek.ExchangeData.read("JWC_TEMP.TXT")
    for line in data.EntLine:          # the first EntLineN records, changed in place
        line.x1 += 10
    data.S_Init()
    data.S_EntAllp()                   # every stored entity back to the host
    data.SaveTempFile("JWC_TEMP.TXT")

``tovrek.dxf`` writes the selection as a DXF drawing and answers the host with the entities
of a DXF file; ``python -m tovrek`` does both from the command line.
"""

import enum as _enum
import importlib as _importlib
import os as _os

from ._version import __version__

# What the backend provides: the compiled module's names, the same in every backend.
_BACKEND_NAMES = (
    "DblToText", "DoubleTable", "DumpJson", "EntityIterator", "EscapePressed", "ExchangeData",
    "FileEncoding", "HOST_COLOURS", "IntTable", "IntToText", "KIND_NAMES", "KIND_TABLES",
    "OpenResult", "OpenStatus", "OpenTempFileReporting", "PointDistance", "RGBValue",
    "ReadEncoding", "SOLID_RGB_COLOUR", "SaveFailure", "SaveResult", "SaveStatus",
    "SetEscapeProbe", "SummaryText", "TEXT_KEYWORDS", "TJwwEntArc", "TJwwEntArcTable",
    "TJwwEntAttr", "TJwwEntBlk", "TJwwEntBlkTable", "TJwwEntCircle", "TJwwEntCircleTable", "TJwwEntDim",
    "TJwwEntDimTable", "TJwwEntLine", "TJwwEntLineTable", "TJwwEntMark", "TJwwEntMarkTable",
    "TJwwEntNo", "TJwwEntNoTable", "TJwwEntPnt", "TJwwEntPntTable", "TJwwEntSld2",
    "TJwwEntSld2Table", "TJwwEntSld3", "TJwwEntSld3Table", "TJwwEntSld4", "TJwwEntSld4Table",
    "TJwwEntSldC", "TJwwEntSldCTable", "TJwwEntSldD", "TJwwEntSldDTable", "TJwwEntText",
    "TJwwEntTextTable", "TJwwIndPoint", "TJwwIndPointTable", "TJwwPLine", "TJwwPLineTable",
    "TJwwTextType", "TJwwTextTypeTable", "TextTable", "TextToDbl", "TextToInt",
)


def _backend():
    """The module that carries out the API: the compiled module tovrek._jwwgaibu, or the
    bridge to tovrek-cli serve (tovrek._bridge) where the compiled module is absent.
    TOVREK_BACKEND=native insists on the compiled module, =bridge on the bridge."""
    choice = _os.environ.get("TOVREK_BACKEND", "")
    if choice not in ("", "native", "bridge"):
        raise ImportError(f"tovrek: TOVREK_BACKEND must be native or bridge, not {choice!r}")
    if choice != "bridge":
        try:
            return _importlib.import_module("._jwwgaibu", __name__)
        except ImportError:
            if choice == "native":
                raise
    try:
        return _importlib.import_module("._bridge", __name__)
    except ImportError:
        raise ImportError("tovrek: the compiled module tovrek._jwwgaibu is missing: build "
                          "the package with CMake (TOVREK_PYTHON) or install its wheel") from None


_impl = _backend()
# The bridge does not carry every name yet (docs: README's Python section).
_PROVIDED = tuple(name for name in _BACKEND_NAMES if hasattr(_impl, name))
globals().update({name: getattr(_impl, name) for name in _PROVIDED})

# "native" or "bridge": the backend in use.
BACKEND = "bridge" if _impl.__name__.endswith("._bridge") else "native"
from ._bridge import BridgeError  # noqa: E402,F401  (raised by the bridge backend alone)

# The entity kind codes 1..15 under the names tovrek-cli dump shows (Kind.line == 1).
Kind = _enum.IntEnum("Kind", [(name, code) for code, name in enumerate(_impl.KIND_NAMES, start=1)])

# The answer that changes nothing: what the host reads when no command was queued.
NO_CHANGE = "hq"

# tovrek.dxf is left out so that "from tovrek import *" does not need ezdxf.
__all__ = [*_PROVIDED, "Kind", "NO_CHANGE"]


def __getattr__(name):
    # tovrek.dxf is imported when first used, so that ezdxf is needed only for DXF.
    if name == "dxf":
        return _importlib.import_module(".dxf", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def __dir__():
    return sorted(set(globals()) | {"dxf"})
