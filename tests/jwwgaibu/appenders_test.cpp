// Working-attribute setters and entity appenders: tolerances, hand-overs, record contents,
// table growth.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "non_finite_arguments.h"
#include "test_access.h"
#include "test_util.h"

namespace {

using A = TJGdataTestAccess;

// Counts of the fifteen entity tables, kind 1 first.
std::vector<int> entityCounts(const TJGdata& d) {
    std::vector<int> counts;
    // forEachKind passes one object per entity kind, and its count reads that kind's table. The
    // counts are pushed in visiting order, so kind k must land at position k - 1, which
    // expectAppendCase relies on.
    jwwgaibu::forEachKind([&](auto kind) { counts.push_back(kind.count(d)); });
    return counts;
}

// One appender call and the kind it must store, or 0 when it must store nothing.
struct AppendCase {
    const char* what;
    std::function<void(TJGdata&)> call;
    int kind;
};

// Runs one call on a fresh drawing and checks the total, the order index and all the table counts
// together, so a record in the wrong table fails as surely as a missing one.
void expectAppendCase(const AppendCase& c) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    c.call(d);
    std::vector<int> expected(15, 0);
    if (c.kind == 0) {
        EXPECT_EQ(d.EntN, 0);
        // The index grows in chunks, so its size can exceed EntN. A size of 0 shows that a refused
        // call did not even make room.
        EXPECT_EQ(d.EntNo.size(), 0u);
    } else {
        // Kinds start at 1 and the vector at 0: a text, kind 4, is expected as a 1 at position 3
        // and zeros elsewhere.
        expected[static_cast<std::size_t>(c.kind - 1)] = 1;
        // This has to stop the case, because the next lines read the first index entry.
        ASSERT_EQ(d.EntN, 1);
        EXPECT_EQ(d.EntNo[0].yn, c.kind);
        EXPECT_EQ(d.EntNo[0].no, 0);
    }
    EXPECT_EQ(entityCounts(d), expected);
}

}  // namespace

// ---- Geometry tests -----------------------------------------------------------------------

TEST(AppenderTolerance, CoincidenceIsStrictRadiiAndVectorsInclusive) {
    // The cases sit on both sides of 1e-10. Points 5e-11 apart coincide while points exactly 1e-10
    // apart are distinct, but a radius or a vector of exactly 1e-10 is already refused and 2e-10
    // passes. In doubles 4 + 1e-10 lies slightly more than 1e-10 above 4, so that line counts as
    // distinct too. Ring solids also need an inner radius above zero and below the outer one by
    // more than the tolerance: 4.9 inside 5 is stored, 10 - 5e-11 inside 10 is not.
    const AppendCase cases[] = {
        {"line, equal points", [](TJGdata& d) { d.A_Line(0, 0, 0, 0); }, 0},
        {"line, 5e-11 apart in x", [](TJGdata& d) { d.A_Line(0, 0, 5e-11, 0); }, 0},
        {"line, 1e-10 apart in x", [](TJGdata& d) { d.A_Line(0, 0, 1e-10, 0); }, 1},
        {"line, 1e-10 apart in y", [](TJGdata& d) { d.A_Line(3, 4, 3, 4 + 1e-10); }, 1},
        {"circle, radius 1e-10", [](TJGdata& d) { d.A_Circle(5, 5, 1e-10); }, 0},
        {"circle, negative radius", [](TJGdata& d) { d.A_Circle(5, 5, -1); }, 0},
        {"circle, radius 2e-10", [](TJGdata& d) { d.A_Circle(5, 5, 2e-10); }, 2},
        {"arc, radius 1e-10", [](TJGdata& d) { d.A_Arc(0, 0, 1e-10, 0, 90, 1, 0); }, 0},
        {"arc, flatness 0 still stored", [](TJGdata& d) { d.A_Arc(0, 0, 1, 0, 90, 0, 0); }, 3},
        {"point always", [](TJGdata& d) { d.A_Ten(0, 0); }, 5},
        {"marker always", [](TJGdata& d) { d.A_Mark(0, 0, 0, 0, 99); }, 6},
        {"text, null vector", [](TJGdata& d) { d.A_Text(0, 1, 1, 1e-10, -1e-10, u"a"); }, 0},
        {"text, vector 2e-10", [](TJGdata& d) { d.A_Text(0, 1, 1, 0, 2e-10, u"a"); }, 4},
        {"text, half- and full-width blanks only",
         [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u" \u3000\t "); }, 0},
        {"text, empty", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u""); }, 0},
        {"dimension, line points coincide",
         [](TJGdata& d) { d.A_Dim(1, 1, 1 + 5e-11, 1, 0, 0, 1, 0, u"x"); }, 0},
        {"dimension, null text vector",
         [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 1e-10, 0, u"x"); }, 0},
        {"dimension", [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 0, 1, u""); }, 7},
        {"linear solid, coinciding", [](TJGdata& d) { d.A_Solid2(1, 2, 1, 2); }, 0},
        {"linear solid", [](TJGdata& d) { d.A_Solid2(1, 2, 1, 3); }, 9},
        {"triangle, P1 = P2", [](TJGdata& d) { d.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
        {"triangle, P2 = P3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
        {"triangle, P3 = P1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
        {"triangle, collinear is fine", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 2, 2); }, 10},
        {"circle solid, code 5", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, 5); }, 12},
        {"circle solid, code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, -1); }, 12},
        {"circle solid, code 1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, 1); }, 0},
        {"circle solid, flatness 1e-10",
         [](TJGdata& d) { d.A_SolidC(0, 0, 1, -1e-10, 0, 0, 0, 0); }, 0},
        {"circle solid, radius 0", [](TJGdata& d) { d.A_SolidC(0, 0, 0, 1, 0, 0, 0, 0); }, 0},
        {"circumference solid, code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 0, 100); },
         13},
        {"circumference solid, code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 0, 5); }, 0},
        {"circumference solid, flatness 0", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 0, 0, 0, 0, 0); },
         0},
        {"ring, inner = outer", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 0, 5); }, 0},
        {"ring, inner just below outer",
         [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 0, 10 - 5e-11); }, 0},
        {"ring, inner 4.9", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 0, 4.9); }, 14},
        {"ring, inner 0", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 0, 0); }, 0},
        {"ring, flatness 0", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 0, 0, 0, 0, 1); }, 0},
        {"ring 2, inner 4.9", [](TJGdata& d) { d.A_SolidG(0, 0, 5, 1, 0, 0, 0, 4.9); }, 15},
        {"ring 2, inner above outer", [](TJGdata& d) { d.A_SolidG(0, 0, 5, 1, 0, 0, 0, 6); }, 0},
        {"ring 2, outer negative", [](TJGdata& d) { d.A_SolidG(0, 0, -5, 1, 0, 0, 0, -6); }, 0},
    };
    for (const auto& c : cases) expectAppendCase(c);
}

// The hand-overs of a degenerate quadrangle: the first coinciding pair in the order P2=P1,
// P3=P1, P4=P1, P3=P2, P4=P2, P4=P3 decides. The reader folds "sl" records by other rules
// (P3 = P1 gives it a triangle), so these are tested on their own.
TEST(AppenderSolid4, DegenerateQuadranglesHandOverToTriangles) {
    struct Case {
        const char* what;
        // Corners P1 to P4 as x, y pairs, in the argument order of A_Solid4.
        double p[8];
        int kind;          // 0 nothing, 10 triangle, 11 quadrangle
        double stored[8];  // the stored corners (6 for a triangle)
    };
    // Two coinciding neighbours leave a triangle, two coinciding opposite corners leave nothing.
    // With P2 = P1 and P4 = P3, the first pair decides and hands over (0,0), (5,5), (5,5); the
    // last two of these coincide, so the triangle is refused in turn.
    const Case cases[] = {
        {"P2 = P1 gives P1 P3 P4", {0, 0, 0, 0, 5, 0, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
        {"P3 = P1 gives nothing", {0, 0, 5, 0, 0, 0, 5, 5}, 0, {}},
        {"P4 = P1 gives P1 P2 P3", {0, 0, 5, 0, 5, 5, 0, 0}, 10, {0, 0, 5, 0, 5, 5}},
        {"P3 = P2 gives P1 P2 P4", {0, 0, 5, 0, 5, 0, 0, 5}, 10, {0, 0, 5, 0, 0, 5}},
        {"P4 = P2 gives nothing", {0, 0, 5, 0, 5, 5, 5, 0}, 0, {}},
        {"P4 = P3 gives P1 P2 P3", {0, 0, 5, 0, 5, 5, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
        {"P2 = P1 and P4 = P3: the triangle P1 P3 P4 fails", {0, 0, 0, 0, 5, 5, 5, 5}, 0, {}},
        {"P2 = P1 within 5e-11", {0, 0, 5e-11, 0, 5, 0, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
        {"1e-10 apart is distinct", {0, 0, 1e-10, 0, 5, 0, 5, 5}, 11, {0, 0, 1e-10, 0, 5, 0, 5, 5}},
        {"three on a line still a quadrangle",
         {0, 0, 1, 0, 2, 0, 2, 2},
         11,
         {0, 0, 1, 0, 2, 0, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata d;
        // Both colours are set before the call so that a handed-over triangle can be shown to
        // carry the solid colour and the working colour just as a quadrangle would.
        d.A_SCol(0x123456);
        d.A_Col(7, 0);
        const double* p = c.p;
        d.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        EXPECT_EQ(d.EntN, c.kind == 0 ? 0 : 1);
        EXPECT_EQ(d.EntSld3N, c.kind == 10 ? 1 : 0);
        EXPECT_EQ(d.EntSld4N, c.kind == 11 ? 1 : 0);
        if (c.kind == 10) {
            const auto& s = d.EntSld3[0];
            EXPECT_EQ(d.EntNo[0].yn, 10);
            EXPECT_EQ(s.Color, 0x123456);
            EXPECT_EQ(s.att.Col, 7);
            const double got[6] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            // Exact comparison is right because corners are passed on without arithmetic. In the
            // 5e-11 case it also shows that P1 survives and the nearly equal P2 is dropped: the
            // first corner is 0, 0.
            for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.stored[k]) << "coordinate " << k;
        }
        if (c.kind == 11) {
            const auto& s = d.EntSld4[0];
            EXPECT_EQ(d.EntNo[0].yn, 11);
            EXPECT_EQ(s.Color, 0x123456);
            const double got[8] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], c.stored[k]) << "coordinate " << k;
        }
    }
}

// ---- Record contents ----------------------------------------------------------------------

class AppenderRecords : public ::testing::Test {
protected:
    // Distinct working attributes, so that every copied field shows where it came from.
    void SetUp() override {
        // The setters used below have no counterpart here for this attribute, so the field is
        // assigned directly.
        d.w_IPNo = 7;
        d.A_LGrp(3);
        d.A_Lay(12);
        d.A_Col(5, 0);
        // Mode 0 stores the number as given; mode 1 would map it to another one, as the setter
        // tests show for 12 and 103.
        d.A_Ltp(4, 0);
        d.A_Wid(2);
        d.A_Attr(1 | 4);
        // Differs from the line colour 5, so a record that takes the wrong one of the two is
        // noticed.
        d.A_PCol(8, 0);
        d.A_SCol(0xABCDEF);
    }
    // The colour is a parameter because its source depends on the entity: 5 for lines and arcs, 8
    // for points, and the text type's colour for texts. The other values are those of SetUp, with
    // 1 | 4 read back as 5.
    void expectWorkAttr(const TJwwEntAttr& att, int col) {
        EXPECT_EQ(att.IPNo, 7);
        EXPECT_EQ(att.LGrp, 3);
        EXPECT_EQ(att.Lay, 12);
        EXPECT_EQ(att.Col, col);
        EXPECT_EQ(att.Ltp, 4);
        EXPECT_EQ(att.Wid, 2);
        EXPECT_EQ(att.Attr, 5);
    }
    TJGdata d;
};

// Record 0 is the first line appended to the fixture's otherwise empty drawing, so everything in
// it comes from SetUp or from this call.
TEST_F(AppenderRecords, LineCarriesWorkingAttributesAndNoCurve) {
    d.w_CrvNo = 9;  // an open curve of the reader must not leak into appended lines
    d.w_CrvFl = true;
    d.A_Line(1, 2, 3, 4);
    const auto& l = d.EntLine[0];
    expectWorkAttr(l.att, 5);
    EXPECT_EQ(l.CrvNo, 0);
    EXPECT_EQ(l.x1, 1);
    EXPECT_EQ(l.y1, 2);
    EXPECT_EQ(l.x2, 3);
    EXPECT_EQ(l.y2, 4);
    EXPECT_EQ(d.w_Attr, 5) << "appending leaves the working attribute bits alone";
    EXPECT_EQ(d.w_IPNo, 7);
}

TEST_F(AppenderRecords, CircleAndArc) {
    d.A_Circle(1, 2, 3);
    d.A_Arc(4, 5, 6, 10, 20, 0.5, 30);
    // Flatness follows another rule than the radius: a value within 1e-10 of zero does not refuse
    // the arc but is replaced by 1, while -2 in the next call is stored with its sign.
    d.A_Arc(0, 0, 1, 0, 90, 1e-10, 0);
    d.A_Arc(0, 0, 1, 0, 90, -2, 0);
    expectWorkAttr(d.EntCirc[0].att, 5);
    EXPECT_EQ(d.EntCirc[0].cx, 1);
    EXPECT_EQ(d.EntCirc[0].cy, 2);
    EXPECT_EQ(d.EntCirc[0].cr, 3);
    const auto& a = d.EntArc[0];
    expectWorkAttr(a.att, 5);
    EXPECT_EQ(a.cx, 4);
    EXPECT_EQ(a.cy, 5);
    EXPECT_EQ(a.cr, 6);
    EXPECT_EQ(a.sa, 10);
    EXPECT_EQ(a.ea, 20);
    EXPECT_EQ(a.he, 0.5);
    EXPECT_EQ(a.ka, 30);
    EXPECT_EQ(d.EntArc[1].he, 1.0) << "a vanishing flatness is a circular arc";
    EXPECT_EQ(d.EntArc[2].he, -2.0);
}

// A_Ten and A_Mark use the colour set by A_PCol, so 8 is expected here although the working line
// colour is 5.
TEST_F(AppenderRecords, PointsAndMarkersTakeThePointColour) {
    d.A_Ten(1.5, -2);
    expectWorkAttr(d.EntPnt[0].att, 8);
    EXPECT_EQ(d.EntPnt[0].px, 1.5);
    EXPECT_EQ(d.EntPnt[0].py, -2);

    struct Case {
        double bai;
        int cod;
        // What the record must hold after the corrections, beside the values passed in.
        double storedBai;
        int storedCod;
    };
    // A bai of 0 or within 1e-10 of it becomes 1, whereas -3 is kept, so the sign does not matter.
    // For cod, -7 and 11 are the outermost values kept here; -8 and 12, one step further out, are
    // both stored as -3.
    const Case cases[] = {{2, 0, 2, 0},     {0, -7, 1, -7},     {1e-10, 11, 1, 11},
                          {-3, -8, -3, -3}, {0.5, 12, 0.5, -3}, {-1e-10, 5, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bai " << c.bai << " cod " << c.cod);
        // A drawing of its own per case keeps the marker at position 0 and makes the count of 1
        // meaningful.
        TJGdata m;
        m.A_PCol(4, 0);
        m.A_Mark(1, 2, c.bai, 45, c.cod);
        ASSERT_EQ(m.EntMarkN, 1);
        EXPECT_EQ(m.EntMark[0].att.Col, 4);
        EXPECT_EQ(m.EntMark[0].px, 1);
        EXPECT_EQ(m.EntMark[0].py, 2);
        EXPECT_EQ(m.EntMark[0].ang, 45);
        EXPECT_EQ(m.EntMark[0].bai, c.storedBai);
        EXPECT_EQ(m.EntMark[0].cod, c.storedCod);
    }
}

TEST_F(AppenderRecords, TextKindAndStyle) {
    // Text type 3 gets sizes and a colour that no call below passes, so a record showing them can
    // only have taken them from this table.
    d.Mojisyu[3] = TJwwTextType{4.5, 5.5, 0.25, 6};
    d.A_Mbs(4);
    d.A_Font(u"\u660E\u671D");  // a Japanese font name
    // With type 3 selected, the sizes 1, 1, 1 and the colour 9 have no effect on the text: the
    // record gets 4.5, 5.5, 0.25 and colour 6 from the type. Type 0, further down, uses the sizes
    // and colour of the call.
    d.A_Mjs(3, 1, 1, 1, 9, 0);
    d.A_Text(2, 10, 20, 1, 0, u" ab ");
    d.A_Mjs(0, 2.5, 3.5, 0.5, 7, 0);
    // The first argument is corrected, not refused: 12 here and -1 in the next call are stored as
    // 0, and the 9 after that is kept.
    d.A_Text(12, 0, 0, 0, 1, u"\u65E5\u672C");
    d.A_Text(-1, 0, 0, 0, 1, u"x");
    d.A_Text(9, 0, 0, 0, 1, u"y");

    // The records below are read by position, so all four texts must have been stored.
    ASSERT_EQ(d.EntTextN, 4);
    const auto& typed = d.EntText[0];
    expectWorkAttr(typed.att, 6);  // the text type's colour replaces the line colour
    EXPECT_EQ(typed.no, 2);
    EXPECT_EQ(typed.cc, 4);
    EXPECT_EQ(typed.cn, 3);
    EXPECT_EQ(typed.mw, 4.5);
    EXPECT_EQ(typed.mh, 5.5);
    EXPECT_EQ(typed.md, 0.25);
    EXPECT_EQ(typed.x1, 10);
    EXPECT_EQ(typed.y1, 20);
    // The direction is stored as passed and is not added to the position: 1, 0 and not 11, 20.
    EXPECT_EQ(typed.x2, 1);
    EXPECT_EQ(typed.y2, 0);
    EXPECT_EQ(typed.fo, u"\u660E\u671D");
    EXPECT_EQ(typed.st, u" ab ") << "the text keeps its blanks";

    const auto& free = d.EntText[1];
    EXPECT_EQ(free.no, 0) << "kind 12 becomes 0";
    EXPECT_EQ(free.cn, 0);
    EXPECT_EQ(free.mw, 2.5);
    EXPECT_EQ(free.mh, 3.5);
    EXPECT_EQ(free.md, 0.5);
    EXPECT_EQ(free.att.Col, 7);
    EXPECT_EQ(free.st, u"\u65E5\u672C");
    EXPECT_EQ(d.EntText[2].no, 0);
    EXPECT_EQ(d.EntText[3].no, 9);
}

// A dimension is one record holding a line and a text of its own. Both get the working attributes,
// but the text takes colour 9 from A_Mjs while the line keeps 5.
TEST_F(AppenderRecords, DimensionFillsAllThreeParts) {
    d.A_Mjs(0, 2, 3, 0.5, 9, 0);
    d.A_Mbs(1);
    // As with a plain line, an open curve must not reach the line inside the dimension, whose
    // CrvNo is expected to be 0.
    d.w_CrvNo = 4;
    d.w_CrvFl = true;
    // The empty text asks for the measured length: from (0,0) to (3,4) it is 5, stored as the text
    // "5".
    d.A_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"");
    ASSERT_EQ(d.EntDimN, 1);
    EXPECT_EQ(d.EntLineN, 0) << "the dimension line is no line entity";
    EXPECT_EQ(d.EntTextN, 0);
    const auto& m = d.EntDim[0];
    expectWorkAttr(m.att, 5);
    expectWorkAttr(m.lin.att, 5);
    expectWorkAttr(m.txt.att, 9);
    EXPECT_EQ(m.lin.CrvNo, 0);
    EXPECT_EQ(m.lin.x2, 3);
    EXPECT_EQ(m.lin.y2, 4);
    // A_Dim has no argument for this value; 2 is what it gives its text by itself.
    EXPECT_EQ(m.txt.no, 2);
    EXPECT_EQ(m.txt.cc, 1);
    EXPECT_EQ(m.txt.cn, 0);
    EXPECT_EQ(m.txt.mw, 2);
    EXPECT_EQ(m.txt.mh, 3);
    EXPECT_EQ(m.txt.md, 0.5);
    EXPECT_EQ(m.txt.x1, 1);
    EXPECT_EQ(m.txt.y1, 2);
    EXPECT_EQ(m.txt.x2, 1);
    EXPECT_EQ(m.txt.y2, 0);
    EXPECT_EQ(m.txt.fo, d.w_Font);
    EXPECT_EQ(m.txt.st, u"5");
}

TEST(AppenderDimension, TextFromTheLineLengthRoundedToTenDecimals) {
    struct Case {
        double x2, y2;
        // The text passed to A_Dim and the text its record must hold.
        std::u16string given, stored;
    };
    // The length 1.23456789012345 is cut after ten decimals to 1.2345678901, and 2.00000000006
    // rounds up to 2.0000000001. A sideways shift of 4e-11 does not alter the length 1, which is
    // written without a decimal point or trailing zeros.
    const Case cases[] = {
        {3, 4, u"", u"5"},
        {1.23456789012345, 0, u"", u"1.2345678901"},
        {0, -2.00000000006, u" \u3000", u"2.0000000001"},  // blanks only: the length
        {0.00000000004, 1, u"", u"1"},
        {100, 0, u" 12 ", u" 12 "},  // a given text is kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testutil::toUtf8(c.stored));
        TJGdata d;
        // The line starts at the origin, so x2 and y2 alone determine the length.
        d.A_Dim(0, 0, c.x2, c.y2, 0, 0, 1, 0, c.given);
        ASSERT_EQ(d.EntDimN, 1);
        EXPECT_EQ(d.EntDim[0].txt.st, c.stored);
    }
}

TEST(AppenderSolids, ColourIsTheSolidColourBesideTheWorkingColour) {
    TJGdata d;
    d.A_Col(10, 0);
    // Gives the solids a colour that cannot be mistaken for the working colour 10, which must
    // still appear in their attributes.
    d.A_SColRGB(1, 2, 3);
    d.A_Solid2(0, 0, 1, 0);
    d.A_Solid3(0, 0, 1, 0, 0, 1);
    d.A_SolidC(1, 2, 3, 0.5, 10, 20, 30, 100);
    d.A_SolidD(1, 2, 3, 0.5, 10, 20, 30, 0);
    d.A_SolidO(1, 2, 3, 0.5, 10, 20, 30, 2);
    d.A_SolidG(1, 2, 3, 0.5, 10, 20, 30, 1);
    // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
    const int rgb = 1 + 2 * 256 + 3 * 65536;
    EXPECT_EQ(d.EntSld2[0].Color, rgb);
    EXPECT_EQ(d.EntSld2[0].att.Col, 10);
    EXPECT_EQ(d.EntSld3[0].Color, rgb);
    // The braced list compiles only if both pointers have the same type, so circle and
    // circumference solids share one record type and one set of checks. Their separate tables tell
    // them apart.
    for (const auto* c : {&d.EntSldC[0], &d.EntSldE[0]}) {
        EXPECT_EQ(c->Color, rgb);
        EXPECT_EQ(c->cx, 1);
        EXPECT_EQ(c->cy, 2);
        EXPECT_EQ(c->cr, 3);
        EXPECT_EQ(c->he, 0.5);
        EXPECT_EQ(c->ka, 10);
        EXPECT_EQ(c->sa, 20);
        EXPECT_EQ(c->da, 30);
    }
    // The last argument is stored unchanged. For the two circle solids it is a code, for the two
    // ring solids below the inner radius.
    EXPECT_EQ(d.EntSldC[0].fl, 100);
    EXPECT_EQ(d.EntSldE[0].fl, 0);
    EXPECT_EQ(d.EntSldO[0].ri, 2);
    EXPECT_EQ(d.EntSldG[0].ri, 1);
    EXPECT_EQ(d.EntSldG[0].Color, rgb);
    EXPECT_EQ(d.EntSldG[0].he, 0.5);
    // The kinds in the order of the calls above. 11 is absent because no quadrangle is appended.
    const std::vector<int> kinds = {9, 10, 12, 13, 14, 15};
    ASSERT_EQ(d.EntN, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.EntNo[static_cast<std::size_t>(i)].yn, kinds[static_cast<std::size_t>(i)]);
}

// ---- Setters ------------------------------------------------------------------------------

TEST(AppenderSetters, RangeRulesAndFallbacks) {
    TJGdata d;
    // Within the range A_Wid accepts, so the fallback for -1 is visible as 7 and cannot be
    // confused with the 0 given to values out of range.
    d.CurWid = 7;
    d.CurFont = u"cur";
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> call;
        // Picks the one value a case checks, so that a single table can cover setters that write
        // different fields.
        std::function<int(const TJGdata&)> read;
        int expected;
    };
    auto wid = [](const TJGdata& x) { return x.w_Wid; };
    auto mbs = [](const TJGdata& x) { return x.w_Mbs; };
    auto attr = [](const TJGdata& x) { return x.w_Attr; };
    auto slcol = [](const TJGdata& x) { return x.w_SlCol; };
    auto ascol = [](const TJGdata& x) { return x.aSCol; };
    // Values out of range become 0, in A_SColRGB for each component alone: (300, 10, 20) keeps 10
    // and 20. A_Attr keeps the low five bits and drops 8 when 16 is set: 24 gives 16, 47 is 32 +
    // 15 and gives 15, and -1 gives 31 - 8 = 23. A_Col and A_PCol both leave an RGB value in aCol.
    // The expected 12000 checks two fields at once, w_Col 12 and aCol 0.
    const Case cases[] = {
        {"A_Wid(-1) is CurWid", [](TJGdata& x) { x.A_Wid(-1); }, wid, 7},
        {"A_Wid(30000)", [](TJGdata& x) { x.A_Wid(30000); }, wid, 30000},
        {"A_Wid(30001)", [](TJGdata& x) { x.A_Wid(30001); }, wid, 0},
        {"A_Wid(-2)", [](TJGdata& x) { x.A_Wid(-2); }, wid, 0},
        {"A_Wid(-1) with CurWid out of range",
         [](TJGdata& x) {
             // The fallback value passes through the same range check: 40000 is above 30000, so
             // the result is 0 and not 40000.
             x.CurWid = 40000;
             x.A_Wid(-1);
         },
         wid, 0},
        {"A_Mbs(8)", [](TJGdata& x) { x.A_Mbs(8); }, mbs, 8},
        {"A_Mbs(9)", [](TJGdata& x) { x.A_Mbs(9); }, mbs, 0},
        {"A_Mbs(-1)", [](TJGdata& x) { x.A_Mbs(-1); }, mbs, 0},
        {"A_Attr(24): 8 dropped beside 16", [](TJGdata& x) { x.A_Attr(24); }, attr, 16},
        {"A_Attr(47): higher bits dropped", [](TJGdata& x) { x.A_Attr(47); }, attr, 15},
        {"A_Attr(8)", [](TJGdata& x) { x.A_Attr(8); }, attr, 8},
        {"A_Attr(-1)", [](TJGdata& x) { x.A_Attr(-1); }, attr, 23},
        {"A_SCol(-5)", [](TJGdata& x) { x.A_SCol(-5); }, ascol, 0},
        {"A_SCol(0xFFFFFF)", [](TJGdata& x) { x.A_SCol(0xFFFFFF); }, slcol, 0xFFFFFF},
        {"A_SCol(0x1000000)", [](TJGdata& x) { x.A_SCol(0x1000000); }, slcol, 0},
        {"A_SColRGB(300, 10, 20)", [](TJGdata& x) { x.A_SColRGB(300, 10, 20); }, slcol,
         10 * 256 + 20 * 65536},
        {"A_SColRGB(300, 10, 20) in aSCol", [](TJGdata& x) { x.A_SColRGB(300, 10, 20); }, ascol,
         10 * 256 + 20 * 65536},
        {"A_SColRGB(255, -1, 255)", [](TJGdata& x) { x.A_SColRGB(255, -1, 255); }, slcol,
         255 + 255 * 65536},
        {"A_Col(12, 1) maps", [](TJGdata& x) { x.A_Col(12, 1); },
         [](const TJGdata& x) { return x.w_Col; }, 103},
        {"A_Col(12, 1) RGB", [](TJGdata& x) { x.A_Col(12, 1); },
         [](const TJGdata& x) { return x.aCol; }, 255 * 256 + 0},
        {"A_Col(12, 0) unmapped", [](TJGdata& x) { x.A_Col(12, 0); },
         [](const TJGdata& x) { return x.w_Col * 1000 + x.aCol; }, 12000},
        {"A_Col(0, 1) is CurCol", [](TJGdata& x) { x.A_Col(0, 1); },
         [](const TJGdata& x) { return x.w_Col; }, 1},
        {"A_Ltp(19, 1)", [](TJGdata& x) { x.A_Ltp(19, 1); },
         [](const TJGdata& x) { return x.w_Ltp; }, 31},
        {"A_Ltp(19, 2) unmapped", [](TJGdata& x) { x.A_Ltp(19, 2); },
         [](const TJGdata& x) { return x.w_Ltp; }, 19},
        {"A_PCol(1, 1) point colour", [](TJGdata& x) { x.A_PCol(1, 1); },
         [](const TJGdata& x) { return x.w_PtCol; }, 1},
        {"A_PCol(1, 1) RGB", [](TJGdata& x) { x.A_PCol(1, 1); },
         [](const TJGdata& x) { return x.aCol; }, 192 * 256 + 192 * 65536},
        {"A_LGrp unchecked", [](TJGdata& x) { x.A_LGrp(99); },
         [](const TJGdata& x) { return x.w_LGrp; }, 99},
        {"A_Lay unchecked", [](TJGdata& x) { x.A_Lay(-4); },
         [](const TJGdata& x) { return x.w_Lay; }, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on a copy, so the CurWid of 40000 set by one of them cannot influence
        // the next.
        TJGdata x = d;
        c.call(x);
        EXPECT_EQ(c.read(x), c.expected);
    }
}

TEST(AppenderSetters, FontFallsBackToTheCurrentFont) {
    TJGdata d;
    d.CurFont = u"\u30B4\u30B7\u30C3\u30AF";
    // Both "<>" and the empty name select the current font. The empty one is tried after Arial,
    // which shows that it does not simply keep the previous working font.
    d.A_Font(u"<>");
    EXPECT_EQ(d.w_Font, d.CurFont);
    d.A_Font(u"Arial");
    EXPECT_EQ(d.w_Font, u"Arial");
    d.A_Font(u"");
    EXPECT_EQ(d.w_Font, d.CurFont);
}

TEST(AppenderSetters, TextTypeFallsBackToTheCurrentTextType) {
    struct Case {
        const char* what;
        // The drawing's current text type, used when the type passed is outside 0 to 10.
        int curMjs;
        int mjs, col, mode;
        int wMjs;
        double wMjsW;
        // The expected working colour, and the colour number whose RGB value aCol must hold.
        int wMjsC, aColOf;
    };
    // CurMjsW/H/D/C are 3, 4, 0.5, 6 in every case; the call gives sizes 1, 1, 1.
    const Case cases[] = {
        {"type 11, current free size", 0, 11, 5, 0, 0, 3, 6, 6},
        {"type -1, current type 4", 4, -1, 5, 0, 4, 1, 5, 5},
        {"type 0 stores the sizes", 4, 0, 5, 0, 0, 1, 5, 5},
        {"type 10 stores the sizes too", 4, 10, 5, 0, 10, 1, 5, 5},
        {"mode 1 maps the colour", 4, 2, 10, 1, 2, 1, 101, 101},
        {"current colour is not mapped", 0, 11, 10, 1, 0, 3, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata d;
        // The current values differ from the arguments in every size and colour, so each result
        // shows its source.
        d.CurMjs = c.curMjs;
        d.CurMjsW = 3;
        d.CurMjsH = 4;
        d.CurMjsD = 0.5;
        d.CurMjsC = 6;
        // Type 11 falls back to the current type 0, a free size, and therefore takes width 3 and
        // colour 6 as well. Type -1 falls back to type 4, where only the number is replaced: width
        // 1 and colour 5 still come from the call. Mode 1 maps a passed colour, 10 to 101, but
        // leaves the fallback colour 6 alone.
        d.A_Mjs(c.mjs, 1, 1, 1, c.col, c.mode);
        EXPECT_EQ(d.w_Mjs, c.wMjs);
        EXPECT_EQ(d.w_MjsW, c.wMjsW);
        EXPECT_EQ(d.w_MjsC, c.wMjsC);
        EXPECT_EQ(d.aCol, A::ColToRGB(d, c.aColOf));
    }
}

TEST(AppenderSetters, LeaveTheOutputFlagsAndBufferAlone) {
    TJGdata d;
    // Alternating values reveal a flag that is switched on as well as one that is switched off;
    // with all flags equal, one of the two would go unnoticed.
    const A::Flags mixed{true, false, true, false, true, false, true, false, true, false};
    A::setFlags(d, mixed);
    d.A_LGrp(1);
    d.A_Lay(1);
    d.A_Col(3, 1);
    d.A_Ltp(3, 1);
    d.A_Wid(3);
    d.A_Mjs(0, 1, 1, 1, 1, 0);
    d.A_Mbs(2);
    d.A_Font(u"f");
    d.A_PCol(2, 0);
    d.A_SCol(5);
    d.A_SColRGB(1, 1, 1);
    d.A_Attr(3);
    // One appender is included, since storing an entity must not write output either.
    d.A_Line(0, 0, 1, 1);
    EXPECT_EQ(A::flags(d), mixed);
    EXPECT_EQ(d.t_MemN, 0);
}

// ---- Order index and growth ---------------------------------------------------------------

TEST(AppenderTables, OrderIndexNamesEachNewRecord) {
    TJGdata d;
    d.A_Circle(0, 0, 1);
    d.A_Line(0, 0, 1, 1);
    d.A_Line(0, 0, 0, 0);  // rejected: no index entry, no record
    d.A_Circle(0, 0, 2);
    d.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1);  // handed over: a triangle
    ASSERT_EQ(d.EntN, 4);
    // Each pair is the kind and the position within that kind's own table. The second circle is
    // therefore {2, 1}, and the refused line between them uses up no number. The quadrangle is
    // indexed as the triangle it became, 10.
    const std::pair<int, int> expected[] = {{2, 0}, {1, 0}, {2, 1}, {10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.EntNo[static_cast<std::size_t>(i)].yn, expected[i].first) << i;
        EXPECT_EQ(d.EntNo[static_cast<std::size_t>(i)].no, expected[i].second) << i;
    }
    EXPECT_EQ(d.EntCirc[1].cr, 2);
    EXPECT_EQ(d.EntLineN, 1);
}

TEST(AppenderTables, GrowInChunksOfThousandZeroFilled) {
    TJGdata d;
    // The end point starts at 1 because a line from 0 to 0 would be refused and leave the table
    // one short of a full chunk.
    for (int i = 0; i < 1000; ++i) d.A_Line(0, 0, i + 1, 0);
    EXPECT_EQ(d.EntLine.size(), 1000u);
    EXPECT_EQ(d.EntNo.size(), 1000u);
    // The 1001st line no longer fits and makes both the line table and the index grow by another
    // thousand. The x of -1 marks this record for the check below.
    d.A_Line(0, 0, -1, 0);
    EXPECT_EQ(d.EntLineN, 1001);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    // The vectors' sizes are room, not content. EntN and EntLineN say how many records are valid,
    // and code that walks the tables must stop there.
    EXPECT_EQ(d.EntN, 1001);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntNo[1000].no, 1000);
    EXPECT_EQ(d.EntLine[1000].x2, -1);
    EXPECT_EQ(d.EntLine[1001].x2, 0) << "grown records are zero";

    // A slot below the table's length that held an older record is written afresh.
    d.EntLine[1001].CrvNo = 5;
    d.EntLine[1001].y1 = 9;
    // EntLineN is 1001 at this point, so this line goes into the slot just filled with leftovers.
    // The CrvNo of 5 must vanish although A_Line has no argument for it.
    d.A_Line(0, 0, 2, 2);
    EXPECT_EQ(d.EntLine[1001].CrvNo, 0);
    EXPECT_EQ(d.EntLine[1001].y1, 0);
}

// The appenders' hand-overs are their own: the reader folds the same "sl" corners by its
// rules (and a tighter tolerance) into other shapes.
TEST(AppenderSolid4, FoldsApartFromTheReader) {
    struct Case {
        // Must spell the same eight numbers as p below, since one goes to the reader and the other
        // to the appender.
        const char* corners;  // "sl" record fields after the keyword
        double p[8];
        int appenderKind, readerKind;  // 0 nothing
    };
    // In the last row the points are 1e-11 apart: within the appender's 1e-10, so it stores a
    // triangle, but distinct to the reader, which keeps the quadrangle. In the other rows the
    // appender refuses what the reader still stores as a triangle or a linear solid.
    const Case cases[] = {
        {"0 0 5 0 0 0 5 5", {0, 0, 5, 0, 0, 0, 5, 5}, 0, 10},           // P3 = P1
        {"0 0 5 0 5 5 5 0", {0, 0, 5, 0, 5, 5, 5, 0}, 0, 10},           // P4 = P2
        {"0 0 0 0 5 5 5 5", {0, 0, 0, 0, 5, 5, 5, 5}, 0, 9},            // P2 = P1, P4 = P3
        {"0 0 0 0 0 0 5 5", {0, 0, 0, 0, 0, 0, 5, 5}, 0, 9},            // three coincide
        {"0 0 1e-11 0 5 0 5 5", {0, 0, 1e-11, 0, 5, 0, 5, 5}, 10, 11},  // below 1e-10 only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corners);
        TJGdata appended;
        const double* p = c.p;
        appended.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        // A refused quadrangle leaves the index empty, so the count is tested before the first
        // entry is read.
        EXPECT_EQ(appended.EntN == 0 ? 0 : appended.EntNo[0].yn, c.appenderKind);

        // A second drawing keeps the two results apart, so the reader's entity is also at position
        // 0.
        TJGdata read;
        A::ReadTempLine(read, u"sl " + testutil::fromUtf8(c.corners));
        ASSERT_EQ(read.EntN, 1);
        EXPECT_EQ(read.EntNo[0].yn, c.readerKind);
    }
}

// ---- Numbers that are not finite ------------------------------------------------------------

// No appender stores a NaN or an infinity: an entity with one is refused like a degenerate
// one (nothing stored, no index entry), and A_Mjs keeps the working text size.
TEST(AppenderRefuse, EveryArgumentThatIsNotFinite) {
    using V = std::vector<double>;
    // Each entry gives a name, arguments that produce a valid entity, and the call itself. The
    // arguments must be valid because the unaltered call is checked too. A NaN needs its own test
    // in the appenders: it compares false with everything, so a check such as "distance below
    // 1e-10" would not refuse it.
    const testutil::RealCall calls[] = {
        {"A_Line", {0, 0, 1, 1}, [](TJGdata& d, const V& a) { d.A_Line(a[0], a[1], a[2], a[3]); }},
        {"A_Ten", {1, 2}, [](TJGdata& d, const V& a) { d.A_Ten(a[0], a[1]); }},
        {"A_Mark",
         {1, 2, 1, 0},
         [](TJGdata& d, const V& a) { d.A_Mark(a[0], a[1], a[2], a[3], 3); }},
        {"A_Circle", {0, 0, 1}, [](TJGdata& d, const V& a) { d.A_Circle(a[0], a[1], a[2]); }},
        {"A_Arc",
         {0, 0, 1, 0, 90, 1, 0},
         [](TJGdata& d, const V& a) { d.A_Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
        {"A_Text",
         {0, 0, 1, 0},
         [](TJGdata& d, const V& a) { d.A_Text(0, a[0], a[1], a[2], a[3], u"t"); }},
        {"A_Dim",
         {0, 0, 1, 0, 0, 0, 1, 0},
         [](TJGdata& d, const V& a) {
             // With an empty text the length is computed from the line's points, so a bad
             // coordinate would otherwise reach the text as well as the line.
             d.A_Dim(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], u"");
         }},
        {"A_Solid2",
         {0, 0, 1, 0},
         [](TJGdata& d, const V& a) { d.A_Solid2(a[0], a[1], a[2], a[3]); }},
        {"A_Solid3",
         {0, 0, 1, 0, 1, 1},
         [](TJGdata& d, const V& a) { d.A_Solid3(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"A_Solid4",
         {0, 0, 1, 0, 1, 1, 0, 1},
         [](TJGdata& d, const V& a) {
             d.A_Solid4(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"A_Solid4 handing a triangle over",
         {0, 0, 0, 0, 1, 1, 0, 1},
         [](TJGdata& d, const V& a) {
             // Unaltered, P2 = P1 hands over (0,0), (1,1), (0,1). Once a coordinate of P1 or P2 is
             // not finite the two no longer coincide and the quadrangle path must refuse; in P3 or
             // P4 the value travels on to the triangle.
             d.A_Solid4(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"A_SolidC",
         {0, 0, 1, 1, 0, 0, 0},
         [](TJGdata& d, const V& a) { d.A_SolidC(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
        {"A_SolidD",
         {0, 0, 1, 1, 0, 0, 0},
         [](TJGdata& d, const V& a) { d.A_SolidD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
        {"A_SolidO",
         {0, 0, 2, 1, 0, 0, 0, 1},
         [](TJGdata& d, const V& a) {
             // An infinite outer radius is still larger than the inner radius 1, so comparing the
             // two radii is not enough to refuse it.
             d.A_SolidO(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"A_SolidG",
         {0, 0, 2, 1, 0, 0, 0, 1},
         [](TJGdata& d, const V& a) {
             d.A_SolidG(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
    };
    for (const testutil::RealCall& c : calls) {
        testutil::withEachNonFiniteArgument(c, [&](const TJGdata& d, const std::string& what) {
            // An empty description marks the call with its arguments unaltered. It proves that the
            // entity is normally stored, so that the refusals in the other branch are due to the
            // replaced argument.
            if (what.empty()) {
                EXPECT_EQ(d.EntN, 1) << c.name << " stores its entity";
            } else {
                EXPECT_EQ(d.EntN, 0) << what;
                // Checking all fifteen tables catches a record that was stored without being
                // counted in EntN.
                EXPECT_EQ(entityCounts(d), std::vector<int>(15, 0)) << what;
                EXPECT_EQ(d.EntNo.size(), 0u) << what;
            }
        });
    }
    // Type 0 is used because it takes the sizes from the call; with a fallback type the arguments
    // would not matter.
    const testutil::RealCall textSize = {
        "A_Mjs", {2, 3, 0}, [](TJGdata& d, const V& a) { d.A_Mjs(0, a[0], a[1], a[2], 5, 0); }};
    testutil::withEachNonFiniteArgument(textSize, [](const TJGdata& d, const std::string& what) {
        // An untouched drawing supplies the expected values. A refused A_Mjs must leave the colour
        // as it was too, not only the sizes, even though the colour 5 passed with them is valid.
        const TJGdata fresh;
        EXPECT_EQ(d.w_MjsW, what.empty() ? 2.0 : fresh.w_MjsW) << what;
        EXPECT_EQ(d.w_MjsH, what.empty() ? 3.0 : fresh.w_MjsH) << what;
        EXPECT_EQ(d.w_MjsC, what.empty() ? 5 : fresh.w_MjsC) << what;
    });
}
