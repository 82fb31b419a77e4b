// Read, re-emit, save, read again: the stored entities must come back field by field.
// This drives the reader, the commands, the re-emission and the exchange file together.
//
// Re-emission carries what the host needs to draw each entity again. By its nature it does
// not carry:
// - indicated-point numbers (att.IPNo is never written);
// - block inserts (never re-emitted);
// - the line type of texts, points, markers and solids, and the width of texts and of the
//   solids other than the linear and the circumference solid (not written for those kinds;
//   the read-back values are whatever the preceding entity left);
// - the RGB colour of a solid whose colour is not 10 (only colour 10 writes it);
// - text sizes of texts with a text type 1 to 10: those come from the drawing's text types,
//   which the host applies itself, so the read-back side is given the same Mojisyu;
// - attribute bit 8 beside bit 16 (bit 8 only survives alone);
// - a dimension's own attribute bits: they are written before "msg", so reading them back
//   puts them on the dimension line (see DimensionBitsArriveOnItsLine below).
// Curves are written after all other entities, each as one polyline block, so their lines
// move to the end of the order index and of the line table.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "test_util.h"
#include "tovrek_record_members.h"  // every member of each record

namespace {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(TOVREK_TEST_DATA) / name;
}

TJGdata readFile(const std::filesystem::path& path, const TJGdata* textTypesFrom = nullptr) {
    TJGdata d;
    if (textTypesFrom) d.Mojisyu = textTypesFrom->Mojisyu;
    d.OpenTempFile(testutil::u16(path));
    return d;
}

// S_Init and S_EntAllp with every stored value kept, saved to path.
void reemitAndSave(const TJGdata& source, const std::filesystem::path& path) {
    TJGdata out = source;
    out.S_Init();
    out.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    out.SaveTempFile(testutil::u16(path));
}

int keptBits(int attr) {
    return (attr & 16) ? (attr & ~8) : attr;
}

// Which attributes a kind writes besides layer group, layer and bits.
struct Pen {
    bool col, ltp, wid;
};

void expectAtt(const TJwwEntAttr& was, const TJwwEntAttr& is, Pen pen) {
    EXPECT_EQ(is.IPNo, 0) << "indicated-point numbers are not written";
    EXPECT_EQ(is.LGrp, was.LGrp);
    EXPECT_EQ(is.Lay, was.Lay);
    if (pen.col) {
        EXPECT_EQ(is.Col, was.Col);
    }
    if (pen.ltp) {
        EXPECT_EQ(is.Ltp, was.Ltp);
    }
    if (pen.wid) {
        EXPECT_EQ(is.Wid, was.Wid);
    }
    EXPECT_EQ(is.Attr, keptBits(was.Attr));
}

constexpr Pen kFullPen{true, true, true};

// The attributes a kind writes besides layer group, layer and bits; a dimension's are its
// parts' (see expectDimension). Col of a text is the text colour, of a point the point colour.
Pen penOf(int kind) {
    switch (kind) {
        case tovrek::JwwKind::Text:
        case tovrek::JwwKind::TriangleSolid:
        case tovrek::JwwKind::QuadrangleSolid:
        case tovrek::JwwKind::CircleSolid:
        case tovrek::JwwKind::RingSolid1:
        case tovrek::JwwKind::RingSolid2:
            return {true, false, false};
        case tovrek::JwwKind::Point:
        case tovrek::JwwKind::Marker:
        case tovrek::JwwKind::LinearSolid:
        case tovrek::JwwKind::CircumferenceSolid:
            return {true, false, true};
        default:
            return kFullPen;
    }
}

// Every member of was and is by tovrek_record_members.h, nested records too, but the attributes
// (expectAtt) and a solid's colour (expectSolidColour).
template <class Record>
void expectMembers(const Record& was, const Record& is) {
    tovrek::forEachMember<Record>([&](auto member) {
        using M = std::remove_cvref_t<decltype(was.*member.member)>;
        if constexpr (tovrek::kIsRecord<M>) {
            if constexpr (!std::is_same_v<M, TJwwEntAttr>)
                expectMembers(was.*member.member, is.*member.member);
        } else if (std::string_view(member.name) != "Color") {
            EXPECT_EQ(is.*member.member, was.*member.member) << member.name;
        }
    });
}

template <class Solid>
void expectSolidColour(const Solid& was, const Solid& is) {
    if (was.att.Col == 10) {
        EXPECT_EQ(is.Color, was.Color);
    }
}

void expectDimension(const TJwwEntDim& was, const TJwwEntDim& is) {
    // The pen of the whole dimension comes from its line part; its own bits, written before
    // "msg", come back on the line part.
    TJwwEntAttr own = was.att;
    own.Col = was.lin.att.Col;
    own.Ltp = was.lin.att.Ltp;
    own.Wid = was.lin.att.Wid;
    own.Attr = 0;
    TJwwEntAttr line = was.lin.att;
    line.Attr = was.att.Attr;
    TJwwEntAttr text = was.txt.att;
    text.Attr = 0;
    expectAtt(own, is.att, kFullPen);
    expectAtt(line, is.lin.att, kFullPen);
    expectAtt(text, is.txt.att, penOf(tovrek::JwwKind::Text));
    EXPECT_EQ(is.lin.CrvNo, 0);
    expectMembers(was, is);
}

// One entity of the original against the one read back at the same index position.
void expectEntity(const TJGdata& a, const TJwwEntNo& at, const TJGdata& b, const TJwwEntNo& bt) {
    ASSERT_EQ(bt.yn, at.yn);
    const auto i = static_cast<std::size_t>(at.no);
    const auto j = static_cast<std::size_t>(bt.no);
    const bool known = jwwgaibu::withKind(at.yn, [&](auto kind) {
        using Kind = decltype(kind);
        using Record = typename Kind::Record;
        const Record& was = Kind::table(a)[i];
        const Record& is = Kind::table(b)[j];
        if constexpr (std::is_same_v<Record, TJwwEntDim>) {
            expectDimension(was, is);
        } else if constexpr (std::is_same_v<Record, TJwwEntBlk>) {
            ADD_FAILURE() << "a block cannot come back";
        } else {
            expectAtt(was.att, is.att, penOf(Kind::code));
            if constexpr (requires { was.Color; }) expectSolidColour(was, is);
            expectMembers(was, is);
        }
    });
    if (!known) FAIL() << "kind " << at.yn << " cannot come back";
}

// Where each entity must land: everything but blocks and curve lines in index order, then
// the lines of each curve, curve by curve.
std::vector<TJwwEntNo> expectedOrder(const TJGdata& d) {
    std::vector<TJwwEntNo> order;
    int highest = 0;
    auto curveOf = [&d](const TJwwEntNo& e) {
        return e.yn == tovrek::JwwKind::Line ? d.EntLine[static_cast<std::size_t>(e.no)].CrvNo : 0;
    };
    for (int i = 0; i < d.EntN; ++i) {
        const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
        if (e.yn == tovrek::JwwKind::Block) continue;
        if (curveOf(e) > 0) {
            highest = std::max(highest, curveOf(e));
        } else {
            order.push_back(e);
        }
    }
    for (int c = 1; c <= highest; ++c)
        for (int i = 0; i < d.EntN; ++i)
            if (curveOf(d.EntNo[static_cast<std::size_t>(i)]) == c)
                order.push_back(d.EntNo[static_cast<std::size_t>(i)]);
    return order;
}

void expectSameEntities(const TJGdata& original, const TJGdata& back) {
    const std::vector<TJwwEntNo> order = expectedOrder(original);
    ASSERT_EQ(back.EntN, static_cast<int>(order.size()));
    EXPECT_EQ(back.EntBlkN, 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "position " << k << ", kind " << order[k].yn
                                        << ", index " << order[k].no << " in the original");
        expectEntity(original, order[k], back, back.EntNo[k]);
    }
}

// The count of every kind, in code order.
std::vector<int> entityCounts(const TJGdata& d) {
    std::vector<int> counts;
    jwwgaibu::forEachKind([&](auto kind) { counts.push_back(kind.count(d)); });
    return counts;
}

}  // namespace

// ---- The rich fixture in three encodings --------------------------------------------------

struct Encoding {
    const char* file;
    bool utf8Back;  // written back as UTF-8 with mark (else in the ANSI code page)
    friend void PrintTo(const Encoding& e, std::ostream* os) { *os << e.file; }
};

class RoundTrip : public ::testing::TestWithParam<Encoding> {};

TEST_P(RoundTrip, EveryEntityComesBackFieldByField) {
    const TJGdata original = readFile(fixture(GetParam().file));
    // The fixture as read: every kind, four curves, the texts as written.
    ASSERT_EQ(entityCounts(original),
              (std::vector<int>{10, 2, 2, 10, 1, 2, 2, 1, 2, 1, 2, 2, 2, 1, 1}));
    ASSERT_EQ(original.EntText[1].st, u" \u524D\u5F8C\u306B\u7A7A\u767D ");
    ASSERT_EQ(original.EntText[4].st, u"\uFF21\uFF22\uFF23\uFF11\uFF12\uFF13");
    ASSERT_EQ(original.EntLine[4].CrvNo, 1);
    ASSERT_EQ(original.EntLine[9].CrvNo, 4);
    ASSERT_TRUE(original.WidF);
    // A few values straight from the fixture, so that the comparison below cannot pass on a
    // reader that loses the same thing twice.
    const std::vector<int> curves = {0, 0, 1, 1, 1, 0, 2, 3, 3, 4};
    for (std::size_t k = 0; k < curves.size(); ++k) EXPECT_EQ(original.EntLine[k].CrvNo, curves[k]);
    EXPECT_EQ(original.EntLine[1].att.Attr, 5);
    EXPECT_EQ(original.EntLine[1].att.IPNo, 1);
    EXPECT_EQ(original.EntLine[4].att.Attr, 2);
    EXPECT_EQ(original.EntLine[5].x1, 1234.56789012345);
    EXPECT_EQ(original.EntLine[5].y1, -0.000123);
    EXPECT_EQ(original.EntLine[5].x2, 1.5E-7);
    EXPECT_EQ(original.EntLine[5].y2, 2.5E15);
    EXPECT_EQ(original.EntLine[6].att.Col, 103);
    EXPECT_EQ(original.EntLine[6].att.Ltp, 31);
    EXPECT_EQ(original.EntLine[6].att.LGrp, 3);
    EXPECT_EQ(original.EntLine[6].att.Lay, 10);
    EXPECT_EQ(original.EntArc[1].he, 0.5);
    EXPECT_EQ(original.EntCirc[1].att.Attr, 24);
    EXPECT_EQ(original.EntMark[1].cod, -7);
    EXPECT_EQ(original.EntMark[1].att.Col, 7);
    EXPECT_EQ(original.EntText[0].fo, u"\uFF2D\uFF33 \u660E\u671D");
    EXPECT_EQ(original.EntText[0].att.Col, 6);
    EXPECT_EQ(original.EntText[3].st, u"\u8868\u793A\u30BD\u30D5\u30C8\uFF08\u8868\uFF09");
    EXPECT_EQ(original.EntText[3].mh, 3.0);  // text type 3 of the fixture's "hch"
    EXPECT_EQ(original.EntText[5].st, u"\u300C\u5F15\u7528\u300D\u3068\"\u8A18\u53F7\"");
    EXPECT_EQ(original.EntText[6].mh, 10.0);
    EXPECT_EQ(original.EntDim[1].txt.st, u"\u5BF8\u6CD5\u3000\uFF13\uFF16\uFF14\uFF10");
    EXPECT_EQ(original.EntDim[1].lin.y2, 3640.0);
    EXPECT_EQ(original.EntSld2[0].Color, 255);
    EXPECT_EQ(original.EntSld4[0].Color, 65280);
    EXPECT_EQ(original.EntSldG[0].ri, 2.5);

    testutil::TempDir dir;
    const auto saved = dir / "JWC_TEMP.TXT";
    reemitAndSave(original, saved);
    const std::string bytes = testutil::readBytes(saved);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0, GetParam().utf8Back);

    const TJGdata back = readFile(saved, &original);
    EXPECT_TRUE(back.Zusun) << "\"bz\" is written first";
    expectSameEntities(original, back);

    // A second round writes the very same file.
    const auto again = dir / "again.TXT";
    reemitAndSave(back, again);
    EXPECT_EQ(testutil::readBytes(again), bytes);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip,
                         ::testing::Values(Encoding{"roundtrip_rich_sjis.TXT", false},
                                           Encoding{"roundtrip_rich_utf8.TXT", true},
                                           Encoding{"roundtrip_rich_utf16le.TXT", false}),
                         [](const ::testing::TestParamInfo<Encoding>& p) {
                             const std::string f = p.param.file;
                             return f.substr(15, f.size() - 15 - 4);
                         });

// ---- Appended entities --------------------------------------------------------------------

// What a transformation appends itself reaches the host as the reader would have stored it.
TEST(RoundTripAppended, AppendedEntitiesComeBackAsTheReaderStoresThem) {
    TJGdata d;
    d.WidF = true;
    d.A_LGrp(4);
    d.A_Lay(9);
    d.A_Col(105, 0);
    d.A_Ltp(3, 0);
    d.A_Wid(6);
    d.A_Attr(2 | 4);
    d.A_Line(-1.25, 2, 3e-5, 4);
    d.A_Circle(1, 1, 0.75);
    d.A_Arc(1, 1, 2, 15, 300, 0.6, -20);
    d.A_Mjs(0, 1.5, 2, 0.1, 8, 0);
    d.A_Mbs(6);
    d.A_Font(u"\u6E38\u30B4\u30B7\u30C3\u30AF");
    d.A_Text(7, 5, 5, 0.8, 0.6, u"  \u6F22\u5B57 and ascii ");
    d.A_Mjs(5, 0, 0, 0, 0, 0);
    d.A_Text(3, 1, 2, 1, 0, u"\u30AB\u30BF\u30AB\u30CA");
    d.A_Dim(0, 0, 12.5, 0, 6, 1, 1, 0, u"");
    d.A_PCol(9, 0);
    d.A_Ten(2, 3);
    d.A_Mark(4, 5, 3, 90, -2);
    d.A_Attr(0);
    d.A_Col(10, 0);
    d.A_SColRGB(10, 20, 30);
    d.A_Solid2(0, 0, 5, 5);
    d.A_Solid3(0, 0, 5, 0, 0, 5);
    d.A_Solid4(0, 0, 5, 0, 5, 5, 0, 5);
    d.A_SolidC(1, 2, 3, 1, 0, 0, 360, -1);
    d.A_SolidD(1, 2, 3, 1, 0, 0, 360, 100);
    d.A_SolidO(1, 2, 3, 1, 0, 0, 360, 1);
    d.A_SolidG(1, 2, 3, 1, 0, 0, 360, 2);
    ASSERT_EQ(d.EntN, 15);

    testutil::TempDir dir;
    reemitAndSave(d, dir / "JWC_TEMP.TXT");
    const TJGdata back = readFile(dir / "JWC_TEMP.TXT", &d);
    expectSameEntities(d, back);
}

// A dimension's own bits are written before "msg", so they come back on its line part.
TEST(RoundTripAppended, DimensionBitsArriveOnItsLine) {
    TJGdata d;
    d.A_Attr(1);
    d.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"");
    testutil::TempDir dir;
    reemitAndSave(d, dir / "JWC_TEMP.TXT");
    const TJGdata back = readFile(dir / "JWC_TEMP.TXT");
    ASSERT_EQ(back.EntDimN, 1);
    EXPECT_EQ(back.EntDim[0].att.Attr, 0);
    EXPECT_EQ(back.EntDim[0].txt.att.Attr, 0);
    EXPECT_EQ(back.EntDim[0].lin.att.Attr, 1);
    EXPECT_EQ(back.EntDim[0].txt.st, u"5");
}
