"""The bridge's parts beyond the exchange data's fields and tables, made from the library's
tables (tovrek/_interface.py): the record classes made in Python, the library's number and
text functions, the Escape probe, and the positions of one kind (coordinates()).

The functions ask a serve process of their own, started when one is first called. The
Escape probe set with SetEscapeProbe is asked by serve through its pipes while S_EntAll or
S_EntAllp runs ({"escapeProbe": true}); without one, serve asks the platform's own.
"""

import atexit
import copy as _copy
import threading

from . import _bridge
from ._interface import FIELDS, FUNCTIONS, KINDS, RECORDS, TABLES, TEXT_KEYWORDS


# ---- Records made in Python ------------------------------------------------------------------

class _NoData:
    """What a record of its own has in place of a session: nothing ever changes."""

    changes = 0


_NO_DATA = _NoData()


def _defaults(record):
    """A new record's fields as an object, nested records too."""
    return {name: _defaults(kind) if kind in RECORDS else default
            for name, kind, _role, default in RECORDS[record]}


def _text(record, fields):
    """repr of a record's fields, as the compiled module writes it."""
    parts = []
    for name, kind, _role, _default in RECORDS[record]:
        value = fields[name]
        parts.append(f"{name}={_text(kind, value) if kind in RECORDS else repr(value)}")
    return f"{record}({', '.join(parts)})"


def record_type(record):
    """The name of the record type of any record of the bridge: in place, within another,
    or of its own."""
    name = type(record).__name__
    if name in RECORDS:
        return name
    table = record._table  # a table, a single field, or a record's own type
    kind = TABLES.get(table) or FIELDS.get(table) or (table if table in RECORDS else None)
    for outer in record._path:
        kind = {member[0]: member[1] for member in RECORDS.get(kind, ())}.get(outer)
    return kind


class _RecordType(type):
    """The record classes: any record of the bridge of that type is an instance, as every
    record of the compiled module is one of its class (isinstance(e, tovrek.TJwwEntLine))."""

    def __instancecheck__(cls, instance):
        if type.__instancecheck__(cls, instance):
            return True
        return isinstance(instance, _bridge.Record) and record_type(instance) == cls.__name__


class OwnRecord(_bridge.Record):
    """A record of its own, apart from any exchange data: made with its fields as keywords
    (the others keep the defaults of a new record), or by copy()."""

    __slots__ = ()
    _fields = ()

    def __init__(self, **keywords):
        name = type(self).__name__
        _bridge.Record.__init__(self, _NO_DATA, name, None)
        fields = _defaults(name)
        for key, value in keywords.items():
            if key not in fields:
                raise TypeError(f"{name} has no field '{key}'")
            fields[key] = _bridge._own_value(fields[key], value, key)
        object.__setattr__(self, "_own", fields)

    def copy(self):
        twin = type(self)()
        object.__setattr__(twin, "_own", _copy.deepcopy(self._own))
        return twin

    def __repr__(self):
        return _text(type(self).__name__, self._own)


def _record_class(name):
    members = tuple(member[0] for member in RECORDS[name])
    return _RecordType(name, (OwnRecord,), {"__slots__": (), "_fields": members,
                                            "__doc__": f"{name}: {', '.join(members)}."})


RECORD_CLASSES = {name: _record_class(name) for name in RECORDS}
globals().update(RECORD_CLASSES)


def copy_ent_attr(a1, a2):
    """CopyEntAttr: every field of the attributes a2 into the attributes a1, at once."""
    for record in (a1, a2):
        if not isinstance(record, _bridge.Record) or set(record._fields_now()) != set(
                RECORD_CLASSES["TJwwEntAttr"]._fields):
            raise TypeError("CopyEntAttr takes two TJwwEntAttr records")
    fields = _copy.deepcopy(a2._fields_now())
    if a1._own is not None:
        a1._fields_now().update(fields)
        return
    a1._session.request(_bridge._set_request(a1._table, a1._index, a1._path, fields))


# ---- The positions of one kind -------------------------------------------------------------

def _kind_code(kind):
    if isinstance(kind, str):
        for code, (name, _table, _record) in enumerate(KINDS, start=1):
            if name == kind:
                return code
        raise ValueError(f"no entity kind is named '{kind}'")
    if not isinstance(kind, int):
        raise TypeError("a kind is a code 1..15 or a name")
    if not 1 <= kind <= len(KINDS):
        raise ValueError(f"no entity kind has the code {kind}")
    return int(kind)


def _positions(record, prefix=""):
    names = []
    for name, kind, role, _default in RECORDS[record]:
        if kind in RECORDS:
            names += _positions(kind, f"{prefix}{name}.")
        elif kind == "double" and role != "value":
            names.append(prefix + name)
    return names


def coordinate_columns(kind):
    """The field names of the columns of coordinates(kind): the kind's positions by the
    roles of its record's members, a nested record's after its name and a dot."""
    return tuple(_positions(KINDS[_kind_code(kind) - 1][2]))


def coordinates(session, kind):
    """The positions of one kind's entities as a float64 array, one row per entity."""
    code = _kind_code(kind)
    try:
        import numpy
    except ImportError:
        raise ImportError("coordinates() needs numpy (Debian package python3-numpy)") from None
    reply = session.request({"coordinates": code}, changes=False)
    columns = len(reply["columns"])
    return numpy.array(reply["rows"], dtype=numpy.float64).reshape(len(reply["rows"]), columns)


# ---- The library's functions -----------------------------------------------------------------

_functions_lock = threading.Lock()
_functions_session = None


def _library():
    """The serve process the functions ask, started when first needed."""
    global _functions_session
    with _functions_lock:
        if _functions_session is None:
            _functions_session = _bridge._Session()
            atexit.register(_functions_session.close)
        return _functions_session


def _function(name, parameters):
    names = [parameter for parameter, _type in parameters]

    def call(*args, **keywords):
        if len(args) > len(names):
            raise TypeError(f"{name} takes {len(names)} arguments, got {len(args)}")
        values = dict(zip(names, args))
        for key, value in keywords.items():
            if key not in names or key in values:
                raise TypeError(f"{name}() got an unexpected or repeated argument '{key}'")
            values[key] = value
        missing = [n for n in names if n not in values]
        if missing:
            raise TypeError(f"{name}() lacks the argument '{missing[0]}'")
        args = [_bridge._value(values[n]) for n in names]
        return _library().request({"function": name, "args": args}, changes=False)

    call.__name__ = call.__qualname__ = name
    call.__doc__ = f"{name}({', '.join(names)}): the library's own, through tovrek-cli serve."
    return call


FUNCTION_NAMES = tuple(name for name, _parameters, _result in FUNCTIONS)
globals().update({name: _function(name, parameters) for name, parameters, _ in FUNCTIONS})


def OpenTempFileReporting(jg, fn):
    """OpenTempFile that tells which encoding the bytes were decoded from (none: nothing
    was read)."""
    jg.OpenTempFile(fn)
    status = jg.LastOpenStatus()
    if status.result != _bridge.OpenResult.Read:
        return _bridge.FileEncoding.None_
    return status.encoding


def _data(jg):
    if not isinstance(jg, _bridge.ExchangeData):
        raise TypeError(f"an ExchangeData, not {type(jg).__name__}")
    return jg._session


def DumpJson(jg, write, encoding=_bridge.FileEncoding.Ansi, compact=False):
    """Everything the exchange data holds as the JSON of tovrek-cli dump, handed to write
    (for instance sys.stdout.write); encoding is the one the file was read in
    (OpenTempFileReporting)."""
    if not isinstance(encoding, _bridge.FileEncoding):
        raise TypeError(f"encoding is a FileEncoding, not {type(encoding).__name__}")
    request = {"dump": encoding.name.rstrip("_"), "compact": compact}
    write(_data(jg).request(request, changes=False))


def SummaryText(jg):
    """The texts the window shows of the exchange data, as tovrek-cli summary prints them."""
    return _data(jg).request({"summary": True}, changes=False)


# ---- The Escape probe ------------------------------------------------------------------------

_probe = None
_platform_escape = globals()["EscapePressed"]  # serve's own answer


def SetEscapeProbe(probe):
    """Sets the callable that EscapePressed asks (True: stop); None restores the
    platform's own probe."""
    global _probe
    if probe is not None and not callable(probe):
        raise TypeError("the Escape probe must be callable")
    _probe = probe


def EscapePressed():
    """Whether the Escape key is held down (asks the probe)."""
    if _probe is not None:
        return bool(_probe())
    return _platform_escape()


def escape_answer(session):
    """The answer to serve's question within a re-emission: the probe's; a probe that raises
    counts as Escape held down, and the re-emission raises its exception afterwards."""
    probe = _probe
    if probe is None:
        return False
    try:
        return bool(probe())
    except Exception as e:  # noqa: BLE001 - raised again once the run has ended
        if session.probe_error is None:
            session.probe_error = e
        return True


def reemit(session, request):
    """S_EntAll or S_EntAllp, asking the probe of Python through serve's pipes."""
    wanted = _probe is not None
    with session._lock:
        if session.probe_told != wanted:
            session.request({"escapeProbe": wanted}, changes=False)
            session.probe_told = wanted
        outer = session.probe_error
        session.probe_error = None
        try:
            session.request(request)
        finally:
            error, session.probe_error = session.probe_error, outer
    if error is not None:
        raise error


__all__ = [*RECORD_CLASSES, *FUNCTION_NAMES, "SetEscapeProbe", "OpenTempFileReporting",
           "DumpJson", "SummaryText", "TEXT_KEYWORDS"]
