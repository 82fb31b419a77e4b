"""DXF drawings answered and read back, measured against ezdxf's own reading of them.

    python -m tovrek.dxf_compare DXF_OR_FOLDER...

For every drawing: the answer is queued, saved and read back as the host would get it,
and its curve length, extents, filled area and texts are compared with those of ezdxf's
reading of the same file (its virtual entities, its own flattening of arcs, ellipses and
splines). Each drawing gets one line: "same", the differences, or why it was refused.
Exit status 0 when every drawing answered came back the same, 1 otherwise.
"""

import dataclasses
import math
import os
import pathlib
import sys
import tempfile

from ezdxf import disassemble
from ezdxf import path as ezpath

from . import ExchangeData, dxf

FINE = 1e-4  # flattening distance of the measurements
LENGTH_TOLERANCE = 1e-4  # relative: what the chord tolerance and the flattening allow
EXTENT_TOLERANCE = 1e-3  # absolute, in drawing units, beside a relative 1e-6


def flat_area(points):
    return abs(sum(a[0] * b[1] - b[0] * a[1]
                   for a, b in zip(points, points[1:] + points[:1]))) / 2


@dataclasses.dataclass
class Measure:
    """Curve length, extents, filled area and texts of a drawing."""
    length: float = 0.0
    area: float = 0.0
    texts: list = dataclasses.field(default_factory=list)
    xs: list = dataclasses.field(default_factory=list)
    ys: list = dataclasses.field(default_factory=list)

    def points(self, points):
        for x, y in points:
            self.xs.append(x)
            self.ys.append(y)

    def polyline(self, points):
        self.points(points)
        self.length += sum(math.dist(a, b) for a, b in zip(points, points[1:]))

    @property
    def extents(self):
        if not self.xs:
            return None
        return min(self.xs), min(self.ys), max(self.xs), max(self.ys)


def _curve(m, e):
    """A curve flattened by ezdxf itself: arcs and ellipses exactly (not as the Bézier
    curves of a path), polylines through their own virtual entities."""
    kind = e.dxftype()
    if kind in ("LWPOLYLINE", "POLYLINE"):
        for part in e.virtual_entities():
            _curve(m, part)
    elif kind in ("ARC", "CIRCLE", "ELLIPSE", "SPLINE"):
        m.polyline([(v.x, v.y) for v in e.flattening(FINE)])
    elif kind == "LINE":
        m.polyline([tuple(e.dxf.start.vec2), tuple(e.dxf.end.vec2)])


def ezdxf_measure(doc):
    """The model space as ezdxf reads it: its primitives in world coordinates."""
    m = Measure()
    for p in disassemble.to_primitives(disassemble.recursive_decompose(doc.modelspace())):
        kind = p.entity.dxftype()
        if kind == "MTEXT":  # a text of the host's for each of its lines
            m.texts += p.entity.plain_text(split=True)
        elif kind in ("TEXT", "ATTRIB"):
            m.texts.append(p.entity.plain_text())
        elif kind == "HATCH":
            if not p.entity.dxf.get("solid_fill", 0):
                continue
            polygons = [[(v.x, v.y) for v in q.flattening(FINE)]
                        for q in ezpath.from_hatch(p.entity)]
            # The even-odd fill of nested outlines: the outline less its holes.
            areas = sorted((flat_area(q) for q in polygons), reverse=True)
            if areas:
                m.area += areas[0] - sum(areas[1:])
            for q in polygons:
                m.points(q)
        else:
            _curve(m, p.entity)
    return m


def _host_point(cx, cy, r, he, ka, t):
    t, k = math.radians(t), math.radians(ka)
    u, v = r * math.cos(t), r * he * math.sin(t)
    return cx + u * math.cos(k) - v * math.sin(k), cy + u * math.sin(k) + v * math.cos(k)


def _ellipse_points(cx, cy, r, he, ka, sa, sweep, steps=4000):
    return [_host_point(cx, cy, r, he, ka, sa + sweep * i / steps) for i in range(steps + 1)]


def host_measure(data):
    """The answer as the host reads it back."""
    m = Measure()
    for e in data:
        kind = e.kind_name
        if kind == "line":
            m.polyline([(e.x1, e.y1), (e.x2, e.y2)])
        elif kind == "circle":
            m.polyline(_ellipse_points(e.cx, e.cy, e.cr, 1, 0, 0, 360))
        elif kind == "arc":
            m.polyline(_ellipse_points(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.ea - e.sa))
        elif kind == "text":
            m.texts.append(e.st)
        elif kind == "dimension":
            m.polyline([(e.lin.x1, e.lin.y1), (e.lin.x2, e.lin.y2)])
            m.texts.append(e.txt.st)
        elif kind in ("triangleSolid", "quadrangleSolid"):
            corners = [(e.x1, e.y1), (e.x2, e.y2), (e.x3, e.y3)]
            if kind == "quadrangleSolid":
                corners.append((e.x4, e.y4))
            m.area += flat_area(corners)
            m.points(corners)
        elif kind in ("circleSolid", "ringSolid1"):
            inner = e.ri if kind == "ringSolid1" else 0.0
            m.area += math.pi * (e.cr ** 2 - inner ** 2) * e.he
            m.points(_ellipse_points(e.cx, e.cy, e.cr, e.he, e.ka, 0, 360))
    return m


def differences(ours, theirs):
    """What differs between two measures, as short texts; [] when they agree."""
    found = []
    for name in ("length", "area"):
        a, b = getattr(ours, name), getattr(theirs, name)
        if not math.isclose(a, b, rel_tol=LENGTH_TOLERANCE, abs_tol=1e-6):
            found.append(f"{name} {a:.6g} against {b:.6g}")
    a, b = ours.extents, theirs.extents
    if (a is None) != (b is None) or (a is not None and not all(
            math.isclose(x, y, rel_tol=1e-6, abs_tol=EXTENT_TOLERANCE) for x, y in zip(a, b))):
        found.append(f"extents {a} against {b}")
    if sorted(ours.texts) != sorted(theirs.texts):
        found.append(f"{len(ours.texts)} texts against {len(theirs.texts)}")
    return found


def answer_and_read_back(path, folder):
    """The Result of answering the drawing and the exchange data the host reads back."""
    data = ExchangeData()
    result = dxf.answer(data, path)
    answer = os.path.join(folder, "JWC_TEMP.TXT")
    data.SaveTempFile(answer)
    return result, ExchangeData.read(answer)


def compare(path):
    """(verdict, details) for one drawing: "same", "different" or "refused"."""
    with tempfile.TemporaryDirectory() as folder:
        try:
            result, back = answer_and_read_back(path, folder)
        except (ValueError, OSError) as error:
            return "refused", [str(error)]
    doc = dxf.read_dxf(path)
    found = differences(host_measure(back), ezdxf_measure(doc))
    notes = [f"left out: {kind} {n}" for kind, n in sorted(result.skipped.items())]
    notes += [f"repaired: {r}" for r in result.repairs]
    return ("different" if found else "same"), found + notes


def drawings(arguments):
    for argument in arguments:
        p = pathlib.Path(argument)
        if p.is_dir():
            yield from sorted(q for q in p.rglob("*") if q.suffix.lower() == ".dxf")
        else:
            yield p


def main(argv=None):
    arguments = sys.argv[1:] if argv is None else argv
    if not arguments:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    counts = {"same": 0, "different": 0, "refused": 0}
    for path in drawings(arguments):
        verdict, details = compare(path)
        counts[verdict] += 1
        print(f"{path}: {verdict}" + "".join(f"; {d}" for d in details), flush=True)
    print(", ".join(f"{n} {verdict}" for verdict, n in counts.items()))
    return 0 if counts["different"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
