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
"""

import collections
import dataclasses
import itertools
import math
import re

import ezdxf
from ezdxf import colors as _colors

from . import HOST_COLOURS, Kind

APPID = "TOVREK"

# Black on the host's white paper: DXF colour 7, drawn black on white and white on black.
_PAPER_COLOURS = {2, 101, 108}
SOLID_RGB_COLOUR = 10  # att.Col of a solid whose colour is the RGB value in Color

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


def nearest_aci(rgb):
    """The DXF colour number (1..255, not 7) nearest to an RGB colour."""
    def distance(index):
        r, g, b = _colors.int2rgb(_colors.DXF_DEFAULT_COLORS[index])
        return (r - rgb[0]) ** 2 + (g - rgb[1]) ** 2 + (b - rgb[2]) ** 2
    return min((i for i in range(1, 256) if i != 7), key=distance)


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


# ---- Export ------------------------------------------------------------------------------

class _Exporter:
    def __init__(self, data):
        self.data = data
        self.doc = ezdxf.new("R2010")
        self.doc.units = ezdxf.units.MM
        self.doc.header["$MEASUREMENT"] = 1
        self.doc.appids.add(APPID)
        self.msp = self.doc.modelspace()
        self.layers = {}
        self.styles = {}
        self.result = Result()
        self._record_scales()

    def _record_scales(self):
        custom = self.doc.header.custom_vars
        custom.append("TovrekZusun", "1" if self.data.Zusun else "0")
        custom.append("TovrekLGrpScale", " ".join(repr(s) for s in self.data.LGrpScale))
        custom.append("TovrekDrawingSize", f"{self.data.ZumenXsize!r} {self.data.ZumenYsize!r}")

    def text_scale(self, att):
        """Paper millimetres to drawing units for a text on this layer group."""
        if self.data.Zusun or not 0 <= att.LGrp < 16:
            return 1.0
        scale = self.data.LGrpScale[att.LGrp]
        return scale if math.isfinite(scale) and scale > 0 else 1.0

    def layer(self, group, layer):
        key = (group, layer)
        if key not in self.layers:
            base = name = layer_name(self.data, group, layer)
            if any(n.lower() == name.lower() for n in self.layers.values()):
                name = f"{base} ({group:X}-{layer:X})"
            entry = self.doc.layers.add(name, color=7)
            scale = self.data.LGrpScale[group] if 0 <= group < 16 else 1.0
            entry.description = f"1/{scale:g}"
            entry.set_xdata(APPID, [(1000, "LGrp"), (1071, group), (1000, "Lay"), (1071, layer),
                                    (1000, "LGrpScale"), (1040, scale)])
            self.layers[key] = name
        return self.layers[key]

    def linetype(self, ltp):
        name = linetype_name(ltp)
        if name not in self.doc.linetypes:
            self.doc.linetypes.add(name, _LINE_PATTERNS[ltp], description=f"line type {ltp}")
        return name

    def style(self, font):
        font = font.strip("<>")
        name = _clean_name(font, "Standard")
        if name not in self.styles:
            if name not in self.doc.styles:
                style = self.doc.styles.add(name, font=f"{font}.ttf")
                style.set_extended_font_data(family=font)
            self.styles[name] = name
        return name

    def attribs(self, att, colour_rgb=None, linetype=True, weight=True):
        aci, rgb = dxf_colour(att.Col, colour_rgb)
        attribs = {"layer": self.layer(att.LGrp, att.Lay), "color": aci}
        if rgb is not None:
            attribs["true_color"] = ezdxf.rgb2int(rgb)
        if linetype:
            attribs["linetype"] = self.linetype(att.Ltp)
        if weight:
            attribs["lineweight"] = line_weight(att.Wid)
        return attribs

    def add(self, dxftype, entity_maker, *numbers):
        if not _finite(*numbers):
            self.result.skipped[dxftype] += 1
            return None
        entity = entity_maker()
        if entity is not None:
            self.result.written[entity.dxftype()] += 1
        else:
            self.result.skipped[dxftype] += 1
        return entity

    # One method per kind, in kind-code order.
    def line(self, r):
        self.add("LINE", lambda: self.msp.add_line((r.x1, r.y1), (r.x2, r.y2),
                                                   self.attribs(r.att)), r.x1, r.y1, r.x2, r.y2)

    def polyline(self, records):
        points = [(records[0].x1, records[0].y1)] + [(r.x2, r.y2) for r in records]
        self.add("LWPOLYLINE", lambda: self.msp.add_lwpolyline(
            points, format="xy", dxfattribs=self.attribs(records[0].att)),
            *(c for p in points for c in p))

    def circle(self, r):
        self.add("CIRCLE", lambda: self.msp.add_circle((r.cx, r.cy), r.cr, self.attribs(r.att))
                 if r.cr > 0 else None, r.cx, r.cy, r.cr)

    def curve(self, cx, cy, cr, he, ka, start, sweep, attribs):
        if he == 1.0:
            return self.msp.add_arc((cx, cy), cr, start + ka, start + ka + sweep,
                                    dxfattribs=attribs) if cr > 0 else None
        e = ellipse_of(cx, cy, cr, he, ka, start, sweep)
        if e is None:
            return None
        centre, major, ratio, t0, t1 = e
        return self.msp.add_ellipse(centre, major, ratio, t0, t1, dxfattribs=attribs)

    def arc(self, r):
        self.add("ARC", lambda: self.curve(r.cx, r.cy, r.cr, r.he, r.ka, r.sa,
                                           _sweep(r.sa, r.ea), self.attribs(r.att)),
                 r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka)

    def text(self, r):
        def make():
            if not r.st.strip() or (r.x2 == 0.0 and r.y2 == 0.0):
                return None
            scale = self.text_scale(r.att)
            attribs = self.attribs(r.att, linetype=False, weight=False)
            attribs.update(insert=(r.x1, r.y1), height=r.mh * scale if r.mh > 0 else 1.0,
                           rotation=math.degrees(math.atan2(r.y2, r.x2)),
                           style=self.style(r.fo))
            if r.mh > 0 and r.mw > 0:
                attribs["width"] = r.mw / r.mh
            return self.msp.add_text(r.st, dxfattribs=attribs)
        self.add("TEXT", make, r.x1, r.y1, r.x2, r.y2, r.mw, r.mh)

    def point(self, r):
        self.add("POINT", lambda: self.msp.add_point(
            (r.px, r.py), self.attribs(r.att, linetype=False, weight=False)), r.px, r.py)

    def marker(self, r):
        def make():
            attribs = self.attribs(r.att, linetype=False, weight=False)
            point = self.msp.add_point((r.px, r.py), attribs)
            point.set_xdata(APPID, [(1000, "marker"), (1071, r.cod), (1042, r.bai),
                                    (1040, r.ang)])
            return point
        self.add("POINT", make, r.px, r.py, r.bai, r.ang)

    def dimension(self, r):
        self.line(r.lin)
        self.text(r.txt)

    def block(self, r):
        def make():
            name = _clean_name(r.nam, "_")
            if name not in self.doc.blocks:
                self.doc.blocks.new(name)
            return self.msp.add_blockref(name, (r.px, r.py),
                                         self.attribs(r.att, linetype=False, weight=False))
        self.add("INSERT", make, r.px, r.py)

    def linear_solid(self, r):
        self.add("LINE", lambda: self.msp.add_line(
            (r.x1, r.y1), (r.x2, r.y2), self.attribs(r.att, r.Color, linetype=False)),
            r.x1, r.y1, r.x2, r.y2)

    def solid(self, r, points):
        # DXF's corner order runs across the quadrangle: first, second, fourth, third.
        corners = points if len(points) == 3 else [points[0], points[1], points[3], points[2]]
        self.add("SOLID", lambda: self.msp.add_solid(
            corners, self.attribs(r.att, r.Color, linetype=False, weight=False)),
            *(c for p in points for c in p))

    def hatch(self, r, inner_radius=None):
        def make():
            sweep = _solid_sweep(r.da)
            outer = ellipse_of(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, sweep)
            inner = None
            if inner_radius is not None:
                inner = ellipse_of(r.cx, r.cy, inner_radius, r.he, r.ka, r.sa, sweep)
                if inner is None or not 0 < inner_radius < r.cr:
                    return None
            if outer is None:
                return None
            attribs = self.attribs(r.att, r.Color, linetype=False, weight=False)
            hatch = self.msp.add_hatch(dxfattribs=attribs)
            aci, rgb = dxf_colour(r.att.Col, r.Color)
            hatch.set_solid_fill(color=aci, rgb=rgb)
            _hatch_boundary(hatch, outer, inner, (r.cx, r.cy), sweep == 360.0)
            return hatch
        self.add("HATCH", make, r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da,
                 r.cr if inner_radius is None else inner_radius)

    def circumference_solid(self, r):
        self.add("ARC", lambda: self.curve(
            r.cx, r.cy, r.cr, r.he, r.ka, r.sa, _solid_sweep(r.da),
            self.attribs(r.att, r.Color, linetype=False)),
            r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da)

    def run(self):
        d = self.data
        pending = []  # consecutive segments of one polyline

        def flush():
            if pending:
                self.polyline(pending)
                pending.clear()

        for e in d:
            if e.kind == Kind.line and e.CrvNo > 0:
                last = pending[-1] if pending else None
                if last is not None and not (
                        last.CrvNo == e.CrvNo and _same_looks(last.att, e.att)
                        and (last.x2, last.y2) == (e.x1, e.y1)):
                    flush()
                pending.append(e.copy())
                continue
            flush()
            self.entity(e)
        flush()
        return self.result

    def entity(self, e):
        kind = e.kind
        handlers = {
            Kind.line: self.line, Kind.circle: self.circle, Kind.arc: self.arc,
            Kind.text: self.text, Kind.point: self.point, Kind.marker: self.marker,
            Kind.dimension: self.dimension, Kind.block: self.block,
            Kind.linearSolid: self.linear_solid, Kind.circleSolid: self.hatch,
            Kind.circumferenceSolid: self.circumference_solid,
        }
        if kind in handlers:
            handlers[kind](e)
        elif kind == Kind.triangleSolid:
            self.solid(e, [(e.x1, e.y1), (e.x2, e.y2), (e.x3, e.y3)])
        elif kind == Kind.quadrangleSolid:
            self.solid(e, [(e.x1, e.y1), (e.x2, e.y2), (e.x3, e.y3), (e.x4, e.y4)])
        elif kind in (Kind.ringSolid1, Kind.ringSolid2):
            self.hatch(e, inner_radius=e.ri)


def _same_looks(a, b):
    return (a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid) == (b.LGrp, b.Lay, b.Col, b.Ltp, b.Wid)


def _point_at(ellipse, t):
    (cx, cy), (mx, my), ratio, _, _ = ellipse
    return (cx + math.cos(t) * mx - math.sin(t) * my * ratio,
            cy + math.cos(t) * my + math.sin(t) * mx * ratio)


def _add_ellipse_edge(path, ellipse, reverse=False):
    centre, major, ratio, t0, t1 = ellipse
    path.add_ellipse(centre, major, ratio, math.degrees(t0), math.degrees(t1), ccw=not reverse)


def _hatch_boundary(hatch, outer, inner, centre, whole):
    """A filled ellipse or sector (inner None), or the band between two ellipses."""
    path = hatch.paths.add_edge_path()
    if whole:
        _add_ellipse_edge(path, outer)
        if inner is not None:
            _add_ellipse_edge(hatch.paths.add_edge_path(), inner)
        return
    t0, t1 = outer[3], outer[4]
    if inner is None:
        path.add_line(centre, _point_at(outer, t0))
        _add_ellipse_edge(path, outer)
        path.add_line(_point_at(outer, t1), centre)
    else:
        _add_ellipse_edge(path, outer)
        path.add_line(_point_at(outer, t1), _point_at(inner, inner[4]))
        _add_ellipse_edge(path, inner, reverse=True)
        path.add_line(_point_at(inner, inner[3]), _point_at(outer, t0))


def export(data, path):
    """Writes the entities of data as a DXF drawing (R2010) to path; returns a Result."""
    exporter = _Exporter(data)
    result = exporter.run()
    exporter.doc.saveas(path)
    return result


# ---- Answer: a DXF drawing as commands for the host -------------------------------------

_MAX_BLOCK_DEPTH = 16
_MAX_EXPLODED = 1_000_000  # entities taken out of blocks, all together: no block bomb hangs


def read_dxf(path):
    """The ezdxf document of a DXF file; FileNotFoundError, or ValueError for a file that
    is not a DXF drawing."""
    try:
        return ezdxf.readfile(path)
    except FileNotFoundError:
        raise
    except IOError as error:
        if not _exists(path):
            raise FileNotFoundError(2, "No such DXF file", str(path)) from error
        raise ValueError(f"not a DXF drawing: {path}") from error
    except ezdxf.DXFError as error:
        raise ValueError(f"not a DXF drawing: {path} ({error})") from error
    except (UnicodeError, ValueError, IndexError, KeyError) as error:
        raise ValueError(f"not a DXF drawing: {path} ({error})") from error


def _exists(path):
    import os
    return os.path.isfile(path)


class _Answerer:
    def __init__(self, data, scale, offset, layers):
        if not (isinstance(scale, (int, float)) and math.isfinite(scale) and scale != 0):
            raise ValueError("the scale must be a finite number other than 0")
        dx, dy = offset
        if not (math.isfinite(dx) and math.isfinite(dy)):
            raise ValueError("the offset must be finite")
        self.data = data
        self.scale, self.dx, self.dy = float(scale), float(dx), float(dy)
        self.layers = layers
        self.result = Result()
        self.exploded = 0
        self.layer = (data.CurLGrp, data.CurLay)
        self.attributes_sent = False

    def xy(self, point):
        return point[0] * self.scale + self.dx, point[1] * self.scale + self.dy

    def target_layer(self, dxf_layer):
        """(group, layer) for an entity of that DXF layer."""
        target = None
        if callable(self.layers):
            target = self.layers(dxf_layer)
        elif self.layers is not None:
            target = self.layers.get(dxf_layer)
        if target is None:
            target = (self.data.CurLGrp, self.data.CurLay)
        return int(target[0]), int(target[1])

    def apply_attributes(self):
        """The attribute lines the next entity needs, queued only once an entity is."""
        d = self.data
        if not self.attributes_sent:
            d.S_Col(d.CurCol, 0)
            d.S_Ltp(d.CurLtp, 0)
            self.attributes_sent = True
        d.S_LGrp(self.layer[0])
        d.S_Lay(self.layer[1])

    def paper_size(self, size, group):
        """A text size in drawing units as the host's paper millimetres."""
        d = self.data
        scale = d.LGrpScale[group] if 0 <= group < 16 and not d.Zusun else 1.0
        return size / scale if math.isfinite(scale) and scale > 0 else size

    def queue(self, dxftype, numbers, send):
        if not _finite(*numbers):
            self.result.skipped[dxftype] += 1
            return
        self.apply_attributes()
        send()
        self.result.written[dxftype] += 1

    def entity(self, e, depth=0):
        kind = e.dxftype()
        handler = getattr(self, "_" + kind.lower(), None)
        if handler is None:
            self.result.skipped[kind] += 1
            return
        self.layer = self.target_layer(e.dxf.get("layer", "0"))
        handler(e, depth)

    def _line(self, e, depth):
        (x1, y1), (x2, y2) = self.xy(e.dxf.start), self.xy(e.dxf.end)
        self.queue("LINE", (x1, y1, x2, y2), lambda: self.data.S_Line(x1, y1, x2, y2))

    def _polyline_points(self, points, closed):
        d = self.data
        points = [self.xy(p) for p in points]
        if closed and len(points) > 1 and points[0] != points[-1]:
            points.append(points[0])
        flat = [c for p in points for c in p]

        def send():
            d.S_PLineReset()
            for a, b in zip(points, points[1:]):
                d.S_PLineSet(a[0], a[1], b[0], b[1])
            d.S_PLine()
            d.S_PLineReset()
        return flat, send

    def _lwpolyline(self, e, depth):
        if any(b != 0 for (b,) in e.get_points("b")):
            for part in e.virtual_entities():  # arcs among the segments
                self.entity(part, depth + 1)
            return
        flat, send = self._polyline_points(list(e.vertices()), e.closed)
        self.queue(e.dxftype(), flat, send)

    def _polyline(self, e, depth):
        if not (e.is_2d_polyline or e.is_3d_polyline):
            self.result.skipped["POLYLINE"] += 1  # meshes and polyface meshes
            return
        if any(v.dxf.get("bulge", 0) for v in e.vertices):
            for part in e.virtual_entities():
                self.entity(part, depth + 1)
            return
        points = [(p[0], p[1]) for p in e.points()]
        flat, send = self._polyline_points(points, e.is_closed)
        self.queue("POLYLINE", flat, send)

    def _circle(self, e, depth):
        (x, y), r = self.xy(e.dxf.center), e.dxf.radius * abs(self.scale)
        self.queue("CIRCLE", (x, y, r), lambda: self.data.S_Circle(x, y, r))

    def _arc(self, e, depth):
        (x, y), r = self.xy(e.dxf.center), e.dxf.radius * abs(self.scale)
        sa, ea = self._angles(e.dxf.start_angle, e.dxf.end_angle)
        self.queue("ARC", (x, y, r, sa, ea),
                   lambda: self.data.S_Arc(x, y, r, sa, ea, 1.0, 0.0))

    def _angles(self, start, end):
        """Start and end in degrees with end beyond start; a negative scale mirrors them."""
        if self.scale < 0:
            start, end = start + 180.0, end + 180.0
        return start, start + _sweep(start, end)

    def _ellipse(self, e, depth):
        (x, y) = self.xy(e.dxf.center)
        mx, my = e.dxf.major_axis[0], e.dxf.major_axis[1]
        r = math.hypot(mx, my) * abs(self.scale)
        ka = math.degrees(math.atan2(my, mx)) + (180.0 if self.scale < 0 else 0.0)
        sa = math.degrees(e.dxf.start_param)
        ea = sa + _sweep(sa, math.degrees(e.dxf.end_param))
        he = e.dxf.ratio
        self.queue("ELLIPSE", (x, y, r, sa, ea, he, ka),
                   lambda: self.data.S_Arc(x, y, r, sa, ea, he, ka))

    def _text_lines(self, dxftype, lines, insert, height, width_factor, rotation):
        d = self.data
        size = self.paper_size(height * abs(self.scale), self.layer[0])
        colour = d.Mojisyu[d.CurMjs].MjsC if 1 <= d.CurMjs <= 10 else d.CurMjsC
        direction = _direction(rotation + (180.0 if self.scale < 0 else 0.0))
        x, y = self.xy(insert)
        step = height * abs(self.scale) * 5.0 / 3.0  # DXF's line spacing
        numbers = (x, y, size, width_factor, step, *direction)

        def send():
            d.S_Mjs(0, size * width_factor, size, 0.0, colour, 0)
            for k, text in enumerate(lines):
                lx, ly = x + direction[1] * step * k, y - direction[0] * step * k
                d.S_Text(0, lx, ly, direction[0], direction[1], text)
        self.queue(dxftype, numbers, send)

    def _text(self, e, depth):
        self._text_lines("TEXT", [e.plain_text()], e.dxf.insert, e.dxf.height,
                         e.dxf.get("width", 1.0), e.dxf.get("rotation", 0.0))

    def _mtext(self, e, depth):
        lines = e.plain_text(split=True)
        height = e.dxf.get("char_height", 2.5)
        # The insertion point is the top left corner: the first baseline lies one height below.
        a = math.radians(e.get_rotation())
        ix, iy = e.dxf.insert[0], e.dxf.insert[1]
        insert = (ix + math.sin(a) * height, iy - math.cos(a) * height)
        self._text_lines("MTEXT", lines, insert, height, 1.0, e.get_rotation())

    def _point(self, e, depth):
        x, y = self.xy(e.dxf.location)
        self.queue("POINT", (x, y), lambda: self.data.S_Ten(x, y))

    def _solid(self, e, depth):
        p = [self.xy(e.dxf.get(f"vtx{i}", (0, 0))) for i in range(4)]
        flat = [c for q in p for c in q]
        d = self.data
        if p[2] == p[3]:
            send = lambda: d.S_Solid3(*p[0], *p[1], *p[2])  # noqa: E731
        else:  # DXF's order across the quadrangle back to the order round it
            send = lambda: d.S_Solid4(*p[0], *p[1], *p[3], *p[2])  # noqa: E731
        self.queue(e.dxftype(), flat, send)

    _trace = _solid

    def _insert(self, e, depth):
        if depth >= _MAX_BLOCK_DEPTH:
            self.result.skipped[e.dxftype()] += 1
            return
        room = _MAX_EXPLODED - self.exploded
        try:
            parts = list(itertools.islice(e.virtual_entities(), room + 1))
        except Exception:  # a block that cannot be exploded (missing, non-uniform scaling)
            self.result.skipped[e.dxftype()] += 1
            return
        if len(parts) > room:
            self.result.skipped[e.dxftype()] += 1
            return
        self.exploded += len(parts)
        for part in parts:
            self.entity(part, depth + 1)

    _dimension = _insert


def answer(data, dxf_path, *, scale=1.0, offset=(0.0, 0.0), layers=None, init=True):
    """Queues the entities of the DXF file's model space as commands in data: LINE,
    LWPOLYLINE and POLYLINE (as polylines; arcs among the segments as arcs), CIRCLE, ARC,
    ELLIPSE, TEXT and MTEXT (plain text, one text per line), POINT, SOLID and TRACE, and
    the contents of INSERT and DIMENSION (exploded). Every point becomes
    point * scale + offset. The entities go onto the host's current layer group and layer,
    or where layers puts them: a mapping or a function from the DXF layer name to (group,
    layer), None for the current one. Colours and line types are the host's current ones.
    init calls S_Init first. Returns a Result; save with data.SaveTempFile."""
    doc = read_dxf(dxf_path)
    answerer = _Answerer(data, scale, offset, layers)
    if init:
        data.S_Init()
    for e in doc.modelspace():
        answerer.entity(e)
    return answerer.result
