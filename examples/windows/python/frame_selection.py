"""frame_selection: a rectangle round the selection range, as calls for tovrek-cli answer.

    tovrek-cli dump JWC_TEMP.TXT | python frame_selection.py [MARGIN] | tovrek-cli answer JWC_TEMP.TXT -

Reads the JSON of `tovrek-cli dump` on standard input and writes the calls on standard
output. The rectangle runs MARGIN (default 0) outside the selection range the host sent
(AreaX1, AreaY1 to AreaX2, AreaY2), as one closed polyline on the host's current layer
group and layer, in its current colour and line type: the answer of the C++ example
frame_selection, byte for byte. An empty range, or a margin that swallows it, gives no
calls, as does a margin that is no number: the host then reads "hq", no change.

Only the standard library; bytes in and out, so the console's code page plays no part.
"""

import json
import math
import sys


def frame_calls(dump, margin):
    header, current = dump["header"], dump["current"]
    x1, y1 = header["AreaX1"] - margin, header["AreaY1"] - margin
    x2, y2 = header["AreaX2"] + margin, header["AreaY2"] + margin
    if not (x1 < x2 and y1 < y2):
        return []
    return [
        {"call": "S_Init"},
        {"call": "S_LGrp", "args": [current["CurLGrp"]]},
        {"call": "S_Lay", "args": [current["CurLay"]]},
        {"call": "S_Col", "args": [current["CurCol"], 0]},  # the host's own numbers
        {"call": "S_Ltp", "args": [current["CurLtp"], 0]},
        {"call": "S_PLineReset"},
        {"call": "S_PLineSet", "args": [x1, y1, x2, y1]},
        {"call": "S_PLineSet", "args": [x2, y1, x2, y2]},
        {"call": "S_PLineSet", "args": [x2, y2, x1, y2]},
        {"call": "S_PLineSet", "args": [x1, y2, x1, y1]},
        {"call": "S_PLine"},
    ]


def parse_margin(args):
    if not args:
        return 0.0
    try:
        margin = float(args[0])
    except ValueError:
        return None
    return margin if len(args) == 1 and math.isfinite(margin) else None


def main(args):
    margin = parse_margin(args)
    dump = json.loads(sys.stdin.buffer.read())
    if margin is None:
        print("usage: frame_selection.py [MARGIN]", file=sys.stderr)
        calls = []
    else:
        calls = frame_calls(dump, margin)
    sys.stdout.buffer.write(json.dumps(calls).encode("ascii") + b"\n")
    return 0 if margin is not None else 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
