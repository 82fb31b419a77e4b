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

from ._jwwgaibu import *  # noqa: F401,F403  (ExchangeData, the records, the helpers)
from ._jwwgaibu import KIND_NAMES, KIND_TABLES, ExchangeData

# The entity kind codes 1..15 under the names tovrek-cli dump shows (Kind.line == 1).
Kind = _enum.IntEnum("Kind", [(name, code) for code, name in enumerate(KIND_NAMES, start=1)])

# The answer that changes nothing: what the host reads when no command was queued.
NO_CHANGE = "hq"

__all__ = [name for name in dir() if not name.startswith("_")]
