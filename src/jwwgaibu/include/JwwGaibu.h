// JwwGaibu.h - the exchange data of an external transformation.
//
// The host CAD program writes "JWC_TEMP.TXT" into the transformation's folder before it
// starts it, and carries out the command lines found in that file after it ends. TJGdata
// holds everything the host sent (drawing context, layer tables, indicated points, the
// host's current attributes and every selected entity in typed tables) and queues the
// commands a transformation sends back.
//
// A transformation's life in four calls:
//
//     TJGdata jg;                                   // defaults, empty tables
//     jg.OpenTempFile(folder + u"JWC_TEMP.TXT");    // read what the host sent
//     jg.S_Init();                                  // ... queue commands: S_*, S_EntAll ...
//     jg.SaveTempFile(folder + u"JWC_TEMP.TXT");    // write them back ("hq" when none)
//
// Naming: `S_` operations queue output commands, `A_` operations append entities to the
// in-memory tables, `Cur` fields hold the host's current attributes, `w_` fields the working
// attributes, `t_` fields the output buffers. A growing table `X` is paired with its count
// `XN`; `X.size()` is the table's length (a multiple of 1000) and only the first `XN`
// elements hold data. Positions in texts are 0-based; `Mojisyu` (1..10), `RGB` (1..356) and
// `IPoints` (point numbers 1..99) are indexed from 1. Text is UTF-16 throughout.
#pragma once

#include <array>        // fixed tables LGrpScale, Mojisyu, RGB
#include <cstddef>      // std::size_t
#include <string>       // std::u16string
#include <string_view>  // std::u16string_view parameters
#include <vector>       // the growing tables

#include "tovrek_version.h"  // TOVREK_VERSION_MAJOR ... TOVREK_VERSION_STRING

namespace jwwgaibu {
struct ReadReporting;  // where the reader reports to a listener (tovrek_read_report.h)
}

// ---- Records ------------------------------------------------------------------------------

// Common attributes of every stored entity.
struct TJwwEntAttr {
    int IPNo = 0;  // indicated point the host attached to the entity; 0 = none
    int LGrp = 0;  // layer group 0..15
    int Lay = 0;   // layer 0..15 within the group
    int Col = 0;   // colour number (stored numbering); 10 = RGB solid colour
    int Ltp = 0;   // line-type number (stored numbering)
    int Wid = 0;   // line width
    int Attr = 0;  // attribute bits 1, 2, 4, 8, 16 ("z1" ... "z5")
};

// Entity kind codes: the values of TJwwEntNo::yn, one for each entity table.
namespace tovrek::JwwKind {
inline constexpr int Line = 1;                 // EntLine
inline constexpr int Circle = 2;               // EntCirc
inline constexpr int Arc = 3;                  // EntArc
inline constexpr int Text = 4;                 // EntText
inline constexpr int Point = 5;                // EntPnt
inline constexpr int Marker = 6;               // EntMark: point marker
inline constexpr int Dimension = 7;            // EntDim
inline constexpr int Block = 8;                // EntBlk: block insert
inline constexpr int LinearSolid = 9;          // EntSld2
inline constexpr int TriangleSolid = 10;       // EntSld3
inline constexpr int QuadrangleSolid = 11;     // EntSld4
inline constexpr int CircleSolid = 12;         // EntSldC
inline constexpr int CircumferenceSolid = 13;  // EntSldE
inline constexpr int RingSolid1 = 14;          // EntSldO
inline constexpr int RingSolid2 = 15;          // EntSldG
inline constexpr int First = Line;
inline constexpr int Last = RingSolid2;
}  // namespace tovrek::JwwKind

// The codes outside namespace tovrek, as the release before named them: kept for one release.
namespace JwwKind {
[[deprecated("use tovrek::JwwKind::Line")]] inline constexpr int Line = tovrek::JwwKind::Line;
[[deprecated("use tovrek::JwwKind::Circle")]] inline constexpr int Circle = tovrek::JwwKind::Circle;
[[deprecated("use tovrek::JwwKind::Arc")]] inline constexpr int Arc = tovrek::JwwKind::Arc;
[[deprecated("use tovrek::JwwKind::Text")]] inline constexpr int Text = tovrek::JwwKind::Text;
[[deprecated("use tovrek::JwwKind::Point")]] inline constexpr int Point = tovrek::JwwKind::Point;
[[deprecated("use tovrek::JwwKind::Marker")]] inline constexpr int Marker = tovrek::JwwKind::Marker;
[[deprecated("use tovrek::JwwKind::Dimension")]] inline constexpr int Dimension =
    tovrek::JwwKind::Dimension;
[[deprecated("use tovrek::JwwKind::Block")]] inline constexpr int Block = tovrek::JwwKind::Block;
[[deprecated("use tovrek::JwwKind::LinearSolid")]] inline constexpr int LinearSolid =
    tovrek::JwwKind::LinearSolid;
[[deprecated("use tovrek::JwwKind::TriangleSolid")]] inline constexpr int TriangleSolid =
    tovrek::JwwKind::TriangleSolid;
[[deprecated("use tovrek::JwwKind::QuadrangleSolid")]] inline constexpr int QuadrangleSolid =
    tovrek::JwwKind::QuadrangleSolid;
[[deprecated("use tovrek::JwwKind::CircleSolid")]] inline constexpr int CircleSolid =
    tovrek::JwwKind::CircleSolid;
[[deprecated("use tovrek::JwwKind::CircumferenceSolid")]] inline constexpr int CircumferenceSolid =
    tovrek::JwwKind::CircumferenceSolid;
[[deprecated("use tovrek::JwwKind::RingSolid1")]] inline constexpr int RingSolid1 =
    tovrek::JwwKind::RingSolid1;
[[deprecated("use tovrek::JwwKind::RingSolid2")]] inline constexpr int RingSolid2 =
    tovrek::JwwKind::RingSolid2;
[[deprecated("use tovrek::JwwKind::First")]] inline constexpr int First = tovrek::JwwKind::First;
[[deprecated("use tovrek::JwwKind::Last")]] inline constexpr int Last = tovrek::JwwKind::Last;
}  // namespace JwwKind

// One entry of the entity order index.
struct TJwwEntNo {
    int yn = 0;  // entity kind code tovrek::JwwKind::First..Last
    int no = 0;  // 0-based position in the table of that kind
};

// A point the user indicated in the host before starting the transformation.
struct TJwwIndPoint {
    bool flg = false;  // the host sent this point
    double x = 0.0;
    double y = 0.0;
    int sta = 0;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

// Kind 1: straight line; CrvNo > 0 marks a segment of the CrvNo-th polyline of the file.
struct TJwwEntLine {
    TJwwEntAttr att;
    int CrvNo = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Kind 2: circle.
struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0;
};

// Kind 3: arc or elliptical arc: start and end angle, flatness (1 = circular), tilt angle.
struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

// Kind 4: text. `no` is the text kind 0..9 ("ch" "cv" "cs" "cr" "co" "cp" "ct" "ck" "cz"
// "c2"), `cc` the text base code 0..8, `cn` the text type; (x2, y2) is the direction vector.
// The text colour is att.Col.
struct TJwwEntText {
    TJwwEntAttr att;
    int no = 0, cc = 0, cn = 0;
    double mw = 0.0, mh = 0.0, md = 0.0, x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    std::u16string fo;  // font name
    std::u16string st;  // the text itself
};

// Kind 5: point; att.Col is the point colour.
struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0;
};

// Kind 6: point marker: position, scale factor, angle, marker code.
struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
    int cod = 0;
};

// Kind 7: dimension: its own attributes, the dimension line (CrvNo always 0) and the
// dimension text (no always 2), each with attributes of their own.
struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin;
    TJwwEntText txt;
};

// Kind 8: block insert (read only; never appended or re-emitted).
struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0.0, py = 0.0;
    std::u16string nam;
};

// Kind 9: linear solid. Color is the RGB solid colour, used when att.Col is 10.
struct TJwwEntSld2 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Kind 10: triangle solid.
struct TJwwEntSld3 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

// Kind 11: quadrangle solid.
struct TJwwEntSld4 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

// Kinds 12 and 13: circle and circumference solids: centre, radius, flatness, tilt, the two
// angles as the host gives them and the solid code.
struct TJwwEntSldC {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    int fl = 0;
};

// Kinds 14 and 15: ring solids: as TJwwEntSldC with the inner radius in place of the code.
struct TJwwEntSldD {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

// One buffered polyline segment (S_PLineSet).
struct TJwwPLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// One text type of Mojisyu: character width, height, spacing (mm) and colour number.
struct TJwwTextType {
    double MjsW = 0.0, MjsH = 0.0, MjsD = 0.0;
    int MjsC = 0;
};

// ---- What the last read and save did -----------------------------------------------------
// OpenTempFile and SaveTempFile return false in every case, as the host's programs expect.
// A transformation that wants to know what happened asks after the call:
//
//     jg.OpenTempFile(name);
//     if (jg.LastOpenStatus().result == tovrek::OpenResult::NoSuchFile) { /* no host */ }
//     jg.SaveTempFile(name);
//     if (jg.LastSaveStatus().result == tovrek::SaveResult::Failed) { /* no answer */ }

namespace tovrek {

// The encoding a file was read in, chosen by its first bytes (also what
// tovrek::OpenTempFileReporting gives).
enum class FileEncoding {
    None,          // nothing was read: the file is missing or cannot be read
    Ansi,          // no byte-order mark: the system's ANSI code page
    Utf8WithMark,  // EF BB BF (the answer goes back in UTF-8 with the mark)
    Utf16LE,       // FF FE
    Utf16BE,       // FE FF
    // The names of the enumerators of ReadEncoding in the release before, kept for one
    // release.
    none [[deprecated("use None")]] = None,
    ansi [[deprecated("use Ansi")]] = Ansi,
    utf8WithMark [[deprecated("use Utf8WithMark")]] = Utf8WithMark,
    utf16LE [[deprecated("use Utf16LE")]] = Utf16LE,
    utf16BE [[deprecated("use Utf16BE")]] = Utf16BE,
};

enum class OpenResult {
    NotOpened,   // OpenTempFile has not been called yet
    NoSuchFile,  // the name is empty or nothing has it: the defaults stay
    Unreadable,  // something has the name but is no regular file, or reading it failed:
                 // nothing was applied
    Read,        // read, and every line handed to the record reader
};

struct OpenStatus {
    OpenResult result = OpenResult::NotOpened;
    FileEncoding encoding = FileEncoding::None;  // with Read: the encoding found
    int lines = 0;                               // with Read: lines handed to the record reader
    int linesNotTaken = 0;  // of those, lines no record rule took (empty or unknown records)
};

enum class SaveResult {
    NotSaved,        // SaveTempFile has not been called yet
    Written,         // the answer replaced the file in one step (a temporary file beside it,
                     // then renamed over it): the host finds the old file or the whole answer
    WrittenInPlace,  // no file could be made beside it, so the file itself was emptied and
                     // written (a save killed midway would leave part of the answer)
    Failed,          // not written; the file of that name was deleted if it could be, so the
                     // host never takes its own records for the answer (see targetRemoved)
};

enum class SaveFailure {
    None,
    InvalidName,   // empty, ending in a path separator, or holding a NUL character
    NotPermitted,  // neither the folder nor the file may be written (permissions, a
                   // read-only file system)
    NotAFile,      // a folder, device or pipe has the name
    NoSpace,       // the file system or the user's quota is full
    NameTooLong,   // the name is longer than the file system allows
    WriteError,    // any other failure of the system while creating, writing or renaming
    OutOfMemory,
};

struct SaveStatus {
    SaveResult result = SaveResult::NotSaved;
    SaveFailure failure = SaveFailure::None;  // with Failed: why
    int systemError = 0;         // with Failed: the system's error code (errno, or GetLastError on
                                 // Windows) of the step that failed; 0 when there was none
    bool targetRemoved = false;  // with Failed: a file of that name was there and was deleted
};

}  // namespace tovrek

// ---- The exchange data --------------------------------------------------------------------

class TJGdata {
    // Force flags: while reading, "the host's current value has not been seen yet"; for the
    // output commands, "write the next line of this attribute even if unchanged".
    bool w_FlgLGrp = false;
    bool w_FlgLay = false;
    bool w_FlgCol = false;
    bool w_FlgLtp = false;
    bool w_FlgWid = false;
    bool w_FlgMjs = false;
    bool w_FlgMbs = false;
    bool w_FlgFont = false;
    bool w_FlgPCol = false;
    bool w_FlgSCol = false;

public:
    // Working attributes: applied by the reader and the appenders to new entities, and the
    // values last written by the attribute commands.
    int w_IPNo = 0;         // indicated point of the next entity the reader stores ("hhp")
    int w_LGrp = 0;         // layer group
    int w_Lay = 0;          // layer
    int w_Col = 0;          // line colour number
    int w_Ltp = 0;          // line-type number
    int w_Wid = 0;          // line width
    int w_Mjs = 0;          // text type 1..10, anything else = free size below
    double w_MjsW = 0.0;    // free size: width
    double w_MjsH = 0.0;    // free size: height
    double w_MjsD = 0.0;    // free size: spacing
    int w_MjsC = 0;         // free size: text colour number
    int w_Mbs = 0;          // text base code 0..8
    std::u16string w_Font;  // font name
    int w_Attr = 0;         // attribute bits of the next entity the reader stores
    int w_CrvNo = 0;        // number of the polyline last opened by "pl"
    bool w_CrvFl = false;   // a polyline is open
    bool w_DimFl = false;   // a dimension is open ("msg")
    int w_PtCol = 0;        // point colour number
    int w_SlCol = 0;        // solid colour as an RGB value

    // Header data from the host.
    bool MojiCode = false;     // the file was read as UTF-8 with mark and is written back so
    double Jikukaku = 0.0;     // axis angle in degrees ("hk")
    std::u16string ZumenFile;  // drawing file name ("file=")
    std::array<double, 16> LGrpScale{};      // scale denominators of layer groups 0..15 ("hs")
    double ZumenXsize = 0.0;                 // drawing width in mm ("hzs")
    double ZumenYsize = 0.0;                 // drawing height in mm
    std::array<TJwwTextType, 11> Mojisyu{};  // text types 1..10; entry 0 unused
    std::array<int, 357> RGB{};              // host colour values 1..356 ("hrgb"); entry 0 unused
    bool Zusun = false;                      // output in drawing-paper dimensions ("bz")
    double AreaX1 = 0.0, AreaY1 = 0.0;       // selection range, lower left ("hn")
    double AreaX2 = 0.0, AreaY2 = 0.0;       // selection range, upper right

    // The host's current write attributes (first record of each kind).
    int CurLGrp = 0;
    int CurLay = 0;
    int CurCol = 0;
    int CurLtp = 0;
    int CurWid = 0;
    int CurMjs = 0;
    double CurMjsW = 0.0;
    double CurMjsH = 0.0;
    double CurMjsD = 0.0;
    int CurMjsC = 0;
    std::u16string CurFont;

    // Indicated points by number (entries 1..99 of 100), and the records taken.
    std::vector<TJwwIndPoint> IPoints;
    int IPointN = 0;
    bool WidF = false;  // the file carried a line-width record; S_Wid writes only then

    // Layer states and names: groups 0..15, layers at group * 16 + layer.
    std::vector<int> LGrpStat;
    std::vector<std::u16string> LGrpName;
    std::vector<int> LayStat;
    std::vector<std::u16string> LayName;

    // The entity order index and the fifteen entity tables.
    int EntN = 0;
    std::vector<TJwwEntNo> EntNo;
    int EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;  // kind 1
    TJwwEntLine EntSunLine;            // pending dimension line while reading
    int EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;  // kind 2
    int EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;  // kind 3
    int EntTextN = 0;
    std::vector<TJwwEntText> EntText;  // kind 4
    int EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;  // kind 5
    int EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;  // kind 6
    int EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;  // kind 7
    int EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;  // kind 8
    int EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;  // kind 9
    int EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;  // kind 10
    int EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;  // kind 11
    int EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;  // kind 12
    int EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;  // kind 13
    int EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;  // kind 14
    int EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;  // kind 15

    // Output buffers.
    int t_MemN = 0;
    std::vector<std::u16string> t_Mem;  // queued command entries
    int t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;  // polyline segments of S_PLineSet

    int aCol = 0;   // RGB of the colour last given to A_Col, A_Mjs or A_PCol
    int aSCol = 0;  // RGB of the solid colour last given to A_SCol or A_SColRGB

    // ---- Life cycle (data_model.cpp) ------------------------------------------------------
    TJGdata();           // every field zero, then DataInit
    virtual ~TJGdata();  // DataFree
    TJGdata(const TJGdata&) = default;
    TJGdata& operator=(const TJGdata&) = default;
    TJGdata(TJGdata&&) noexcept = default;
    TJGdata& operator=(TJGdata&&) noexcept = default;

    void DataInit();  // every field but RGB back to its default
    void DataFree();  // empties every dynamic table (counts stay; DataInit or destroy next)
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- The exchange file (exchange_file.cpp; records: reader*.cpp) ----------------------
    // Both return false in every case: the host and the window ignore the outcome.
    bool OpenTempFile(const std::u16string& fn);  // apply every record of the file
    bool SaveTempFile(const std::u16string& fn);  // write the queued lines, or "hq"
    void SendMem(const std::u16string& s);        // queue one entry
    void StopJwwGaibu();                          // empty the output buffer
    // What the last OpenTempFile and SaveTempFile of this object did (see above).
    const tovrek::OpenStatus& LastOpenStatus() const { return openStatus_; }
    const tovrek::SaveStatus& LastSaveStatus() const { return saveStatus_; }

    // ---- Output setup and attribute commands (attribute_commands.cpp) ---------------------
    // An attribute line tells the host which attribute applies to the entity lines after it.
    // Every command here but S_Attr queues its line only when it is due: when the attribute's
    // force flag is set or the value (after the adjustment named below) differs from the
    // working w_ value; it then stores the value and clears the flag. Otherwise it queues
    // and changes nothing. A `mode` of 1 first maps a caller's colour or line-type number to
    // the stored numbering (colours: 0 or less is CurCol, 1..9 stay, 10 and above gain 91,
    // so 10..25 become 101..116; line types: 0 or less is CurLtp, 1..9 stay, 10..18 gain 1,
    // above gain 12); any other mode takes the number as it is. None of these touches the
    // entity tables, the polyline buffer, aCol or aSCol.

    // Sets all ten force flags and puts the working attributes back to their start values
    // (layer group 0, layer 0, colour 1, line type 1, width 0, text type 1 with free size
    // 2 x 2 mm spacing 0 colour 1, base code 0, font "<ＭＳ ゴシック>", point colour 1, solid
    // colour 0). Queues nothing; the queued lines, the polyline buffer and the reader's
    // one-shot values (w_IPNo, w_Attr, w_CrvNo, w_CrvFl, w_DimFl) stay.
    void S_Init();
    void S_Comment(const std::u16string& s);  // always queues "h#" + s
    void S_Area();  // "hn" and AreaX1, AreaY1, AreaX2, AreaY2, unless one is not finite
    // "lg" + the group in upper-case hexadecimal of its 32 bits (10 "lgA", -1 "lgFFFFFFFF"),
    // no range check. Writing it sets the layer's force flag: the host takes a layer
    // relative to the group just set, so the next S_Lay writes its line.
    void S_LGrp(int lgrp);
    void S_Lay(int lay);  // "ly" + the layer in hexadecimal as S_LGrp, no range check
    // "lc" + col. Writing it also clears the solid colour's force flag (the next S_SCol
    // still writes, since the working colour is then not 10).
    void S_Col(int col, int mode);
    void S_Ltp(int ltp, int mode);  // "lt" + ltp
    // "lw" + wid, and only when the host's file carried a line-width record (WidF); without
    // one the call does nothing at all. -1 means CurWid; then outside 0..30000 becomes 0.
    void S_Wid(int wid);
    // Text type mjs 1..10 ("cn" + mjs), or 0 for the free size of width mw, height mh and
    // spacing md (mm) in colour col ("cn0 mw mh md col"). A mjs outside 0..10 becomes
    // CurMjs, and when that is 0 the sizes and colour become CurMjsW, CurMjsH, CurMjsD,
    // CurMjsC. Due also when mjs is 0 and any size or the colour differs (exactly); for a
    // text type 1..10 the sizes and the colour play no part and are not stored. `mode` 1
    // maps col. A free size that is not finite queues and changes nothing.
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);  // "cc" + the text base code; outside 0..8 becomes 0
    // "cn\"$" + the font; an empty font or "<>" means CurFont (possibly empty). Compared
    // exactly, case included.
    void S_Font(const std::u16string& fnt);
    void S_PCol(int col, int mode);  // "pn" + the point colour number
    // "lc10 " + the solid colour as an RGB value r + 256 g + 65536 b; outside 0..0xFFFFFF
    // becomes 0. It also sets the working colour to 10, and since it is a colour line too
    // it is written again after any other colour line, even with the same RGB value.
    void S_SCol(int col);
    void S_SColRGB(int r, int g, int b);  // S_SCol of r, g, b; each outside 0..255 becomes 0
    // "z1" ... "z5" for the attribute bits 1, 2, 4, 8, 16 of TJwwEntAttr::Attr, in that
    // order, on every call (no state): "z4" only without "z5"; higher bits are ignored.
    void S_Attr(int att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);  // as the bits 1 ... 16
    void S_Attr(int at1, int at2, int at3, int at4, int at5);       // non-zero means set

    // ---- Entity commands (entity_commands.cpp) --------------------------------------------
    // Each queues the lines of one entity, drawn by the host under the attribute lines
    // queued before it; numbers are written with DblToText and IntToText. Each tests its
    // geometry first and silently queues nothing at all for a degenerate entity, nor for one
    // with any coordinate or other real argument that is NaN or infinite. The
    // tolerance is 1e-10: two points coincide when both differences are below it, a radius
    // is too small at or below it (so every negative radius), a value or a direction vector
    // is nothing when its magnitude (each component) is at most it. They read and change no
    // attribute state; only the S_PLine family keeps state, the segment buffer t_PLine.

    void S_Line(double x1, double y1, double x2, double y2);  // "x1 y1 x2 y2"; not if they coincide
    void S_PLineStart();  // "pl": the lines up to "#" form one polyline
    void S_PLineEnd();    // "#"
    void S_PLineSet(double px1, double py1, double px2, double py2);  // buffers one segment
    // Writes the buffered segments through S_Line: none queues nothing, one is a plain line,
    // more are "pl", the lines, "#". The buffer stays (call again for the same polyline).
    void S_PLine();
    void S_PLineReset();             // empties the segment buffer
    void S_Ten(double x, double y);  // "pt x y": a point, rejected only when not finite
    // "pt x y bai ang cod": a point marker, rejected only when not finite. A code outside -7..11 is
    // written as -3, a scale factor bai near zero as 1.
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);  // "ci x y r"; not for a too small radius
    // "ci x y r sa ea h ka": arc from angle sa to ea (degrees), flatness h (1 circular), tilt
    // ka. Nothing for a too small radius or a flatness near zero (A_Arc stores 1 instead).
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    // Text kind no 0..9 ("ch" "cv" "cs" "cr" "co" "cp" "ct" "ck" "cz" "c2"; any other number
    // writes "ch") at (x1, y1) along the direction vector (x2, y2): the command entry ending
    // in a blank and a double quote, then m unchanged, written as one line. Nothing when the
    // vector is null or m is empty after StripSpaces. Size, font and colour come from the
    // attribute lines.
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    // A dimension: "msg", its line lx1 ly1 lx2 ly2, "cs tx1 ty1 tx2 ty2 \"" and its text; a
    // text empty after StripSpaces becomes the line's length rounded to ten decimals.
    // Nothing when the line's points coincide or the text vector is null.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    // "sl x1 y1 x2 y2": a linear solid; not when the points coincide. Solids carry no colour
    // of their own: it comes from the colour lines (S_Col, S_SCol) before them.
    void S_Solid2(double x1, double y1, double x2, double y2);
    // "sl" with three corners; nothing when any two coincide.
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    // "sl" with four corners. Coinciding corners, tested in order: P2 = P1 writes the
    // triangle P1 P3 P4; P3 = P1 nothing; P4 = P1 the triangle P1 P2 P3; P3 = P2 P1 P2 P4;
    // P4 = P2 nothing; P4 = P3 P1 P2 P3 (each through S_Solid3).
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    // "sc x y r h ka sa da cod": a circle solid of radius r, flatness h, tilt ka, start
    // angle sa and swept angle da. Nothing for a too small radius, a flatness near zero, or
    // a code cod other than 0, 5, 100 and -1. (Angles come after h and ka, unlike S_Arc.)
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    // "se ...": a circumference solid, as S_SolidC but the code must be 0 or 100.
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    // "so ... ri": ring solid 1 with the inner radius ri in place of the code. Nothing as
    // for S_SolidC, and also when ri is too small or not below r by more than the tolerance.
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);  // "sg ... ri": ring solid 2, as S_SolidO

    // ---- Working attributes and entity appenders (appenders.cpp) --------------------------
    // The setters store working attributes without queuing anything and without touching
    // the force flags; the appenders add one entity to the in-memory tables (and to the
    // order index EntNo) under the working attributes as they stand. Nothing reaches the
    // host until the entities are re-emitted (S_EntAll, S_EntAllp). A `mode` of 1 maps a
    // colour or line-type number as for the S_ commands. An appender rejects degenerate
    // geometry by the tests of the matching S_ command (compared in double precision, so a
    // radius of exactly 1e-10 is too small here) unless noted, and a real argument that is
    // NaN or infinite as that command does; it then changes nothing at all. A stored record's att
    // comes from the working attributes (w_IPNo and w_Attr as they stand), fields it does not set
    // are 0, and an appended line never belongs to a polyline.

    void A_LGrp(int lgrp);          // w_LGrp, unchecked
    void A_Lay(int lay);            // w_Lay, unchecked
    void A_Col(int col, int mode);  // w_Col; aCol := its RGB value (0 when it has none)
    void A_Ltp(int ltp, int mode);  // w_Ltp
    void A_Wid(int wid);            // w_Wid; -1 means CurWid, then outside 0..30000 is 0
    // The working text type and free size, all five stored whatever mjs is; a mjs outside
    // 0..10 becomes CurMjs (and when that is 0, the sizes and colour become the Cur ones).
    // aCol := the RGB value of col. Sizes that are not all finite change nothing.
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void A_Mbs(int mbs);                     // w_Mbs; outside 0..8 becomes 0
    void A_Font(const std::u16string& fnt);  // w_Font; empty or "<>" means CurFont
    void A_PCol(int col, int mode);          // w_PtCol; aCol := its RGB value
    void A_SCol(int col);                    // w_SlCol and aSCol; outside 0..0xFFFFFF is 0
    void A_SColRGB(int r, int g, int b);     // A_SCol of r, g, b; each outside 0..255 is 0
    void A_Attr(int att);  // w_Attr from the bits 1 ... 16; bit 8 only without bit 16
    void A_Line(double ax1, double ay1, double ax2, double ay2);  // not if the points coincide
    void A_Ten(double ax, double ay);  // a point in the point colour w_PtCol
    // A point marker in the point colour; a code outside -7..11 is stored as -3, a scale
    // factor near zero as 1.
    void A_Mark(double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);  // not for a too small radius
    // Not for a too small radius; a flatness near zero is stored as 1 (where S_Arc queues
    // nothing).
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    // Text kind ano (outside 0..9 it is 0) with the working base code, text type and font;
    // sizes and colour from the text type's Mojisyu entry, or the free size for any other
    // type. Not for a null direction vector or a text empty after StripSpaces.
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    // A dimension: its own att, its line and its text (kind 2, "cs") all with the working
    // attributes, the text styled as by A_Text; an empty text becomes the line's rounded
    // length. Not when the line's points coincide or the text vector is null.
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    // The solids take the working solid colour w_SlCol as Color (used where att.Col is 10);
    // A_Solid4 hands a degenerate quadrangle to A_Solid3 or drops it, as S_Solid4 does.
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int acod);  // codes 0, 5, 100, -1
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int acod);  // into EntSldE; codes 0 and 100
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);

    // ---- Re-emission of every stored entity (reemit.cpp) ----------------------------------
    // Queues every stored entity again, in the order of EntNo, as the attribute commands
    // and the entity command of its kind (so each line is subject to their change-only
    // rule and their geometry tests): first "bz" when Zusun is set, at the end S_LGrp and
    // S_Lay of the host's current layer. The replacements apply to all entities at once:
    // a1 layer group, a2 layer, a3 colour, a4 line type, a5 width, a6 text colour, a7 text
    // base code, a8 solid RGB colour (used with a3 = 10); -1 (for a1 and a2 anything outside
    // 0..15) keeps each entity's own value. A replacing text colour writes the text as a
    // free size (text type 0). Left out by nature: block inserts, indicated-point numbers,
    // the line type of texts, points, markers and solids, the width of texts and of the
    // solids other than the linear and the circumference solid, and a solid's RGB colour
    // unless its colour is 10. S_Init is not called. The Escape key, polled before every
    // hundredth entry (the first included), abandons all queued output, earlier lines
    // included (the closing layer lines may follow).
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    // As S_EntAll, but the lines of each polyline (CrvNo > 0) are held back and written
    // after everything else, curve by curve in curve-number order, each as one "pl" ... "#"
    // block.
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    // S_EntAllp (curvesLast) or S_EntAll for a caller that needs the stored entities no more,
    // such as a command that re-emits a file and saves the answer: the same entries, while
    // each entity table gives back its memory as soon as re-emission is past its last
    // entity (S_EntAllp keeps the lines for its second pass), so that the tables and the
    // whole output are not all held at once. Afterwards no entity is stored: EntNo, every
    // entity table and their counts are empty, also when the Escape key stopped it.
    void reemitAndRelease(bool curvesLast, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                          int a8);

private:
    friend class TJGdataTestAccess;  // lets the test suites drive the private operations
    friend class TJGdataReader;      // the record rules of ReadTempLine

    void ReadTempLine(std::u16string_view line);
    void AddEntNo(int kind, int index);
    void GetWorkAttr(TJwwEntAttr& att);
    int ConvCol(int col);
    int ConvLtp(int ltp);
    int ColToRGB(int col);

    void SendEntLine(int i, int a1, int a2, int a3, int a4, int a5);
    bool SendEntLineP(int i, int p, int& cur, int a1, int a2, int a3, int a4, int a5);
    void SendEntCirc(int i, int a1, int a2, int a3, int a4, int a5);
    void SendEntArc(int i, int a1, int a2, int a3, int a4, int a5);
    void SendEntText(int i, int a1, int a2, int a6, int a7);
    void SendEntPnt(int i, int a1, int a2, int a3, int a5);
    void SendEntMark(int i, int a1, int a2, int a3, int a5);
    void SendEntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
    void SendEntSld2(int i, int a1, int a2, int a3, int a8, int a5);
    void SendEntSld3(int i, int a1, int a2, int a3, int a8);
    void SendEntSld4(int i, int a1, int a2, int a3, int a8);
    void SendEntSldC(int i, int a1, int a2, int a3, int a8);
    void SendEntSldE(int i, int a1, int a2, int a3, int a8, int a5);
    void SendEntSldO(int i, int a1, int a2, int a3, int a8);
    void SendEntSldG(int i, int a1, int a2, int a3, int a8);
    void SendEntByKind(int yn, int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                       int a8);  // the emitter of one index entry
    // S_EntAll and S_EntAllp, releasing the entity tables as reemitAndRelease says or not.
    void reemitInIndexOrder(bool release, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                            int a8);
    void reemitCurvesLast(bool release, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                          int a8);

    // Reused between lines so that reading allocates per field only when a value is kept:
    // where each field of a line begins and ends, and the copy of its fields' characters
    // for the few lines whose fields are not runs of the line itself.
    std::u16string fieldText_;
    std::vector<std::size_t> fieldBounds_;
    // Set only while OpenTempFileReporting reads: where each line's report goes.
    jwwgaibu::ReadReporting* reporting_ = nullptr;
    std::size_t linesNotTaken_ = 0;  // lines ReadTempLine handed to no rule, ever

    tovrek::OpenStatus openStatus_;
    tovrek::SaveStatus saveStatus_;
};
