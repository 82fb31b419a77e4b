"""What Tovrek exports comes back as the same entities: by kind, layer, colour and
coordinates, solids, dimensions and text kinds included."""

import math

import ezdxf
import pytest

import tovrek
import tovrek.dxf
from conftest import RICH, SOURCE

TOLERANCE = 1e-9
# Fields compared per kind (geometry in host coordinates, and what names the kind).
FIELDS = {
    "line": ("x1", "y1", "x2", "y2"),
    "circle": ("cx", "cy", "cr"),
    "arc": ("cx", "cy", "cr", "sa", "ea", "he", "ka"),
    "point": ("px", "py"),
    "marker": ("px", "py", "bai", "ang", "cod"),
    "linearSolid": ("Color", "x1", "y1", "x2", "y2"),
    "triangleSolid": ("Color", "x1", "y1", "x2", "y2", "x3", "y3"),
    "quadrangleSolid": ("Color", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"),
    "circleSolid": ("Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "fl"),
    "circumferenceSolid": ("Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "fl"),
    "ringSolid1": ("Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "ri"),
    "ringSolid2": ("Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "ri"),
}
TEXT_FIELDS = ("no", "cc", "cn", "x1", "y1", "x2", "y2", "fo", "st")
FREE_SIZE_FIELDS = ("mw", "mh", "md")  # the sizes a text of text type 0 carries itself


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return abs(a - b) <= TOLERANCE * max(1.0, abs(a))
    return a == b


def text_fields(t):
    fields = TEXT_FIELDS + (FREE_SIZE_FIELDS + ("colour",) if t.cn == 0 else ())
    return {name: t.att.Col if name == "colour" else getattr(t, name) for name in fields}


def description(e):
    """What the round trip keeps of an entity: kind, layer, colour and its fields."""
    kind = e.kind_name
    if kind == "text":
        return kind, (e.att.LGrp, e.att.Lay), text_fields(e)
    if kind == "dimension":
        line = {name: getattr(e.lin, name) for name in FIELDS["line"]}
        return kind, (e.att.LGrp, e.att.Lay), dict(line, line_colour=e.lin.att.Col,
                                                    **text_fields(e.txt))
    fields = {name: getattr(e, name) for name in FIELDS[kind]}
    return kind, (e.att.LGrp, e.att.Lay), dict(fields, colour=e.att.Col)


def matches(a, b):
    return a[:2] == b[:2] and a[2].keys() == b[2].keys() and all(
        same(a[2][k], b[2][k]) for k in a[2])


def comes_back(e):
    """Whether an entity can come back. Blocks: the host's commands cannot place one. An
    empty text: there is nothing to show, the export leaves it out. A circumference solid
    whose code is neither 0 nor 100: S_SolidD refuses it (as re-emission does)."""
    kind = e.kind_name
    return not (kind == "block" or (kind == "text" and not e.st)
                or (kind == "circumferenceSolid" and e.fl not in (0, 100)))


def round_trip(data, folder):
    tovrek.dxf.export(data, folder / "out.dxf")
    answered = tovrek.ExchangeData()
    result = tovrek.dxf.answer(answered, folder / "out.dxf")
    answered.SaveTempFile(folder / "JWC_TEMP.TXT")
    return result, tovrek.ExchangeData.read(folder / "JWC_TEMP.TXT")


@pytest.mark.parametrize("fixture", [RICH[0], SOURCE / "examples" / "JWC_TEMP.TXT"],
                         ids=["every kind", "the sample"])
def test_every_kind_comes_back_as_it_went(tmp_path, fixture):
    data = tovrek.ExchangeData.read(fixture)
    result, back = round_trip(data, tmp_path)
    expected = [description(e) for e in data if comes_back(e)]
    got = [description(e) for e in back]
    # What the answer left out is what the commands refused, and nothing else.
    assert sum(result.skipped.values()) == sum(
        e.kind_name == "circumferenceSolid" and not comes_back(e) for e in data)
    assert len(got) == len(expected)
    for a, b in zip(expected, got):
        assert matches(a, b), (a, b)


def test_colours_that_share_a_dxf_colour_stay_apart(tmp_path):
    # 2, 101 and 108 are all black on paper; 6 and 104 the same blue; 10 on a line is no
    # RGB colour: the DXF colour alone cannot tell them apart.
    data = tovrek.ExchangeData()
    for col in (2, 101, 108, 6, 104, 10, 1, 116):
        data.A_Col(col, 0)
        data.A_Line(0, col, 1, col)
    _, back = round_trip(data, tmp_path)
    assert [(line.att.Col, line.y1) for line in back.EntLine] == [
        (col, col) for col in (2, 101, 108, 6, 104, 10, 1, 116)]


def test_texts_name_a_font_windows_has_with_the_host_font_as_family(tmp_path):
    data = tovrek.ExchangeData()
    for font in ("ＭＳ ゴシック", "ＭＳ 明朝", "@ＭＳ 明朝", "丸ゴシック体", "Arial"):
        data.A_Font(font)
        data.A_Text(0, 0, 0, 1, 0, "文字")
    tovrek.dxf.export(data, tmp_path / "fonts.dxf")
    styles = {s.dxf.name: s for s in ezdxf.readfile(tmp_path / "fonts.dxf").styles}
    found = {name: (s.dxf.font, s.get_extended_font_data()[0], s.is_vertical_stacked)
             for name, s in styles.items() if name not in ("Standard", "OpenSans")}
    assert found == {
        "ＭＳ ゴシック": ("msgothic.ttc", "ＭＳ ゴシック", False),
        "ＭＳ 明朝": ("msmincho.ttc", "ＭＳ 明朝", False),
        "@ＭＳ 明朝": ("msmincho.ttc", "ＭＳ 明朝", True),
        "丸ゴシック体": ("msgothic.ttc", "丸ゴシック体", False),
        "Arial": ("arial.ttf", "Arial", False)}


def test_a_dimension_line_without_its_text_is_a_line(tmp_path):
    doc = ezdxf.new("R2010")
    doc.appids.add("TOVREK")
    doc.header.custom_vars.append("TovrekZusun", "1")
    line = doc.modelspace().add_line((0, 0), (10, 0))
    line.set_xdata("TOVREK", [(1000, "dimension"), (1071, 3)])
    doc.modelspace().add_circle((0, 0), 1)
    doc.modelspace().add_line((0, 5), (10, 5)).set_xdata(
        "TOVREK", [(1000, "dimension"), (1071, 3)])
    doc.saveas(tmp_path / "dim.dxf")
    data = tovrek.ExchangeData()
    tovrek.dxf.answer(data, tmp_path / "dim.dxf")
    data.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    back = tovrek.ExchangeData.read(tmp_path / "JWC_TEMP.TXT")
    assert [(e.kind_name, getattr(e, "y1", None)) for e in back] == [
        ("line", 0.0), ("circle", None), ("line", 5.0)]
    assert math.isclose(back.EntCirc[0].cr, 1.0)


def test_a_scaled_round_trip_scales_sizes_and_turns_a_mirror_half_round(tmp_path):
    data = tovrek.ExchangeData()
    data.A_Mjs(0, 2.0, 3.0, 0.5, 2, 0)
    data.A_Text(1, 10, 20, 0.0, 2.0, "縦")
    data.A_SolidO(5, 5, 4, 0.5, 30, 0, 0, 2)
    tovrek.dxf.export(data, tmp_path / "out.dxf")
    answered = tovrek.ExchangeData()
    tovrek.dxf.answer(answered, tmp_path / "out.dxf", scale=-2, offset=(1, 1))
    answered.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    back = tovrek.ExchangeData.read(tmp_path / "JWC_TEMP.TXT")
    t = back.EntText[0]
    assert (t.no, t.x1, t.y1, t.mw, t.mh, t.md) == (1, -19, -39, 4, 6, 1)
    assert (t.x2, t.y2) == pytest.approx((0, -1), abs=1e-15)
    ring = back.EntSldO[0]
    assert (ring.cx, ring.cy, ring.cr, ring.ri, ring.he, ring.ka) == (-9, -9, 8, 4, 0.5, 210)
