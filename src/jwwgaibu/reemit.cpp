// Re-emission: S_EntAll and S_EntAllp queue every stored entity again as attribute and entity
// commands, in the order of the entity index EntNo, optionally replacing attributes for all
// entities at once. S_EntAllp holds back the lines of curves and writes each curve as one
// polyline block after everything else.

#include <algorithm>    // std::clamp, std::min, std::sort
#include <array>        // the last position of each kind
#include <cstddef>      // std::size_t
#include <cstdint>      // std::int64_t for positions past the index
#include <exception>    // std::exception from a reservation too large
#include <type_traits>  // std::is_trivially_copyable_v: tables given back a part at a time
#include <utility>      // std::pair
#include <vector>       // the held-back curve lines

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"          // the table of each kind
#include "platform/file_system.h"  // releasePages
#include "value_limits.h"          // kSolidColour

namespace {

namespace kinds = jwwgaibu::kinds;

// The Escape key is polled before every hundredth index position.
constexpr int kEscapePollInterval = 100;

// A replacement layer group or layer applies only when it names one; -1 keeps the stored
// value of every other attribute.
int layerOr(int replacement, int stored) {
    return replacement >= 0 && replacement <= 15 ? replacement : stored;
}

int valueOr(int replacement, int stored) {
    return replacement != -1 ? replacement : stored;
}

// Index positions that really exist, also when EntN and EntNo disagree.
int usableEntries(const TJGdata& d) {
    if (d.EntN <= 0) return 0;
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(d.EntN), d.EntNo.size()));
}

void sendLayer(TJGdata& d, const TJwwEntAttr& att, int a1, int a2) {
    d.S_LGrp(layerOr(a1, att.LGrp));
    d.S_Lay(layerOr(a2, att.Lay));
}

// Line colour, line type and width of lines, circles, arcs and dimensions.
void sendPen(TJGdata& d, const TJwwEntAttr& att, int a3, int a4, int a5) {
    d.S_Col(valueOr(a3, att.Col), 0);
    d.S_Ltp(valueOr(a4, att.Ltp), 0);
    d.S_Wid(valueOr(a5, att.Wid));
}

// A solid's colour: its own RGB colour when stored with colour 10, the replacement RGB a8
// when a3 selects colour 10, otherwise a plain colour number.
void sendSolidColour(TJGdata& d, const TJwwEntAttr& att, int color, int a3, int a8) {
    if (a3 == -1) {
        if (att.Col == jwwgaibu::kSolidColour) {
            d.S_SCol(color);
        } else {
            d.S_Col(att.Col, 0);
        }
    } else if (a3 == jwwgaibu::kSolidColour) {
        d.S_SCol(a8);
    } else {
        d.S_Col(a3, 0);
    }
}

// Text type, base code and font of a text or a dimension's text. A replacing text colour
// can only be written with free sizes, so it turns the text type into 0.
void sendTextStyle(TJGdata& d, const TJwwEntText& txt, int a6, int a7) {
    if (a6 == -1) {
        d.S_Mjs(txt.cn, txt.mw, txt.mh, txt.md, txt.att.Col, 0);
    } else {
        d.S_Mjs(0, txt.mw, txt.mh, txt.md, a6, 0);
    }
    d.S_Mbs(valueOr(a7, txt.cc));
    d.S_Font(txt.fo);
}

}  // namespace

// ---- Per-kind emitters --------------------------------------------------------------------

void TJGdata::SendEntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine* rec = kinds::Line::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendPen(*this, rec->att, a3, a4, a5);
    S_Attr(rec->att.Attr);
    S_Line(rec->x1, rec->y1, rec->x2, rec->y2);
}

namespace {

// A line of S_EntAllp: its attributes, "pl" when it opens a curve, the line, and "#" when the
// block does not go on after it.
void sendLineOfBlock(TJGdata& d, const TJwwEntLine& rec, bool continues, int& cur, int a1, int a2,
                     int a3, int a4, int a5) {
    sendLayer(d, rec.att, a1, a2);
    sendPen(d, rec.att, a3, a4, a5);
    if (rec.CrvNo > 0 && rec.CrvNo != cur) {
        d.S_PLineStart();
        cur = rec.CrvNo;
    }
    d.S_Attr(rec.att.Attr);
    d.S_Line(rec.x1, rec.y1, rec.x2, rec.y2);
    if (!continues) {
        if (cur > 0) d.S_PLineEnd();
        cur = 0;
    }
}

}  // namespace

bool TJGdata::SendEntLineP(int i, int p, int& cur, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine* rec = kinds::Line::recordAt(*this, i);
    if (!rec) return false;
    // The block goes on when the index entry right after p is a line of the curve open after
    // this line.
    const int open = rec->CrvNo > 0 && rec->CrvNo != cur ? rec->CrvNo : cur;
    bool continues = false;
    const std::int64_t next = static_cast<std::int64_t>(p) + 1;
    if (open > 0 && next >= 0 && next < usableEntries(*this)) {
        const TJwwEntNo& entry = EntNo[static_cast<std::size_t>(next)];
        const TJwwEntLine* nextLine =
            entry.yn == tovrek::JwwKind::Line ? kinds::Line::recordAt(*this, entry.no) : nullptr;
        continues = nextLine && nextLine->CrvNo == open;
    }
    sendLineOfBlock(*this, *rec, continues, cur, a1, a2, a3, a4, a5);
    return continues;
}

void TJGdata::SendEntCirc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntCircle* rec = kinds::Circle::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendPen(*this, rec->att, a3, a4, a5);
    S_Attr(rec->att.Attr);
    S_Circle(rec->cx, rec->cy, rec->cr);
}

void TJGdata::SendEntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntArc* rec = kinds::Arc::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendPen(*this, rec->att, a3, a4, a5);
    S_Attr(rec->att.Attr);
    S_Arc(rec->cx, rec->cy, rec->cr, rec->sa, rec->ea, rec->he, rec->ka);
}

void TJGdata::SendEntText(int i, int a1, int a2, int a6, int a7) {
    const TJwwEntText* rec = kinds::Text::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendTextStyle(*this, *rec, a6, a7);
    S_Attr(rec->att.Attr);
    S_Text(rec->no, rec->x1, rec->y1, rec->x2, rec->y2, rec->st);
}

void TJGdata::SendEntPnt(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntPnt* rec = kinds::Point::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    S_PCol(valueOr(a3, rec->att.Col), 0);
    S_Wid(valueOr(a5, rec->att.Wid));
    S_Attr(rec->att.Attr);
    S_Ten(rec->px, rec->py);
}

void TJGdata::SendEntMark(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntMark* rec = kinds::Marker::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    S_PCol(valueOr(a3, rec->att.Col), 0);
    S_Wid(valueOr(a5, rec->att.Wid));
    S_Attr(rec->att.Attr);
    S_Mark(rec->px, rec->py, rec->bai, rec->ang, rec->cod);
}

// A dimension draws on three attribute sets: its own for layer and flags, its line's for the
// pen, its text's for the text style.
void TJGdata::SendEntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    const TJwwEntDim* rec = kinds::Dimension::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendPen(*this, rec->lin.att, a3, a4, a5);
    sendTextStyle(*this, rec->txt, a6, a7);
    S_Attr(rec->att.Attr);
    S_Dim(rec->lin.x1, rec->lin.y1, rec->lin.x2, rec->lin.y2, rec->txt.x1, rec->txt.y1, rec->txt.x2,
          rec->txt.y2, rec->txt.st);
}

// Of the solids only the linear and the circumference solid carry a width.
void TJGdata::SendEntSld2(int i, int a1, int a2, int a3, int a8, int a5) {
    const TJwwEntSld2* rec = kinds::LinearSolid::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Wid(valueOr(a5, rec->att.Wid));
    S_Attr(rec->att.Attr);
    S_Solid2(rec->x1, rec->y1, rec->x2, rec->y2);
}

void TJGdata::SendEntSld3(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld3* rec = kinds::TriangleSolid::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Attr(rec->att.Attr);
    S_Solid3(rec->x1, rec->y1, rec->x2, rec->y2, rec->x3, rec->y3);
}

void TJGdata::SendEntSld4(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld4* rec = kinds::QuadrangleSolid::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Attr(rec->att.Attr);
    S_Solid4(rec->x1, rec->y1, rec->x2, rec->y2, rec->x3, rec->y3, rec->x4, rec->y4);
}

void TJGdata::SendEntSldC(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldC* rec = kinds::CircleSolid::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Attr(rec->att.Attr);
    S_SolidC(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->fl);
}

void TJGdata::SendEntSldE(int i, int a1, int a2, int a3, int a8, int a5) {
    const TJwwEntSldC* rec = kinds::CircumferenceSolid::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Wid(valueOr(a5, rec->att.Wid));
    S_Attr(rec->att.Attr);
    S_SolidD(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->fl);
}

void TJGdata::SendEntSldO(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD* rec = kinds::RingSolid1::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Attr(rec->att.Attr);
    S_SolidO(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->ri);
}

void TJGdata::SendEntSldG(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD* rec = kinds::RingSolid2::recordAt(*this, i);
    if (!rec) return;
    sendLayer(*this, rec->att, a1, a2);
    sendSolidColour(*this, rec->att, rec->Color, a3, a8);
    S_Attr(rec->att.Attr);
    S_SolidG(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->ri);
}

// ---- Whole-table re-emission --------------------------------------------------------------

namespace {

bool escapeDueAt(int position) {
    return position % kEscapePollInterval == 0 && EscapePressed();
}

// Entries an entity usually takes: its own line or two and a change of attribute now and
// then. Room for them is reserved before the first, so that the output table is not moved
// into fresh memory each time it fills up; room that is reserved and never used is never
// touched, so it takes no memory. More entries than that still grow the table as before.
constexpr std::size_t kEntriesPerEntity = 2;

void reserveOutputFor(TJGdata& d, int entities) {
    try {
        d.t_Mem.reserve(d.t_Mem.size() + static_cast<std::size_t>(entities) * kEntriesPerEntity +
                        1000);
    } catch (const std::exception&) {
        // Too much to reserve at once: the table grows as it fills.
    }
}

}  // namespace

// The emitter of one index entry with the replacement values it takes. Blocks and unknown
// kinds are not re-emitted.
void TJGdata::SendEntByKind(int yn, int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                            int a8) {
    switch (yn) {
        case tovrek::JwwKind::Line:
            SendEntLine(no, a1, a2, a3, a4, a5);
            break;
        case tovrek::JwwKind::Circle:
            SendEntCirc(no, a1, a2, a3, a4, a5);
            break;
        case tovrek::JwwKind::Arc:
            SendEntArc(no, a1, a2, a3, a4, a5);
            break;
        case tovrek::JwwKind::Text:
            SendEntText(no, a1, a2, a6, a7);
            break;
        case tovrek::JwwKind::Point:
            SendEntPnt(no, a1, a2, a3, a5);
            break;
        case tovrek::JwwKind::Marker:
            SendEntMark(no, a1, a2, a3, a5);
            break;
        case tovrek::JwwKind::Dimension:
            SendEntDim(no, a1, a2, a3, a4, a5, a6, a7);
            break;
        case tovrek::JwwKind::LinearSolid:
            SendEntSld2(no, a1, a2, a3, a8, a5);
            break;
        case tovrek::JwwKind::TriangleSolid:
            SendEntSld3(no, a1, a2, a3, a8);
            break;
        case tovrek::JwwKind::QuadrangleSolid:
            SendEntSld4(no, a1, a2, a3, a8);
            break;
        case tovrek::JwwKind::CircleSolid:
            SendEntSldC(no, a1, a2, a3, a8);
            break;
        case tovrek::JwwKind::CircumferenceSolid:
            SendEntSldE(no, a1, a2, a3, a8, a5);
            break;
        case tovrek::JwwKind::RingSolid1:
            SendEntSldO(no, a1, a2, a3, a8);
            break;
        case tovrek::JwwKind::RingSolid2:
            SendEntSldG(no, a1, a2, a3, a8);
            break;
        default:
            break;
    }
}

namespace {

// For a re-emission that gives the entity tables back as it goes. A kind's table goes when
// re-emission is past the last index entry of the kind. Before that, where the memory of a
// table of plain records (no strings) can go back a part at a time and the kind's entries
// name its records in increasing order, the records before the one just sent go back in
// steps of a megabyte, and so do the index entries already passed. Inactive, it does nothing.
class TableRelease {
public:
    TableRelease(TJGdata& d, bool active, int entries) : d_(d), active_(active) {
        last_.fill(-1);
        step_.fill(0);
        done_.fill(0);
        if (!active_) return;
        std::array<int, tovrek::JwwKind::Last + 1> previous;  // the record named last
        previous.fill(-1);
        std::array<bool, tovrek::JwwKind::Last + 1> increasing;
        increasing.fill(true);
        for (int i = 0; i < entries; ++i) {
            const TJwwEntNo& entry = d.EntNo[static_cast<std::size_t>(i)];
            if (entry.yn < tovrek::JwwKind::First || entry.yn > tovrek::JwwKind::Last) continue;
            last_[entry.yn] = i;
            increasing[entry.yn] = increasing[entry.yn] && entry.no > previous[entry.yn];
            previous[entry.yn] = entry.no;
        }
        jwwgaibu::forEachKind([&](auto k) {
            using Record = typename decltype(k)::Record;
            if (std::is_trivially_copyable_v<Record> && increasing[k.code])
                step_[k.code] = kStepBytes / sizeof(Record);
        });
    }

    // After the index entry at position i, naming record no of kind.
    void after(int i, int kind, int no) {
        if (!active_) return;
        releasePassed(d_.EntNo, indexDone_, static_cast<std::size_t>(i) + 1);
        if (kind < tovrek::JwwKind::First || kind > tovrek::JwwKind::Last) return;
        if (last_[kind] == i) {
            jwwgaibu::withKind(kind, [this](auto k) { release(k.count(d_), k.table(d_)); });
        } else if (step_[kind] != 0 && no >= 0 &&
                   static_cast<std::size_t>(no) + 1 >= done_[kind] + step_[kind]) {
            jwwgaibu::withKind(kind, [&](auto k) {
                if constexpr (std::is_trivially_copyable_v<typename decltype(k)::Record>)
                    releasePassed(k.table(d_), done_[kind], static_cast<std::size_t>(no) + 1);
            });
        }
    }

    // Every entity table and the index.
    void releaseAll() {
        if (!active_) return;
        jwwgaibu::forEachKind([this](auto k) { release(k.count(d_), k.table(d_)); });
        release(d_.EntN, d_.EntNo);
    }

private:
    static constexpr std::size_t kStepBytes = std::size_t{1} << 20;

    template <class T>
    static void release(int& count, std::vector<T>& table) {
        count = 0;
        std::vector<T>().swap(table);
    }

    // Gives back the memory of the elements from done up to end once it makes a step.
    template <class T>
    static void releasePassed(const std::vector<T>& table, std::size_t& done, std::size_t end) {
        end = std::min(end, table.size());
        if (end <= done || (end - done) * sizeof(T) < kStepBytes) return;
        jwwgaibu::platform::releasePages(table.data() + done, (end - done) * sizeof(T));
        done = end;
    }

    TJGdata& d_;
    bool active_;
    std::array<int, tovrek::JwwKind::Last + 1> last_;  // the last index position of each kind
    // Records that make a step of memory, for the tables given back a part at a time; else 0.
    std::array<std::size_t, tovrek::JwwKind::Last + 1> step_;
    std::array<std::size_t, tovrek::JwwKind::Last + 1> done_;  // records given back, from the first
    std::size_t indexDone_ = 0;                                // index entries given back
};

}  // namespace

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    reemitInIndexOrder(false, a1, a2, a3, a4, a5, a6, a7, a8);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    reemitCurvesLast(false, a1, a2, a3, a4, a5, a6, a7, a8);
}

void TJGdata::reemitAndRelease(bool curvesLast, int a1, int a2, int a3, int a4, int a5, int a6,
                               int a7, int a8) {
    if (curvesLast) {
        reemitCurvesLast(true, a1, a2, a3, a4, a5, a6, a7, a8);
    } else {
        reemitInIndexOrder(true, a1, a2, a3, a4, a5, a6, a7, a8);
    }
}

void TJGdata::reemitInIndexOrder(bool release, int a1, int a2, int a3, int a4, int a5, int a6,
                                 int a7, int a8) {
    const int n = usableEntries(*this);
    TableRelease tables(*this, release, n);
    reserveOutputFor(*this, n);
    if (Zusun) SendMem(u"bz");
    for (int i = 0; i < n; ++i) {
        if (escapeDueAt(i)) {
            StopJwwGaibu();
            break;
        }
        const TJwwEntNo entry = EntNo[static_cast<std::size_t>(i)];
        SendEntByKind(entry.yn, entry.no, a1, a2, a3, a4, a5, a6, a7, a8);
        tables.after(i, entry.yn, entry.no);
    }
    tables.releaseAll();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// The second pass writes the curves in curve-number order, each curve's lines in index
// order. Instead of scanning the whole index once per curve number, the curve lines are
// collected in the first pass and sorted by curve number, so the cost stays near linear.
// The lines of a curve are sent as one block, which ends after the curve's last line.
void TJGdata::reemitCurvesLast(bool release, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                               int a8) {
    const int n = usableEntries(*this);
    TableRelease tables(*this, release, n);
    reserveOutputFor(*this, n);
    if (Zusun) SendMem(u"bz");
    bool stopped = false;
    int highest = 0;
    // (curve number, index position), or while releasing the tables (curve number, position
    // in heldLines), which holds a copy of each: the line table is then given back in the
    // first pass, and the second sends the copies.
    std::vector<std::pair<int, int>> curveLines;
    std::vector<TJwwEntLine> heldLines;
    // At most one for each line; reserved, not written, so room unused costs nothing.
    const auto mostCurveLines = static_cast<std::size_t>(std::clamp(EntLineN, 0, n));
    curveLines.reserve(mostCurveLines);
    if (release) heldLines.reserve(mostCurveLines);
    int open = 0;

    for (int i = 0; i < n; ++i) {
        if (escapeDueAt(i)) {
            stopped = true;
            break;
        }
        const TJwwEntNo entry = EntNo[static_cast<std::size_t>(i)];
        if (entry.yn == tovrek::JwwKind::Line) {
            const TJwwEntLine* line = kinds::Line::recordAt(*this, entry.no);
            if (line && line->CrvNo > 0) {
                curveLines.emplace_back(line->CrvNo,
                                        release ? static_cast<int>(heldLines.size()) : i);
                if (release) heldLines.push_back(*line);
                highest = std::max(highest, line->CrvNo);
            } else {
                SendEntLineP(entry.no, i, open, a1, a2, a3, a4, a5);
            }
        } else {
            SendEntByKind(entry.yn, entry.no, a1, a2, a3, a4, a5, a6, a7, a8);
        }
        tables.after(i, entry.yn, entry.no);
    }

    if (!stopped && highest > 0) {
        std::sort(curveLines.begin(), curveLines.end());
        // Curve numbers without lines are polled too, but never more of them than the index
        // has entries: a stray huge curve number must not stall the loop for billions of
        // empty numbers.
        int emptyPollsLeft = n;
        std::size_t k = 0;
        for (std::int64_t c = 1; c <= highest; ++c) {
            const bool hasLines = curveLines[k].first == c;  // k stays valid up to highest
            if (!hasLines) {
                if (emptyPollsLeft == 0) {
                    c = curveLines[k].first - 1;  // on to the next curve that has lines
                    continue;
                }
                --emptyPollsLeft;
            }
            if (EscapePressed()) {
                stopped = true;
                break;
            }
            open = 0;
            for (; k < curveLines.size() && curveLines[k].first == c; ++k) {
                const bool last = k + 1 == curveLines.size() || curveLines[k + 1].first != c;
                const auto i = static_cast<std::size_t>(curveLines[k].second);
                // Found in the first pass, so the record is there.
                const TJwwEntLine& line =
                    release ? heldLines[i] : *kinds::Line::recordAt(*this, EntNo[i].no);
                // The block goes on exactly while the next line is of the same curve.
                sendLineOfBlock(*this, line, !last, open, a1, a2, a3, a4, a5);
            }
        }
    }

    if (stopped) StopJwwGaibu();
    tables.releaseAll();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}
