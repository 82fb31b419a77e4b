"""DXF drawings as other CAD programs write them, set down tag by tag: full turns written
as a rounded 2π, extrusion (0, 0, -1), mirrored and non-uniformly scaled blocks within
blocks, bulges, splines, filled hatches, a damaged section. What the answer gives the
host is measured against ezdxf's own reading of the same file (its virtual entities and
paths): curve length, extents, filled area and count of texts."""

import math

import ezdxf
import pytest
from ezdxf import path as ezpath

import tovrek
import tovrek.dxf
from conftest import run_python
from tovrek.dxf_compare import differences, ezdxf_measure, host_measure


def tags(*pairs):
    """Group codes and values as DXF text, the code right-aligned in three columns."""
    return "".join(f"{code:>3}\n{value}\n" for code, value in pairs)


def section(name, *bodies):
    return tags((0, "SECTION"), (2, name)) + "".join(bodies) + tags((0, "ENDSEC"))


def drawing(entities, blocks=""):
    # Before R2007 the text is in the code page the header names: Shift-JIS here.
    header = section("HEADER", tags((9, "$ACADVER"), (1, "AC1015"), (9, "$DWGCODEPAGE"),
                                    (3, "ANSI_932"), (9, "$INSUNITS"), (70, 4)))
    return header + (section("BLOCKS", blocks) if blocks else "") + \
        section("ENTITIES", entities) + tags((0, "EOF"))


def block(name, *entities):
    return tags((0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0),
                (3, name)) + "".join(entities) + tags((0, "ENDBLK"), (8, "0"))


def entity(kind, *pairs, layer="0"):
    return tags((0, kind), (100, "AcDbEntity"), (8, layer), *pairs)


def ellipse(cx, cy, mx, my, ratio, start, end, extrusion=None):
    return entity("ELLIPSE", (100, "AcDbEllipse"), (10, cx), (20, cy), (30, 0), (11, mx),
                  (21, my), (31, 0), *(extrusion or ()), (40, ratio), (41, start), (42, end))


MIRROR = ((210, 0), (220, 0), (230, -1))


def arc(cx, cy, r, start, end, extrusion=()):
    return entity("ARC", (100, "AcDbCircle"), (10, cx), (20, cy), (30, 0), (40, r),
                  *extrusion, (100, "AcDbArc"), (50, start), (51, end))


def circle(cx, cy, r, extrusion=()):
    return entity("CIRCLE", (100, "AcDbCircle"), (10, cx), (20, cy), (30, 0), (40, r),
                  *extrusion)


def line(x1, y1, x2, y2):
    return entity("LINE", (100, "AcDbLine"), (10, x1), (20, y1), (30, 0), (11, x2), (21, y2),
                  (31, 0))


def insert(name, x, y, xs=1, ys=1, rotation=0, extrusion=()):
    return entity("INSERT", (100, "AcDbBlockReference"), (2, name), (10, x), (20, y), (30, 0),
                  (41, xs), (42, ys), (43, 1), (50, rotation), *extrusion)


def lwpolyline(points, closed=False, extrusion=()):
    pairs = [(100, "AcDbPolyline"), (90, len(points)), (70, 1 if closed else 0), *extrusion]
    for x, y, bulge in points:
        pairs += [(10, x), (20, y)] + ([(42, bulge)] if bulge else [])
    return entity("LWPOLYLINE", *pairs)


def text(x, y, height, rotation, string, extrusion=()):
    return entity("TEXT", (100, "AcDbText"), (10, x), (20, y), (30, 0), (40, height),
                  (1, string), (50, rotation), *extrusion, (100, "AcDbText"))


def spline(degree, knots, points):
    pairs = [(100, "AcDbSpline"), (70, 8), (71, degree), (72, len(knots)), (73, len(points)),
             (74, 0)]
    pairs += [(40, k) for k in knots]
    for x, y in points:
        pairs += [(10, x), (20, y), (30, 0)]
    return entity("SPLINE", *pairs)


def hatch(*boundaries, extrusion=()):
    """A solid-filled HATCH; each boundary is a list of edges: ("line", x1, y1, x2, y2),
    ("arc", cx, cy, r, start, end) or ("ellipse", cx, cy, mx, my, ratio, start, end)."""
    pairs = [(100, "AcDbHatch"), (10, 0), (20, 0), (30, 0), *(extrusion or
             ((210, 0), (220, 0), (230, 1))), (2, "SOLID"), (70, 1), (71, 0),
             (91, len(boundaries))]
    for edges in boundaries:
        pairs += [(92, 1), (93, len(edges))]
        for kind, *v in edges:
            if kind == "line":
                pairs += [(72, 1), (10, v[0]), (20, v[1]), (11, v[2]), (21, v[3])]
            elif kind == "arc":
                pairs += [(72, 2), (10, v[0]), (20, v[1]), (40, v[2]), (50, v[3]), (51, v[4]),
                          (73, 1)]
            else:
                pairs += [(72, 3), (10, v[0]), (20, v[1]), (11, v[2]), (21, v[3]), (40, v[4]),
                          (50, v[5]), (51, v[6]), (73, 1)]
        pairs += [(97, 0)]
    pairs += [(75, 1), (76, 1), (98, 0)]
    return entity("HATCH", *pairs)


def polygon_edges(points):
    return [("line", *a, *b) for a, b in zip(points, points[1:] + points[:1])]


# Drawings as other programs write them, by what they hold.
DRAWINGS = {
    # A coffee table: a full ellipse whose end parameter is 2π rounded to 11 decimals.
    "rounded full turn": drawing(
        ellipse(0, 0, 400, 0, 0.75, 0, 6.28318530718)
        + ellipse(0, 0, 0, 100, 0.5, 1.5707963268, 7.8539816340)
        + arc(0, 0, 50, 0, 360.0000000001)),
    "extrusion 0 0 -1": drawing(
        arc(10, 0, 5, 0, 90, MIRROR) + circle(-20, 5, 3, MIRROR)
        + ellipse(30, 0, 10, 0, 0.5, 0, 1.5, MIRROR)
        + lwpolyline([(0, 0, 0), (10, 0, 1), (10, 10, 0)], extrusion=MIRROR)
        + text(5, 5, 2.5, 30, "mirrored text", MIRROR)),
    "mirrored and nested blocks": drawing(
        insert("B", 100, 0, xs=-1) + insert("B", 0, 100, rotation=30, xs=2, ys=2)
        + insert("C", -100, -100, xs=-1, ys=0.5, rotation=45)
        + insert("B", 50, 50, extrusion=MIRROR),
        block("B", arc(10, 0, 5, 0, 90, MIRROR), arc(0, 0, 5, 45, 135), circle(3, 3, 1),
              line(0, 0, 10, 0), text(0, -5, 2, 0, "in a block"))
        + block("C", insert("B", 10, 10, xs=2, ys=0.5, rotation=10), circle(0, 0, 4),
                lwpolyline([(0, 0, 0), (5, 0, -0.5), (5, 5, 0)]))),
    "splines and bulges": drawing(
        spline(3, [0, 0, 0, 0, 1, 2, 2, 2, 2], [(0, 0), (10, 20), (20, -10), (30, 10),
                                                 (40, 0)])
        + lwpolyline([(0, 0, 0.4142135623731), (10, 0, 0), (10, 10, -1), (0, 10, 0)],
                     closed=True)),
    "filled hatches": drawing(
        hatch(polygon_edges([(0, 0), (10, 0), (10, 10), (5, 4), (0, 10)]))
        + hatch([("arc", 50, 50, 5, 0, 360)])
        + hatch([("ellipse", 80, 0, 10, 0, 0.5, 0, 360)], [("ellipse", 80, 0, 5, 0, 0.5, 0, 360)])
        + hatch(polygon_edges([(0, 20), (30, 20), (30, 40), (0, 40)]),
                polygon_edges([(10, 25), (20, 25), (20, 35), (10, 35)]))
        + hatch(polygon_edges([(0, 50), (4, 50), (4, 54)]))
        + hatch([("arc", 0, 0, 5, 0, 360)], extrusion=MIRROR)),
}


# ezdxf itself takes a rounded full turn for an arc of a few 1e-11 (its tolerance is
# 1e-15 rad), and flattens a full turn from π/2 to 5π/2 to nothing: the reference for
# those is its reading of the same curves as exact turns from 0.
EXACT = {"rounded full turn": drawing(
    ellipse(0, 0, 400, 0, 0.75, 0, repr(math.tau))
    + ellipse(0, 0, 0, 100, 0.5, 0, repr(math.tau))
    + arc(0, 0, 50, 0, 360))}


def host_point(cx, cy, r, he, ka, t):
    t, k = math.radians(t), math.radians(ka)
    u, v = r * math.cos(t), r * he * math.sin(t)
    return cx + u * math.cos(k) - v * math.sin(k), cy + u * math.sin(k) + v * math.cos(k)


def answered(folder, content, **options):
    path = folder / "drawing.dxf"
    path.write_text(content, encoding="cp932", newline="\r\n")
    data = tovrek.ExchangeData()
    result = tovrek.dxf.answer(data, path, **options)
    data.SaveTempFile(folder / "JWC_TEMP.TXT")
    return result, tovrek.ExchangeData.read(folder / "JWC_TEMP.TXT"), path


@pytest.mark.parametrize("name", DRAWINGS)
def test_a_drawing_of_another_program_measures_as_ezdxf_reads_it(tmp_path, name):
    result, back, path = answered(tmp_path, DRAWINGS[name])
    assert not result.skipped and not result.repairs
    if name in EXACT:
        path = tmp_path / "exact.dxf"
        path.write_text(EXACT[name])
    ours, theirs = host_measure(back), ezdxf_measure(ezdxf.readfile(path))
    assert theirs.length > 0 or theirs.area > 0
    assert differences(ours, theirs) == []


def test_a_full_turn_written_rounded_is_a_whole_ellipse(tmp_path):
    _, back, _ = answered(tmp_path, DRAWINGS["rounded full turn"])
    assert [(a.cr, a.he, a.ea - a.sa) for a in back.EntArc] == [(400, 0.75, 360),
                                                                 (100, 0.5, 360)]
    assert [(c.cx, c.cy, c.cr) for c in back.EntCirc] == [(0, 0, 50)]


def test_an_arc_seen_from_below_lies_mirrored(tmp_path):
    # Centre (10, 0) and angles 0..90 in a plane seen from below: the world's (-10, 0),
    # from 90 to 180 degrees, as ezdxf's own start and end points say.
    _, back, path = answered(tmp_path, DRAWINGS["extrusion 0 0 -1"])
    a = back.EntArc[0]
    theirs = ezdxf.readfile(path).modelspace()[0]
    start = host_point(a.cx, a.cy, a.cr, a.he, a.ka, a.sa)
    end = host_point(a.cx, a.cy, a.cr, a.he, a.ka, a.ea)
    assert (a.cx, a.cy) == (-10, 0)
    expected = sorted([tuple(theirs.start_point.vec2), tuple(theirs.end_point.vec2)])
    assert all(math.dist(a, b) < 1e-12 for a, b in zip(sorted([start, end]), expected))


def test_a_hatch_takes_the_solid_kind_that_fits(tmp_path):
    _, back, _ = answered(tmp_path, DRAWINGS["filled hatches"])
    assert [(c.cx, c.cy, c.cr, c.he) for c in back.EntSldC] == [(50, 50, 5, 1), (0, 0, 5, 1)]
    assert [(o.cx, o.cr, o.ri, o.he) for o in back.EntSldO] == [(80, 10, 5, 0.5)]
    assert back.EntSld3N >= 4  # the pentagon and the square with a hole, in triangles
    assert [(t.x3, t.y3) for t in back.EntSld3 if (t.x1, t.y1) == (0, 50)] == [(4, 54)]


BROKEN = tags((0, "SECTION"), (2, "ENTITIES")) + line(0, 0, 10, 0) + circle(5, 5, 2) + tags(
    (0, "ENDSEC"), (0, "ENDSEC"), (0, "EOF"))


def test_what_recover_mode_mends_as_it_reads_is_told_not_printed(tmp_path, capfd):
    content = BROKEN.replace(line(0, 0, 10, 0), line(0, 0, "1,5", 0))  # a decimal comma
    result, back, _ = answered(tmp_path, content)
    assert any("1,5" in repair for repair in result.repairs)
    assert "1,5" not in capfd.readouterr().err


def test_a_drawing_the_strict_reader_refuses_is_read_in_recover_mode(tmp_path):
    with pytest.raises(ezdxf.DXFStructureError):
        path = tmp_path / "broken.dxf"
        path.write_text(BROKEN)
        ezdxf.readfile(path)
    result, back, path = answered(tmp_path, BROKEN)
    assert result.written == {"LINE": 1, "CIRCLE": 1}
    assert result.repairs[0].startswith("read in recover mode: ")
    assert "ENDSEC" in result.repairs[0]
    run = run_python("-m", "tovrek", "import-dxf", tmp_path / "JWC_TEMP.TXT", path, "-o",
                     tmp_path / "answer.TXT")
    assert run.returncode == 0, run.stderr
    assert "repaired: read in recover mode" in run.stdout


def test_a_spline_stays_within_the_chord_tolerance(tmp_path):
    content = drawing(spline(3, [0, 0, 0, 0, 1, 1, 1, 1], [(0, 0), (0, 100), (100, 100),
                                                            (100, 0)]))
    for scale in (1.0, 10.0):
        _, back, path = answered(tmp_path, content, scale=scale)
        curve = ezpath.make_path(ezdxf.readfile(path).modelspace()[0])
        exact = [(v.x * scale, v.y * scale) for v in curve.flattening(1e-5)]
        for line_ in back.EntLine:  # each chord's middle lies near the curve
            middle = ((line_.x1 + line_.x2) / 2, (line_.y1 + line_.y2) / 2)
            assert min(math.dist(middle, p) for p in exact) <= \
                tovrek.dxf.CHORD_TOLERANCE * 1.01


@pytest.mark.parametrize("content, written", [
    # An integer group code holding "inf": ezdxf's reader ends in OverflowError.
    (tags((0, "SECTION"), (2, "ENTITIES")) + line(0, 0, 1, 0)
     + entity("LWPOLYLINE", (100, "AcDbPolyline"), (90, "inf"), (10, 0), (20, 0))
     + tags((0, "ENDSEC"), (0, "EOF")), None),
    # An entity of a type nobody knows, without the attributes of a graphic entity.
    (tags((0, "SECTION"), (2, "ENTITIES"), (0, "40"), (5, "1F")) + line(0, 0, 1, 0)
     + tags((0, "ENDSEC"), (0, "EOF")), {"LINE": 1}),
], ids=["integer beyond a double", "unknown entity"])
def test_what_ezdxf_stumbles_on_is_refused_or_left_out(tmp_path, content, written):
    path = tmp_path / "odd.dxf"
    path.write_text(content)
    data = tovrek.ExchangeData()
    if written is None:  # refused by both readers, with the reason
        with pytest.raises(ValueError, match="not a DXF drawing.*infinity"):
            tovrek.dxf.answer(data, path)
        assert data.t_MemN == 0
    else:
        assert tovrek.dxf.answer(data, path).written == written


def aligned_text(x, y, height, rotation, string, halign, valign):
    return entity("TEXT", (100, "AcDbText"), (10, 0), (20, 0), (30, 0), (40, height),
                  (1, string), (50, rotation), (72, halign), (11, x), (21, y), (31, 0),
                  (100, "AcDbText"), (73, valign))


@pytest.mark.parametrize("halign, valign, rotation, string, start", [
    (1, 0, 0, "ABCD", (8, 0)),     # centred on the baseline: half of 4 half-width characters
    (2, 0, 0, "日本", (6, 0)),      # right: two full-width characters of height 2
    (4, 0, 0, "日本", (8, -1)),     # middle: half the length, half the height
    (0, 3, 90, "日本", (12, 0)),    # top left, turned a quarter: one height to the right
    (2, 1, 0, "ab日", (6, 0)),      # bottom right: 0.5 + 0.5 + 1 heights
], ids=["centre", "right", "middle", "top left turned", "bottom right"])
def test_a_text_aligned_to_a_point_starts_where_its_length_puts_it(
        tmp_path, halign, valign, rotation, string, start):
    content = drawing(aligned_text(10, 0, 2, rotation, string, halign, valign))
    _, back, _ = answered(tmp_path, content)
    t = back.EntText[0]
    assert (t.x1, t.y1) == pytest.approx(start, abs=1e-12)


def mtext(x, y, height, attachment, string):
    return entity("MTEXT", (100, "AcDbMText"), (10, x), (20, y), (30, 0), (40, height),
                  (71, attachment), (1, string))


@pytest.mark.parametrize("attachment, starts", [
    (1, [10, -2, 10, -2 - 10 / 3]),      # top left
    (5, [8, 2 / 3, 9, 2 / 3 - 10 / 3]),  # middle centre: each line centred on its own
    (9, [6, 10 / 3, 8, 0]),              # bottom right
], ids=["top left", "middle centre", "bottom right"])
def test_mtext_lines_start_where_the_attachment_puts_them(tmp_path, attachment, starts):
    # Two lines of height 2 attached at (10, 0): "日本" is 4 long, "ab" 2; DXF's line
    # spacing is 5/3 of the height, so the two lines stand 2 + 10/3 high.
    _, back, _ = answered(tmp_path, drawing(mtext(10, 0, 2, attachment, "日本\\Pab")))
    got = [c for t in back.EntText for c in (t.x1, t.y1)]
    assert got == pytest.approx(starts, abs=1e-12)


def test_the_corpus_check_answers_every_drawing_of_a_folder(tmp_path):
    folder = tmp_path / "corpus"
    (folder / "sub").mkdir(parents=True)
    for k, name in enumerate(n for n in DRAWINGS if n not in EXACT):
        (folder / "sub" / f"{k}.DXF").write_text(DRAWINGS[name], encoding="cp932")
    (folder / "broken.dxf").write_text(BROKEN)
    (folder / "text.dxf").write_text("this is not a drawing\n")
    run = run_python("-m", "tovrek.dxf_compare", folder)
    assert run.returncode == 0, run.stdout + run.stderr
    lines = run.stdout.splitlines()
    assert lines[-1] == f"{len(DRAWINGS) - len(EXACT) + 1} same, 0 different, 1 refused"
    assert any(line.startswith(f"{folder / 'text.dxf'}: refused; not a DXF drawing")
               for line in lines)
    assert any("broken.dxf: same; repaired: read in recover mode" in line for line in lines)
