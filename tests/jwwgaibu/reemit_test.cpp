// Re-emission of stored entities: the commands each kind queues, the replacement values,
// the Escape polls and stops, and S_EntAllp's curve blocks checked against a direct
// transcription of its algorithm.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"  // forEachKind
#include "test_access.h"
#include "test_util.h"

namespace {

using A = TJGdataTestAccess;
using Lines = std::vector<std::u16string>;

const std::u16string kDefaultFontLine = u"cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// Eight replacement values; all -1 keeps every stored value.
struct Args {
    int a1 = -1, a2 = -1, a3 = -1, a4 = -1, a5 = -1, a6 = -1, a7 = -1, a8 = -1;
};

void entAll(TJGdata& d, const Args& r) {
    d.S_EntAll(r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7, r.a8);
}
void entAllp(TJGdata& d, const Args& r) {
    d.S_EntAllp(r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7, r.a8);
}

// Every test starts from output set up as a transformation does it: a file with a width
// record was read, S_Init forces the first line of every attribute.
TJGdata freshOutput() {
    TJGdata d;
    d.WidF = true;
    d.S_Init();
    return d;
}

// The Escape probe: counts the polls and reports the key down at the chosen poll (1-based;
// 0 never). The platform's probe comes back after each test.
class EscapeProbe : public ::testing::Test {
protected:
    void TearDown() override { SetEscapeProbe({}); }
    void installProbe(int pressAtPoll = 0) {
        polls_ = 0;
        SetEscapeProbe([this, pressAtPoll] { return ++polls_ == pressAtPoll; });
    }
    int polls() const { return polls_; }

private:
    int polls_ = 0;
};

}  // namespace

// ---- What each kind queues ----------------------------------------------------------------

class ReemitKinds : public EscapeProbe {};

TEST_F(ReemitKinds, CommandsPerKindAndReplacements) {
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> store;
        Args args;
        Lines expected;
    };
    // A line on layer group 3, layer 12, colour 5, line type 4, width 2, bits 1 and 4.
    auto styledLine = [](TJGdata& d) {
        d.A_LGrp(3);
        d.A_Lay(12);
        d.A_Col(5, 0);
        d.A_Ltp(4, 0);
        d.A_Wid(2);
        d.A_Attr(5);
        d.A_Line(0, 0, 100, 50);
    };
    auto solids = [](TJGdata& d) {
        d.A_Col(10, 0);
        d.A_SCol(255);
        d.A_Solid2(0, 0, 1, 0);
        d.A_Col(3, 0);
        d.A_Solid3(0, 0, 1, 0, 0, 1);
    };
    const Case cases[] = {
        {"line with its stored attributes",
         styledLine,
         {},
         {u"lg3", u"lyC", u"lc5", u"lt4", u"lw2", u"z1", u"z3", u"0 0 100 50", u"lg0", u"ly0"}},
        {"line, every pen attribute replaced",
         styledLine,
         {1, 2, 7, 3, 9},
         {u"lg1", u"ly2", u"lc7", u"lt3", u"lw9", u"z1", u"z3", u"0 0 100 50", u"lg0", u"ly0"}},
        {"layer 16 and -1 keep the stored layer",
         styledLine,
         {16, -1, 10},
         {u"lg3", u"lyC", u"lc10", u"lt4", u"lw2", u"z1", u"z3", u"0 0 100 50", u"lg0", u"ly0"}},
        {"degenerate geometry still writes its attributes",
         [](TJGdata& d) {
             d.A_Line(0, 0, 1, 0);
             d.EntLine[0].x2 = 0;
         },
         {},
         {u"lg0", u"ly0", u"lc1", u"lt1", u"lw0"}},
        {"circle",
         [](TJGdata& d) { d.A_Circle(1, 2, 3); },
         {},
         {u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"ci 1 2 3"}},
        {"arc",
         [](TJGdata& d) { d.A_Arc(0, 0, 10, 0, 90, 1, 0); },
         {0, 0, -1, 6, 4},
         {u"lg0", u"ly0", u"lc1", u"lt6", u"lw4", u"ci 0 0 10 0 90 1 0"}},
        {"text of a text type",
         [](TJGdata& d) {
             d.A_Mbs(4);
             d.A_Font(u"F");
             d.A_Mjs(3, 9, 9, 9, 9, 0);
             d.A_Col(7, 0);  // a text has no line colour
             d.A_Text(2, 10, 20, 1, 0, u" ab ");
         },
         {-1, -1, 5, 5, 5},
         {u"lg0", u"ly0", u"cn3", u"cc4", u"cn\"$F", u"cs 10 20 1 0 \"", u" ab "}},
        {"text colour replaced: free size",
         [](TJGdata& d) {
             d.A_Mjs(3, 0, 0, 0, 0, 0);
             d.A_Text(0, 0, 0, 0, 1, u"\u65E5\u672C\u8A9E");
         },
         {-1, -1, -1, -1, -1, 7, 2},
         {u"lg0", u"ly0", u"cn0 3 3 0 7", u"cc2", kDefaultFontLine, u"ch 0 0 0 1 \"",
          u"\u65E5\u672C\u8A9E"}},
        {"point",
         [](TJGdata& d) {
             d.A_PCol(4, 0);
             d.A_Attr(16);
             d.A_Ten(1.5, -2);
         },
         {},
         {u"lg0", u"ly0", u"pn4", u"lw0", u"z5", u"pt 1.5 -2"}},
        {"marker, point colour and width replaced",
         [](TJGdata& d) { d.A_Mark(1, 2, 0.5, 45, 3); },
         {-1, -1, 6, 7, 8},
         {u"lg0", u"ly0", u"pn6", u"lw8", u"pt 1 2 0.5 45 3"}},
        {"solid colours: own RGB, then a plain colour",
         solids,
         {},
         {u"lg0", u"ly0", u"lc10 255", u"lw0", u"sl 0 0 1 0", u"lc3", u"sl 0 0 1 0 0 1"}},
        {"solid colour replaced by a number ignores the own RGB",
         solids,
         {-1, -1, 5},
         {u"lg0", u"ly0", u"lc5", u"lw0", u"sl 0 0 1 0", u"sl 0 0 1 0 0 1"}},
        {"solid colour 10 takes a8",
         solids,
         {-1, -1, 10, -1, -1, -1, -1, 65536},
         {u"lg0", u"ly0", u"lc10 65536", u"lw0", u"sl 0 0 1 0", u"sl 0 0 1 0 0 1"}},
        {"only linear and circumference solids carry a width",
         [](TJGdata& d) {
             d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
             d.A_SolidC(1, 2, 3, 0.5, 10, 20, 30, 100);
             d.A_SolidD(1, 2, 3, 0.5, 10, 20, 30, 0);
             d.A_SolidO(1, 2, 3, 0.5, 10, 20, 30, 2);
             d.A_SolidG(1, 2, 3, 0.5, 10, 20, 30, 1);
         },
         {-1, -1, -1, -1, 5},
         {u"lg0", u"ly0", u"lc1", u"sl 0 0 1 0 1 1 0 1", u"sc 1 2 3 0.5 10 20 30 100", u"lw5",
          u"se 1 2 3 0.5 10 20 30 0", u"so 1 2 3 0.5 10 20 30 2", u"sg 1 2 3 0.5 10 20 30 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata d = freshOutput();
        c.store(d);
        entAll(d, c.args);
        EXPECT_EQ(queued(d), c.expected);
    }
}

// A dimension takes layer and flags from its own attributes, the pen from its line and the
// text style from its text.
TEST_F(ReemitKinds, DimensionDrawsOnThreeAttributeSets) {
    TJGdata d = freshOutput();
    d.A_Dim(0, 0, 100, 0, 0, 5, 1, 0, u"");
    TJwwEntDim& m = d.EntDim[0];
    m.att = TJwwEntAttr{0, 1, 2, 9, 9, 9, 2};
    m.lin.att = TJwwEntAttr{0, 5, 5, 6, 2, 3, 1};
    m.txt.att = TJwwEntAttr{0, 7, 7, 4, 8, 8, 4};
    m.txt.cn = 0;
    m.txt.mw = 2.5;
    m.txt.mh = 2.5;
    m.txt.md = 0;
    m.txt.cc = 3;
    m.txt.no = 0;  // the dimension text is always written as "cs"
    entAll(d, {});
    const Lines expected = {
        u"lg1", u"ly2",           u"lc6", u"lt2", u"lw3",       u"cn0 2.5 2.5 0 4",
        u"cc3", kDefaultFontLine, u"z2",  u"msg", u"0 0 100 0", u"cs 0 5 1 0 \"",
        u"100", u"lg0",           u"ly0"};
    EXPECT_EQ(queued(d), expected);

    // Replacements: pen from a3 to a5, text colour a6 (free size), base code a7.
    d.StopJwwGaibu();
    entAll(d, {-1, -1, 8, 4, 1, 3, 5});
    const Lines replaced = {
        u"lg1", u"ly2", u"lc8", u"lt4",       u"lw1",           u"cn0 2.5 2.5 0 3",
        u"cc5", u"z2",  u"msg", u"0 0 100 0", u"cs 0 5 1 0 \"", u"100",
        u"lg0", u"ly0"};
    EXPECT_EQ(queued(d), replaced);
}

TEST_F(ReemitKinds, OnlyChangesAreWrittenBetweenEntities) {
    TJGdata d = freshOutput();
    d.A_Line(0, 0, 1, 0);
    d.A_Line(0, 0, 2, 0);
    d.A_Col(2, 0);
    d.A_Line(0, 0, 3, 0);
    entAll(d, {});
    const Lines expected = {u"lg0",     u"ly0",     u"lc1", u"lt1",    u"lw0",
                            u"0 0 1 0", u"0 0 2 0", u"lc2", u"0 0 3 0"};
    EXPECT_EQ(queued(d), expected);

    // A second call relies on what the first left: nothing but the lines and the colours.
    d.StopJwwGaibu();
    entAll(d, {});
    const Lines again = {u"lc1", u"0 0 1 0", u"0 0 2 0", u"lc2", u"0 0 3 0"};
    EXPECT_EQ(queued(d), again);
}

TEST_F(ReemitKinds, BlocksUnknownKindsAndStrayIndexEntriesAreSkipped) {
    TJGdata d = freshOutput();
    d.Zusun = true;
    A::AddEntNo(d, 8, 0);
    d.EntBlkN = 1;
    d.EntBlk.resize(1000);
    A::AddEntNo(d, 0, 0);
    A::AddEntNo(d, 16, 0);
    A::AddEntNo(d, 1, 3);  // names no stored line
    A::AddEntNo(d, 4, -1);
    d.A_Ten(1, 1);
    entAll(d, {});
    EXPECT_EQ(queued(d), (Lines{u"bz", u"lg0", u"ly0", u"pn1", u"lw0", u"pt 1 1"}));

    TJGdata p = freshOutput();
    p.EntN = 5;  // a count beyond the index itself
    entAllp(p, {});
    EXPECT_EQ(queued(p), (Lines{u"lg0", u"ly0"}));
}

TEST_F(ReemitKinds, NothingStoredWritesOnlyTheClosingPairWhenDue) {
    TJGdata d = freshOutput();
    entAll(d, {});
    EXPECT_EQ(queued(d), (Lines{u"lg0", u"ly0"})) << "S_Init forces them";
    d.StopJwwGaibu();
    entAll(d, {});
    EXPECT_EQ(queued(d), Lines{});
    d.CurLGrp = 2;
    d.CurLay = 1;
    entAllp(d, {});
    EXPECT_EQ(queued(d), (Lines{u"lg2", u"ly1"}));
}

// ---- Escape -------------------------------------------------------------------------------

class ReemitEscape : public EscapeProbe {
protected:
    // n entities, every tenth a block, on layer group 3.
    static TJGdata withEntities(int n) {
        TJGdata d = freshOutput();
        d.A_LGrp(3);
        for (int i = 0; i < n; ++i) {
            if (i % 10 == 9) {
                A::AddEntNo(d, 8, 0);
            } else {
                d.A_Circle(i, 0, 1);
            }
        }
        return d;
    }
};

TEST_F(ReemitEscape, PolledBeforeEveryHundredthPosition) {
    struct Case {
        int entities, polls;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{250, 3}}) {
        for (bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.entities << (grouped ? " S_EntAllp" : " S_EntAll"));
            TJGdata d = withEntities(c.entities);
            installProbe();
            grouped ? entAllp(d, {}) : entAll(d, {});
            EXPECT_EQ(polls(), c.polls);
        }
    }
}

TEST_F(ReemitEscape, StopEmptiesTheWholeBufferThenClosesTheLayer) {
    for (int pressAt : {1, 2, 3}) {
        for (bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "poll " << pressAt << (grouped ? " S_EntAllp" : ""));
            TJGdata d = withEntities(250);
            d.S_Comment(u"queued before");
            installProbe(pressAt);
            grouped ? entAllp(d, {}) : entAll(d, {});
            EXPECT_EQ(polls(), pressAt) << "no poll after the stop";
            // After a stop at position 0 the forced layer lines are still due; later stops
            // leave layer group 3 behind, so the host's group 0 is written back.
            EXPECT_EQ(queued(d), (Lines{u"lg0", u"ly0"}));
        }
    }
}

// ---- S_EntAllp: curve blocks --------------------------------------------------------------

namespace {

void storeLine(TJGdata& d, double x, int curve) {
    d.A_Line(x, 0, x, 1);
    d.EntLine[static_cast<std::size_t>(d.EntLineN - 1)].CrvNo = curve;
}

}  // namespace

class ReemitCurves : public EscapeProbe {};

TEST_F(ReemitCurves, CurvesComeLastAsBlocksInCurveNumberOrder) {
    TJGdata d = freshOutput();
    d.A_PCol(1, 0);
    d.A_Ten(0, 0);         // 0
    storeLine(d, 1, 0);    // 1 plain
    A::AddEntNo(d, 8, 0);  // 2 block
    storeLine(d, 3, 2);    // 3 curve 2
    d.A_Circle(4, 0, 1);   // 4
    storeLine(d, 5, 1);    // 5 curve 1
    d.A_Attr(2);
    storeLine(d, 7, 2);  // 6 curve 2, bit 2
    d.EntLine[3].att.Col = 3;

    TJGdata all = d;
    entAllp(d, {});
    const Lines expected = {u"lg0",      u"ly0",     u"pn1",     u"lw0", u"pt 0 0",  // the point
                            u"lc1",      u"lt1",     u"1 0 1 1",  // the plain line in place
                            u"ci 4 0 1",                          // the circle
                            u"pl",       u"5 0 5 1", u"#",        // curve 1
                            u"pl",       u"3 0 3 1", u"lc3",     u"z2",  u"7 0 7 1",
                            u"#"};  // curve 2
    EXPECT_EQ(queued(d), expected);

    entAll(all, {});
    const Lines inPlace = {u"lg0",     u"ly0", u"pn1",     u"lw0",     u"pt 0 0",
                           u"lc1",     u"lt1", u"1 0 1 1", u"3 0 3 1", u"ci 4 0 1",
                           u"5 0 5 1", u"lc3", u"z2",      u"7 0 7 1"};
    EXPECT_EQ(queued(all), inPlace) << "S_EntAll writes curve lines as plain lines";
}

TEST_F(ReemitCurves, AttributesOfTheFirstLineComeBeforeTheBlock) {
    TJGdata d = freshOutput();
    d.A_LGrp(2);
    d.A_Attr(1);
    storeLine(d, 0, 1);
    entAllp(d, {});
    EXPECT_EQ(queued(d), (Lines{u"lg2", u"ly0", u"lc1", u"lt1", u"lw0", u"pl", u"z1", u"0 0 0 1",
                                u"#", u"lg0", u"ly0"}));
}

TEST_F(ReemitCurves, MissingCurveNumbersArePolledAndWriteNothing) {
    TJGdata d = freshOutput();
    storeLine(d, 3, 3);
    storeLine(d, 1, 1);
    installProbe();
    entAllp(d, {});
    EXPECT_EQ(polls(), 1 + 3) << "one poll in the first pass, one per curve number 1 to 3";
    EXPECT_EQ(queued(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"pl", u"1 0 1 1", u"#",
                                u"pl", u"3 0 3 1", u"#"}));

    // A stop while polling curve number 2 (which has no lines) still empties everything.
    TJGdata s = freshOutput();
    storeLine(s, 3, 3);
    storeLine(s, 1, 1);
    installProbe(3);
    entAllp(s, {});
    EXPECT_EQ(polls(), 3);
    EXPECT_EQ(queued(s), Lines{}) << "curve 1 left the host's layer behind: nothing to close";
}

// A stray huge curve number must not cost billions of polls: curve numbers without lines
// are polled at most once per index entry.
TEST_F(ReemitCurves, HugeCurveNumberDoesNotStall) {
    TJGdata d = freshOutput();
    storeLine(d, 0, 2'000'000'000);
    installProbe();
    entAllp(d, {});
    EXPECT_EQ(polls(), 3);
    EXPECT_EQ(queued(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"pl", u"0 0 0 1", u"#"}));
}

// ---- S_EntAllp against a direct transcription of its algorithm ----------------------------

namespace {

int layerOr(int a, int stored) {
    return a >= 0 && a <= 15 ? a : stored;
}
int keep(int a, int stored) {
    return a != -1 ? a : stored;
}

// SendEntLineP as the algorithm states it, through the public commands.
void referenceLineP(TJGdata& d, int i, int p, int& cur, const Args& r) {
    const TJwwEntLine& rec = d.EntLine[static_cast<std::size_t>(i)];
    d.S_LGrp(layerOr(r.a1, rec.att.LGrp));
    d.S_Lay(layerOr(r.a2, rec.att.Lay));
    d.S_Col(keep(r.a3, rec.att.Col), 0);
    d.S_Ltp(keep(r.a4, rec.att.Ltp), 0);
    d.S_Wid(keep(r.a5, rec.att.Wid));
    if (rec.CrvNo > 0 && rec.CrvNo != cur) {
        d.S_PLineStart();
        cur = rec.CrvNo;
    }
    d.S_Attr(rec.att.Attr);
    d.S_Line(rec.x1, rec.y1, rec.x2, rec.y2);
    const bool continues =
        p + 1 <= d.EntN - 1 && d.EntNo[static_cast<std::size_t>(p + 1)].yn == 1 && cur > 0 &&
        d.EntLine[static_cast<std::size_t>(d.EntNo[static_cast<std::size_t>(p + 1)].no)].CrvNo ==
            cur;
    if (!continues) {
        if (cur > 0) d.S_PLineEnd();
        cur = 0;
    }
}

void referenceCircle(TJGdata& d, int i, const Args& r) {
    const TJwwEntCircle& rec = d.EntCirc[static_cast<std::size_t>(i)];
    d.S_LGrp(layerOr(r.a1, rec.att.LGrp));
    d.S_Lay(layerOr(r.a2, rec.att.Lay));
    d.S_Col(keep(r.a3, rec.att.Col), 0);
    d.S_Ltp(keep(r.a4, rec.att.Ltp), 0);
    d.S_Wid(keep(r.a5, rec.att.Wid));
    d.S_Attr(rec.att.Attr);
    d.S_Circle(rec.cx, rec.cy, rec.cr);
}

bool isCurveLine(const TJGdata& d, int pos, int c) {
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(pos)];
    return e.yn == 1 && d.EntLine[static_cast<std::size_t>(e.no)].CrvNo == c;
}

// S_EntAllp for lines, circles and blocks, scanning the whole index once per curve number.
void referenceEntAllp(TJGdata& d, const Args& r) {
    if (d.Zusun) d.SendMem(u"bz");
    bool stop = false;
    int highest = 0;
    int cur = 0;
    for (int i = 0; i < d.EntN; ++i) {
        if (i % 100 == 0 && EscapePressed()) {
            stop = true;
            break;
        }
        const TJwwEntNo e = d.EntNo[static_cast<std::size_t>(i)];
        if (e.yn == 1) {
            const int crv = d.EntLine[static_cast<std::size_t>(e.no)].CrvNo;
            if (crv <= 0) {
                referenceLineP(d, e.no, i, cur, r);
            } else {
                highest = std::max(highest, crv);
            }
        } else if (e.yn == 2) {
            referenceCircle(d, e.no, r);
        }
    }
    if (!stop && highest > 0) {
        for (int c = 1; c <= highest; ++c) {
            if (EscapePressed()) {
                stop = true;
                break;
            }
            cur = 0;
            for (int i = 0; i < d.EntN; ++i) {
                if (!isCurveLine(d, i, c)) continue;
                int next = -1;
                for (int j = i + 1; j < d.EntN && next < 0; ++j)
                    if (isCurveLine(d, j, c)) next = j;
                referenceLineP(d, d.EntNo[static_cast<std::size_t>(i)].no,
                               next >= 0 ? next - 1 : d.EntN + 1, cur, r);
            }
        }
    }
    if (stop) d.StopJwwGaibu();
    d.S_LGrp(d.CurLGrp);
    d.S_Lay(d.CurLay);
}

// Lines (plain, in curves, some degenerate, some indexed twice), circles and blocks with
// a few attribute values, so that attribute lines appear inside the blocks too.
TJGdata generate(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TJGdata d = freshOutput();
    d.Zusun = pick(0, 3) == 0;
    d.CurLGrp = pick(0, 2);
    const int n = pick(0, 350);
    const int curves = std::max(1, n / 3);  // keeps the missing numbers below the entry count
    for (int k = 0; k < n; ++k) {
        d.A_LGrp(pick(0, 1));
        d.A_Col(pick(1, 2), 0);
        d.A_Attr(pick(0, 3) == 0 ? pick(0, 31) : 0);
        const int kind = pick(0, 19);
        if (kind < 12) {
            const int roll = pick(0, 9);
            const int crv = roll < 3 ? 0 : roll == 3 ? -pick(1, 3) : pick(1, curves);
            storeLine(d, 0, crv);
            TJwwEntLine& line = d.EntLine[static_cast<std::size_t>(d.EntLineN - 1)];
            if (pick(0, 4) == 0) {
                line.y2 = 0;  // degenerate: its attributes are written, the line is not
            } else {
                line.x1 = pick(1, 50);
            }
        } else if (kind < 17) {
            d.A_Circle(pick(0, 9), 0, pick(1, 3));
        } else if (kind < 18 && d.EntLineN > 0) {
            A::AddEntNo(d, 1, pick(0, d.EntLineN - 1));  // a line indexed a second time
        } else {
            A::AddEntNo(d, 8, 0);
        }
    }
    return d;
}

}  // namespace

class ReemitEquivalence : public EscapeProbe {};

TEST_F(ReemitEquivalence, GroupedCurvesMatchTheDirectAlgorithm) {
    const Args argSets[] = {{}, {3, 16, 5, -1, 2}, {-1, 4, -1, 7, -1}};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const TJGdata input = generate(rng);
        const Args& args = argSets[seed % 3];
        // Never pressed, then pressed at an early and at a late poll.
        for (int pressAt : {0, 1 + static_cast<int>(seed % 4), 3 + static_cast<int>(seed % 9)}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " entries " << input.EntN
                                            << " Escape at poll " << pressAt);
            TJGdata expected = input;
            installProbe(pressAt);
            referenceEntAllp(expected, args);
            const int expectedPolls = polls();

            TJGdata got = input;
            installProbe(pressAt);
            entAllp(got, args);
            EXPECT_EQ(polls(), expectedPolls);
            ASSERT_EQ(queued(got), queued(expected));
            ASSERT_EQ(A::flags(got), A::flags(expected));
            EXPECT_EQ(got.w_LGrp, expected.w_LGrp);
            EXPECT_EQ(got.w_Col, expected.w_Col);
        }
    }
}

// 100,000 one-line curves in reverse order: one poll per curve number and every block in
// curve order. (Their cost against plain lines is measured by bench/run, not here.)
TEST_F(ReemitEquivalence, ManyCurvesComeOutInCurveOrder) {
    constexpr int kLines = 100'000;
    TJGdata plain = freshOutput();
    TJGdata curved = freshOutput();
    for (int i = 0; i < kLines; ++i) {
        storeLine(plain, i + 1, 0);
        storeLine(curved, i + 1, kLines - i);  // curve numbers in reverse index order
    }
    installProbe();
    entAllp(plain, {});
    entAllp(curved, {});
    EXPECT_EQ(polls(), 2 * (kLines / 100) + kLines);
    EXPECT_EQ(curved.t_MemN, plain.t_MemN + 2 * kLines);
    EXPECT_EQ(curved.t_Mem[static_cast<std::size_t>(curved.t_MemN - 2)], u"1 0 1 1")
        << "the highest curve number, on the first line stored, comes last";
}

// ---- Re-emission that gives the tables back ------------------------------------------------

namespace {

void reemitReleasing(TJGdata& d, bool curvesLast, const Args& r) {
    d.reemitAndRelease(curvesLast, r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7, r.a8);
}

// Whether the exchange data holds no entity at all: index, tables and counts.
void expectNoEntities(const TJGdata& d) {
    EXPECT_EQ(d.EntN, 0);
    EXPECT_TRUE(d.EntNo.empty());
    jwwgaibu::forEachKind([&](auto kind) {
        EXPECT_EQ(kind.count(d), 0) << kind.name;
        EXPECT_TRUE(kind.table(d).empty()) << kind.name;
    });
}

}  // namespace

class ReemitReleasing : public EscapeProbe {};

// The same entries, Escape polls and working attributes as S_EntAll and S_EntAllp, on the
// random drawings above (lines indexed twice, blocks, curves) and on a file of every kind,
// with the key pressed early, late or never; afterwards no entity is left.
TEST_F(ReemitReleasing, QueuesWhatReemissionQueuesAndLeavesNoEntity) {
    std::vector<TJGdata> inputs;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 rng(seed);
        inputs.push_back(generate(rng));
    }
    // Large enough for the tables to go back a megabyte at a time while re-emission runs:
    // lines, a third of them in curves of three, with circles, arcs and points between them.
    TJGdata large = freshOutput();
    for (int k = 0; k < 40'000; ++k) {
        large.A_Col(1 + k % 3, 0);
        storeLine(large, k + 1, k % 9 < 3 ? 1 + k / 9 : 0);
        large.A_Circle(k, 0, 1 + k % 7);
        if (k % 2 == 0) large.A_Arc(k, 1, 2, 10, 20, 1, 0);
        if (k % 3 == 0) large.A_Ten(k, 2);
    }
    inputs.push_back(large);
    TJGdata rich = freshOutput();
    rich.OpenTempFile(testutil::u16(std::string(TOVREK_TEST_DATA) + "/roundtrip_rich_utf8.TXT"));
    ASSERT_GT(rich.EntN, 20);
    inputs.push_back(rich);
    const Args argSets[] = {{}, {3, 16, 5, -1, 2, 4, 1, 255}};
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        for (const bool curvesLast : {true, false}) {
            for (const int pressAt : {0, 1, 2 + static_cast<int>(k % 5)}) {
                SCOPED_TRACE(testing::Message() << "input " << k << " curves last " << curvesLast
                                                << " Escape at poll " << pressAt);
                const Args& args = argSets[k % 2];
                TJGdata expected = inputs[k];
                installProbe(pressAt);
                (curvesLast ? entAllp : entAll)(expected, args);
                const int expectedPolls = polls();

                TJGdata got = inputs[k];
                installProbe(pressAt);
                reemitReleasing(got, curvesLast, args);
                EXPECT_EQ(polls(), expectedPolls);
                ASSERT_EQ(queued(got), queued(expected));
                ASSERT_EQ(A::flags(got), A::flags(expected));
                EXPECT_EQ(got.w_Col, expected.w_Col);
                EXPECT_EQ(got.w_Font, expected.w_Font);
                expectNoEntities(got);
            }
        }
    }
}
