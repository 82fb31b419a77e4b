"""ExchangeData read in Python holds what the C++ library read, reached in place; wrong
arguments raise the usual Python exceptions and the library never fails."""

import copy
import json
import os
import subprocess

import pytest

import tovrek
from conftest import DATA, RICH, native_only, program

SELECTION = DATA / "examples" / "selection.txt"


def expect_same(expected, actual, where):
    """A value of tovrek-cli dump against the Python object at the same place."""
    if isinstance(expected, dict):
        for key, value in expected.items():
            if key != "keyword":  # the dump's own addition: the text kind's keyword
                expect_same(value, getattr(actual, key), f"{where}.{key}")
    else:
        assert actual == expected, where


@pytest.mark.parametrize("fixture", RICH, ids=lambda p: p.name)
def test_the_rich_fixture_reads_as_in_cpp(fixture):
    dump = json.loads(subprocess.run([program("TOVREK_CLI"), "dump", str(fixture)],
                                     capture_output=True, check=True).stdout)
    data = tovrek.ExchangeData.read(fixture)

    header = dump["header"]
    assert list(data.RGB)[1:] == header.pop("RGB")
    assert list(data.LGrpScale) == header.pop("LGrpScale")
    expect_same(header, data, "header")
    expect_same(dump["current"], data, "current")
    expect_same(dump["counts"], data, "counts")
    for t in dump["textTypes"]:
        expect_same({k: v for k, v in t.items() if k != "no"}, data.Mojisyu[t["no"]], "Mojisyu")
    for g in dump["layerGroups"]:
        assert (data.LGrpStat[g["group"]], data.LGrpName[g["group"]]) == (g["state"], g["name"])
        for lay in g["layers"]:
            i = g["group"] * 16 + lay["layer"]
            assert (data.LayStat[i], data.LayName[i]) == (lay["state"], lay["name"])
    points = {p["no"]: p for p in dump["indicatedPoints"]["points"]}
    assert data.IPointN == dump["indicatedPoints"]["IPointN"]
    for n, p in enumerate(data.IPoints):
        assert p.flg == (n in points)
        if p.flg:
            assert (p.x, p.y, p.sta) == (points[n]["x"], points[n]["y"], points[n]["sta"])

    entities = list(data)
    assert len(entities) == len(data) == len(dump["entities"])
    for e, expected in zip(entities, dump["entities"]):
        assert (e.kind, e.kind_name, e.index) == (expected["yn"], expected["kind"],
                                                  expected["tableIndex"])
        fields = {k: v for k, v in expected.items()
                  if k not in ("index", "kind", "yn", "tableIndex", "no")}
        expect_same(fields, e, f"entity {expected['index']}")


def test_records_are_reached_in_place_while_tables_grow_and_shrink():
    data = tovrek.ExchangeData.read(SELECTION)
    first = data.EntLine[0]
    first.x1 = 12.5
    first.att.Col = 7
    assert (data.EntLine[0].x1, data.EntLine[0].att.Col) == (12.5, 7)
    for i in range(2500):  # the table moves in memory three times
        data.A_Line(0, 0, 1, i + 1)
    assert first.x1 == 12.5 and data.EntLine[-1].y2 == 2500
    assert len(data.EntLine) == data.EntLineN and len(data) == data.EntN

    dim_text = data.EntDim[0].txt if data.EntDimN else None
    data.DataInit()  # the tables are emptied: the references have nothing left to reach
    for gone in filter(None, [first, dim_text]):
        with pytest.raises(IndexError):
            gone.x1
    with pytest.raises(IndexError):
        data.EntLine[0]


def test_every_record_is_an_instance_of_its_class():
    from tovrek._interface import KINDS
    data = tovrek.ExchangeData.read(RICH[0])
    classes = [getattr(tovrek, record) for _name, _table, record in KINDS]
    for entity in data:
        own = classes[entity.kind - 1]
        assert isinstance(entity, own) and isinstance(entity.att, tovrek.TJwwEntAttr)
        assert not any(isinstance(entity, other) for other in classes if other is not own)
    dimension = data.EntDim[0]
    assert isinstance(dimension.lin, tovrek.TJwwEntLine)
    assert isinstance(dimension.txt, tovrek.TJwwEntText)
    assert isinstance(data.EntSunLine, tovrek.TJwwEntLine)
    assert isinstance(data.Mojisyu[1].copy(), tovrek.TJwwTextType)
    assert isinstance(tovrek.TJwwEntDim().txt.att, tovrek.TJwwEntAttr)
    assert not isinstance(3, tovrek.TJwwEntLine)


def test_records_of_their_own_compare_copy_and_go_into_tables():
    line = tovrek.TJwwEntLine(x1=1.0, y2=2.5, CrvNo=3, att=tovrek.TJwwEntAttr(Col=5))
    assert repr(line) == ("TJwwEntLine(att=TJwwEntAttr(IPNo=0, LGrp=0, Lay=0, Col=5, Ltp=0, "
                          "Wid=0, Attr=0), CrvNo=3, x1=1.0, y1=0.0, x2=0.0, y2=2.5)")
    twin = copy.copy(line)
    assert twin == line and twin is not line
    twin.att.Col = 6
    assert line.att.Col == 5 and twin != line
    assert (line.kind, line.index) == (0, -1)

    data = tovrek.ExchangeData()
    data.A_Line(0, 0, 1, 1)
    data.EntLine[0] = line
    assert data.EntLine[0] == line
    data.EntSunLine = line
    assert data.EntSunLine.CrvNo == 3
    data.CopyEntAttr(data.EntLine[0].att, tovrek.TJwwEntAttr(IPNo=9, Lay=4))
    assert (data.EntLine[0].att.IPNo, data.EntLine[0].att.Lay) == (9, 4)
    with pytest.raises(TypeError, match="no field 'z'"):
        tovrek.TJwwEntPnt(z=1)


@native_only("the bridge carries texts as UTF-8, where a lone surrogate has no form")
def test_texts_pass_without_loss():
    data = tovrek.ExchangeData()
    for text in ["図面　ファイル", "😀 pair", "\ud800 lone high", "lone low \udc00"]:
        data.A_Text(0, 0, 0, 1, 0, text)
        assert data.EntText[-1].st == text
        data.ZumenFile = text
        assert data.ZumenFile == text


def test_coordinates_are_the_positions_of_every_record():
    numpy = pytest.importorskip("numpy")
    data = tovrek.ExchangeData.read(RICH[0])
    for kind in tovrek.Kind:
        columns = tovrek.ExchangeData.coordinate_columns(kind)
        array = data.coordinates(kind.name)
        table = [e for e in data if e.kind == kind]
        assert array.shape == (len(table), len(columns)) and array.dtype == numpy.float64
        for row, record in zip(array, table):
            expected = [getattr(getattr(record, c.split(".")[0]), c.split(".")[1])
                        if "." in c else getattr(record, c) for c in columns]
            assert list(row) == expected
    with pytest.raises(ValueError):
        data.coordinates("spline")
    with pytest.raises(ValueError):
        data.coordinates(16)


def test_commands_queue_what_the_library_writes(tmp_path):
    data = tovrek.ExchangeData()
    data.S_Line(0, 0, 100, 50)
    data.S_Attr(True, False, True, False, False)  # the five flags
    data.S_Attr(1, 0, 1, 0, 0)  # five numbers
    data.S_Text(2, 0, 0, 1, 0, "line\r\nbreak")
    assert list(data.t_Mem)[:1] == ["0 0 100 50"]
    target = tmp_path / "JWC_TEMP.TXT"
    assert data.SaveTempFile(target) is False  # False in every case, as in C++
    lines = target.read_bytes().split(b"\r\n")
    assert lines[0] == b"0 0 100 50"
    assert lines[-2] == b'cs 0 0 1 0 "linebreak'  # CR and LF never split a command
    assert tovrek.DblToText(1.5e-7) == "1.5E-7" and tovrek.TextToDbl(" 2.5") == 2.5


def test_the_escape_probe_stops_re_emission():
    data = tovrek.ExchangeData.read(RICH[0])
    calls = []
    try:
        tovrek.SetEscapeProbe(lambda: calls.append(1) or True)
        data.S_EntAll()
        assert calls and data.t_MemN == 0  # Escape abandons the queued output

        def broken():
            raise RuntimeError("probe failed")
        tovrek.SetEscapeProbe(broken)
        with pytest.raises(RuntimeError, match="probe failed"):
            data.S_EntAllp()
        with pytest.raises(TypeError):
            tovrek.SetEscapeProbe(42)

        # A probe that empties the tables under the walk is refused, not followed.
        big = tovrek.ExchangeData()
        for i in range(1000):
            big.A_Line(0, 0, 1, i + 1)
        tovrek.SetEscapeProbe(lambda: big.DataFree())
        with pytest.raises(RuntimeError, match="re-emitted"):
            big.S_EntAll()
        assert big.EntLineN == 1000 and len(big.EntLine) == 1000
    finally:
        tovrek.SetEscapeProbe(None)
    data.S_EntAll()
    assert data.t_MemN > 0


@pytest.mark.parametrize("call, error", [
    (lambda d, t: tovrek.ExchangeData.read(t / "missing.TXT"), FileNotFoundError),
    (lambda d, t: tovrek.ExchangeData.read(t), OSError),  # a folder
    (lambda d, t: d.OpenTempFile(42), TypeError),
    (lambda d, t: d.SaveTempFile(None), TypeError),
    (lambda d, t: d.OpenTempFile(str(t) + "/a\0b"), ValueError),
    (lambda d, t: d.S_Line("0", 0, 1, 1), TypeError),
    (lambda d, t: d.S_Col(2 ** 40, 0), TypeError),
    (lambda d, t: d.S_Col(1.5, 0), TypeError),
    (lambda d, t: d.EntLine[0], IndexError),
    (lambda d, t: setattr(d, "CurCol", "red"), TypeError),
], ids=["missing", "folder", "int path", "None path", "NUL", "str number", "huge int",
        "float int", "empty table", "field type"])
def test_bad_arguments_raise_python_exceptions(tmp_path, call, error):
    data = tovrek.ExchangeData()
    with pytest.raises(error):
        call(data, tmp_path)
    assert data.t_MemN == 0 and len(data) == 0


def test_the_reader_gives_the_encoding_as_the_status_does():
    data = tovrek.ExchangeData()
    encoding = tovrek.OpenTempFileReporting(data, RICH[1])
    assert encoding == data.LastOpenStatus().encoding == tovrek.FileEncoding.Utf8WithMark
    # ReadEncoding, the name of the release before, is the same type under its old names.
    assert tovrek.ReadEncoding is tovrek.FileEncoding
    assert encoding == tovrek.ReadEncoding.utf8WithMark


def test_the_status_of_reading_and_saving(tmp_path):
    data = tovrek.ExchangeData()
    assert data.LastOpenStatus().result == tovrek.OpenResult.NotOpened
    data.OpenTempFile(RICH[1])
    status = data.LastOpenStatus()
    assert (status.result, status.encoding) == (tovrek.OpenResult.Read,
                                                tovrek.FileEncoding.Utf8WithMark)
    assert status.lines > 100 and "Read" in repr(status)
    data.OpenTempFile(tmp_path)  # a folder
    assert data.LastOpenStatus().result == tovrek.OpenResult.Unreadable
    with pytest.raises(OSError) as raised:
        tovrek.ExchangeData.read(tmp_path)
    assert not isinstance(raised.value, FileNotFoundError)

    data.SaveTempFile(tmp_path / "JWC_TEMP.TXT")
    assert data.LastSaveStatus().result == tovrek.SaveResult.Written
    data.SaveTempFile(tmp_path)
    status = data.LastSaveStatus()
    assert (status.result, status.failure) == (tovrek.SaveResult.Failed,
                                               tovrek.SaveFailure.NotAFile)


@native_only("the bridge carries finite numbers only, as JSON does")
def test_a_missing_file_leaves_the_defaults_and_giant_numbers_are_kept(tmp_path):
    data = tovrek.ExchangeData()
    assert data.OpenTempFile(tmp_path / "missing.TXT") is False
    assert (data.ZumenXsize, len(data), data.CurCol) == (1189.0, 0, 1)
    data.S_Line(-1e308, 1e308, 1e308, -1e308)
    data.S_Line(float("inf"), 0, float("nan"), 1)  # the library decides; nothing fails
    data.SaveTempFile(os.fspath(tmp_path / "out.TXT"))
    assert (tmp_path / "out.TXT").read_bytes().startswith(b"-1E308 1E308 1E308 -1E308\r\n")


@native_only("the bridge takes a table in one request as its iteration starts")
def test_iteration_and_fields_follow_the_table_as_it_changes():
    data = tovrek.ExchangeData()
    for i in range(3):
        data.A_Line(0, 0, 1, i + 1)
    seen = []
    for line in data.EntLine:  # what is appended meanwhile is iterated too
        seen.append(line.y2)
        if len(seen) == 1:
            data.A_Line(0, 0, 1, 9)
    assert seen == [1, 2, 3, 9]
    seen = []
    for line in data.EntLine:  # a table cut short ends the iteration there
        seen.append(line.y2)
        data.EntLineN = 1
    assert seen == [1]

    line = data.EntLine[0]
    line.x1 = 3  # an int where a float is kept
    assert line.x1 == 3.0 and isinstance(line.x1, float)
    data.A_Text(0, 0, 0, 1, 0, "a")
    for record, field, value in [(line, "x1", "far"), (line.att, "Col", 1.5),
                                 (data.EntText[0], "st", 1)]:
        with pytest.raises(TypeError):
            setattr(record, field, value)
    with pytest.raises(AttributeError):
        del line.x1
    lines = iter(tovrek.ExchangeData.read(SELECTION).EntLine)  # keeps its data alive
    assert next(lines).kind == 1
