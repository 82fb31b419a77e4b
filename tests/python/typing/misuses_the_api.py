"""Each line marked "error" is a mistake mypy reports from the stubs."""

import tovrek

data = tovrek.ExchangeData.read(5)  # error
data.S_Line("0", 0, 1, 1)  # error
data.EntLine[0].x9 = 1.0  # error
text: int = data.EntText[0].m  # error
tovrek.Kind.lines  # error
data.NoSuchField  # error
tovrek.TJwwEntLine(x1="far")  # error
tovrek.TJwwEntPnt(z=1.0)  # error
tovrek.DblToText("1.5")  # error
