"""The bridge backend: ExchangeData and its records carried out by ``tovrek-cli serve``.

Where the compiled module is missing (or with ``TOVREK_BACKEND=bridge``), every
ExchangeData starts a ``tovrek-cli serve`` process of its own and sends it one JSON request
per operation, so the real library does every read, change, call and save at once. The
program is the command line in ``TOVREK_CLI`` (``wine64 C:/.../tovrek-cli.exe`` serves),
else ``tovrek-cli`` (``tovrek-cli.exe`` on Windows) beside the package, else on PATH.

Records are reached in place: a record is its table's name and index, read again after
anything changed the data. A table iterated or sliced comes in one request, as columns of
bytes (serve's "columns" form), and its records read their fields from those columns until
the data changes; a field written through such a record changes the columns too.
"""

import array
import copy as _copy
import enum
import itertools
import json
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import weakref

from ._interface import RECORDS

KIND_NAMES = ("line", "circle", "arc", "text", "point", "marker", "dimension", "block",
              "linearSolid", "triangleSolid", "quadrangleSolid", "circleSolid",
              "circumferenceSolid", "ringSolid1", "ringSolid2")
KIND_TABLES = ("EntLine", "EntCirc", "EntArc", "EntText", "EntPnt", "EntMark", "EntDim",
               "EntBlk", "EntSld2", "EntSld3", "EntSld4", "EntSldC", "EntSldE", "EntSldO",
               "EntSldG")

# The host's screen colours, stored colour number -> (r, g, b), and the att.Col of a solid
# whose colour is the RGB value in Color: the compiled module's HOST_COLOURS and
# SOLID_RGB_COLOUR (the library's tovrek_host_colours.h), which test_bridge.py
# holds these equal to. They are constants, so no serve process is asked for them.
HOST_COLOURS = {
    1: (0, 192, 192), 2: (0, 0, 0), 3: (0, 192, 0), 4: (192, 192, 0), 5: (192, 0, 192),
    6: (0, 0, 255), 7: (0, 128, 128), 8: (255, 0, 128), 9: (255, 128, 255),
    101: (0, 0, 0), 102: (255, 0, 0), 103: (0, 255, 0), 104: (0, 0, 255), 105: (255, 255, 0),
    106: (255, 0, 255), 107: (0, 255, 255), 108: (0, 0, 0), 109: (192, 0, 128),
    110: (192, 128, 64), 111: (255, 128, 0), 112: (128, 192, 128), 113: (0, 128, 255),
    114: (128, 64, 255), 115: (192, 192, 192), 116: (128, 128, 128),
}
SOLID_RGB_COLOUR = 10

# Tables of plain values and of records; the rest of the names are single fields.
_VALUE_TABLES = {"LGrpScale", "RGB", "LGrpStat", "LGrpName", "LayStat", "LayName", "t_Mem"}
_RECORD_TABLES = {"Mojisyu", "IPoints", "EntNo", "t_PLine", *KIND_TABLES}
_RECORD_FIELDS = {"EntSunLine"}
_OTHER_CALLS = {"SendMem", "StopJwwGaibu", "DataInit", "DataFree"}
_REEMISSIONS = {"S_EntAll", "S_EntAllp"}


class BridgeError(RuntimeError):
    """The serve process died, could not be started, or replied what is no reply."""


class FileEncoding(enum.IntEnum):
    None_ = 0
    Ansi = 1
    Utf8WithMark = 2
    Utf16LE = 3
    Utf16BE = 4
    # ReadEncoding's names of the release before, kept for one release as the compiled
    # module keeps them.
    none = 0
    ansi = 1
    utf8WithMark = 2
    utf16LE = 3
    utf16BE = 4


ReadEncoding = FileEncoding


class OpenResult(enum.IntEnum):
    NotOpened = 0
    NoSuchFile = 1
    Unreadable = 2
    Read = 3


class SaveResult(enum.IntEnum):
    NotSaved = 0
    Written = 1
    WrittenInPlace = 2
    Failed = 3


class SaveFailure(enum.IntEnum):
    None_ = 0
    InvalidName = 1
    NotPermitted = 2
    NotAFile = 3
    NoSpace = 4
    NameTooLong = 5
    WriteError = 6
    OutOfMemory = 7


def _member(enum_class, name):
    return enum_class[name + "_" if name == "None" else name]


class OpenStatus:
    """What the last OpenTempFile did."""

    def __init__(self, reply):
        self.result = _member(OpenResult, reply["result"])
        self.encoding = _member(FileEncoding, reply["encoding"])
        self.lines = reply["lines"]
        self.linesNotTaken = reply["linesNotTaken"]

    def __repr__(self):
        return (f"OpenStatus(result={self.result.name}, encoding={self.encoding.name}, "
                f"lines={self.lines}, linesNotTaken={self.linesNotTaken})")


class SaveStatus:
    """What the last SaveTempFile did."""

    def __init__(self, reply):
        self.result = _member(SaveResult, reply["result"])
        self.failure = _member(SaveFailure, reply["failure"])
        self.systemError = reply["systemError"]
        self.targetRemoved = reply["targetRemoved"]

    def __repr__(self):
        return (f"SaveStatus(result={self.result.name}, failure={self.failure.name}, "
                f"systemError={self.systemError}, targetRemoved={self.targetRemoved})")


def serve_command():
    """The command line that starts tovrek-cli serve."""
    configured = os.environ.get("TOVREK_CLI")
    if configured:
        words = shlex.split(configured, posix=os.name != "nt")
        if os.path.exists(configured):  # a path with blanks, not a command line
            words = [configured]
        return words + ["serve"]
    name = "tovrek-cli.exe" if os.name == "nt" else "tovrek-cli"
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    if os.path.isfile(beside):
        return [beside, "serve"]
    found = shutil.which("tovrek-cli")
    if found:
        return [found, "serve"]
    raise BridgeError("tovrek-cli was not found (set TOVREK_CLI, put tovrek-cli beside the "
                      "tovrek package or on PATH)")


# One encoder for every request: json.dumps with options makes a new one each call.
_ENCODER = json.JSONEncoder(ensure_ascii=False, allow_nan=False)
_DONE = b'{"id":null,"ok":true,"result":null}\n'  # serve's reply to a set


class _Session:
    """One serve process and its pipes; every request waits for its reply."""

    def __init__(self):
        self.command = serve_command()
        self.changes = 0  # raised by every request that may change the data
        # Whole tables of records as last fetched, kept while nothing has changed since:
        # iterating a table and then the entities asks for each table once. _fresh holds
        # every view fetched since the last change (slices too), made stale by the next one.
        self._tables = {}
        self._fresh = weakref.WeakSet()
        self._parts = {}  # table -> the views of it in _fresh that are not in _tables
        self._unread = 0  # replies of the requests send() did not wait for
        # Reentrant: an Escape probe asked within a re-emission may read this data again.
        self._lock = threading.RLock()
        self.probe_told = False  # whether serve asks the Escape probe through the pipes
        self.probe_error = None  # what the probe raised during the request that runs
        # Its messages go to a file, read when it dies: a pipe nobody reads would stop the
        # process once full (Wine's own messages can fill it).
        self._errors = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(
                self.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                stderr=self._errors)
        except OSError as e:
            self._errors.close()
            raise BridgeError(f"cannot start {self._name()}: {e}") from e

    def _name(self):
        return " ".join(self.command)

    def view(self, name):
        """The whole table of records as the data holds it now (a _View)."""
        view = self.fresh_view(name)
        if view is None:
            view = self.request({"get": name, "columns": True}, changes=False)
            if view.columns is not None:
                self._tables[name] = view
                self._parts[name].discard(view)
        return view

    def fresh_view(self, name):
        """The whole table as fetched since the last change, or None."""
        view = self._tables.get(name)
        return view if view is not None and view.columns is not None else None

    def request(self, request, changes=True, patch=None):
        """The request's result; a table's columns come as a _View. changes: the request may
        change the data, so that every view fetched before it is stale. patch: (table,
        index, column, value) when the request sets one field of a record to a value known
        beforehand: the views fetched before keep their columns with that value put in."""
        line = self._line(request)
        with self._lock:
            if changes:
                self.changes += 1
                if patch is None:
                    self._forget()
            try:
                self.process.stdin.write(line)
                self.process.stdin.flush()
            except (OSError, ValueError) as e:
                raise self._died(f"its pipe broke ({e})") from e
            earlier = self._read_unread()
            value, reply = self._reply()
            if earlier is not None:
                self._forget()
                raise _error(earlier)
            if value["ok"] is not True:
                raise _error(str(value.get("error", "")))
            result = value.get("result")
            if request.get("columns"):
                result = self._columns(request, result, reply)
            if patch is not None:
                self._patch(*patch)
        return result

    # Replies left unread at most: so many short replies fit in any pipe's buffer, so that
    # serve never waits for them to be read while the requests wait for serve.
    _MOST_UNREAD = 64

    def send(self, line, patch, own):
        """Sends the request line of a set whose success is certain (a field of a record of
        a view that nothing has changed since, a value that fits) without waiting for its
        reply, which a later request reads; patch as for request(), own the record's
        view."""
        with self._lock:
            self.changes += 1
            self._unread += 1
            try:
                self.process.stdin.write(line)
                if self._unread % 16 == 0:  # serve carries them out meanwhile
                    self.process.stdin.flush()
            except (OSError, ValueError) as e:
                raise self._died(f"its pipe broke ({e})") from e
            if self._unread >= self._MOST_UNREAD:
                earlier = self._read_unread(self._MOST_UNREAD // 2)
                if earlier is not None:
                    self._forget()
                    raise _error(earlier)
            self._patch(*patch, own)

    def _line(self, request):
        return _ENCODER.encode(request).encode("utf-8", "surrogatepass") + b"\n"

    def _read_unread(self, left=0):
        """Reads the replies of the sets sent without waiting until left are unread; the
        first refusal's message, if one was refused after all."""
        refused = None
        while self._unread > left:
            self._unread -= 1
            value, _ = self._reply()
            if value["ok"] is not True and refused is None:
                refused = str(value.get("error", ""))
        return refused

    def _reply(self):
        """The next reply line, parsed, and the line; the Escape probe's questions that come
        before it are answered."""
        try:
            reply = self.process.stdout.readline()
            while reply.startswith(_QUESTION):  # within a re-emission
                self._answer_question()
                reply = self.process.stdout.readline()
        except (OSError, ValueError) as e:
            raise self._died(f"its pipe broke ({e})") from e
        if reply == _DONE:
            return {"ok": True, "result": None}, reply
        if not reply:
            raise self._died("it ended")
        try:
            value = json.loads(reply.decode("utf-8", "surrogatepass"))
            value["ok"]
        except (ValueError, KeyError, TypeError) as e:
            raise self._garbage(reply) from e
        return value, reply

    def _answer_question(self):
        """Answers serve's question with the Escape probe's answer, then reads the replies
        of what the probe sent without waiting (they come before the next question)."""
        answer = _library.escape_answer(self)
        self.process.stdin.write(b'{"escape": true}\n' if answer else b'{"escape": false}\n')
        self.process.stdin.flush()
        refused = self._read_unread()
        if refused is not None and self.probe_error is None:
            self.probe_error = _error(refused)

    def _columns(self, request, result, reply):
        """The view of the columns whose reply line is reply; reads the bytes after it."""
        try:
            size = result["bytes"]
            if type(size) is not int or size < 0:
                raise TypeError(size)
            block = self.process.stdout.read(size)
        except (KeyError, TypeError) as e:
            raise self._garbage(reply) from e
        except (OSError, ValueError) as e:
            raise self._died(f"its pipe broke ({e})") from e
        if len(block) != size:
            raise self._died("it ended")
        try:
            view = _View(self, request["get"], request.get("start", 0), result, block)
        except (KeyError, TypeError, ValueError) as e:
            raise self._garbage(reply) from e
        self._fresh.add(view)
        parts = self._parts.get(view.name)
        if parts is None:
            parts = self._parts[view.name] = weakref.WeakSet()
        parts.add(view)
        return view

    def _forget(self):
        if len(self._fresh):
            for view in self._fresh:
                view.columns = None
            self._fresh.clear()
            self._tables.clear()
            self._parts.clear()

    def _patch(self, table, index, column, value, own=None):
        """Puts a field's value set through a record into every fresh view of its table:
        own (the record's, when fresh), the whole table's, and any other part."""
        if own is not None:
            own.put(index, column, value)
        whole = self._tables.get(table)
        if whole is not None and whole is not own:
            whole.put(index, column, value)
        parts = self._parts.get(table)
        if parts and len(parts) > (own is not None and own in parts):
            for view in parts:
                if view is not own:
                    view.put(index, column, value)

    def _garbage(self, reply):
        return BridgeError(f"{self._name()} replied what is no reply: {reply[:200]!r}")

    def _died(self, how):
        self.process.poll()
        error = b""
        if self.process.returncode is not None:
            self._errors.seek(0)
            error = self._errors.read()[-500:]
        status = self.process.returncode
        return BridgeError(f"{self._name()} did not reply: {how}" +
                           (f", exit status {status}" if status is not None else "") +
                           (f": {error.decode('utf-8', 'replace').strip()}" if error else ""))

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        for pipe in (self.process.stdout, self._errors):
            if pipe:
                pipe.close()


_QUESTION = b'{"ask":'


def _error(message):
    """The Python exception for a refused request."""
    reason = message.split(": ", 1)[-1]
    if "while the data is re-emitted" in reason:
        return RuntimeError(reason)
    if "must be an integer from" in reason or "holds nothing" in reason:
        return IndexError(reason)
    if " must be " in reason or " takes " in reason or "has no field" in reason:
        return TypeError(reason)
    return ValueError(reason)


def _path(path):
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError(f"a path is str or os.PathLike, not {type(path).__name__}")
    text = os.fsdecode(os.fspath(path))
    if "\0" in text:
        raise ValueError("embedded null character in path")
    return text


def _value(value):
    """A Python value as the request carries it."""
    if isinstance(value, Record):
        return value._fields_now()
    if isinstance(value, float) and not math.isfinite(value):
        raise ValueError("the bridge carries finite numbers only")
    return value


_put = object.__setattr__


class Record:
    """A record of the exchange data reached in place (a table's entry, or a record within
    one), or one of its own made by copy(): its fields held here, apart from the data."""

    __slots__ = ("_session", "_table", "_index", "_path", "_seen", "_seen_at", "_own", "kind",
                 "kind_name")

    def __init__(self, session, table, index, path=(), seen=None, kind=0):
        put = _put
        put(self, "_session", session)
        put(self, "_table", table)
        put(self, "_index", index)
        put(self, "_path", path)
        put(self, "_seen", seen)
        put(self, "_seen_at", session.changes if seen is not None else -1)
        put(self, "_own", None)
        put(self, "kind", kind)
        put(self, "kind_name", KIND_NAMES[kind - 1] if kind else None)

    @property
    def index(self):
        return self._index if self.kind else -1

    def _whole(self):
        """The record's fields as the data holds them now (of the whole entry)."""
        if self._own is not None:
            return self._own
        if self._seen is None or self._seen_at != self._session.changes:
            request = {"get": self._table}
            if self._index is not None:
                request["index"] = self._index
            _put(self, "_seen", self._session.request(request, changes=False))
            _put(self, "_seen_at", self._session.changes)
        return self._seen

    def _fields_now(self):
        fields = self._whole()
        for name in self._path:
            fields = fields[name]
        return fields

    def __getattr__(self, name):
        if name[:1] == "_":
            raise AttributeError(name)
        fields = self._seen
        if self._seen_at != self._session.changes or self._path or self._own is not None:
            fields = self._fields_now()
        if name not in fields:
            raise AttributeError(f"{type(self).__name__} has no field '{name}'")
        value = fields[name]
        if isinstance(value, dict):
            inner = Record(self._session, self._table, self._index, self._path + (name,),
                           self._seen)
            object.__setattr__(inner, "_own", self._own)  # a copy's record within it
            return inner
        return value

    def __setattr__(self, name, value):
        if name.startswith("_") or name not in self._fields_now():
            raise AttributeError(f"record has no field '{name}'")
        if self._own is not None:
            self._fields_now()[name] = _own_value(self._fields_now()[name], value, name)
            return
        self._session.request(
            _set_request(self._table, self._index, self._path, {name: _value(value)}))

    def copy(self):
        """A record of its own with this one's fields, as the compiled module's copy()."""
        own = Record(self._session, self._table, None)
        object.__setattr__(own, "_own", _copy.deepcopy(self._fields_now()))
        return own

    def __copy__(self):
        return self.copy()

    def __deepcopy__(self, memo):
        return self.copy()

    def __eq__(self, other):
        if not isinstance(other, Record):
            return NotImplemented
        return self._fields_now() == other._fields_now()

    def __repr__(self):
        return f"Record({self._table}[{self._index}], {self._fields_now()})"


def _set_request(table, index, path, fields):
    """The request that sets the fields of the record at path within the table's entry at
    index (None: the record the data holds alone)."""
    for outer in reversed(path):
        fields = {outer: fields}
    if index is None:
        return {"set": table, "fields": fields}
    return {"set": table, "index": index, "fields": fields}


def _own_value(current, value, name):
    """value as a copied record's field stores it, checked against the field's value now."""
    if isinstance(current, dict):
        if not isinstance(value, Record) or set(value._fields_now()) != set(current):
            raise TypeError(f"{name} must be a record like it")
        return _copy.deepcopy(value._fields_now())
    if isinstance(current, bool):
        ok = isinstance(value, bool)
    elif isinstance(current, int):
        ok = isinstance(value, int) and not isinstance(value, bool)
    elif isinstance(current, float):
        ok = isinstance(value, (int, float)) and not isinstance(value, bool)
        value = float(value) if ok else value
    else:
        ok = isinstance(value, str)
    if not ok:
        raise TypeError(f"{name} must be {type(current).__name__}, not {type(value).__name__}")
    return value


_LITTLE_ENDIAN = sys.byteorder == "little"


def _numbers(letter, block):
    """The little-endian numbers of block as a list ('i' int32, 'I' uint32, 'd' double)."""
    if _LITTLE_ENDIAN:
        return block.cast(letter).tolist()
    values = array.array(letter)
    values.frombytes(block)
    values.byteswap()
    return values.tolist()


_WIDTHS = {"i": 4, "d": 8}


def _decode_columns(types, n, block):
    """The columns of serve's "columns" reply, each a _Column until it is first used."""
    columns = []
    at = 0
    block = memoryview(block)
    for letter in types:
        if letter == "s":
            sizes = block[at:at + 4 * n]
            at += 4 * n
            texts = block[at:at + sum(_numbers("I", sizes))]
            column = _Column(columns, letter, sizes, texts)
            at += len(texts)
        else:
            width = 1 if letter == "?" else _WIDTHS[letter]
            column = _Column(columns, letter, block[at:at + width * n])
            at += width * n
        if at > len(block):
            raise ValueError("the columns are longer than their bytes")
        columns.append(column)
    if at != len(block):
        raise ValueError("the bytes are longer than their columns")
    return columns


class _Column:
    """A column of a reply's bytes, made a list of its values where it is first read or
    written (in place in its view's columns), so that a field nobody reads never becomes
    Python values."""

    __slots__ = ("columns", "at", "letter", "data", "texts")

    def __init__(self, columns, letter, data, texts=None):
        self.columns = columns
        self.at = len(columns)
        self.letter = letter
        self.data = data
        self.texts = texts

    def values(self):
        letter = self.letter
        if letter == "s":
            values = []
            texts = self.texts
            at = 0
            try:
                for size in _numbers("I", self.data):
                    values.append(str(texts[at:at + size], "utf-8", "surrogatepass"))
                    at += size
            except UnicodeDecodeError as e:
                raise BridgeError(f"serve replied a text that is no UTF-8: {e}") from e
        elif letter == "?":
            values = self.data.cast("?").tolist()
        else:
            values = _numbers(letter, self.data)
        self.columns[self.at] = values
        return values

    def __getitem__(self, row):
        return self.values()[row]

    def __setitem__(self, row, value):
        self.values()[row] = value


class _View:
    """A table of records (or the part from start on) as one reply gave it: each field's
    values in a list (a _Column until first used). columns is None once the data may have
    changed since."""

    __slots__ = ("session", "name", "start", "length", "columns", "entry", "__weakref__")

    def __init__(self, session, name, start, reply, block):
        self.session = session
        self.name = name
        self.start = start
        self.length = reply["length"]
        self.entry = _entry_class(name, reply["record"], reply["fields"], reply["types"])
        self.columns = _decode_columns(reply["types"], self.length, block)

    def fields(self, row):
        """The row's fields as an object, nested records too."""
        return _fields_of(self.entry._shape, self.columns, row)

    def put(self, index, column, value):
        """Puts the value of the entry at index into its column, where the view holds it."""
        row = index - self.start
        if self.columns is not None and 0 <= row < self.length:
            self.columns[column][row] = value

    def column(self, name):
        """The list of a field's values."""
        column = self.columns[self.entry._columns[name]]
        return column.values() if type(column) is _Column else column


def _fields_of(shape, columns, row):
    return {name: _fields_of(inner._shape, columns, row) if inner is not None
            else columns[k][row] for name, k, inner in shape}


def _record_text(entry, fields):
    """repr of a record's fields, as the compiled module writes it."""
    parts = (f"{name}={_record_text(inner, fields[name]) if inner else repr(fields[name])}"
             for name, _k, inner in entry._shape)
    return f"{entry.__name__}({', '.join(parts)})"


class _TableRecord(Record):
    """A record of a table fetched whole or in part (or a record within one): its fields
    read from the columns of the view it came from while nothing has changed since, then
    from the table fetched anew, else asked for one by one. Each table's records are a
    class of their own made from the reply (_entry_class), its fields properties."""

    __slots__ = ("_view", "_row")
    __setattr__ = object.__setattr__  # the fields' properties carry the requests
    _own = None

    def __init__(self, view, row):
        self._view = view
        self._row = row

    @property
    def _session(self):
        return self._view.session

    @property
    def _index(self):
        return self._view.start + self._row

    @property
    def index(self):
        """The record's position in its table; -1 for a record within one."""
        return -1 if self._path else self._view.start + self._row

    def __getattr__(self, name):
        raise AttributeError(f"{type(self).__name__} has no field '{name}'")

    def _whole(self):
        view = self._view
        if view.columns is None:
            view = view.session.fresh_view(self._table)
            index = self._index
            if view is not None and index < view.length:
                self._view, self._row = view, index
            else:
                return self._asked()
        return view.fields(self._row)

    def _asked(self):
        """The entry's fields asked for alone, kept until the next change."""
        session = self._view.session
        if getattr(self, "_seen_at", -1) != session.changes:
            seen = session.request({"get": self._table, "index": self._index}, changes=False)
            _put(self, "_seen", seen)
            _put(self, "_seen_at", session.changes)
        return self._seen

    def _stale(self, name):
        return self._fields_now()[name]

    def __repr__(self):
        return _record_text(type(self), self._fields_now())

    def _store(self, name, value, column=None):
        view, index = self._view, self._index
        letter = None if column is None else self._types[column]
        kept = _UNKNOWN if letter is None else _stored(letter, value)
        if kept is not _UNKNOWN and view.columns is not None:
            # The entry is there and the value fits: serve cannot refuse it, so it is sent
            # without waiting for the reply, its line written here (json.dumps takes longer
            # than the rest of the write).
            head, tail = self._set_lines[name]
            line = f"{head}{index}{tail[0]}{_JSON_VALUE[letter](kept)}{tail[1]}"
            view.session.send(line.encode("utf-8"), (self._table, index, column, kept), view)
            return
        request = _set_request(self._table, index, self._path, {name: _value(value)})
        if kept is _UNKNOWN:
            view.session.request(request)
        else:
            view.session.request(request, patch=(self._table, index, column, kept))


_UNKNOWN = object()

# A field's value as the JSON of a set request, by its type letter.
_JSON_VALUE = {"d": float.__repr__, "i": int.__repr__, "?": lambda v: "true" if v else "false",
               "s": json.encoder.encode_basestring}


def _set_lines(table, path, field):
    """The set request of a field as (its start, (what goes between the index and the
    value, its end)): {"set": table, "index": I, "fields": {outer: {field: V}}}."""
    keys = [json.dumps(key) for key in (*path, field)]
    head = '{"set":%s,"index":' % json.dumps(table)
    return head, (',"fields":' + "".join("{%s:" % key for key in keys),
                  "}" * (len(keys) + 1) + "\n")


_INT_RANGE = range(-2 ** 31, 2 ** 31)
_LONGEST_TEXT = 1 << 20  # far within serve's longest request


def _stored(letter, value):
    """The value serve stores for a field of that type letter when given value, where it
    takes it for certain; else _UNKNOWN (serve decides, and the views are fetched again)."""
    kind = type(value)
    if letter == "d" and (kind is float or kind is int):
        try:
            stored = float(value)
        except OverflowError:
            return _UNKNOWN
        return stored if math.isfinite(stored) else _UNKNOWN
    if letter == "i" and (kind is int or (kind is float and value.is_integer())):
        stored = int(value)
        return stored if stored in _INT_RANGE else _UNKNOWN
    if letter == "?" and kind is bool:
        return value
    if letter == "s" and kind is str and len(value) < _LONGEST_TEXT:
        try:
            value.encode("utf-8")
        except UnicodeEncodeError:
            return _UNKNOWN
        return value
    return _UNKNOWN


def _leaf(column, name):
    def get(self):
        try:
            return self._view.columns[column][self._row]
        except TypeError:  # columns is None: something changed since the view was fetched
            return self._stale(name)

    def put(self, value):
        self._store(name, value, column)
    return property(get, put)


def _nested(inner, name):
    def get(self):
        return inner(self._view, self._row)

    def put(self, value):
        self._store(name, value)
    return property(get, put)


_ENTRY_CLASSES = {}


def _entry_class(table, record, fields, types):
    """The class of a table's records as serve describes them."""
    key = (table, record, json.dumps(fields), types)
    entry = _ENTRY_CLASSES.get(key)
    if entry is None:
        kind = KIND_TABLES.index(table) + 1 if table in KIND_TABLES else 0
        entry = _record_class(record, fields, types, table, (), kind, itertools.count())
        _ENTRY_CLASSES[key] = entry
    return entry


def _record_class(name, fields, types, table, path, kind, numbers):
    member_types = {member[0]: member[1] for member in RECORDS.get(name, ())}
    namespace = {"__slots__": (), "_table": table, "_path": path, "_types": types,
                 "kind": kind, "kind_name": KIND_NAMES[kind - 1] if kind else None,
                 "_columns": {}, "_set_lines": {}}
    shape = []
    for field in fields:
        if isinstance(field, dict):
            (field, names), = field.items()
            inner = _record_class(member_types.get(field, f"{name}.{field}"), names, types,
                                  table, path + (field,), 0, numbers)
            namespace[field] = _nested(inner, field)
            shape.append((field, None, inner))
        else:
            column = next(numbers)
            if column >= len(types):
                raise ValueError("more fields than types")
            namespace[field] = _leaf(column, field)
            namespace["_set_lines"][field] = _set_lines(table, path, field)
            namespace["_columns"][field] = column
            shape.append((field, column, None))
    namespace["_shape"] = shape
    namespace["_fields"] = tuple(field for field, _k, _inner in shape)
    return type(name, (_TableRecord,), namespace)


class TableView:
    """A table of the exchange data: its length and entries as the data holds them now."""

    def __init__(self, session, name):
        self._session = session
        self._name = name
        self._records = name in _RECORD_TABLES

    def __len__(self):
        view = self._session.fresh_view(self._name) if self._records else None
        if view is not None:
            return view.length
        return self._session.request({"get": self._name, "length": True}, changes=False)

    def _position(self, i):
        n = len(self)
        if i < 0:
            i += n
        if not 0 <= i < n:
            raise IndexError(f"{self._name} index out of range")
        return i

    def _part(self, start, stop):
        """The view of the entries from start to before stop: the whole table's when it is
        at hand, else those entries fetched."""
        view = self._session.fresh_view(self._name)
        if view is None:
            view = self._session.request({"get": self._name, "start": start, "stop": stop,
                                          "columns": True}, changes=False)
        return view

    def __getitem__(self, key):
        if isinstance(key, slice):
            wanted = range(*key.indices(len(self)))
            if not wanted:
                return []
            low, stop = min(wanted[0], wanted[-1]), max(wanted[0], wanted[-1]) + 1
            if not self._records:
                values = self._session.request({"get": self._name, "start": low,
                                                "stop": stop}, changes=False)
                return [values[i - low] for i in wanted]
            view = self._part(low, stop)
            return [view.entry(view, i - view.start) for i in wanted]
        i = self._position(key)
        if not self._records:
            return self._session.request({"get": self._name, "index": i}, changes=False)
        view = self._part(i, i + 1)
        return view.entry(view, i - view.start)

    def __setitem__(self, key, value):
        i = self._position(key)
        self._session.request({"set": self._name, "index": i, "value": _value(value)})

    def __iter__(self):
        if not self._records:
            return iter(self._session.request({"get": self._name}, changes=False))
        view = self._session.view(self._name)
        return map(view.entry, itertools.repeat(view), range(view.length))

    def __repr__(self):
        return f"<{self._name} table of {len(self)}>"


def _operation(session, name):
    def call(*args):
        if name in _REEMISSIONS:
            args = args + (-1,) * (8 - len(args))
        request = {"call": name, "args": [_value(a) for a in args]}
        if name in _REEMISSIONS:
            _library.reemit(session, request)  # with the Escape probe of Python
            return
        session.request(request)
    call.__name__ = name
    return call


class ExchangeData:
    """The exchange data of a transformation (TJGdata), held by a tovrek-cli serve process."""

    def __init__(self):
        object.__setattr__(self, "_session", _Session())

    @classmethod
    def read(cls, path):
        """A new ExchangeData read from the file; FileNotFoundError when nothing has that
        name, OSError when it is no file or cannot be read."""
        data = cls()
        status = data._session.request({"open": _path(path)})
        if status["result"] == "NoSuchFile":
            data.close()
            raise FileNotFoundError(2, "No such exchange file", os.fspath(path))
        if status["result"] == "Unreadable":
            data.close()
            raise OSError(5, "The exchange file cannot be read", os.fspath(path))
        return data

    def close(self):
        """Ends the serve process (an ExchangeData no longer used ends it too)."""
        self._session.close()

    def __del__(self):
        session = self.__dict__.get("_session")
        if session is not None:
            session.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def OpenTempFile(self, fn):
        status = self._session.request({"open": _path(fn)})
        return status["result"] == "Read"

    def SaveTempFile(self, fn):
        self._session.request({"save": _path(fn)})
        return False  # as in C++: the status tells what happened

    def LastOpenStatus(self):
        return OpenStatus(self._session.request({"status": "open"}, changes=False))

    def LastSaveStatus(self):
        return SaveStatus(self._session.request({"status": "save"}, changes=False))

    def __len__(self):
        return self._session.request({"get": "EntNo", "length": True}, changes=False)

    def __iter__(self):
        """The stored entities in the order of EntNo: one request for the order index and
        one for each kind's table."""
        session = self._session
        order = session.view("EntNo")
        kinds, numbers = order.column("yn"), order.column("no")
        tables = {}  # kind -> (its record class, its view, its length)
        for kind in sorted(set(kinds)):
            if 1 <= kind <= len(KIND_TABLES):
                view = session.view(KIND_TABLES[kind - 1])
                tables[kind] = (view.entry, view, view.length)
        for kind, no in zip(kinds, numbers):
            table = tables.get(kind)
            if table is not None:
                entry, view, length = table
                if 0 <= no < length:
                    yield entry(view, no)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        session = self._session
        if name.startswith(("S_", "A_")) or name in _OTHER_CALLS:
            return _operation(session, name)
        if name in _VALUE_TABLES or name in _RECORD_TABLES:
            return TableView(session, name)
        if name in _RECORD_FIELDS:
            return Record(session, name, None)
        try:
            return session.request({"get": name}, changes=False)
        except ValueError:
            raise AttributeError(f"ExchangeData has no field '{name}'") from None

    def __setattr__(self, name, value):
        if name.startswith("_") or name in _VALUE_TABLES or name in _RECORD_TABLES:
            raise AttributeError(f"ExchangeData.{name} cannot be replaced")
        self._session.request({"set": name, "value": _value(value)})

    def __repr__(self):
        return f"<ExchangeData through {self._session._name()} entities={len(self)}>"

    # Beyond the fields and tables: _bridge_library.py.
    def CopyEntAttr(self, a1, a2):
        """Copies all seven fields of a2 into a1."""
        _library.copy_ent_attr(a1, a2)

    def coordinates(self, kind):
        """The positions of one kind's entities as a float64 array, one row per entity
        (columns: coordinate_columns(kind)). Needs numpy."""
        return _library.coordinates(self._session, kind)

    @staticmethod
    def coordinate_columns(kind):
        """The field names of the columns of coordinates(kind)."""
        return _library.coordinate_columns(kind)


__all__ = ["ExchangeData", "BridgeError", "OpenStatus", "SaveStatus", "FileEncoding",
           "ReadEncoding", "OpenResult", "SaveResult", "SaveFailure", "KIND_NAMES", "KIND_TABLES",
           "HOST_COLOURS", "SOLID_RGB_COLOUR", "serve_command"]

# The records made in Python and the library's functions, made from the library's tables.
from . import _bridge_library as _library  # noqa: E402
from ._bridge_library import *  # noqa: E402,F401,F403

__all__ += _library.__all__
