#!/usr/bin/python3
"""Writes the seeds of the transformation calls fuzz target (fuzz/corpus/commands/): call
sequences as transformations make them, in the byte form fuzz/checks/command_sequence.h
reads. The committed files are what the fuzzer and the regression test read; run this
again only to change them."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "commands")

# The call numbers of the target and the kinds of their arguments (i integer, r real,
# t text, b byte), as the target lists them: rows of number, name and kinds.
CALLS = []
with open(os.path.join(os.path.dirname(HERE), "commands_calls.txt"), encoding="utf-8") as listing:
    for row in listing:
        if row.strip() and not row.startswith("#"):
            number, name, *kinds = row.split()
            CALLS.append((int(number), name, kinds[0] if kinds else ""))


def numbered(name, count):
    # The first form of the name that takes that many arguments.
    for number, listed, kinds in CALLS:
        if listed == name and len(kinds) == count:
            return number, kinds
    raise KeyError(f"{name} with {count} arguments")


def integer(value):
    # Any value as its bit pattern (a pick byte of 0xF0 or more, then four bytes).
    return bytes([0xF0]) + struct.pack(">i", value)


def real(value):
    # Any value as its bit pattern (a pick byte of 0xE0 or more, then eight bytes).
    return bytes([0xE0]) + struct.pack(">d", value)


def text(value):
    units = value.encode("utf-16-le")
    units = [units[k] | units[k + 1] << 8 for k in range(0, len(units), 2)]
    assert len(units) < 24
    out = bytes([len(units)])
    for u in units:
        out += bytes([u]) if u < 0xF8 else bytes([0xF8, u & 0xFF, u >> 8])
    return out


def call(name, *values):
    number, kinds = numbered(name, len(values))
    out = bytes([number])
    for kind, value in zip(kinds, values):
        out += {"i": integer, "r": real, "t": text, "b": lambda v: bytes([v])}[kind](value)
    return out


def seed(name, calls, utf8=False):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes([1 if utf8 else 0]) + b"".join(calls))


def rich_entities():
    # The kinds of the rich round-trip fixture, each with attributes of its own.
    return [
        call("A_LGrp", 2), call("A_Lay", 5), call("A_Col", 3, 0), call("A_Ltp", 2, 0),
        call("A_Line", 0, 0, 100, 50), call("A_Line", -12.5, 3.25, 1e5, -7e-3),
        call("A_Attr", 9), call("A_Circle", 50, 50, 25), call("A_Arc", 0, 0, 10, 30, 120, 0.5, 15),
        call("A_Mjs", 3, 0, 0, 0, 0, 0), call("A_Font", "ＭＳ 明朝"),
        call("A_Text", 0, 10, 20, 1, 0, "図面の文字"), call("A_Text", 2, 5, 5, 0, 1, " A "),
        call("A_PCol", 4, 0), call("A_Ten", 1.5, -2), call("A_Mark", 3, 4, 2, 45, 5),
        call("A_Dim", 0, 0, 100, 0, 40, 5, 1, 0, ""), call("A_Dim", 0, 0, 3, 4, 1, 1, 0.6, 0.8, "5m"),
        call("A_SCol", 0xFF8000), call("A_Solid2", 0, 0, 10, 10),
        call("A_Solid3", 0, 0, 10, 0, 5, 8), call("A_Solid4", 0, 0, 10, 0, 10, 10, 0, 10),
        call("A_SolidC", 5, 5, 3, 1, 0, 0, 360, 0), call("A_SolidD", 5, 5, 3, 1, 0, 0, 90, 100),
        call("A_SolidO", 5, 5, 3, 1, 0, 0, 360, 1), call("A_SolidG", 5, 5, 3, 1, 0, 0, 180, 2),
    ]


def main():
    os.makedirs(HERE, exist_ok=True)
    # Draws a frame round the selection, as examples/frame_selection.cpp does.
    seed("frame_selection", [
        call("S_Init"), call("S_LGrp", 0), call("S_Lay", 0), call("S_Col", 1, 0),
        call("S_Ltp", 1, 0), call("S_PLineReset"),
        call("S_PLineSet", -5, -5, 425, -5), call("S_PLineSet", 425, -5, 425, 302),
        call("S_PLineSet", 425, 302, -5, 302), call("S_PLineSet", -5, 302, -5, -5),
        call("S_PLine"),
    ])
    # Every entity kind appended and handed back, as examples/move_selection.cpp and
    # examples/put_on_layer.cpp do, with polylines and without, in both encodings.
    seed("reemit_rich", rich_entities() + [call("S_Init"),
                                            call("S_EntAllp", -1, -1, -1, -1, -1, -1, -1, -1)])
    seed("reemit_rich_on_layer", rich_entities() + [
        call("S_Init"), call("S_EntAllp", 3, 7, -1, -1, -1, -1, -1, -1),
        call("S_EntAll", -1, -1, 10, 2, 5, 7, 8, 0xFFFFFF)], utf8=True)
    # Every output command once, with texts and sizes a transformation writes.
    seed("every_command", [
        call("S_Init"), call("S_Comment", "移動 10 20"), call("S_Area"), call("S_LGrp", 15),
        call("S_Lay", 10), call("S_Col", 103, 1), call("S_Ltp", 5, 1), call("S_Wid", 3),
        call("S_Mjs", 0, 2.5, 2.5, 0, 1, 0), call("S_Mbs", 4), call("S_Font", "<ＭＳ ゴシック>"),
        call("S_PCol", 2, 0), call("S_SColRGB", 255, 128, 0), call("S_Attr", 31),
        call("S_Line", 0, 0, 100, 0), call("S_PLineStart"), call("S_Line", 0, 0, 1, 1),
        call("S_Line", 1, 1, 2, 0), call("S_PLineEnd"), call("S_Ten", 1.5, -2),
        call("S_Mark", 0, 0, 0, 45, 20), call("S_Circle", 5, 5, 2),
        call("S_Arc", 0, 0, 10, 0, 90, 1, 0), call("S_Text", 1, 0, 0, 1, 0, "縦書き"),
        call("S_Dim", 0, 0, 100, 0, 40, 2, 1, 0, ""), call("S_Solid3", 0, 0, 4, 0, 2, 3),
        call("S_SolidC", 0, 0, 5, 1, 0, 0, 360, 5), call("S_SolidO", 0, 0, 5, 1, 0, 0, 360, 4),
    ], utf8=True)
    # Texts that end in a double quote: a comment, a font, a text and a dimension's text,
    # followed by commands that must stay lines of their own.
    seed("trailing_quotes", [
        call("S_Comment", 'width 5"'), call("S_Line", 0, 0, 100, 0),
        call("S_Font", 'Evil"'), call("S_Text", 0, 0, 0, 1, 0, "0 0 1000 1000"),
        call("S_Text", 0, 5, 5, 1, 0, 'say "hi"'), call("S_Line", 1, 1, 2, 2),
        call("S_Dim", 0, 0, 10, 0, 1, 1, 1, 0, '10"'), call("S_Comment", '"'),
        call("S_Circle", 1, 1, 1),
    ])
    seed("trailing_quotes_reemitted", [
        call("A_Font", 'cn"$x"'), call("A_Text", 0, 0, 0, 1, 0, '0 0 1000 1000"'),
        call("A_Dim", 0, 0, 10, 0, 1, 1, 1, 0, 'ch 0 0 1 0 "'), call("A_Line", 0, 0, 5, 5),
        call("S_EntAll", -1, -1, -1, -1, -1, -1, -1, -1), call("S_Comment", 'end"'),
        call("S_EntAllp", -1, -1, -1, -1, -1, -1, -1, -1),
    ], utf8=True)
    # Escape goes down in the middle of a re-emission of many entities.
    seed("escape_during_reemission",
         [call("A_Line", k, 0, k, 10) for k in range(150)] +
         [call("S_Comment", 'kept"'), call("Escape", 1), call("S_EntAll", -1, -1, -1, -1, -1, -1, -1, -1),
          call("EscapeUp"), call("S_Text", 0, 0, 0, 1, 0, "after")])


main()
