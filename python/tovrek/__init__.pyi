# Made by scripts/python-stubs from the library's tables; do not edit.
import enum

from . import dxf as dxf
from ._jwwgaibu import (
    DblToText as DblToText,
    DoubleTable as DoubleTable,
    DumpJson as DumpJson,
    EntityIterator as EntityIterator,
    EscapePressed as EscapePressed,
    ExchangeData as ExchangeData,
    FileEncoding as FileEncoding,
    HOST_COLOURS as HOST_COLOURS,
    IntTable as IntTable,
    IntToText as IntToText,
    KIND_NAMES as KIND_NAMES,
    KIND_TABLES as KIND_TABLES,
    OpenResult as OpenResult,
    OpenStatus as OpenStatus,
    OpenTempFileReporting as OpenTempFileReporting,
    PointDistance as PointDistance,
    RGBValue as RGBValue,
    ReadEncoding as ReadEncoding,
    SOLID_RGB_COLOUR as SOLID_RGB_COLOUR,
    SaveFailure as SaveFailure,
    SaveResult as SaveResult,
    SaveStatus as SaveStatus,
    SetEscapeProbe as SetEscapeProbe,
    SummaryText as SummaryText,
    TEXT_KEYWORDS as TEXT_KEYWORDS,
    TJwwEntArc as TJwwEntArc,
    TJwwEntArcTable as TJwwEntArcTable,
    TJwwEntAttr as TJwwEntAttr,
    TJwwEntBlk as TJwwEntBlk,
    TJwwEntBlkTable as TJwwEntBlkTable,
    TJwwEntCircle as TJwwEntCircle,
    TJwwEntCircleTable as TJwwEntCircleTable,
    TJwwEntDim as TJwwEntDim,
    TJwwEntDimTable as TJwwEntDimTable,
    TJwwEntLine as TJwwEntLine,
    TJwwEntLineTable as TJwwEntLineTable,
    TJwwEntMark as TJwwEntMark,
    TJwwEntMarkTable as TJwwEntMarkTable,
    TJwwEntNo as TJwwEntNo,
    TJwwEntNoTable as TJwwEntNoTable,
    TJwwEntPnt as TJwwEntPnt,
    TJwwEntPntTable as TJwwEntPntTable,
    TJwwEntSld2 as TJwwEntSld2,
    TJwwEntSld2Table as TJwwEntSld2Table,
    TJwwEntSld3 as TJwwEntSld3,
    TJwwEntSld3Table as TJwwEntSld3Table,
    TJwwEntSld4 as TJwwEntSld4,
    TJwwEntSld4Table as TJwwEntSld4Table,
    TJwwEntSldC as TJwwEntSldC,
    TJwwEntSldCTable as TJwwEntSldCTable,
    TJwwEntSldD as TJwwEntSldD,
    TJwwEntSldDTable as TJwwEntSldDTable,
    TJwwEntText as TJwwEntText,
    TJwwEntTextTable as TJwwEntTextTable,
    TJwwIndPoint as TJwwIndPoint,
    TJwwIndPointTable as TJwwIndPointTable,
    TJwwPLine as TJwwPLine,
    TJwwPLineTable as TJwwPLineTable,
    TJwwTextType as TJwwTextType,
    TJwwTextTypeTable as TJwwTextTypeTable,
    TextTable as TextTable,
    TextToDbl as TextToDbl,
    TextToInt as TextToInt,
)
from ._bridge import BridgeError as BridgeError
from ._version import __version__ as __version__

BACKEND: str

class Kind(enum.IntEnum):
    line = 1
    circle = 2
    arc = 3
    text = 4
    point = 5
    marker = 6
    dimension = 7
    block = 8
    linearSolid = 9
    triangleSolid = 10
    quadrangleSolid = 11
    circleSolid = 12
    circumferenceSolid = 13
    ringSolid1 = 14
    ringSolid2 = 15

NO_CHANGE: str

__all__: list[str]
