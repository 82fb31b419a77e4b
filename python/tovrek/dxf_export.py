"""The host's selection as a DXF drawing (see tovrek.dxf)."""

import math

import ezdxf

from . import Kind, dxf_common
from .dxf_common import (_LINE_PATTERNS, APPID, Result, _clean_name, _finite, _solid_sweep,
                         _sweep, colour_from_dxf, dxf_colour, ellipse_of, layer_name,
                         line_weight, linetype_name)
from .dxf_fonts import font_file, split_vertical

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
        self.looks = {}  # DXF attributes by the host's, made once
        self.handlers = {
            Kind.line: self.line, Kind.circle: self.circle, Kind.arc: self.arc,
            Kind.text: self.text, Kind.point: self.point, Kind.marker: self.marker,
            Kind.dimension: self.dimension, Kind.block: self.block,
            Kind.linearSolid: self.linear_solid, Kind.circleSolid: self.hatch,
            Kind.circumferenceSolid: self.circumference_solid,
        }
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
        """The text style of a host font: a font file Windows has, the host's font as the
        family; vertical for a font whose name begins with "@"."""
        if font not in self.styles:
            name = _clean_name(font.strip("<>"), "Standard")
            if name not in self.doc.styles:
                family, vertical = split_vertical(font)
                style = self.doc.styles.add(name, font=font_file(family))
                style.set_extended_font_data(family=family or "MS Gothic")
                style.is_vertical_stacked = vertical
            self.styles[font] = name
        return self.styles[font]

    def attribs(self, att, colour_rgb=None, linetype=True, weight=True):
        looks = (att.LGrp, att.Lay, att.Col, colour_rgb, att.Ltp if linetype else None,
                 att.Wid if weight else None)
        attribs = self.looks.get(looks)
        if attribs is None:
            aci, rgb = dxf_colour(att.Col, colour_rgb)
            attribs = {"layer": self.layer(att.LGrp, att.Lay), "color": aci}
            if rgb is not None:
                attribs["true_color"] = ezdxf.rgb2int(rgb)
            if linetype:
                attribs["linetype"] = self.linetype(att.Ltp)
            if weight:
                attribs["lineweight"] = line_weight(att.Wid)
            self.looks[looks] = attribs
        return dict(attribs)

    def keep_colour(self, entity, col):
        """Extended data with the host colour where its DXF colour does not tell it."""
        if entity is not None and colour_from_dxf(*dxf_colour(col)) != col:
            entity.set_xdata(APPID, [(1000, "colour"), (1071, col)])
        return entity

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
        self.add("LINE", lambda: self.keep_colour(self.msp.add_line(
            (r.x1, r.y1), (r.x2, r.y2), self.attribs(r.att)), r.att.Col),
            r.x1, r.y1, r.x2, r.y2)

    def polyline(self, records):
        points = [(records[0].x1, records[0].y1)] + [(r.x2, r.y2) for r in records]
        self.add("LWPOLYLINE", lambda: self.keep_colour(self.msp.add_lwpolyline(
            points, format="xy", dxfattribs=self.attribs(records[0].att)), records[0].att.Col),
            *(c for p in points for c in p))

    def circle(self, r):
        self.add("CIRCLE", lambda: self.keep_colour(self.msp.add_circle(
            (r.cx, r.cy), r.cr, self.attribs(r.att)), r.att.Col) if r.cr > 0 else None,
            r.cx, r.cy, r.cr)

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
        self.add("ARC", lambda: self.keep_colour(self.curve(
            r.cx, r.cy, r.cr, r.he, r.ka, r.sa, _sweep(r.sa, r.ea), self.attribs(r.att)),
            r.att.Col),
                 r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka)

    def text(self, r):
        def make():
            if not r.st or (r.x2 == 0.0 and r.y2 == 0.0):  # nothing to show, or no way
                return None
            scale = self.text_scale(r.att)
            attribs = self.attribs(r.att, linetype=False, weight=False)
            attribs.update(insert=(r.x1, r.y1), height=r.mh * scale if r.mh > 0 else 1.0,
                           rotation=math.degrees(math.atan2(r.y2, r.x2)),
                           style=self.style(r.fo))
            if r.mh > 0 and r.mw > 0:
                attribs["width"] = r.mw / r.mh
            text = self.msp.add_text(r.st, dxfattribs=attribs)
            text.set_xdata(APPID, [(1000, "text"), (1071, r.att.Col), (1071, r.no),
                                   (1071, r.cc), (1071, r.cn), (1040, r.mw), (1040, r.mh),
                                   (1040, r.md), (1000, r.fo), (1040, r.x2), (1040, r.y2)])
            return text
        self.add("TEXT", make, r.x1, r.y1, r.x2, r.y2, r.mw, r.mh)

    def point(self, r):
        self.add("POINT", lambda: self.keep_colour(self.msp.add_point(
            (r.px, r.py), self.attribs(r.att, linetype=False, weight=False)), r.att.Col),
            r.px, r.py)

    def marker(self, r):
        def make():
            attribs = self.attribs(r.att, linetype=False, weight=False)
            point = self.msp.add_point((r.px, r.py), attribs)
            point.set_xdata(APPID, [(1000, "marker"), (1071, r.cod), (1042, r.bai),
                                    (1040, r.ang)])
            return point
        self.add("POINT", make, r.px, r.py, r.bai, r.ang)

    def dimension(self, r):
        # Its line and its text; the line's extended data pairs them again on the way back.
        line = self.add("LINE", lambda: self.msp.add_line(
            (r.lin.x1, r.lin.y1), (r.lin.x2, r.lin.y2), self.attribs(r.lin.att)),
            r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2)
        if line is not None:
            line.set_xdata(APPID, [(1000, "dimension"), (1071, r.lin.att.Col)])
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
        self.add("LINE", lambda: self.keep_solid(r, Kind.linearSolid, self.msp.add_line(
            (r.x1, r.y1), (r.x2, r.y2), self.attribs(r.att, r.Color, linetype=False))),
            r.x1, r.y1, r.x2, r.y2)

    @staticmethod
    def keep_solid(r, kind, entity, values=(0.0,) * 8):
        """Extended data with what the host's solid is: kind, colour number, RGB colour
        and, for the round ones, their eight values."""
        if entity is not None:
            entity.set_xdata(APPID, [(1000, "solid"), (1071, kind), (1071, r.att.Col),
                                     (1071, r.Color)] + [(1040, float(v)) for v in values])
        return entity

    def solid(self, r, points):
        # DXF's corner order runs across the quadrangle: first, second, fourth, third.
        corners = points if len(points) == 3 else [points[0], points[1], points[3], points[2]]
        self.add("SOLID", lambda: self.keep_solid(r, r.kind, self.msp.add_solid(
            corners, self.attribs(r.att, r.Color, linetype=False, weight=False))),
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
            kind = r.kind
            last = r.fl if inner_radius is None else inner_radius
            return self.keep_solid(r, kind, hatch, (r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da,
                                                    last))
        self.add("HATCH", make, r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da,
                 r.cr if inner_radius is None else inner_radius)

    def circumference_solid(self, r):
        self.add("ARC", lambda: self.keep_solid(r, Kind.circumferenceSolid, self.curve(
            r.cx, r.cy, r.cr, r.he, r.ka, r.sa, _solid_sweep(r.da),
            self.attribs(r.att, r.Color, linetype=False)),
            (r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl)),
            r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da)

    def run(self, progress=None):
        d = self.data
        pending = []  # consecutive segments of one polyline
        total = len(d)

        def flush():
            if pending:
                self.polyline(pending)
                pending.clear()

        for done, e in enumerate(d):
            if progress is not None and done % dxf_common.PROGRESS_STEP == 0:
                progress(done, total)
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
        if progress is not None:
            progress(total, total)
        return self.result

    def entity(self, e):
        kind = e.kind
        handlers = self.handlers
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


def export(data, path, *, progress=None):
    """Writes the entities of data as a DXF drawing (R2010) to path; returns a Result.
    progress(done, total), if given, is called every PROGRESS_STEP entities and at the
    end."""
    exporter = _Exporter(data)
    result = exporter.run(progress)
    exporter.doc.saveas(path)
    return result

