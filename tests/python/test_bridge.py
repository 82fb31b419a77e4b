"""The bridge backend against the compiled module: the same script gives the same answer
byte for byte, records are reached in place, a table comes in one request, and a serve
process that dies or replies garbage raises an error that names it. Under Wine, the same
script through tovrek-cli.exe gives the same answer too."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import textwrap

import pytest

import tovrek
from tovrek import _bridge
from conftest import DATA, RICH, dxf_commands, program

SELECTION = DATA / "examples" / "selection.txt"

# A transformation that touches every part of the interface the bridge carries: records in
# place and of their own, the library's functions and every kind's positions.
SCRIPT = textwrap.dedent("""\
    import sys
    import tovrek
    data = tovrek.ExchangeData.read(sys.argv[1])
    for line in data.EntLine:
        line.x1 += 10
        line.att.Col = 3
    for text in data.EntText[:2]:
        text.st = text.st + " 改"
    data.CurCol = 5
    data.LayName[3] = "通り 芯"
    data.A_Line(0, 0, 50, 50)
    data.EntLine[-1].y2 = 75.5
    data.S_Init()
    data.S_Comment("from " + str(len(data)) + " entities")
    data.S_Attr(True, False, True, False, False)
    mark = tovrek.TJwwEntAttr(Col=4, Lay=2)
    data.CopyEntAttr(data.EntLine[0].att, mark)
    data.EntLine[1] = tovrek.TJwwEntLine(x1=1.5, y2=tovrek.TextToDbl("2.5"), att=mark)
    data.S_Comment(tovrek.DblToText(tovrek.PointDistance(0, 0, 1, 1)) + " " +
                   tovrek.IntToText(tovrek.RGBValue(1, 2, 3)) + " " +
                   str(tovrek.TextToInt("$FF")))
    for kind in tovrek.Kind:
        positions = data.coordinates(kind)
        data.S_Comment(kind.name + " " + " ".join(tovrek.DblToText(v)
                                                  for v in positions.ravel()[:6]))
    data.S_Text(2, 0, 0, 1, 0, data.LayName[3])
    data.S_EntAllp()
    data.SaveTempFile(sys.argv[2])
    print(data.LastOpenStatus(), data.LastSaveStatus())
    sys.stdout.write(tovrek.SummaryText(data))
    tovrek.DumpJson(data, sys.stdout.write, tovrek.FileEncoding.Utf8WithMark, compact=True)
""")


def run_script(tmp_path, fixture, name, **environment):
    script = tmp_path / "script.py"
    script.write_text(SCRIPT, encoding="utf-8")
    answer = tmp_path / name
    env = {**os.environ, **environment}
    done = subprocess.run([sys.executable, script, fixture, answer], env=env,
                          capture_output=True, text=True, encoding="utf-8", timeout=240)
    assert done.returncode == 0, done.stderr
    return answer.read_bytes(), done.stdout


def native_available():
    try:
        from tovrek import _jwwgaibu  # noqa: F401
        return True
    except ImportError:
        return False


def test_the_constants_are_the_compiled_modules():
    # The bridge holds the colour table tovrek.dxf reads as its own copy of the library's.
    if not native_available():
        pytest.skip("no compiled module to compare with")
    from tovrek import _jwwgaibu
    for name in ("HOST_COLOURS", "SOLID_RGB_COLOUR", "KIND_NAMES", "KIND_TABLES",
                 "TEXT_KEYWORDS"):
        assert getattr(_bridge, name) == getattr(_jwwgaibu, name), name
    # The positions by the roles of the record members, as the compiled module names them.
    for kind in range(1, len(_jwwgaibu.KIND_NAMES) + 1):
        assert (_bridge.ExchangeData.coordinate_columns(kind) ==
                _jwwgaibu.ExchangeData.coordinate_columns(kind)), kind
    # Every record class with its fields in their order.
    for name in _bridge._library.RECORD_CLASSES:
        assert getattr(_bridge, name)._fields == getattr(_jwwgaibu, name)._fields, name


@pytest.mark.parametrize("fixture", [SELECTION, *RICH], ids=lambda p: p.name)
def test_the_same_script_gives_the_same_answer_on_both_backends(tmp_path, fixture):
    if not native_available():
        pytest.skip("no compiled module to compare with")
    cli = program("TOVREK_CLI")
    native = run_script(tmp_path, fixture, "native.txt", TOVREK_BACKEND="native")
    bridge = run_script(tmp_path, fixture, "bridge.txt", TOVREK_BACKEND="bridge",
                        TOVREK_CLI=cli)
    assert bridge == native


def test_the_same_script_gives_the_same_answer_through_wine(tmp_path):
    exe = os.environ.get("TOVREK_CLI_EXE")
    wine = os.environ.get("WINE", "/usr/lib/wine/wine64")
    if not exe or not os.path.exists(exe) or not os.path.exists(wine):
        pytest.skip("no tovrek-cli.exe or no Wine")
    native = run_script(tmp_path, SELECTION, "native.txt", TOVREK_BACKEND="bridge",
                        TOVREK_CLI=program("TOVREK_CLI"))
    through_wine = run_script(tmp_path, SELECTION, "wine.txt", TOVREK_BACKEND="bridge",
                              TOVREK_CLI=f"{wine} {exe}")
    assert through_wine == native


def test_the_columns_of_every_table_are_the_same_bytes_through_wine(tmp_path):
    exe = os.environ.get("TOVREK_CLI_EXE")
    wine = os.environ.get("WINE", "/usr/lib/wine/wine64")
    if not exe or not os.path.exists(exe) or not os.path.exists(wine):
        pytest.skip("no tovrek-cli.exe or no Wine")
    shutil.copyfile(RICH[0], tmp_path / "JWC_TEMP.TXT")
    requests = [{"open": "JWC_TEMP.TXT"}, {"get": "EntText", "start": 1, "stop": 3,
                                           "columns": True}] + [
        {"get": name, "columns": True} for name in sorted(_bridge._RECORD_TABLES)]
    lines = "".join(json.dumps(r) + "\n" for r in requests).encode()
    replies = [subprocess.run(command + ["serve"], input=lines, capture_output=True, check=True,
                              cwd=tmp_path, timeout=240).stdout
               for command in ([program("TOVREK_CLI")], [wine, exe])]
    assert replies[0].count(b'"bytes":') == len(requests) - 1 and replies[1] == replies[0]


def test_the_dxf_commands_give_the_same_through_wine(tmp_path):
    exe = os.environ.get("TOVREK_CLI_EXE")
    wine = os.environ.get("WINE", "/usr/lib/wine/wine64")
    if not exe or not os.path.exists(exe) or not os.path.exists(wine):
        pytest.skip("no tovrek-cli.exe or no Wine")
    pytest.importorskip("ezdxf")
    linux = dxf_commands(tmp_path / "linux", TOVREK_BACKEND="bridge",
                         TOVREK_CLI=program("TOVREK_CLI"))
    assert dxf_commands(tmp_path / "wine", TOVREK_BACKEND="bridge",
                        TOVREK_CLI=f"{wine} {exe}") == linux


@pytest.fixture
def bridge(monkeypatch):
    monkeypatch.setenv("TOVREK_CLI", program("TOVREK_CLI"))
    opened = []

    def read(path):
        data = _bridge.ExchangeData.read(path)
        opened.append(data)
        return data
    yield read
    for data in opened:
        data.close()


def count_requests(data):
    """Counts the requests data sends from now on, those sent without waiting too."""
    sent = []
    session = data._session
    request, send = session.request, session.send

    def counting(value, *args, **kwargs):
        sent.append(value)
        return request(value, *args, **kwargs)

    def counting_sent(line, *args):
        sent.append(json.loads(line))
        return send(line, *args)
    session.request, session.send = counting, counting_sent
    return sent


def test_records_are_reached_in_place_and_tables_show_what_appenders_added(bridge):
    data = bridge(SELECTION)
    first = data.EntLine[0]
    first.x1 = 12.5
    first.att.Col = 7
    assert (data.EntLine[0].x1, data.EntLine[0].att.Col, first.x1) == (12.5, 7, 12.5)
    held = list(data.EntLine)
    data.EntLine[0].x1 = 1.0  # a record read before a change reads the change
    assert held[0].x1 == 1.0
    lines = data.EntLineN
    data.A_Line(0, 0, 1, 2)
    assert len(data.EntLine) == lines + 1 and data.EntLine[-1].y2 == 2
    assert [e.kind_name for e in data].count("line") == lines + 1
    data.DataInit()
    with pytest.raises(IndexError):
        first.x1
    with pytest.raises(IndexError):
        data.EntLine[0]


def test_a_copy_is_a_record_of_its_own(bridge):
    # As the compiled module's copy(): apart from the data both ways, its inner records its
    # own, fields typed as before.
    data = bridge(SELECTION)
    line = data.EntLine[0]
    kept = line.copy()
    line.x1, line.att.Col = 3.0, 4
    assert (kept.x1, kept.att.Col) != (3.0, 4) and (kept.kind, kept.index) == (0, -1)
    att = kept.att
    att.Col = 9
    kept.x2 = 2
    assert (kept.att.Col, kept.x2, data.EntLine[0].att.Col, data.EntLine[0].x2) == (
        9, 2.0, 4, line.x2)
    for name, value in (("x1", "one"), ("att", 5), ("st", 1)):
        with pytest.raises((TypeError, AttributeError)):
            setattr(kept, name, value)
    assert kept.copy() == kept and kept != line


def test_a_table_iterated_or_sliced_comes_in_one_request(bridge):
    data = bridge(RICH[0])
    sent = count_requests(data)
    assert [t.st for t in data.EntText[1:]] and len(sent) == 2  # its length, then the slice
    sent.clear()
    xs = [line.x1 + line.y1 for line in data.EntLine]
    assert len(sent) == 1 and xs
    sent.clear()
    # a table at hand answers its length, entries and slices itself
    assert (len(data.EntLine), data.EntLine[-1].x1, [t.x1 for t in data.EntLine[::-2]],
            sent) == (len(xs), data.EntLine[len(xs) - 1].x1, [t.x1 for t in data.EntLine][::-2],
                      [])
    entities = [(e.kind, e.index) for e in data]
    kinds = {kind for kind, _ in entities}
    # the order index, then each kind's table once; the lines fetched above are still so
    assert len(sent) == len(kinds) and {"get": "EntLine", "columns": True} not in sent
    sent.clear()
    data.CurCol = 3  # a change: every table is fetched again
    assert [line.x1 for line in data.EntLine][0] == xs[0] - data.EntLine[0].y1
    assert next(iter(data)).kind and {"get": "EntNo", "columns": True} in sent
    assert sent.count({"get": "EntLine", "columns": True}) == 1


def test_fields_written_through_records_change_the_table_at_hand(bridge):
    # A field set through a record is put into the columns fetched before, as the library
    # stores it; what is not a plain field (a whole nested record) makes them fetched again,
    # and a refused value changes nothing.
    data = bridge(RICH[0])
    lines, texts = list(data.EntLine), list(data.EntText)
    sent = count_requests(data)
    for line in lines:
        line.x1 += 10
        line.att.Col = 3.0
    texts[0].st = "改 め"
    assert len(sent) == 2 * len(lines) + 1
    assert ([(line.x1, line.att.Col) for line in data.EntLine] ==
            [(line.x1, 3) for line in lines] and type(lines[0].att.Col) is int)
    assert [t.st for t in data.EntText][0] == "改 め" and len(sent) == 2 * len(lines) + 1
    lines[1].att = lines[0].att
    assert lines[1].att.Col == 3 and data.EntLine[1].x1 == lines[1].x1
    for refused, value in (("x1", "one"), ("Col", 2 ** 40), ("Col", 1.5)):
        target = lines[2] if refused == "x1" else lines[2].att
        before = getattr(target, refused)
        with pytest.raises((TypeError, ValueError)):
            setattr(target, refused, value)
        assert getattr(target, refused) == before == getattr(
            data.EntLine[2] if refused == "x1" else data.EntLine[2].att, refused)
    with pytest.raises(AttributeError):
        lines[0].no_field = 1


def test_writes_not_waited_for_are_carried_out_in_order_before_the_next_request(bridge):
    # Sets through records of a table at hand go without waiting for their replies (more
    # of them than are ever left unread); what serve answers next is still each request's.
    data = bridge(RICH[0])
    data.CurCol = 4
    lines = list(data.EntLine)
    for step in range(1, 31):
        for line in lines:
            line.x1 = float(step)
            line.att.Col = step
    assert data._session._unread > 0
    assert data.CurCol == 4 and data._session._unread == 0
    served = data._session.request({"get": "EntLine"}, changes=False)
    assert {(line["x1"], line["att"]["Col"]) for line in served} == {(30.0, 30)}


def test_records_of_tables_print_and_are_named_as_the_compiled_modules(bridge):
    if not native_available():
        pytest.skip("no compiled module to compare with")
    from tovrek import _jwwgaibu
    native, data = _jwwgaibu.ExchangeData.read(RICH[0]), bridge(RICH[0])

    def shown(records):
        return [(repr(r), type(r).__name__, r._fields, r.index, r.kind_name) for r in records]
    for name in sorted(_bridge._RECORD_TABLES):
        assert shown(getattr(data, name)) == shown(getattr(native, name)), name
    assert shown([data.EntDim[0].lin.att]) == shown([native.EntDim[0].lin.att])


def test_a_table_in_rows_or_columns_holds_what_its_objects_hold(bridge):
    data = bridge(RICH[0])
    request = data._session.request

    def named(fields, row):
        return {name: named(*field.values(), value) if isinstance(field, dict) else value
                for field, value in zip(fields, row)
                for name in ([*field][0] if isinstance(field, dict) else field,)}
    for name in ("EntLine", "EntText", "EntDim", "EntNo", "Mojisyu", "IPoints"):
        objects = request({"get": name, "start": 1}, changes=False)
        compact = request({"get": name, "start": 1, "rows": True}, changes=False)
        assert [named(compact["fields"], row) for row in compact["rows"]] == objects
        view = request({"get": name, "start": 1, "columns": True}, changes=False)
        assert [view.fields(i) for i in range(view.length)] == objects
        assert [e._fields_now() for e in getattr(data, name)[1:]] == objects
    for refused in ({"get": "LayName", "rows": True}, {"get": "EntLine", "index": 0, "rows": True},
                    {"get": "CurCol", "rows": True}, {"get": "EntLine", "rows": 1},
                    {"get": "LayName", "columns": True}, {"get": "EntLine", "columns": 1},
                    {"get": "EntLine", "length": True, "columns": True}):
        with pytest.raises((ValueError, TypeError)):
            request(refused, changes=False)


def test_refusals_are_python_exceptions_and_change_nothing(bridge, tmp_path):
    data = bridge(SELECTION)
    before = data.EntLine[0].x1
    with pytest.raises(TypeError):
        data.S_Line("0", 0, 1, 1)
    with pytest.raises(TypeError):
        data.S_Col(1.5, 0)
    with pytest.raises(TypeError):
        data.CurCol = "red"
    with pytest.raises(AttributeError):
        data.NoSuchField
    with pytest.raises(ValueError):
        data.OpenTempFile(str(tmp_path) + "/a\0b")
    with pytest.raises(TypeError):
        data.SaveTempFile(None)
    with pytest.raises(ValueError):
        data.S_Line(float("nan"), 0, 1, 1)
    assert data.t_MemN == 0 and data.EntLine[0].x1 == before
    with pytest.raises(FileNotFoundError):
        _bridge.ExchangeData.read(tmp_path / "missing.TXT")
    with pytest.raises(OSError):
        _bridge.ExchangeData.read(tmp_path)


def test_the_statuses_of_reading_and_saving(bridge, tmp_path):
    data = bridge(RICH[1])
    status = data.LastOpenStatus()
    assert (status.result, status.encoding) == (_bridge.OpenResult.Read,
                                                _bridge.FileEncoding.Utf8WithMark)
    assert data.SaveTempFile(tmp_path / "JWC_TEMP.TXT") is False
    assert data.LastSaveStatus().result == _bridge.SaveResult.Written
    data.SaveTempFile(tmp_path)
    status = data.LastSaveStatus()
    assert (status.result, status.failure) == (_bridge.SaveResult.Failed,
                                               _bridge.SaveFailure.NotAFile)


COLUMNS_REPLY = ('sys.stdin.readline(); sys.stdout.buffer.write(b\'{"id":null,"ok":true,"result":'
                 '{"record":"TJwwEntLine","fields":["x1"],"types":"d","length":1,"bytes":%s}}'
                 '\\n%s\'); sys.stdout.flush()')


@pytest.mark.parametrize("behaviour, message, columns", [
    ("sys.exit(3)", "did not reply", False),
    ("print('hello', flush=True); sys.stdin.readline()", "no reply", False),
    ("sys.stdin.readline(); print('{\"id\": 1}', flush=True)", "no reply", False),
    (COLUMNS_REPLY % (8, "abc"), "did not reply: it ended", True),  # fewer bytes than said
    (COLUMNS_REPLY % (4, "abcd") + "; sys.stdin.readline()", "no reply", True),  # too few
    (COLUMNS_REPLY % (-1, "") + "; sys.stdin.readline()", "no reply", True),
])
def test_a_serve_process_that_dies_or_replies_garbage_is_named(tmp_path, monkeypatch,
                                                               behaviour, message, columns):
    fake = tmp_path / "fake serve.py"
    fake.write_text(f"import sys\n{behaviour}\n", encoding="utf-8")
    monkeypatch.setenv("TOVREK_CLI", f"{shutil.which('python3') or sys.executable} '{fake}'")
    data = _bridge.ExchangeData()
    with pytest.raises(_bridge.BridgeError, match=message) as raised:
        list(data.EntLine) if columns else data.CurCol
    assert "fake serve.py" in str(raised.value)
    data.close()


ADDR_NO_RANDOMIZE = 0x0040000  # Linux's personality flag that setarch -R sets


@pytest.mark.skipif(not os.path.exists("/proc/self/personality")
                    or subprocess.run(["setarch", os.uname().machine, "-R", "true"],
                                      capture_output=True).returncode != 0,
                    reason="needs Linux and setarch -R")
def test_wine_is_started_with_its_addresses_not_randomised(tmp_path):
    # Randomised, the Wine loader's heap now and then covers the page Wine needs for the
    # shared user data, and Wine exits before the program starts: the stand-in for Wine
    # shows the personality it was started with.
    wine = tmp_path / "wine"
    wine.write_text("#!/bin/sh\necho \"$@\"\ncat /proc/self/personality\n", encoding="utf-8")
    wine.chmod(0o755)
    done = subprocess.run([str(pathlib.Path(__file__).with_name("tovrek_cli_wine.sh")),
                           "serve"], env={**os.environ, "WINE": str(wine),
                                          "TOVREK_CLI_EXE": "C:/tovrek-cli.exe"},
                          capture_output=True, text=True, check=True)
    arguments, personality = done.stdout.splitlines()
    assert arguments == "C:/tovrek-cli.exe serve"
    assert int(personality, 16) & ADDR_NO_RANDOMIZE


def test_a_missing_program_is_named(monkeypatch, tmp_path):
    monkeypatch.setenv("TOVREK_CLI", str(tmp_path / "no-such-cli"))
    with pytest.raises(_bridge.BridgeError, match="no-such-cli"):
        _bridge.ExchangeData()


def test_the_backend_is_chosen_by_tovrek_backend(tmp_path):
    probe = "import tovrek; print(tovrek.BACKEND, tovrek.ExchangeData.__module__)"
    env = {**os.environ, "TOVREK_BACKEND": "bridge"}
    done = subprocess.run([sys.executable, "-c", probe], env=env, capture_output=True,
                          text=True, check=True)
    assert done.stdout.split() == ["bridge", "tovrek._bridge"]
    env["TOVREK_BACKEND"] = "neither"
    done = subprocess.run([sys.executable, "-c", probe], env=env, capture_output=True, text=True)
    assert done.returncode != 0 and "TOVREK_BACKEND" in done.stderr
