"""DXF geometry in the host's terms: world coordinates through ezdxf's own constructions.

Every curve is taken through its object coordinate system (extrusion (0, 0, -1) mirrors
it), an ARC or CIRCLE as the ellipse ezdxf makes of it; a curve whose span misses a full
turn by at most FULL_TURN_TOLERANCE is whole; what the host has no kind for becomes a
polyline within CHORD_TOLERANCE of the curve.
"""

import dataclasses
import itertools
import math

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


def text_placement(e):
    """(x, y) of a TEXT's insertion point and the unit direction of its baseline in world
    coordinates, through its object coordinate system; None for a direction out of plane."""
    ocs = e.ocs()
    insert = ocs.to_wcs(e.dxf.insert)
    direction = ocs.to_wcs(Vec3.from_deg_angle(e.dxf.get("rotation", 0.0)))
    length = math.hypot(direction.x, direction.y)
    if length < 1e-9:
        return None
    # Exact at multiples of 90 degrees, as the host's own texts are.
    unit = tuple(0.0 if abs(v) < 1e-15 else v for v in (direction.x / length,
                                                          direction.y / length))
    return (insert.x, insert.y), unit
