"""move_selection: moves every selected entity by an offset.

    python move_selection.py DX DY

The entities the host sent are shifted in memory, then S_EntAllp hands all of them back,
each with its own layer, colours, line type, width and text settings, polylines kept
together. Without a valid offset nothing is queued, and the host reads "hq": no change.
The exchange file is JWC_TEMP.TXT beside this script, where the host writes it.
"""

import math
import pathlib
import re
import sys

import tovrek


# A plain decimal number, as the C++ example accepts it: no sign "+", no blanks, no "_".
NUMBER = re.compile(r"-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")


def parse_number(text):
    match = NUMBER.fullmatch(text)
    if not match:
        return None
    value = float(text)
    mantissa = match.group(1)
    if not math.isfinite(value) or (value == 0.0 and mantissa.strip("0.") != ""):
        return None  # beyond the range of a double, either way
    return value


def parse_offset(args):
    if len(args) != 2:
        return None
    dx, dy = parse_number(args[0]), parse_number(args[1])
    return None if dx is None or dy is None else (dx, dy)


def move_entities(data, dx, dy):
    """Positions move; radii, angles, sizes and the direction vectors of texts stay."""
    def shift(record, x, y):
        setattr(record, x, getattr(record, x) + dx)
        setattr(record, y, getattr(record, y) + dy)

    for table, points in (
            (data.EntLine, ["1", "2"]), (data.EntSld2, ["1", "2"]),
            (data.EntSld3, ["1", "2", "3"]), (data.EntSld4, ["1", "2", "3", "4"])):
        for record in table:
            for p in points:
                shift(record, "x" + p, "y" + p)
    for table in (data.EntCirc, data.EntArc, data.EntSldC, data.EntSldE, data.EntSldO,
                  data.EntSldG):
        for record in table:
            shift(record, "cx", "cy")
    for table in (data.EntPnt, data.EntMark, data.EntBlk):
        for record in table:
            shift(record, "px", "py")
    for text in data.EntText:
        shift(text, "x1", "y1")
    for dim in data.EntDim:
        shift(dim.lin, "x1", "y1")
        shift(dim.lin, "x2", "y2")
        shift(dim.txt, "x1", "y1")


def main(args):
    file = pathlib.Path(__file__).resolve().parent / "JWC_TEMP.TXT"
    data = tovrek.ExchangeData()
    data.OpenTempFile(file)
    offset = parse_offset(args)
    if offset is not None:
        move_entities(data, *offset)
        data.S_Init()  # the first line of every attribute is written
        data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1)
    else:
        print("usage: move_selection DX DY", file=sys.stderr)
    data.SaveTempFile(file)
    return 0 if offset is not None else 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
