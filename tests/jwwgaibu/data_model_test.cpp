// The exchange data's defaults, table growth and number mappings.

#include <gtest/gtest.h>

#include <algorithm>   // std::clamp
#include <climits>     // INT_MAX, INT_MIN
#include <cstddef>     // std::size_t
#include <functional>  // the operations of the count table
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "test_access.h"

using A = TJGdataTestAccess;

// A default-constructed object is compared field by field with literal values, so a changed
// default shows up here before it reaches a written file. The sizes matter as much as the values,
// because other code indexes these tables without growing them first.
TEST(DataModel, NewObjectHasDefaultsAndEmptyTables) {
    TJGdata d;
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntNo.size(), 0u);
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntSldG.size(), 0u);
    // Unlike EntNo and EntSldG, which start empty, IPoints has all its 100 entries from the start,
    // each with flg clear.
    ASSERT_EQ(d.IPoints.size(), 100u);
    for (const auto& p : d.IPoints) EXPECT_FALSE(p.flg);
    EXPECT_EQ(d.LGrpStat.size(), 16u);
    EXPECT_EQ(d.LGrpName.size(), 16u);
    EXPECT_EQ(d.LayStat.size(), 256u);
    EXPECT_EQ(d.LayName.size(), 256u);
    EXPECT_EQ(d.ZumenXsize, 1189.0);
    EXPECT_EQ(d.ZumenYsize, 841.0);
    // Slots 1 to 10 are checked, so the array needs at least eleven elements; nothing is asserted
    // of slot 0.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(d.Mojisyu[n].MjsW, 3.0);
        EXPECT_EQ(d.Mojisyu[n].MjsC, 2);
    }
    for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
    // The escapes keep the expected text independent of the source file's encoding. The size of 9
    // counts UTF-16 units: two angle brackets, two full-width letters, one blank and four
    // katakana.
    EXPECT_EQ(d.w_Font, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
    EXPECT_EQ(d.w_Font.size(), 9u);
    EXPECT_EQ(d.CurCol, 1);
    EXPECT_EQ(d.CurMjs, 1);
    EXPECT_EQ(d.CurMjsW, 2.0);
    EXPECT_EQ(d.w_PtCol, 1);
    EXPECT_EQ(d.EntSunLine.att.Col, 1);
    EXPECT_EQ(d.EntSunLine.att.Ltp, 1);
    EXPECT_EQ(d.EntSunLine.x2, 1.0);
    // The flags are compared as one value, so a single one that starts false fails the test.
    const A::Flags all{true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(A::flags(d), all);
    for (int v : d.RGB) EXPECT_EQ(v, 0);
}

// EntN counts the entries in use, while EntNo.size() is the room allocated. The thousandth entry
// still fits the first chunk; the next one makes the length 2000, not 1001. Entry 999 is read
// afterwards to show that growing keeps what was stored.
TEST(DataModel, OrderIndexGrowsInChunksOfThousand) {
    TJGdata d;
    for (int i = 0; i < 1000; ++i) A::AddEntNo(d, 1, i);
    EXPECT_EQ(d.EntN, 1000);
    EXPECT_EQ(d.EntNo.size(), 1000u);
    A::AddEntNo(d, 2, 0);
    EXPECT_EQ(d.EntN, 1001);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntNo[1000].yn, 2);
    EXPECT_EQ(d.EntNo[999].no, 999);
}

// RGB is the one thing that must survive DataInit, which is why it is set at a low and at a high
// index before the call. Everything else touched here has to return to its default.
TEST(DataModel, DataInitKeepsRgbAndResetsTheRest) {
    TJGdata d;
    d.RGB[1] = 255;
    d.RGB[356] = 7;
    d.Zusun = true;
    d.CurFont = u"x";
    d.LayName[3] = u"name";
    A::AddEntNo(d, 1, 0);
    // The count and the table are set by hand to the shape that one stored line in a chunk of 1000
    // would have, so the reset is tested without relying on A_Line.
    d.EntLineN = 1;
    d.EntLine.resize(1000);
    d.DataInit();
    EXPECT_EQ(d.RGB[1], 255);
    EXPECT_EQ(d.RGB[356], 7);
    EXPECT_FALSE(d.Zusun);
    EXPECT_TRUE(d.CurFont.empty());
    EXPECT_TRUE(d.LayName[3].empty());
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_TRUE(d.EntLine.empty());
}

// After DataFree the count is 1 while the table is empty, so a count may exceed its table even
// when no caller has touched it. Code that reads by count has to check the length too. Adding
// copes with it by first taking the count down to the length, here 0.
TEST(DataModel, DataFreeEmptiesTablesButKeepsCounts) {
    TJGdata d;
    A::AddEntNo(d, 1, 0);
    d.DataFree();
    EXPECT_TRUE(d.EntNo.empty());
    EXPECT_TRUE(d.IPoints.empty());
    EXPECT_EQ(d.EntN, 1);
}

namespace {

// Lists the fields in the order in which the braces of TJwwEntAttr fill them, so one vector
// comparison covers the whole record. A field added to the record has to be added here as well, or
// the copy tests won't notice it.
std::vector<int> fieldsOf(const TJwwEntAttr& a) {
    return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr};
}

}  // namespace

// All the source values differ, so two swapped fields are caught, and the target starts at -1, so
// a field left uncopied is caught too.
TEST(DataModel, CopyEntAttrCopiesAllSevenFields) {
    TJGdata d;
    TJwwEntAttr dst{-1, -1, -1, -1, -1, -1, -1};
    const TJwwEntAttr src{5, 1, 2, 3, 4, 6, 7};
    d.CopyEntAttr(dst, src);
    EXPECT_EQ(fieldsOf(dst), (std::vector<int>{5, 1, 2, 3, 4, 6, 7}));
}

// The working attributes, not the host's current ones nor the point, text or solid colours
// that stand beside them, and every field of the record overwritten.
TEST(DataModel, GetWorkAttrTakesTheWorkingAttributes) {
    TJGdata d;
    d.w_IPNo = 9;
    d.w_LGrp = 1;
    d.w_Lay = 2;
    d.w_Col = 3;
    d.w_Ltp = 4;
    d.w_Wid = 5;
    d.w_Attr = 6;
    // 70 and 80 occur nowhere among the expected values; one of them in the result tells which
    // neighbouring group of fields was read by mistake.
    d.CurLGrp = d.CurLay = d.CurCol = d.CurLtp = d.CurWid = 70;
    d.w_PtCol = d.w_MjsC = d.w_SlCol = 80;
    TJwwEntAttr att{-1, -1, -1, -1, -1, -1, -1};
    A::GetWorkAttr(d, att);
    EXPECT_EQ(fieldsOf(att), (std::vector<int>{9, 1, 2, 3, 4, 5, 6}));
}

// Zero and negative input gives the current colour or line type, here 7 and 4. 1 to 9 stay as they
// are. From 10 on a colour gains 91 (10 gives 101, 300 gives 391). A line type gains 1 from 10 to
// 18 (18 gives 19) and 12 from 19 on (19 gives 31). The sum stops at the largest int: 2147483556 +
// 91 reaches it exactly, and one more would overflow.
TEST(DataModel, ColourAndLineTypeMappings) {
    TJGdata d;
    d.CurCol = 7;
    d.CurLtp = 4;
    const struct {
        int in, col, ltp;
    } cases[] = {{0, 7, 4},
                 {-3, 7, 4},
                 {1, 1, 1},
                 {9, 9, 9},
                 {10, 101, 11},
                 {18, 109, 19},
                 {19, 110, 31},
                 {25, 116, 37},
                 {300, 391, 312},
                 // No upper limit, but no wrapping round past the largest Integer either.
                 {2147483556, 2147483647, 2147483568},
                 {2147483557, 2147483647, 2147483569},
                 {2147483647, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(A::ConvCol(d, c.in), c.col) << c.in;
        EXPECT_EQ(A::ConvLtp(d, c.in), c.ltp) << c.in;
    }
}

// The result packs red in the low byte, green times 256 and blue times 65536, so 255 alone is pure
// red. Numbers in the gap that ConvCol leaves between 9 and 101, and those past 116, give 0. That
// is also the value of black, so a caller can't tell the two apart by the result.
TEST(DataModel, ColToRgbTable) {
    TJGdata d;
    const struct {
        int col, rgb;
    } cases[] = {{1, 192 * 256 + 192 * 65536},
                 {2, 0},
                 {6, 255 * 65536},
                 {8, 255 + 128 * 65536},
                 {101, 0},
                 {102, 255},
                 {108, 0},
                 {110, 192 + 128 * 256 + 64 * 65536},
                 {116, 128 + 128 * 256 + 128 * 65536},
                 {10, 0},
                 {117, 0},
                 {-1, 0},
                 {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(A::ColToRGB(d, c.col), c.rgb) << c.col;
}

// ---- Counts set from outside --------------------------------------------------------------
// Every count is a public field. Whatever a caller left in it, the next operation that adds
// to its table first takes it as 0 <= count <= length, so nothing is written outside a table
// and every index entry names a record that is there (the sanitizer build sees any overrun).

namespace {

// A table, the operation that adds one element to it, and whether the element added last is
// the one that operation stored.
struct CountedTable {
    // Used only in the trace message, to tell which row failed.
    std::string name;
    // Returns a reference, because the test overwrites the count through it as an outside caller
    // would.
    std::function<int&(TJGdata&)> count;
    // The allocated length of the table, which may be larger than the number of elements stored.
    std::function<std::size_t(const TJGdata&)> length;
    // Has to add exactly one element to this table per call; the test expects two calls to raise
    // the count by two.
    std::function<void(TJGdata&)> add;
    std::function<bool(const TJGdata&)> addedLast;
};

// The index entry added last names the last record of the kind.
template <class Kind>
bool indexNamesLast(const TJGdata& d) {
    // The bounds are checked before the entry is read, so a wrong count makes the check fail
    // instead of reading outside EntNo.
    if (d.EntN < 1 || static_cast<std::size_t>(d.EntN) > d.EntNo.size()) return false;
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(d.EntN) - 1];
    // Record numbers start at 0, hence count - 1. The last condition asks for the record itself,
    // so an entry with a plausible number but no record behind it does not pass.
    return e.yn == Kind::code && e.no == Kind::count(d) - 1 && Kind::recordAt(d, e.no);
}

// Builds a row for a kind from its traits; only the adding operation differs. The same kind may
// appear several times, so the name also carries the way the element was added.
template <class Kind>
CountedTable kindTable(std::string how, std::function<void(TJGdata&)> add) {
    return {std::string(Kind::tableName) + " by " + how,
            [](TJGdata& d) -> int& { return Kind::count(d); },
            [](const TJGdata& d) { return Kind::table(d).size(); }, std::move(add),
            indexNamesLast<Kind>};
}

// The line is captured by value, since the returned function is called long after the argument has
// gone.
std::function<void(TJGdata&)> reading(std::u16string line) {
    return [line](TJGdata& d) { A::ReadTempLine(d, line); };
}

// One row for each way of adding to a table: the A_ commands, the line reader, and direct calls
// for the index, the output queue and the polyline buffer. A new table with a public count belongs
// here too.
std::vector<CountedTable> countedTables() {
    namespace k = jwwgaibu::kinds;
    return {
        kindTable<k::Line>("A_Line", [](TJGdata& d) { d.A_Line(0, 0, 1, 1); }),
        kindTable<k::Circle>("A_Circle", [](TJGdata& d) { d.A_Circle(0, 0, 1); }),
        kindTable<k::Arc>("A_Arc", [](TJGdata& d) { d.A_Arc(0, 0, 1, 0, 90, 1, 0); }),
        kindTable<k::Text>("A_Text", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u"t"); }),
        kindTable<k::Point>("A_Ten", [](TJGdata& d) { d.A_Ten(1, 2); }),
        kindTable<k::Marker>("A_Mark", [](TJGdata& d) { d.A_Mark(1, 2, 1, 0, 3); }),
        kindTable<k::Dimension>("A_Dim", [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d"); }),
        kindTable<k::LinearSolid>("A_Solid2", [](TJGdata& d) { d.A_Solid2(0, 0, 1, 0); }),
        kindTable<k::TriangleSolid>("A_Solid3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 1); }),
        kindTable<k::QuadrangleSolid>("A_Solid4",
                                      [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }),
        kindTable<k::CircleSolid>("A_SolidC",
                                  [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, 0); }),
        kindTable<k::CircumferenceSolid>("A_SolidD",
                                         [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 0, 0); }),
        kindTable<k::RingSolid1>("A_SolidO",
                                 [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 0, 1); }),
        kindTable<k::RingSolid2>("A_SolidG",
                                 [](TJGdata& d) { d.A_SolidG(0, 0, 2, 1, 0, 0, 0, 1); }),
        kindTable<k::Line>("the reader", reading(u"0 0 1 1")),
        kindTable<k::Circle>("the reader", reading(u"ci 0 0 5")),
        kindTable<k::Block>("the reader", reading(u"BL 1 2 name")),
        kindTable<k::QuadrangleSolid>("the reader", reading(u"sl 0 0 1 0 1 1 0 1")),
        kindTable<k::RingSolid2>("the reader", reading(u"sg 0 0 2 1 0 0 360 1")),
        {"EntNo by A_Line", [](TJGdata& d) -> int& { return d.EntN; },
         [](const TJGdata& d) { return d.EntNo.size(); }, [](TJGdata& d) { d.A_Line(0, 0, 1, 1); },
         indexNamesLast<jwwgaibu::kinds::Line>},
        {"EntNo by AddEntNo", [](TJGdata& d) -> int& { return d.EntN; },
         [](const TJGdata& d) { return d.EntNo.size(); }, [](TJGdata& d) { A::AddEntNo(d, 5, 77); },
         [](const TJGdata& d) {
             // AddEntNo is given a number with no record behind it, so the entry is recognised by
             // 77 alone instead of by indexNamesLast.
             return d.EntN >= 1 && d.EntNo[static_cast<std::size_t>(d.EntN) - 1].no == 77;
         }},
        {"t_Mem by SendMem", [](TJGdata& d) -> int& { return d.t_MemN; },
         [](const TJGdata& d) { return d.t_Mem.size(); }, [](TJGdata& d) { d.SendMem(u"new"); },
         [](const TJGdata& d) {
             return d.t_MemN >= 1 && d.t_Mem[static_cast<std::size_t>(d.t_MemN) - 1] == u"new";
         }},
        {"t_Mem by S_Line", [](TJGdata& d) -> int& { return d.t_MemN; },
         [](const TJGdata& d) { return d.t_Mem.size(); }, [](TJGdata& d) { d.S_Line(0, 0, 7, 7); },
         [](const TJGdata& d) {
             return d.t_MemN >= 1 && d.t_Mem[static_cast<std::size_t>(d.t_MemN) - 1] == u"0 0 7 7";
         }},
        {"t_PLine by S_PLineSet", [](TJGdata& d) -> int& { return d.t_PLineN; },
         [](const TJGdata& d) { return d.t_PLine.size(); },
         [](TJGdata& d) { d.S_PLineSet(0, 0, 7, 7); },
         [](const TJGdata& d) {
             return d.t_PLineN >= 1 && d.t_PLine[static_cast<std::size_t>(d.t_PLineN) - 1].x2 == 7;
         }},
    };
}

}  // namespace

// A bad count is first brought into 0 to the table's length, and that length is the allocated one.
// With three entries in EntNo the length is 1000: count -1 is taken as 0 and ends at 2, 999 is
// kept and ends at 1001, and 5000 is taken as 1000 and ends at 1002.
TEST(DataModel, CountsOutsideTheirTablesAreTakenWithinThemBeforeGrowth) {
    // Besides negative values, the list holds both sides of the 1000-element chunk border and the
    // two largest ints, where adding to the count before limiting it would overflow.
    const int badCounts[] = {-1, -1000, INT_MIN, 1, 999, 1000, 1001, 5000, INT_MAX - 1, INT_MAX};
    for (const CountedTable& table : countedTables()) {
        for (const int filled : {0, 3}) {  // an empty table, and one that holds three
            for (const int bad : badCounts) {
                SCOPED_TRACE(table.name + ", " + std::to_string(filled) + " stored, count " +
                             std::to_string(bad));
                TJGdata d;
                for (int i = 0; i < filled; ++i) table.add(d);
                // Measured before the count is spoilt, because the additions may grow the table
                // and the limit is the length it had.
                const auto before = static_cast<long long>(table.length(d));
                table.count(d) = bad;
                table.add(d);
                table.add(d);  // and once more from the count the first one left
                const int count = table.count(d);
                EXPECT_EQ(count, std::clamp<long long>(bad, 0, before) + 2);
                EXPECT_LE(static_cast<std::size_t>(count), table.length(d));
                EXPECT_TRUE(table.addedLast(d));
                // Adding a record also adds an index entry, so EntN is checked for each row, not
                // just for the rows about EntNo.
                EXPECT_LE(static_cast<std::size_t>(d.EntN), d.EntNo.size());
            }
        }
    }
}

TEST(DataModel, ReemissionAndSavingReadNoPositionBeyondACount) {
    // Counts set far beyond or below the tables after storing: re-emission and the save walk
    // only the positions that exist.
    for (const int bad : {-1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        TJGdata d;
        d.A_Line(0, 0, 1, 1);
        d.A_Text(0, 0, 0, 1, 0, u"t");
        d.EntN = bad;
        d.EntLineN = bad;
        d.EntTextN = bad;
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        // Spoilt only now, so that re-emission could fill the queue first and SendMem is what
        // meets the bad count. A negative one is taken as 0 and leaves 1 after the addition.
        d.t_MemN = bad;
        d.SendMem(u"last");
        EXPECT_GE(d.t_MemN, 1);
        EXPECT_LE(static_cast<std::size_t>(d.t_MemN), d.t_Mem.size());
    }
}

// The kind codes' names of the release before, outside namespace tovrek, stay for one
// release as the very same values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static_assert(JwwKind::Line == tovrek::JwwKind::Line && JwwKind::Line == 1);
static_assert(JwwKind::RingSolid2 == tovrek::JwwKind::RingSolid2);
static_assert(JwwKind::First == tovrek::JwwKind::First && JwwKind::Last == tovrek::JwwKind::Last);
#pragma GCC diagnostic pop
