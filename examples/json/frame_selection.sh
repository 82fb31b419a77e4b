#!/bin/sh
# frame_selection as a pipeline: a rectangle round the selection range, MARGIN outside it,
# on the host's current layer group, layer, colour and line type. What the host sent comes
# from `tovrek-cli dump`, a jq program turns it into calls, `tovrek-cli answer` writes them
# into JWC_TEMP.TXT. Run it in the folder of JWC_TEMP.TXT:
#
#     frame_selection.sh [MARGIN]
#
# An empty range (or a margin that swallows it) gives no calls, and the host reads "hq".
set -eu
cli=${TOVREK_CLI:-tovrek-cli}
"$cli" dump JWC_TEMP.TXT |
    jq --argjson m "${1:-0}" '
        .header as $h | .current as $c
        | [$h.AreaX1 - $m, $h.AreaY1 - $m, $h.AreaX2 + $m, $h.AreaY2 + $m] as [$x1, $y1, $x2, $y2]
        | if $x1 < $x2 and $y1 < $y2 then
            [{call: "S_Init"},
             {call: "S_LGrp", args: [$c.CurLGrp]}, {call: "S_Lay", args: [$c.CurLay]},
             {call: "S_Col", args: [$c.CurCol, 0]}, {call: "S_Ltp", args: [$c.CurLtp, 0]},
             {call: "S_PLineReset"},
             {call: "S_PLineSet", args: [$x1, $y1, $x2, $y1]},
             {call: "S_PLineSet", args: [$x2, $y1, $x2, $y2]},
             {call: "S_PLineSet", args: [$x2, $y2, $x1, $y2]},
             {call: "S_PLineSet", args: [$x1, $y2, $x1, $y1]},
             {call: "S_PLine"}]
          else [] end' |
    "$cli" answer JWC_TEMP.TXT -
