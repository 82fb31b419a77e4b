"""A DXF drawing as commands for the host (see tovrek.dxf)."""

import itertools
import logging
import math
import os

import ezdxf
from ezdxf import path as _path
from ezdxf import recover
from ezdxf.math import ConstructionEllipse, Vec3
from ezdxf.math.triangulation import mapbox_earcut_2d

from . import Kind, dxf_common
from .dxf_common import APPID, SOLID_RGB_COLOUR, Result, _direction, _finite, colour_from_dxf
from .dxf_fonts import family_of_file
from .dxf_geometry import CHORD_TOLERANCE
from .dxf_geometry import (curve_of, host_ellipse, param_span, polylines, text_placement,
                           text_width)

_MAX_BLOCK_DEPTH = 16
_MAX_EXPLODED = 1_000_000  # entities taken out of blocks, all together: no block bomb hangs
_MAX_CURVE_POINTS = 100_000  # points of one curve made a polyline
LAYER_COUNT = 16  # layer groups 0 to F, and layers 0 to F in each


def read_dxf(path, repairs=None):
    """The ezdxf document of a DXF file; FileNotFoundError, or ValueError for a file that
    is not a DXF drawing. A drawing the strict reader refuses is read in ezdxf's recover
    mode; what its auditor fixed is appended to the list repairs, as messages."""
    if not _exists(path):
        raise FileNotFoundError(2, "No such DXF file", str(path))
    try:
        return ezdxf.readfile(path)
    except MemoryError:
        raise
    except IOError as error:
        if not _exists(path):
            raise FileNotFoundError(2, "No such DXF file", str(path)) from error
        strict = error
    except Exception as error:  # whatever ezdxf's reader stumbles on (OverflowError ...)
        strict = error
    recovered = _LogRecords()
    logger = logging.getLogger("ezdxf")
    logger.addHandler(recovered)  # what recover mode mends as it reads, told as warnings
    try:
        doc, auditor = recover.readfile(path)
    except MemoryError:
        raise
    except Exception as error:  # recover mode refused it too: say why the strict reader did
        raise ValueError(f"not a DXF drawing: {path} ({strict or error})") from error
    finally:
        logger.removeHandler(recovered)
    if not len(doc.modelspace()):  # nothing came through the repairs: no answer from it
        raise ValueError(f"not a DXF drawing: {path} ({strict})")
    if repairs is not None:
        repairs.append(f"read in recover mode: {strict}")
        repairs.extend(recovered.messages)
        repairs.extend(f"{fix.message}" for fix in auditor.fixes)
        repairs.extend(f"left as found: {error.message}" for error in auditor.errors)
    return doc


class _LogRecords(logging.Handler):
    """Collects the messages of warnings instead of printing them."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def _exists(path):
    return os.path.isfile(path)


def _xdata(e):
    """The TOVREK extended data of an entity as a list of values, [] without any."""
    try:
        return [v for _, v in e.get_xdata(APPID)] if e.has_xdata(APPID) else []
    except Exception:  # damaged extended data reads as none
        return []


_HOST_RECORD_LENGTHS = {"text": 11, "solid": 12, "colour": 2, "dimension": 2}
_HOST_RECORD_COLOUR = {"text": 0, "colour": 0, "dimension": 0}


def host_record(e):
    """What an entity Tovrek exported carries back that DXF cannot hold: (tag, values) from
    its extended data, or None."""
    values = _xdata(e)
    if not values or values[0] not in _HOST_RECORD_LENGTHS:
        return None
    if len(values) != _HOST_RECORD_LENGTHS[values[0]]:
        return None
    return values[0], values[1:]


class LayerError(ValueError):
    """A layer mapping gave a layer group or layer the host does not have."""


class _Answerer:
    def __init__(self, data, doc, scale, offset, layers):
        if not (isinstance(scale, (int, float)) and math.isfinite(scale) and scale != 0):
            raise ValueError("the scale must be a finite number other than 0")
        dx, dy = offset
        if not (math.isfinite(dx) and math.isfinite(dy)):
            raise ValueError("the offset must be finite")
        self.data = data
        self.doc = doc
        self.scale, self.dx, self.dy = float(scale), float(dx), float(dy)
        self.layers = layers
        self.result = Result()
        self.exploded = 0
        self.layer = (data.CurLGrp, data.CurLay)
        self.dimension_line = None  # (x1, y1, x2, y2, colour) waiting for its text
        self.font_sent = False  # whether a text set a font of its own
        # A drawing Tovrek exported names each layer's group and layer, and its colours
        # are the host's.
        self.own = "TovrekZusun" in dict(doc.header.custom_vars)
        self.own_layers = self._own_layers() if self.own else {}
        self.chord = CHORD_TOLERANCE / abs(self.scale)

    def _own_layers(self):
        result = {}
        for entry in self.doc.layers:
            values = _xdata(entry)
            if (len(values) >= 4 and values[0] == "LGrp" and values[2] == "Lay"
                    and all(isinstance(v, int) and 0 <= v < LAYER_COUNT
                            for v in (values[1], values[3]))):
                result[entry.dxf.name.lower()] = (values[1], values[3])
        return result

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
            target = self.own_layers.get(dxf_layer.lower())
        if target is None:
            return self.data.CurLGrp, self.data.CurLay
        group, layer = int(target[0]), int(target[1])
        if not (0 <= group < LAYER_COUNT and 0 <= layer < LAYER_COUNT):
            raise LayerError(f"layer {target!r} for DXF layer {dxf_layer!r} is not one of "
                             f"the host's (group and layer 0 to F)")
        return group, layer

    def host_colour(self, e, solid=False):
        """The host colour number of an entity of a drawing Tovrek exported, from its DXF
        colour (a solid's true colour is its RGB colour, colour 10); None elsewhere."""
        if not self.own:
            return None
        record = host_record(e)
        if record is not None:
            if record[0] == "solid":
                return self._solid_colour(record)
            return record[1][_HOST_RECORD_COLOUR[record[0]]]
        rgb = e.rgb
        if rgb is not None and solid:
            rgb = tuple(rgb)
            return (SOLID_RGB_COLOUR, rgb[0] + 256 * rgb[1] + 65536 * rgb[2])
        return colour_from_dxf(e.dxf.get("color", 7), rgb)

    def apply_attributes(self, colour=None, point=False):
        """The attribute lines the next entity needs (each only when it changes)."""
        d = self.data
        if isinstance(colour, tuple):  # an RGB solid colour
            d.S_SCol(colour[1])
        elif point:
            d.S_PCol(d.CurCol if colour is None else colour, 0)
        else:
            d.S_Col(d.CurCol if colour is None else colour, 0)
        d.S_Ltp(d.CurLtp, 0)
        d.S_LGrp(self.layer[0])
        d.S_Lay(self.layer[1])

    def paper_size(self, size, group):
        """A text size in drawing units as the host's paper millimetres."""
        d = self.data
        scale = d.LGrpScale[group] if 0 <= group < 16 and not d.Zusun else 1.0
        return size / scale if math.isfinite(scale) and scale > 0 else size

    def queue(self, dxftype, numbers, send, colour=None, point=False):
        if not _finite(*numbers):
            self.result.skipped[dxftype] += 1
            return
        self.apply_attributes(colour, point)
        queued = self.data.t_MemN
        send()
        if self.data.t_MemN > queued:
            self.result.written[dxftype] += 1
        else:  # the command refused it (a degenerate shape, a code it does not take)
            self.result.skipped[dxftype] += 1

    def entity(self, e, depth=0):
        if self.dimension_line is not None and not (depth == 0 and e.dxftype() == "TEXT"):
            self.flush_dimension_line()
        kind = e.dxftype()
        handler = getattr(self, "_" + kind.lower(), None)
        if handler is None:
            if kind in _PATH_KINDS:
                handler = self._curve_as_polylines
            elif hasattr(e, "virtual_entities"):
                handler = self._insert
            else:
                self.result.skipped[kind] += 1
                return
        self.layer = self.target_layer(e.dxf.get("layer", "0"))
        handler(e, depth)

    def flush_dimension_line(self):
        """A dimension's line whose text did not follow, as a line."""
        x1, y1, x2, y2, colour = self.dimension_line
        self.dimension_line = None
        self.queue("LINE", (x1, y1, x2, y2), lambda: self.data.S_Line(x1, y1, x2, y2),
                   colour)

    def _line(self, e, depth):
        (x1, y1), (x2, y2) = self.xy(e.dxf.start), self.xy(e.dxf.end)
        record = host_record(e) if depth == 0 else None
        if record is not None and record[0] == "dimension":
            self.dimension_line = (x1, y1, x2, y2, record[1][0])
            return
        if record is not None and record[0] == "solid" and record[1][0] == Kind.linearSolid:
            self.queue("LINE", (x1, y1, x2, y2),
                       lambda: self.data.S_Solid2(x1, y1, x2, y2), self._solid_colour(record))
            return
        self.queue("LINE", (x1, y1, x2, y2), lambda: self.data.S_Line(x1, y1, x2, y2),
                   self.host_colour(e))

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

    def _explode(self, e, depth):
        """Lines and arcs of a polyline with bulges (arcs in the polyline's own plane)."""
        for part in e.virtual_entities():
            self.entity(part, depth + 1)

    def _lwpolyline(self, e, depth):
        if any(b != 0 for (b,) in e.get_points("b")):
            self._explode(e, depth)
            return
        flat, send = self._polyline_points(list(e.vertices_in_wcs()), e.closed)
        self.queue(e.dxftype(), flat, send, self.host_colour(e))

    def _polyline(self, e, depth):
        if not (e.is_2d_polyline or e.is_3d_polyline):
            self.result.skipped["POLYLINE"] += 1  # meshes and polyface meshes
            return
        if any(v.dxf.get("bulge", 0) for v in e.vertices):
            self._explode(e, depth)
            return
        points = list(e.points_in_wcs()) if e.is_2d_polyline else list(e.points())
        flat, send = self._polyline_points(points, e.is_closed)
        self.queue("POLYLINE", flat, send, self.host_colour(e))

    def _curve_as_polylines(self, e, depth, dxftype=None):
        """A curve the host has no kind for (or one tilted out of the drawing's plane) as
        polylines within the chord tolerance."""
        dxftype = dxftype or e.dxftype()
        try:
            parts = polylines(e, self.chord, _MAX_CURVE_POINTS)
        except Exception:  # a curve ezdxf cannot construct (no control points, ...)
            self.result.skipped[dxftype] += 1
            return
        if not parts:  # nothing, or more points than a curve may take
            self.result.skipped[dxftype] += 1
            return
        colour = self.host_colour(e)
        for points in parts:
            flat, send = self._polyline_points(points, False)
            self.queue(dxftype, flat, send, colour)

    def _host_curve(self, c):
        """A HostEllipse in the host's coordinates: scaled, moved, a negative scale turning
        it half round."""
        x, y = self.xy((c.cx, c.cy))
        ka = c.ka + (180.0 if self.scale < 0 else 0.0)
        return x, y, c.r * abs(self.scale), ka

    def _round_curve(self, e, depth):
        record = host_record(e) if depth == 0 else None
        if record is not None and record[0] == "solid":
            self._restore_solid(e, record)
            return
        kind = e.dxftype()
        try:
            c = curve_of(e)
        except Exception:
            self.result.skipped[kind] += 1
            return
        if c is None:  # tilted out of the plane: its outline as seen from above
            self._curve_as_polylines(e, depth, kind)
            return
        x, y, r, ka = self._host_curve(c)
        colour = self.host_colour(e)
        d = self.data
        if c.circular and c.whole:
            self.queue(kind, (x, y, r), lambda: d.S_Circle(x, y, r), colour)
        elif c.circular:
            sa = c.sa + ka
            self.queue(kind, (x, y, r, sa, c.sweep),
                       lambda: d.S_Arc(x, y, r, sa, sa + c.sweep, 1.0, 0.0), colour)
        else:
            self.queue(kind, (x, y, r, c.sa, c.sweep, c.he, ka),
                       lambda: d.S_Arc(x, y, r, c.sa, c.sa + c.sweep, c.he, ka), colour)

    _circle = _arc = _ellipse = _round_curve

    def _text_lines(self, dxftype, lines, insert, direction, height, width_factor,
                    colour=None, record=None, font=None, shifts=None):
        """Texts, one a line, the first starting at insert, each further one a DXF line
        spacing below; shifts moves each line along its baseline (drawing units)."""
        d = self.data
        size = self.paper_size(height * abs(self.scale), self.layer[0])
        if self.scale < 0:
            direction = (-direction[0], -direction[1])
        x, y = self.xy(insert)
        step = height * abs(self.scale) * 5.0 / 3.0  # DXF's line spacing
        numbers = (x, y, size, width_factor, step, *direction)
        if colour is None:
            colour = d.Mojisyu[d.CurMjs].MjsC if 1 <= d.CurMjs <= 10 else d.CurMjsC
        kind, sizes = 0, (0, size * width_factor, size, 0.0)
        line, line_colour = None, None
        if record is not None and self.dimension_line is not None:
            *line, line_colour = self.dimension_line
            self.dimension_line = None
            dxftype = "DIMENSION"
        if record is not None:  # a text Tovrek exported: its kind, text type and font
            kind, base, text_type, mw, mh, md, font, x2, y2 = record
            k = abs(self.scale)  # a free size grows with the drawing, as DXF heights do
            mw, mh, md = mw * k, mh * k, md * k
            sizes = (text_type, mw, mh, md)
            if self.scale == 1.0:  # its own direction vector, not only the unit one
                direction = (x2, y2)
            numbers += (mw, mh, md, x2, y2)

        def send():
            d.S_Mjs(*sizes, colour, 0)
            if record is not None:
                d.S_Mbs(base)
            if font is not None:
                d.S_Font(font)
            if line is not None:
                d.S_Dim(*line, x, y, direction[0], direction[1], lines[0])
                return
            for k, text in enumerate(lines):
                along = shifts[k] * abs(self.scale) if shifts else 0.0
                lx = x + direction[1] * step * k + direction[0] * along
                ly = y - direction[0] * step * k + direction[1] * along
                d.S_Text(kind, lx, ly, direction[0], direction[1], text)
        if line is not None:
            numbers += tuple(line)
        self.queue(dxftype, numbers, send, line_colour, False)

    def _text(self, e, depth):
        placement = text_placement(e)
        if placement is None:
            self.result.skipped[e.dxftype()] += 1
            return
        insert, direction = placement
        record = host_record(e)
        values = None
        if record is not None and record[0] == "text" and _text_record_fits(record[1]):
            values = record[1][1:]
        colour = self.host_colour(e)
        font = values[6] if values is not None else self.vertical_font(e)
        if font is not None:
            self.font_sent = True
        elif self.font_sent:  # a vertical font before: the host's own again
            font = self.data.CurFont
        self._text_lines(e.dxftype(), [e.plain_text()], insert, direction, e.dxf.height,
                         e.dxf.get("width", 1.0), colour, values, font)

    def vertical_font(self, e):
        """For a text in a vertical style, the style's family with "@" before it, as
        Windows names a family written vertically; None for any other text."""
        style = self.doc.styles.get(e.dxf.get("style", "Standard"))
        if style is None or not style.is_vertical_stacked:
            return None
        family = style.get_extended_font_data()[0] if style.has_extended_font_data else ""
        return "@" + (family or family_of_file(style.dxf.get("font", "") or ""))

    _attrib = _text

    def _mtext(self, e, depth):
        lines = e.plain_text(split=True)
        height = e.dxf.get("char_height", 2.5)
        # The attachment point (1 to 9: top, middle, bottom row; left, centre, right) is
        # where the insertion point lies on the block of lines; the first baseline lies one
        # height below its top, and a centred or right line starts its length before.
        attachment = e.dxf.get("attachment_point", 1)
        row, column = divmod(attachment - 1, 3) if 1 <= attachment <= 9 else (0, 0)
        block_height = height + (len(lines) - 1) * height * 5.0 / 3.0
        a = math.radians(e.get_rotation())
        up = row * block_height / 2 - height
        ix, iy = e.dxf.insert[0], e.dxf.insert[1]
        insert = (ix - math.sin(a) * up, iy + math.cos(a) * up)
        shifts = [-column / 2 * text_width(line, height, 1.0) for line in lines]
        direction = _direction(e.get_rotation())
        self._text_lines("MTEXT", lines, insert, direction, height, 1.0, self.host_colour(e),
                         shifts=shifts)

    def _point(self, e, depth):
        x, y = self.xy(e.dxf.location)
        values = _xdata(e)
        d = self.data
        colour = self.host_colour(e)
        if len(values) == 4 and values[0] == "marker":  # a marker Tovrek exported
            _, cod, bai, ang = values
            self.queue("POINT", (x, y, bai, ang), lambda: d.S_Mark(x, y, bai, ang, cod),
                       colour, point=True)
            return
        self.queue("POINT", (x, y), lambda: d.S_Ten(x, y), colour, point=True)

    def _solid_colour(self, record):
        values = record[1]
        return (SOLID_RGB_COLOUR, values[2]) if values[1] == SOLID_RGB_COLOUR else values[1]

    def _solid(self, e, depth):
        p = [self.xy(v) for v in e.wcs_vertices()]
        flat = [c for q in p for c in q]
        d = self.data
        if len(p) < 3:
            self.result.skipped[e.dxftype()] += 1
            return
        if len(p) == 3 or p[2] == p[3]:
            send = lambda: d.S_Solid3(*p[0], *p[1], *p[2])  # noqa: E731
        else:  # ezdxf gives the corners in the order round the quadrangle
            send = lambda: d.S_Solid4(*p[0], *p[1], *p[2], *p[3])  # noqa: E731
        self.queue(e.dxftype(), flat, send, self.host_colour(e, solid=True))

    _trace = _solid

    def _3dface(self, e, depth):
        p = [self.xy(v) for v in e.wcs_vertices()]
        if len(p) == 4 and p[2] == p[3]:
            p = p[:3]
        self._polygon_solids("3DFACE", [p], self.host_colour(e, solid=True))

    def _restore_solid(self, e, record):
        """A circle, circumference or ring solid Tovrek exported, from its host values."""
        kind, _, _, cx, cy, cr, he, ka, sa, da, last = record[1]
        x, y = self.xy((cx, cy))
        r = cr * abs(self.scale)
        ka = ka + (180.0 if self.scale < 0 else 0.0)
        d = self.data
        senders = {Kind.circleSolid: lambda: d.S_SolidC(x, y, r, he, ka, sa, da, int(last)),
                   Kind.circumferenceSolid: lambda: d.S_SolidD(x, y, r, he, ka, sa, da,
                                                               int(last)),
                   Kind.ringSolid1: lambda: d.S_SolidO(x, y, r, he, ka, sa, da,
                                                       last * abs(self.scale)),
                   Kind.ringSolid2: lambda: d.S_SolidG(x, y, r, he, ka, sa, da,
                                                       last * abs(self.scale))}
        if kind not in senders:
            self.result.skipped[e.dxftype()] += 1
            return
        self.queue(e.dxftype(), (x, y, r, he, ka, sa, da, last), senders[kind],
                   self._solid_colour(record))

    def _hatch(self, e, depth):
        record = host_record(e) if depth == 0 else None
        if record is not None and record[0] == "solid":
            self._restore_solid(e, record)
            return
        if not e.dxf.get("solid_fill", 0):
            self.result.skipped["HATCH"] += 1  # pattern fills: the host has no kind for them
            return
        colour = self.host_colour(e, solid=True)
        try:
            rings = _hatch_ellipses(e)
            if rings is not None:
                self._ellipse_solid(rings, colour)
                return
            paths = list(_path.from_hatch(e))
            polygons = []
            for path in paths:
                parts = polylines(path, self.chord, _MAX_CURVE_POINTS)
                if parts is None:
                    raise ValueError("too many points")
                polygons += [[self.xy(p) for p in points] for points in parts]
        except Exception:  # a boundary ezdxf cannot construct
            self.result.skipped["HATCH"] += 1
            return
        self._polygon_solids("HATCH", polygons, colour)

    def _ellipse_solid(self, rings, colour):
        """A filled whole ellipse (one) or the band between two (outer, inner)."""
        d = self.data
        outer = rings[0]
        x, y, r, ka = self._host_curve(outer)
        if len(rings) == 1:
            self.queue("HATCH", (x, y, r, outer.he, ka),
                       lambda: d.S_SolidC(x, y, r, outer.he, ka, 0.0, 360.0, 0), colour)
            return
        ri = rings[1].r * abs(self.scale)
        self.queue("HATCH", (x, y, r, outer.he, ka, ri),
                   lambda: d.S_SolidO(x, y, r, outer.he, ka, 0.0, 360.0, ri), colour)

    def _polygon_solids(self, dxftype, polygons, colour):
        """Filled polygons (the first the outline, any others holes in it, as the even-odd
        rule of a hatch fills them) as triangle and quadrangle solids."""
        polygons = [_open(p) for p in polygons]
        polygons = [p for p in polygons if len(p) >= 3]
        if not polygons:
            self.result.skipped[dxftype] += 1
            return
        flat = [c for p in polygons for q in p for c in q]
        if not _finite(*flat):
            self.result.skipped[dxftype] += 1
            return
        d = self.data
        if len(polygons) == 1 and len(polygons[0]) in (3, 4) and _convex(polygons[0]):
            p = polygons[0]
            send = (lambda: d.S_Solid3(*p[0], *p[1], *p[2])) if len(p) == 3 else (
                lambda: d.S_Solid4(*p[0], *p[1], *p[2], *p[3]))
            self.queue(dxftype, flat, send, colour)
            return
        triangles = []
        for exterior, holes in _nest(polygons):
            triangles += mapbox_earcut_2d(exterior, holes)

        def send():
            for t in triangles:
                d.S_Solid3(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y)
        self.queue(dxftype, flat, send, colour)

    def _insert(self, e, depth):
        if depth >= _MAX_BLOCK_DEPTH:
            self.result.skipped[e.dxftype()] += 1
            return
        room = _MAX_EXPLODED - self.exploded
        try:
            if e.dxftype() == "INSERT" and e.mcount > 1:
                parts = itertools.chain.from_iterable(
                    i.virtual_entities() for i in e.multi_insert())
            else:
                parts = e.virtual_entities()
            parts = list(itertools.islice(parts, room + 1))
        except Exception:  # a block that cannot be exploded (missing, recursive)
            self.result.skipped[e.dxftype()] += 1
            return
        if len(parts) > room:
            self.result.skipped[e.dxftype()] += 1
            return
        self.exploded += len(parts)
        for part in parts:
            self.entity(part, depth + 1)
        if e.dxftype() == "INSERT":  # the block's attributes, already where they stand
            for attrib in e.attribs:
                if not attrib.is_invisible:
                    self.entity(attrib, depth + 1)


_PATH_KINDS = {"SPLINE", "HELIX"}


def _text_record_fits(values):
    kind, base, text_type = values[1:4]
    return (all(isinstance(v, int) for v in (kind, base, text_type))
            and all(isinstance(v, float) and math.isfinite(v) for v in values[4:7] + values[8:])
            and isinstance(values[7], str))


def _open(points):
    """A polygon without its closing point, and without repeated points."""
    result = []
    for p in points:
        if not result or math.dist(p, result[-1]) > 1e-12:
            result.append(p)
    if len(result) > 1 and math.dist(result[0], result[-1]) <= 1e-12:
        result.pop()
    return result


def _signed_area(points):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1])) / 2


def _convex(points):
    """Whether a polygon of 3 or 4 corners is convex and not flat."""
    n = len(points)
    crosses = []
    for i in range(n):
        a, b, c = points[i], points[(i + 1) % n], points[(i + 2) % n]
        crosses.append((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]))
    return all(z > 0 for z in crosses) or all(z < 0 for z in crosses)


def _inside(point, polygon):
    x, y = point
    inside = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def _nest(polygons):
    """Outlines with the holes inside them: a polygon inside an odd number of others is a
    hole of the smallest one around it (the even-odd rule of a solid hatch)."""
    order = sorted(range(len(polygons)), key=lambda i: -abs(_signed_area(polygons[i])))
    parents = {}
    for rank, i in enumerate(order):
        around = [j for j in order[:rank] if _inside(polygons[i][0], polygons[j])]
        parents[i] = around[-1] if around else None
    depth = {}
    for i in order:
        depth[i] = 0 if parents[i] is None else depth[parents[i]] + 1
    result = []
    for i in order:
        if depth[i] % 2 == 0:
            holes = [polygons[j] for j in order if parents[j] == i]
            result.append((polygons[i], holes))
    return result


def _hatch_ellipses(hatch):
    """The host ellipses of a hatch whose boundary is one whole ellipse or two whole ones
    about the same centre with the same tilt and flatness (a ring); None otherwise."""
    from ezdxf.entities.boundary_paths import EdgeType
    ocs = hatch.ocs()
    elevation = hatch.dxf.elevation.z
    rings = []
    for path in hatch.paths:
        edges = getattr(path, "edges", None)
        if not edges or len(edges) != 1:
            return None
        edge = edges[0]
        if edge.type == EdgeType.ARC:
            centre = Vec3(edge.center.x, edge.center.y, elevation)
            ellipse = ConstructionEllipse.from_arc(centre, edge.radius, ocs.uz, 0, 360)
        elif edge.type == EdgeType.ELLIPSE:
            ellipse = ConstructionEllipse(
                center=ocs.to_wcs(Vec3(edge.center.x, edge.center.y, elevation)),
                major_axis=ocs.to_wcs(Vec3(edge.major_axis.x, edge.major_axis.y, 0)),
                extrusion=ocs.uz, ratio=edge.ratio)
        else:
            return None
        if param_span(math.radians(edge.start_angle),
                      math.radians(edge.end_angle)) != math.tau:
            return None
        ring = host_ellipse(ellipse, whole=True)
        if ring is None:
            return None
        rings.append(ring)
    if len(rings) == 1:
        return rings
    if len(rings) != 2:
        return None
    outer, inner = sorted(rings, key=lambda c: -c.r)
    same = (math.isclose(outer.cx, inner.cx, abs_tol=1e-9) and
            math.isclose(outer.cy, inner.cy, abs_tol=1e-9) and
            math.isclose(outer.he, inner.he, rel_tol=1e-9) and
            (outer.circular or math.isclose(math.fmod(outer.ka - inner.ka, 180.0), 0.0,
                                            abs_tol=1e-9)))
    return [outer, inner] if same and inner.r < outer.r else None


def answer(data, dxf_path, *, scale=1.0, offset=(0.0, 0.0), layers=None, init=True,
           progress=None):
    """Queues the entities of the DXF file's model space as commands in data, in world
    coordinates (every curve through its object coordinate system, blocks through their
    whole transform): LINE; LWPOLYLINE and POLYLINE as polylines (arcs among the segments
    as arcs); CIRCLE, ARC and ELLIPSE (whole when their span is a full turn within
    FULL_TURN_TOLERANCE); SPLINE, HELIX and curves tilted out of the plane as polylines
    within CHORD_TOLERANCE; TEXT, ATTRIB and MTEXT (plain text, one text per line);
    POINT; SOLID, TRACE, 3DFACE and solid-filled HATCH as solids (a whole ellipse or ring
    as a circle or ring solid, other outlines in triangles); the contents of INSERT
    (MINSERT, attributes), DIMENSION, LEADER and others made of simpler entities.
    Every point becomes point * scale + offset. The entities go onto the host's current
    layer group and layer, or where layers puts them: a mapping or a function from the
    DXF layer name to (group, layer), None for the default; in a drawing Tovrek
    exported, the default is the layer's own and entities keep their colours and kinds.
    Colours and line types are otherwise the host's current ones. init calls S_Init
    first. A drawing the strict reader refuses is read in recover mode; Result.repairs
    says what was mended. progress(done, total), if given, is called every PROGRESS_STEP
    entities of the model space and at the end. Returns a Result; save with
    data.SaveTempFile."""
    repairs = []
    doc = read_dxf(dxf_path, repairs)
    answerer = _Answerer(data, doc, scale, offset, layers)
    answerer.result.repairs = repairs
    if init:
        data.S_Init()
    entities = doc.modelspace()
    total = len(entities)
    for done, e in enumerate(entities):
        if progress is not None and done % dxf_common.PROGRESS_STEP == 0:
            progress(done, total)
        try:
            answerer.entity(e)
        except (LayerError, MemoryError):
            raise
        except Exception:  # an entity ezdxf cannot take apart: left out, the rest goes on
            answerer.result.skipped[e.dxftype()] += 1
    if answerer.dimension_line is not None:
        answerer.flush_dimension_line()
    if progress is not None:
        progress(total, total)
    return answerer.result
