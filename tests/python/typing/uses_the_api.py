"""The API as a typed transformation uses it: mypy finds nothing here."""

import pathlib

import numpy

import tovrek


def move(path: pathlib.Path, dx: float) -> int:
    data = tovrek.ExchangeData.read(path)
    for line in data.EntLine:
        line.x1 += dx
    first: tovrek.TJwwEntLine = data.EntLine[0]
    names: list[str] = [e.kind_name for e in data] + list(data.coordinate_columns("line"))
    points: numpy.ndarray = data.coordinates(tovrek.Kind.line)
    data.S_Init()
    data.S_EntAllp()
    if data.LastOpenStatus().result == tovrek.OpenResult.Read:
        data.SaveTempFile(str(path))
    return len(data) + len(names) + len(points) + int(first.x2) + tovrek.dxf.LAYER_COUNT
