"""What the DXF export and answer share: the application id of the extended data, the
host's colours as DXF colours and back, layer and line type names, and the Result."""

import collections
import dataclasses
import functools
import math
import re

from ezdxf import colors as _colors

from . import HOST_COLOURS, SOLID_RGB_COLOUR

APPID = "TOVREK"

# Black on the host's white paper: DXF colour 7, drawn black on white and white on black.
_PAPER_COLOURS = {2, 101, 108}

# The host's standard line types 2..9 as dash patterns in millimetres (line type 1 and
# every other number are drawn continuous).
_LINE_PATTERNS = {
    2: [1.5, 1.0, -0.5], 3: [3.0, 2.0, -1.0], 4: [6.0, 4.0, -2.0],
    5: [5.0, 3.0, -0.75, 0.0, -0.75], 6: [10.0, 6.0, -1.5, 0.0, -1.5],
    7: [5.0, 2.5, -0.625, 0.0, -0.625, 0.0, -0.625],
    8: [10.0, 5.0, -1.25, 0.0, -1.25, 0.0, -1.25], 9: [0.5, 0.0, -0.5],
}
# The line weights DXF allows, in hundredths of a millimetre.
_LINE_WEIGHTS = (0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106,
                 120, 140, 158, 200, 211)
_LINEWEIGHT_DEFAULT = -3
_FORBIDDEN_IN_NAMES = re.compile(r'[<>/\\":;?*|=`\x00-\x1f]')


def rgb_of_value(value):
    """An RGB value r + 256 g + 65536 b as (r, g, b)."""
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


_ACI_RGB = [(i, _colors.int2rgb(_colors.DXF_DEFAULT_COLORS[i])) for i in range(1, 256)
            if i != 7]


@functools.lru_cache(maxsize=4096)
def nearest_aci(rgb):
    """The DXF colour number (1..255, not 7) nearest to an RGB colour (r, g, b)."""
    rgb = tuple(rgb)
    return min(_ACI_RGB, key=lambda entry: (entry[1][0] - rgb[0]) ** 2
               + (entry[1][1] - rgb[1]) ** 2 + (entry[1][2] - rgb[2]) ** 2)[0]


def dxf_colour(col, solid_rgb=None):
    """(DXF colour number, true colour or None) of a host colour number; colour 10 of a
    solid is its RGB value solid_rgb."""
    if col == SOLID_RGB_COLOUR and solid_rgb is not None:
        rgb = rgb_of_value(solid_rgb)
        return nearest_aci(rgb), rgb
    if col in _PAPER_COLOURS or col not in HOST_COLOURS:
        return 7, None
    rgb = HOST_COLOURS[col]
    return nearest_aci(rgb), rgb


def colour_from_dxf(aci, rgb, solid_rgb=None):
    """The host colour number an import takes for a DXF colour and true colour (the first
    host colour of that RGB; black for colour 7); a solid's true colour is colour 10."""
    if solid_rgb is not None:
        return SOLID_RGB_COLOUR
    if rgb is not None:
        return _HOST_COLOUR_OF_RGB.get(tuple(rgb))
    return 2 if aci == 7 else None


def line_weight(wid):
    """The DXF line weight of a host line width (taken as hundredths of a millimetre)."""
    if wid <= 0:
        return _LINEWEIGHT_DEFAULT
    return min(_LINE_WEIGHTS, key=lambda w: (abs(w - wid), w))


def linetype_name(ltp):
    return "Continuous" if ltp == 1 or ltp not in _LINE_PATTERNS else f"LT{ltp}"


def _clean_name(text, fallback):
    cleaned = _FORBIDDEN_IN_NAMES.sub("_", text).strip()
    return cleaned or fallback


def layer_name(data, group, layer):
    """The DXF layer of a layer group and layer: their names when the host sent them, else
    hexadecimal numbers as the host shows them ("0-3", "F-A")."""
    group_name = data.LGrpName[group] if 0 <= group < len(data.LGrpName) else ""
    index = group * 16 + layer
    name = data.LayName[index] if 0 <= layer < 16 and 0 <= index < len(data.LayName) else ""
    return (_clean_name(group_name, f"{group:X}") + "-" + _clean_name(name, f"{layer:X}"))


def _finite(*values):
    return all(math.isfinite(v) for v in values)


def _sweep(start, end):
    """The counter-clockwise sweep from start to end in degrees, in (0, 360]."""
    sweep = math.fmod(end - start, 360.0)
    return sweep + 360.0 if sweep <= 0.0 else sweep


def _direction(degrees):
    """The unit vector of an angle, exact at multiples of 90 degrees."""
    a = math.radians(degrees)
    return tuple(0.0 if abs(v) < 1e-15 else v for v in (math.cos(a), math.sin(a)))


def _solid_sweep(da):
    return 360.0 if da == 0.0 or abs(da) >= 360.0 else da


def ellipse_of(cx, cy, r, he, ka, start, sweep):
    """A host ellipse arc (radius r along the tilt ka, r * he across it; angles are the
    ellipse's parameters in degrees) as DXF's (centre, major axis, ratio, start and end
    parameter in radians, counter-clockwise). None for a flat one."""
    if he == 0.0 or r <= 0.0:
        return None
    k = math.radians(ka)
    t0, t1 = math.radians(start), math.radians(start + sweep)
    if he < 0.0:  # mirrored across the major axis: the same points, walked backwards
        he, t0, t1 = -he, -t1, -t0
    if he <= 1.0:
        major = (r * math.cos(k), r * math.sin(k))
        return (cx, cy), major, he, t0, t1
    # The axis across the tilt is the longer one: its parameter runs a quarter turn behind.
    major = (-r * he * math.sin(k), r * he * math.cos(k))
    return (cx, cy), major, 1.0 / he, t0 - math.pi / 2, t1 - math.pi / 2


@dataclasses.dataclass
class Result:
    """What export or answer wrote, by DXF type, and what it left out (not finite, flat or
    of a type it does not take)."""
    written: collections.Counter = dataclasses.field(default_factory=collections.Counter)
    skipped: collections.Counter = dataclasses.field(default_factory=collections.Counter)
    repairs: list = dataclasses.field(default_factory=list)  # what recover mode mended


# The host colour number an import takes for an RGB colour: the first of that RGB.
_HOST_COLOUR_OF_RGB = {}
for _number, _rgb in sorted(HOST_COLOURS.items()):
    _HOST_COLOUR_OF_RGB.setdefault(tuple(_rgb), _number)

PROGRESS_STEP = 10_000  # entities between two calls of a progress function
