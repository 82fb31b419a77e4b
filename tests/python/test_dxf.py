"""DXF both ways: the selection exported and read back with ezdxf, a drawing made with
ezdxf answered and the answer read by the library, and files that are not drawings."""

import math

import ezdxf
import pytest

import tovrek
import tovrek.dxf
import tovrek.dxf_answer
import tovrek.dxf_common
from conftest import RICH

TOLERANCE = 1e-9

# The layers of the rich fixture: named where the host sent names, numbered elsewhere.
LAYER_NAMES = {(0, 0): "基本図-通り芯", (3, 10): "詳細図-建具 窓", (15, 15): "F-F",
               (1, 4): "1-4", (2, 3): "2-3"}
# Host colour numbers of the fixture and RGB solid colours, as DXF true colours (None:
# DXF colour 7, black on white paper and white on a black screen).
TRUE_COLOURS = {1: (0, 192, 192), 2: None, 3: (0, 192, 0), 4: (192, 192, 0),
                5: (192, 0, 192), 6: (0, 0, 255), 7: (0, 128, 128), 103: (0, 255, 0)}


def close(a, b):
    return all(abs(x - y) <= TOLERANCE * max(1.0, abs(x)) for x, y in zip(a, b, strict=True))


def host_point(cx, cy, r, he, ka, degrees):
    """A point of a host ellipse: the parameter on (r, r * he), turned by the tilt."""
    t, k = math.radians(degrees), math.radians(ka)
    u, v = r * math.cos(t), r * he * math.sin(t)
    return cx + u * math.cos(k) - v * math.sin(k), cy + u * math.sin(k) + v * math.cos(k)


def curve_ends(e):
    """Start and end point of a DXF ARC or ELLIPSE."""
    if e.dxftype() == "ARC":
        return e.start_point.vec2, e.end_point.vec2
    points = list(e.vertices([e.dxf.start_param, e.dxf.end_param]))
    return points[0].vec2, points[1].vec2


def expected_colour(att, rgb_value):
    if att.Col == 10:
        return tovrek.dxf.rgb_of_value(rgb_value)
    return TRUE_COLOURS[att.Col]


class Drawing:
    """The exported drawing's model-space entities, taken in order."""

    def __init__(self, path):
        self.doc = ezdxf.readfile(path)
        self.entities = list(self.doc.modelspace())
        self.next = 0

    def take(self, dxftype, att, rgb_value=None):
        e = self.entities[self.next]
        self.next += 1
        assert e.dxftype() == dxftype
        assert e.dxf.layer == LAYER_NAMES[(att.LGrp, att.Lay)]
        assert e.rgb == expected_colour(att, rgb_value)
        if e.rgb is None:
            assert e.dxf.color == 7
        return e


def check_text(drawing, r, scale):
    e = drawing.take("TEXT", r.att)
    assert e.dxf.text == r.st
    assert close(e.dxf.insert.vec2, (r.x1, r.y1))
    assert close([e.dxf.height, e.dxf.width * e.dxf.height], [r.mh * scale, r.mw * scale])
    assert close([e.dxf.rotation], [math.degrees(math.atan2(r.y2, r.x2))])


@pytest.mark.parametrize("paper", [True, False], ids=["paper dimensions", "real dimensions"])
def test_export_writes_every_entity_by_type_layer_and_colour(tmp_path, paper):
    data = tovrek.ExchangeData.read(RICH[0])
    data.Zusun = paper
    result = tovrek.dxf.export(data, tmp_path / "out.dxf")
    assert not result.skipped
    drawing = Drawing(tmp_path / "out.dxf")
    scale_of = (lambda att: 1.0) if paper else (lambda att: data.LGrpScale[att.LGrp])

    entities = list(data)
    i = 0
    while i < len(entities):
        r = entities[i]
        i += 1
        kind = tovrek.Kind(r.kind)
        if kind == tovrek.Kind.line and r.CrvNo > 0:
            segments = [r]
            while (i < len(entities) and entities[i].kind == 1 and entities[i].CrvNo == r.CrvNo
                   and (entities[i].x1, entities[i].y1) == (segments[-1].x2, segments[-1].y2)):
                segments.append(entities[i])
                i += 1
            e = drawing.take("LWPOLYLINE", r.att)
            expected = [(r.x1, r.y1)] + [(s.x2, s.y2) for s in segments]
            assert all(close(a, b) for a, b in zip(e.get_points("xy"), expected, strict=True))
        elif kind in (tovrek.Kind.line, tovrek.Kind.linearSolid):
            e = drawing.take("LINE", r.att, getattr(r, "Color", None))
            assert close([*e.dxf.start.vec2, *e.dxf.end.vec2], [r.x1, r.y1, r.x2, r.y2])
        elif kind == tovrek.Kind.circle:
            e = drawing.take("CIRCLE", r.att)
            assert close([*e.dxf.center.vec2, e.dxf.radius], [r.cx, r.cy, r.cr])
        elif kind in (tovrek.Kind.arc, tovrek.Kind.circumferenceSolid):
            end = r.ea if kind == tovrek.Kind.arc else r.sa + r.da
            e = drawing.take("ARC" if r.he == 1 else "ELLIPSE", r.att, getattr(r, "Color", None))
            start_point, end_point = curve_ends(e)
            assert close(start_point, host_point(r.cx, r.cy, r.cr, r.he, r.ka, r.sa))
            assert close(end_point, host_point(r.cx, r.cy, r.cr, r.he, r.ka, end))
        elif kind == tovrek.Kind.text:
            check_text(drawing, r, scale_of(r.att))
        elif kind in (tovrek.Kind.point, tovrek.Kind.marker):
            e = drawing.take("POINT", r.att)
            assert close(e.dxf.location.vec2, (r.px, r.py))
            if kind == tovrek.Kind.marker:
                assert [v for _, v in e.get_xdata("TOVREK")] == ["marker", r.cod, r.bai, r.ang]
        elif kind == tovrek.Kind.dimension:
            e = drawing.take("LINE", r.lin.att)
            assert close([*e.dxf.start.vec2, *e.dxf.end.vec2],
                         [r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2])
            check_text(drawing, r.txt, scale_of(r.txt.att))
        elif kind == tovrek.Kind.block:
            e = drawing.take("INSERT", r.att)
            assert e.dxf.name == r.nam and close(e.dxf.insert.vec2, (r.px, r.py))
            assert len(drawing.doc.blocks.get(r.nam)) == 0
        elif kind in (tovrek.Kind.triangleSolid, tovrek.Kind.quadrangleSolid):
            e = drawing.take("SOLID", r.att, r.Color)
            corners = [(r.x1, r.y1), (r.x2, r.y2), (r.x3, r.y3)]
            if kind == tovrek.Kind.quadrangleSolid:
                corners = [corners[0], corners[1], (r.x4, r.y4), corners[2]]  # across
            else:
                corners.append(corners[2])
            assert all(close(e.dxf.get(f"vtx{n}").vec2, c) for n, c in enumerate(corners))
        else:  # circle and ring solids: filled areas
            e = drawing.take("HATCH", r.att, r.Color)
            assert e.dxf.solid_fill == 1
            whole_ring = kind != tovrek.Kind.circleSolid and r.da in (0, 360)
            assert len(e.paths) == (2 if whole_ring else 1)
    assert drawing.next == len(drawing.entities)

    doc = drawing.doc
    assert doc.units == ezdxf.units.MM
    custom = dict(doc.header.custom_vars)
    assert custom["TovrekZusun"] == ("1" if paper else "0")
    assert [float(s) for s in custom["TovrekLGrpScale"].split()] == list(data.LGrpScale)
    for (group, layer), name in LAYER_NAMES.items():
        tags = [v for _, v in doc.layers.get(name).get_xdata("TOVREK")]
        assert tags == ["LGrp", group, "Lay", layer, "LGrpScale", data.LGrpScale[group]]


def test_the_arc_sweep_and_tilt_survive_the_way_back(tmp_path):
    # Exported, then answered: an elliptical arc whose long axis lies across the tilt, a
    # mirrored one and a circular one come back as the same points.
    data = tovrek.ExchangeData()
    arcs = [(5, 6, 10, 20, 200, 2.0, 30), (0, 0, 4, 10, 100, -0.5, -15),
            (1, 1, 3, 350, 10, 1.0, 45)]
    for a in arcs:
        data.A_Arc(*a)
    tovrek.dxf.export(data, tmp_path / "arcs.dxf")
    answered = tovrek.ExchangeData()
    tovrek.dxf.answer(answered, tmp_path / "arcs.dxf")
    answered.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    back = tovrek.ExchangeData.read(tmp_path / "JWC_TEMP.TXT")
    assert back.EntArcN == len(arcs)
    for (cx, cy, r, sa, ea, he, ka), b in zip(arcs, back.EntArc):
        def original(t):
            return host_point(cx, cy, r, he, ka, t)

        def answered(t):
            return host_point(b.cx, b.cy, b.cr, b.he, b.ka, t)
        # The ends (a mirrored arc comes back walked the other way) and the middle.
        ends = sorted([answered(b.sa), answered(b.ea)])
        assert all(map(close, ends, sorted([original(sa), original(ea)])))
        middle = (sa + ea) / 2 + (180 if sa > ea else 0)
        assert close(answered((b.sa + b.ea) / 2), original(middle))


def make_drawing(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("A")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "A"})
    msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0)], format="xyseb")  # a half circle, a line
    msp.add_circle((1, 2), 3)
    msp.add_arc((0, 0), 2, 30, 120)
    msp.add_ellipse((4, 4), major_axis=(0, 6), ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_text("横書き", dxfattribs={"insert": (1, 1), "height": 2.5, "rotation": 90})
    msp.add_mtext("one\\Ptwo", dxfattribs={"insert": (0, 20), "char_height": 3})
    msp.add_point((7, 8))
    msp.add_solid([(0, 0), (4, 0), (0, 4), (4, 4)])  # DXF order: across the square
    msp.add_solid([(0, 0), (4, 0), (2, 3)])
    block = doc.blocks.new("B")
    block.add_line((0, 0), (1, 0))
    msp.add_blockref("B", (100, 100), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2})
    msp.add_spline([(0, 0), (1, 1), (2, 0), (3, 1)])  # a polyline within the tolerance
    doc.saveas(path)


def test_a_drawing_answered_reads_back_as_the_same_geometry(tmp_path):
    make_drawing(tmp_path / "in.dxf")
    data = tovrek.ExchangeData()
    data.CurLGrp, data.CurLay = 1, 2
    result = tovrek.dxf.answer(data, tmp_path / "in.dxf", scale=2.0, offset=(10, -5),
                               layers={"A": (3, 10)})
    assert not result.skipped and result.written["SPLINE"] == 1
    data.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    back = tovrek.ExchangeData.read(tmp_path / "JWC_TEMP.TXT")

    def xy(x, y):
        return 2 * x + 10, 2 * y - 5

    lines = [(line.x1, line.y1, line.x2, line.y2, line.CrvNo, line.att.LGrp, line.att.Lay)
             for line in back.EntLine]
    assert lines[0] == (*xy(0, 0), *xy(10, 0), 0, 3, 10)
    closed = [line[:4] for line in lines if line[4] == 1]
    assert closed == [(*xy(0, 0), *xy(5, 0)), (*xy(5, 0), *xy(5, 5)), (*xy(5, 5), *xy(0, 0))]
    assert all(line[5:] == (1, 2) for line in lines[1:])
    assert (*xy(200, 0), *xy(200, 0)) not in lines  # the bulge became an arc, not a line
    assert (*xy(100, 100), *xy(100, 102)) in [line[:4] for line in lines]  # the block's

    circle = back.EntCirc[0]
    assert (circle.cx, circle.cy, circle.cr) == (*xy(1, 2), 6)
    arcs = [(a.cx, a.cy, a.cr, a.sa, a.ea, a.he) for a in back.EntArc]
    assert (*xy(0, 0), 4, 30, 120, 1) in arcs
    ellipse = next(a for a in back.EntArc if a.he != 1)
    assert close([ellipse.cx, ellipse.cy, ellipse.cr, ellipse.he, ellipse.ka, ellipse.sa,
                  ellipse.ea], [*xy(4, 4), 12, 0.5, 90, 0, 180])

    texts = [(t.st, t.x1, t.y1, t.x2, t.y2, t.mh) for t in back.EntText]
    assert texts[0] == ("横書き", *xy(1, 1), 0, 1, 5)
    assert [t[0] for t in texts[1:]] == ["one", "two"]
    assert texts[2][2] < texts[1][2]  # the second line below the first

    assert [(p.px, p.py) for p in back.EntPnt] == [xy(7, 8)]
    square = back.EntSld4[0]
    assert [(square.x1, square.y1), (square.x2, square.y2), (square.x3, square.y3),
            (square.x4, square.y4)] == [xy(0, 0), xy(4, 0), xy(4, 4), xy(0, 4)]
    triangle = back.EntSld3[0]
    assert (triangle.x3, triangle.y3) == xy(2, 3)


def write_bytes(name, content):
    def make(folder):
        path = folder / name
        path.write_bytes(content)
        return path
    return make


@pytest.mark.parametrize("make, error", [
    (lambda folder: folder / "missing.dxf", FileNotFoundError),
    (write_bytes("text.dxf", b"this is not a drawing\r\n"), ValueError),
    (write_bytes("empty.dxf", b""), ValueError),
    (write_bytes("noise.dxf", bytes(range(256)) * 40), ValueError),
    (write_bytes("cut.dxf", b"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n"), ValueError),
], ids=["missing", "text", "empty", "noise", "cut short"])
def test_a_file_that_is_no_drawing_raises_and_queues_nothing(tmp_path, make, error):
    data = tovrek.ExchangeData()
    with pytest.raises(error):
        tovrek.dxf.answer(data, make(tmp_path))
    assert data.t_MemN == 0


def test_giant_coordinates_leave_the_answer_unchanged(tmp_path):
    doc = ezdxf.new("R2010")
    doc.modelspace().add_line((1e308, 0), (-1e308, 1))
    doc.modelspace().add_circle((0, 0), 1e308)
    doc.saveas(tmp_path / "giant.dxf")
    data = tovrek.ExchangeData()
    result = tovrek.dxf.answer(data, tmp_path / "giant.dxf", scale=10)
    assert result.skipped == {"LINE": 1, "CIRCLE": 1} and not result.written
    data.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    assert (tmp_path / "JWC_TEMP.TXT").read_bytes() == b"hq\r\n"
    for scale in (0, float("nan"), float("inf")):
        with pytest.raises(ValueError):
            tovrek.dxf.answer(data, tmp_path / "giant.dxf", scale=scale)


def test_blocks_within_blocks_stop_at_a_limit(tmp_path, monkeypatch):
    monkeypatch.setattr(tovrek.dxf_answer, "_MAX_EXPLODED", 1000)
    doc = ezdxf.new("R2010")
    doc.blocks.new("B0").add_line((0, 0), (1, 0))
    for level in range(1, 9):  # a hundred million lines in eight levels of ten
        block = doc.blocks.new(f"B{level}")
        for k in range(10):
            block.add_blockref(f"B{level - 1}", (k, level))
    doc.blocks.new("SELF").add_blockref("SELF", (1, 1))  # a block inside itself
    doc.modelspace().add_blockref("B8", (0, 0))
    doc.modelspace().add_blockref("SELF", (0, 0))
    doc.saveas(tmp_path / "bomb.dxf")
    data = tovrek.ExchangeData()
    result = tovrek.dxf.answer(data, tmp_path / "bomb.dxf")
    assert result.skipped["INSERT"] > 0 and result.written["LINE"] <= 1000


def test_progress_is_told_on_the_way_out_and_in(tmp_path, monkeypatch):
    monkeypatch.setattr(tovrek.dxf_common, "PROGRESS_STEP", 2)
    data = tovrek.ExchangeData()
    for k in range(5):
        data.A_Circle(k, 0, 1)
    calls = []
    tovrek.dxf.export(data, tmp_path / "c.dxf", progress=lambda *a: calls.append(a))
    tovrek.dxf.answer(tovrek.ExchangeData(), tmp_path / "c.dxf",
                      progress=lambda *a: calls.append(a))
    assert calls == [(0, 5), (2, 5), (4, 5), (5, 5)] * 2


def test_a_layer_beyond_the_hosts_is_refused(tmp_path):
    make_drawing(tmp_path / "in.dxf")
    for target in ((-1, 0), (0, 16), (2 ** 40, 0)):
        data = tovrek.ExchangeData()
        with pytest.raises(ValueError, match="not one of the host's"):
            tovrek.dxf.answer(data, tmp_path / "in.dxf", layers=lambda name: target)


def test_a_text_in_a_vertical_style_gets_the_vertical_family(tmp_path):
    doc = ezdxf.new("R2010")
    vertical = doc.styles.add("縦", font="msmincho.ttc")
    vertical.set_extended_font_data(family="ＭＳ 明朝")
    vertical.is_vertical_stacked = True
    doc.styles.add("縦2", font="msgothic.ttc").is_vertical_stacked = True
    for style in ("縦", "縦2", "Standard"):
        doc.modelspace().add_text("縦書き", dxfattribs={"style": style, "height": 3})
    doc.saveas(tmp_path / "vertical.dxf")
    data = tovrek.ExchangeData()
    tovrek.dxf.answer(data, tmp_path / "vertical.dxf")
    data.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    back = tovrek.ExchangeData.read(tmp_path / "JWC_TEMP.TXT")
    # A horizontal text after them has the host's own font again.
    assert [t.fo for t in back.EntText] == ["@ＭＳ 明朝", "@ＭＳ ゴシック", data.CurFont]
