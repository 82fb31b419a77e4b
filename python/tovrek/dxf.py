"""DXF in both directions, through ezdxf.

``export(data, path)`` writes the selection the host sent as a DXF drawing; ``answer(data,
dxf_path)`` queues the entities of a DXF drawing as commands for the host, so that a
transformation can paste a DXF file into the drawing.

Units: coordinates are the host's millimetres ($INSUNITS 4). In a file of real dimensions
(``Zusun`` false) the coordinates are real millimetres and a text's size is paper
millimetres times the scale of its layer group; the drawing records each layer group's
scale so that a reader can tell model size from paper size: in the header (custom
properties ``TovrekZusun`` and ``TovrekLGrpScale``, the sixteen denominators) and on every
layer (extended data of the application ``TOVREK``: group, layer, scale; and the layer's
description, such as "1/100").

The export lives in tovrek.dxf_export, the answer in tovrek.dxf_answer, what both share in
tovrek.dxf_common; this module gathers what callers use.
"""

try:
    import ezdxf as _ezdxf  # noqa: F401  (the one check, before the modules that use it)
except ModuleNotFoundError as _error:
    if _error.name != "ezdxf":
        raise
    raise ModuleNotFoundError("tovrek.dxf needs the package ezdxf: install python3-ezdxf "
                              "(Debian) or run pip install ezdxf", name="ezdxf") from None

from .dxf_answer import LAYER_COUNT, LayerError, answer, host_record, read_dxf
from .dxf_common import (APPID, PROGRESS_STEP, SOLID_RGB_COLOUR, Result,
                         colour_from_dxf, dxf_colour, ellipse_of, layer_name, line_weight,
                         linetype_name, nearest_aci, rgb_of_value)
from .dxf_export import export
from .dxf_geometry import CHORD_TOLERANCE, FULL_TURN_TOLERANCE

__all__ = ["APPID", "CHORD_TOLERANCE", "FULL_TURN_TOLERANCE", "LAYER_COUNT", "LayerError",
           "PROGRESS_STEP", "Result", "SOLID_RGB_COLOUR", "answer", "colour_from_dxf",
           "dxf_colour", "ellipse_of", "export", "host_record", "layer_name", "line_weight",
           "linetype_name", "nearest_aci", "read_dxf", "rgb_of_value"]
