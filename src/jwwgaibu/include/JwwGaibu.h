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
namespace JwwKind {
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
}  // namespace JwwKind

// One entry of the entity order index.
struct TJwwEntNo {
    int yn = 0;  // entity kind code JwwKind::First..JwwKind::Last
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
    int w_IPNo = 0;   // indicated point of the next entity the reader stores ("hhp")
    int w_LGrp = 0;   // layer group
    int w_Lay = 0;    // layer
    int w_Col = 0;    // line colour number
    int w_Ltp = 0;    // line-type number
    int w_Wid = 0;    // line width
    int w_Mjs = 0;    // text type 1..10, anything else = free size below
    double w_MjsW = 0.0;  // free size: width
    double w_MjsH = 0.0;  // free size: height
    double w_MjsD = 0.0;  // free size: spacing
    int w_MjsC = 0;       // free size: text colour number
    int w_Mbs = 0;        // text base code 0..8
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
    std::array<double, 16> LGrpScale{};  // scale denominators of layer groups 0..15 ("hs")
    double ZumenXsize = 0.0;   // drawing width in mm ("hzs")
    double ZumenYsize = 0.0;   // drawing height in mm
    std::array<TJwwTextType, 11> Mojisyu{};  // text types 1..10; entry 0 unused
    std::array<int, 357> RGB{};  // host colour values 1..356 ("hrgb"); entry 0 unused
    bool Zusun = false;          // output in drawing-paper dimensions ("bz")
    double AreaX1 = 0.0, AreaY1 = 0.0;  // selection range, lower left ("hn")
    double AreaX2 = 0.0, AreaY2 = 0.0;  // selection range, upper right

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

    // ---- Life cycle -----------------------------------------------------------------------
    TJGdata();           // every field zero, then DataInit
    virtual ~TJGdata();  // DataFree
    TJGdata(const TJGdata&) = default;
    TJGdata& operator=(const TJGdata&) = default;
    TJGdata(TJGdata&&) noexcept = default;
    TJGdata& operator=(TJGdata&&) noexcept = default;

    void DataInit();  // every field but RGB back to its default
    void DataFree();  // empties every dynamic table (counts stay; DataInit or destroy next)
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- The exchange file ----------------------------------------------------------------
    // Both return false in every case: the host and the window ignore the outcome.
    bool OpenTempFile(const std::u16string& fn);  // apply every record of the file
    bool SaveTempFile(const std::u16string& fn);  // write the queued lines, or "hq"
    void SendMem(const std::u16string& s);         // queue one entry
    void StopJwwGaibu();                           // empty the output buffer

    // ---- Output setup and attribute commands (queue only what changed) --------------------
    void S_Init();
    void S_Comment(const std::u16string& s);  // "h#" + s
    void S_Area();                            // "hn" and the selection range
    void S_LGrp(int lgrp);
    void S_Lay(int lay);
    void S_Col(int col, int mode);  // mode 1 maps caller numbers through the colour table
    void S_Ltp(int ltp, int mode);  // mode 1 maps caller line-type numbers
    void S_Wid(int wid);            // written only when the host sent a width record
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);
    void S_Font(const std::u16string& fnt);
    void S_PCol(int col, int mode);
    void S_SCol(int col);  // solid colour as an RGB value
    void S_SColRGB(int r, int g, int b);
    void S_Attr(int att);  // attribute bits, written on every call
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int at1, int at2, int at3, int at4, int at5);

    // ---- Entity commands (degenerate geometry queues nothing) -----------------------------
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();  // "pl"
    void S_PLineEnd();    // "#"
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_PLine();       // write the collected segments
    void S_PLineReset();  // forget them
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                  double x4, double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  int cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  int cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);

    // ---- Working attributes and entity appenders (in-memory tables only) ------------------
    void A_LGrp(int lgrp);
    void A_Lay(int lay);
    void A_Col(int col, int mode);
    void A_Ltp(int ltp, int mode);
    void A_Wid(int wid);
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void A_Mbs(int mbs);
    void A_Font(const std::u16string& fnt);
    void A_PCol(int col, int mode);
    void A_SCol(int col);
    void A_SColRGB(int r, int g, int b);
    void A_Attr(int att);
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);

    // ---- Re-emission of every stored entity -----------------------------------------------
    // a1 layer group, a2 layer, a3 colour, a4 line type, a5 width, a6 text colour, a7 text
    // base code, a8 solid RGB colour (with a3 = 10); -1 (or a layer outside 0..15) keeps
    // each entity's own value. S_EntAllp writes the lines of each polyline as one block.
    // The Escape key, polled every 100 entries, abandons all queued output.
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);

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

    // Reused between lines so that reading allocates per field only when a value is kept:
    // where each field of a line begins and ends, and the copy of its fields' characters
    // for the few lines whose fields are not runs of the line itself.
    std::u16string fieldText_;
    std::vector<std::size_t> fieldBounds_;
    // Set only while OpenTempFileReporting reads: where each line's report goes.
    jwwgaibu::ReadReporting* reporting_ = nullptr;
};
