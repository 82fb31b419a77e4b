"""The bridge backend: ExchangeData and its records carried out by ``tovrek-cli serve``.

Where the compiled module is missing (or with ``TOVREK_BACKEND=bridge``), every
ExchangeData starts a ``tovrek-cli serve`` process of its own and sends it one JSON request
per operation, so the real library does every read, change, call and save at once. The
program is the command line in ``TOVREK_CLI`` (``wine64 C:/.../tovrek-cli.exe`` serves),
else ``tovrek-cli`` (``tovrek-cli.exe`` on Windows) beside the package, else on PATH.

Records are reached in place: a record is its table's name and index, read again after
anything changed the data. A table iterated or sliced comes in one request.
"""

import copy as _copy
import enum
import json
import math
import os
import shlex
import shutil
import subprocess
import tempfile
import threading

KIND_NAMES = ("line", "circle", "arc", "text", "point", "marker", "dimension", "block",
              "linearSolid", "triangleSolid", "quadrangleSolid", "circleSolid",
              "circumferenceSolid", "ringSolid1", "ringSolid2")
KIND_TABLES = ("EntLine", "EntCirc", "EntArc", "EntText", "EntPnt", "EntMark", "EntDim",
               "EntBlk", "EntSld2", "EntSld3", "EntSld4", "EntSldC", "EntSldE", "EntSldO",
               "EntSldG")

# The host's screen colours, stored colour number -> (r, g, b), and the att.Col of a solid
# whose colour is the RGB value in Color: the compiled module's HOST_COLOURS and
# SOLID_RGB_COLOUR (the library's host_colours.h and value_limits.h), which test_bridge.py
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


class _Session:
    """One serve process and its pipes; every request waits for its reply."""

    def __init__(self):
        self.command = serve_command()
        self.changes = 0  # raised by every request that may change the data
        # Whole tables as last fetched, kept while nothing has changed since: iterating a
        # table and then the entities asks for each table once.
        self._tables = {}
        self._tables_at = 0
        self._lock = threading.Lock()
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

    def table(self, name):
        """Every entry of the table as the data holds it now: a list of values, or for a
        table of records (layout, rows), each row its fields' values (see _Layout)."""
        if self._tables_at != self.changes:
            self._tables = {}
            self._tables_at = self.changes
        entries = self._tables.get(name)
        if entries is None:
            if name in _RECORD_TABLES:
                reply = self.request({"get": name, "rows": True}, changes=False)
                entries = (_Layout(reply["fields"]), reply["rows"])
            else:
                entries = self.request({"get": name}, changes=False)
            if self._tables_at == self.changes:
                self._tables[name] = entries
        return entries

    def request(self, request, changes=True):
        line = json.dumps(request, ensure_ascii=False, allow_nan=False).encode("utf-8",
                                                                               "surrogatepass")
        with self._lock:
            if changes:
                self.changes += 1
            try:
                self.process.stdin.write(line + b"\n")
                self.process.stdin.flush()
                reply = self.process.stdout.readline()
            except (OSError, ValueError) as e:
                raise self._died(f"its pipe broke ({e})") from e
        if not reply:
            raise self._died("it ended")
        try:
            value = json.loads(reply.decode("utf-8", "surrogatepass"))
            ok = value["ok"]
        except (ValueError, KeyError, TypeError) as e:
            raise BridgeError(f"{self._name()} replied what is no reply: {reply[:200]!r}") from e
        if ok is not True:
            raise _error(str(value.get("error", "")))
        return value.get("result")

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


def _error(message):
    """The Python exception for a refused request."""
    reason = message.split(": ", 1)[-1]
    if "must be an integer from" in reason or "holds nothing" in reason:
        return IndexError(reason)
    if " must be " in reason or " takes " in reason:
        return TypeError(reason)
    if "has no field" in reason:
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


class _Layout:
    """The field names of a table's compact rows: each name's position, and the layout of
    a nested record's own row."""

    __slots__ = ("names", "position", "inner")

    def __init__(self, fields):
        self.names = []
        self.inner = {}
        for field in fields:
            if isinstance(field, dict):
                (name, names), = field.items()
                self.inner[name] = _Layout(names)
                field = name
            self.names.append(field)
        self.position = {name: i for i, name in enumerate(self.names)}

    def fields(self, row):
        """The row as an object of its fields, nested records too."""
        inner = self.inner
        return {name: inner[name].fields(value) if name in inner else value
                for name, value in zip(self.names, row)}


class Record:
    """A record of the exchange data reached in place (a table's entry, or a record within
    one), or one of its own made by copy(): its fields held here, apart from the data."""

    __slots__ = ("_session", "_table", "_index", "_path", "_seen", "_seen_at", "_own", "_layout",
                 "kind", "kind_name")

    def __init__(self, session, table, index, path=(), seen=None, kind=0, layout=None):
        put = _put
        put(self, "_layout", layout)  # seen is a row of this layout, else an object
        put(self, "_session", session)
        put(self, "_table", table)
        put(self, "_index", index)
        put(self, "_path", path)
        put(self, "_seen", seen)
        put(self, "_seen_at", session.changes if seen is not None else -1)
        put(self, "_own", None)
        put(self, "kind", kind)
        put(self, "kind_name", KIND_NAMES[kind - 1] if kind else "")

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
            _put(self, "_layout", None)
        elif self._layout is not None:
            _put(self, "_seen", self._layout.fields(self._seen))
            _put(self, "_layout", None)
        return self._seen

    def _fields_now(self):
        fields = self._whole()
        for name in self._path:
            fields = fields[name]
        return fields

    def __getattr__(self, name):
        if name[:1] == "_":
            raise AttributeError(name)
        layout = self._layout
        if layout is not None and self._seen_at == self._session.changes:
            i = layout.position.get(name)
            if i is not None and name not in layout.inner:
                return self._seen[i]
        fields = self._seen
        if (self._seen_at != self._session.changes or self._path or self._own is not None
                or layout is not None):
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
        fields = {name: _value(value)}
        for outer in reversed(self._path):
            fields = {outer: fields}
        request = {"set": self._table, "fields": fields}
        if self._index is not None:
            request["index"] = self._index
        self._session.request(request)

    def copy(self):
        """A record of its own with this one's fields, as the compiled module's copy()."""
        own = Record(self._session, self._table, None)
        object.__setattr__(own, "_own", _copy.deepcopy(self._fields_now()))
        object.__setattr__(own, "kind_name", None)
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


class TableView:
    """A table of the exchange data: its length and entries as the data holds them now."""

    def __init__(self, session, name):
        self._session = session
        self._name = name
        self._kind = KIND_TABLES.index(name) + 1 if name in KIND_TABLES else 0

    def __len__(self):
        return self._session.request({"get": self._name, "length": True}, changes=False)

    def _position(self, i):
        n = len(self)
        if i < 0:
            i += n
        if not 0 <= i < n:
            raise IndexError(f"{self._name} index out of range")
        return i

    def _entry(self, i, value):
        if self._name in _RECORD_TABLES:
            return Record(self._session, self._name, i, seen=value, kind=self._kind)
        return value

    def __getitem__(self, key):
        if isinstance(key, slice):
            start, stop, step = key.indices(len(self))
            if step == 1 and start < stop:
                values = self._session.request({"get": self._name, "start": start,
                                                "stop": stop}, changes=False)
                return [self._entry(start + k, v) for k, v in enumerate(values)]
            return [self[i] for i in range(start, stop, step)]
        i = self._position(key)
        value = self._session.request({"get": self._name, "index": i}, changes=False)
        return self._entry(i, value)

    def __setitem__(self, key, value):
        i = self._position(key)
        self._session.request({"set": self._name, "index": i, "value": _value(value)})

    def __iter__(self):
        values = self._session.table(self._name)
        if self._name not in _RECORD_TABLES:
            return iter(list(values))
        layout, rows = values
        session, name, kind = self._session, self._name, self._kind
        return iter([Record(session, name, i, (), row, kind, layout)
                     for i, row in enumerate(rows)])

    def __repr__(self):
        return f"<{self._name} table of {len(self)}>"


def _operation(session, name):
    def call(*args):
        if name in _REEMISSIONS:
            args = args + (-1,) * (8 - len(args))
        request = {"call": name, "args": [_value(a) for a in args]}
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
        order_layout, order = session.table("EntNo")
        at_kind, at_no = order_layout.position["yn"], order_layout.position["no"]
        tables = {}
        for entry in order:
            kind, no = entry[at_kind], entry[at_no]
            if not 1 <= kind <= len(KIND_TABLES):
                continue
            name = KIND_TABLES[kind - 1]
            table = tables.get(name)
            if table is None:
                table = tables[name] = session.table(name)
            if 0 <= no < len(table[1]):
                yield Record(session, name, no, (), table[1][no], kind, table[0])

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
           "OpenResult", "SaveResult", "SaveFailure", "KIND_NAMES", "KIND_TABLES",
           "HOST_COLOURS", "SOLID_RGB_COLOUR", "serve_command"]

# The records made in Python and the library's functions, made from the library's tables.
from . import _bridge_library as _library  # noqa: E402
from ._bridge_library import *  # noqa: E402,F401,F403

__all__ += _library.__all__
