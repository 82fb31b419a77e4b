# frame_selection as calls: a rectangle round the selection range, $m outside it, on the
# host's current layer group, layer, colour and line type; no calls for an empty range.
# Input: the output of `tovrek-cli dump`; output: the calls for `tovrek-cli answer`.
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
  else [] end
