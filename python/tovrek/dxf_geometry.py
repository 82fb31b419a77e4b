"""DXF geometry in the host's terms: world coordinates through ezdxf's own constructions.

Every curve is taken through its object coordinate system (extrusion (0, 0, -1) mirrors
it), an ARC or CIRCLE as the ellipse ezdxf makes of it; a curve whose span misses a full
turn by at most FULL_TURN_TOLERANCE is whole; what the host has no kind for becomes a
polyline within CHORD_TOLERANCE of the curve.
"""

import dataclasses
import itertools
import math
import unicodedata

from ezdxf import path as _path
from ezdxf.math import ConstructionEllipse, Vec3

# A span this close to a full turn (radians) is a whole curve: other programs write 2π
# rounded (6.28318530718) or to fewer digits. 1e-6 rad is 1 µm on a radius of 1 m.
FULL_TURN_TOLERANCE = 1e-6
# How far (host millimetres, after scaling) a polyline made of a curve may stray from it.
CHORD_TOLERANCE = 0.01
# An extrusion this close to (0, 0, ±1) lies in the drawing's plane.
_PLANE_TOLERANCE = 1e-9


def param_span(start, end):
    """The counter-clockwise span from start to end in radians, in (0, 2π]; a span within
    FULL_TURN_TOLERANCE of 0 or 2π (equal ends included) is 2π."""
    span = math.fmod(end - start, math.tau)
    if span < 0.0:
        span += math.tau
    if span <= FULL_TURN_TOLERANCE or math.tau - span <= FULL_TURN_TOLERANCE:
        return math.tau
    return span


@dataclasses.dataclass
class HostEllipse:
    """An ellipse arc as the host holds it: centre, radius r along the tilt ka (degrees),
    r * he across it, counter-clockwise from parameter sa over sweep (degrees)."""
    cx: float
    cy: float
    r: float
    he: float
    ka: float
    sa: float
    sweep: float

    @property
    def whole(self):
        return self.sweep == 360.0

    @property
    def circular(self):
        return abs(self.he - 1.0) <= 1e-12


def construction_ellipse(e):
    """The world-coordinate ellipse of an ELLIPSE, ARC or CIRCLE (ezdxf's construction)."""
    kind = e.dxftype()
    if kind == "ELLIPSE":
        return e.construction_tool()
    start, end = (0.0, 360.0) if kind == "CIRCLE" else (e.dxf.start_angle, e.dxf.end_angle)
    return ConstructionEllipse.from_arc(center=e.dxf.center, radius=e.dxf.radius,
                                        extrusion=e.dxf.get("extrusion", (0, 0, 1)),
                                        start_angle=start, end_angle=end)


def host_ellipse(ellipse, whole=False):
    """A ConstructionEllipse in the drawing's plane as a HostEllipse; None when it is tilted
    out of the plane or flat."""
    normal = Vec3(ellipse.extrusion).normalize()
    if abs(abs(normal.z) - 1.0) > _PLANE_TOLERANCE:
        return None
    major = ellipse.major_axis
    r = math.hypot(major.x, major.y)
    if not r > 0.0 or not ellipse.ratio > 0.0:
        return None
    t0, t1 = ellipse.start_param, ellipse.end_param
    if normal.z < 0.0:
        # The minor axis is normal x major: seen from +z the parameter runs clockwise.
        t0, t1 = -t1, -t0
    span = math.tau if whole else param_span(t0, t1)
    sweep = 360.0 if span == math.tau else math.degrees(span)
    sa = 0.0 if sweep == 360.0 else math.degrees(t0)
    return HostEllipse(ellipse.center.x, ellipse.center.y, r, ellipse.ratio,
                       math.degrees(math.atan2(major.y, major.x)), sa, sweep)


def curve_of(e):
    """The HostEllipse of an ARC, CIRCLE or ELLIPSE entity, None when it is out of the plane."""
    return host_ellipse(construction_ellipse(e), whole=e.dxftype() == "CIRCLE")


def polylines(entity_or_path, chord, limit=None):
    """The curve as lists of (x, y) points, at most chord away from it (ezdxf.path); None
    when that takes more than limit points."""
    p = entity_or_path if isinstance(entity_or_path, _path.Path) else _path.make_path(
        entity_or_path)
    result = []
    room = limit
    for sub in p.sub_paths():
        vertices = sub.flattening(chord)
        if room is not None:
            vertices = itertools.islice(vertices, room + 1)
        points = [(v.x, v.y) for v in vertices]
        if room is not None:
            room -= len(points)
            if room < 0:
                return None
        if len(points) > 1:
            result.append(points)
    return result


# Where an aligned TEXT's alignment point lies on its box, as parts of its width and
# height from the start of its baseline: by horizontal alignment (0 left, 1 centre,
# 2 right, 4 middle) and vertical alignment (0 baseline, 1 bottom, 2 middle, 3 top).
_ALONG = {0: 0.0, 1: 0.5, 2: 1.0, 4: 0.5}
_ACROSS = {0: 0.0, 1: 0.0, 2: 0.5, 3: 1.0}


def text_width(text, height, width_factor):
    """The length of a text laid out as the host does: a full-width character one
    height (times the width factor) wide, any other half of it."""
    return sum(1.0 if unicodedata.east_asian_width(c) in "FW" else 0.5
               for c in text) * height * width_factor


def text_start(e):
    """The start of a TEXT's baseline in its object coordinate system: the insertion
    point, or for a text aligned to a point (centre, right, middle, top ...) that point
    moved back by the share of its length and height the alignment puts before it."""
    halign, valign = e.dxf.get("halign", 0), e.dxf.get("valign", 0)
    if halign in (3, 5) or (halign == 0 and valign == 0) or halign not in _ALONG:
        return Vec3(e.dxf.insert)
    anchor = Vec3(e.dxf.get("align_point", e.dxf.insert))
    height = e.dxf.get("height", 2.5)
    along = _ALONG[halign] * text_width(e.plain_text(), height, e.dxf.get("width", 1.0))
    across = (0.5 if halign == 4 else _ACROSS.get(valign, 0.0)) * height
    u = Vec3.from_deg_angle(e.dxf.get("rotation", 0.0))
    v = Vec3(-u.y, u.x, 0.0)
    return anchor - u * along - v * across


def text_placement(e):
    """(x, y) of the start of a TEXT's baseline and the unit direction of the baseline in
    world coordinates, through its object coordinate system; None for a direction out of
    the plane."""
    ocs = e.ocs()
    insert = ocs.to_wcs(text_start(e))
    direction = ocs.to_wcs(Vec3.from_deg_angle(e.dxf.get("rotation", 0.0)))
    length = math.hypot(direction.x, direction.y)
    if length < 1e-9:
        return None
    # Exact at multiples of 90 degrees, as the host's own texts are.
    unit = tuple(0.0 if abs(v) < 1e-15 else v for v in (direction.x / length,
                                                          direction.y / length))
    return (insert.x, insert.y), unit
