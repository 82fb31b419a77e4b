// The exchange file reader: ReadTempLine splits each line the host wrote into fields and
// hands it to the first record rule that fits. This file holds the ordered rule table and
// the header, attribute, marker and indicated-point records; reader_entities.cpp the
// records that store entities.

#include <climits>           // INT_MAX
#include <cstddef>           // std::size_t
#include <cstdint>           // std::uint8_t rule numbers
#include <initializer_list>  // both lists of rules
#include <iterator>          // std::size
#include <optional>          // the first character of field 0, if any
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"        // TextPos, TextToInt
#include "entity_kinds.h"  // the text keywords
#include "reader_rules.h"
#include "value_limits.h"  // kSolidColour, kTextTypes

namespace {

using Fields = jwwgaibu::LineFields;
using Handler = void (*)(TJGdata&, const Fields&, int);

// How field 0 is compared with a rule's keyword, and what the field count must be: the
// public enums, which ReaderRuleAt hands out as they are.
using Match = tovrek::ReaderRule::Match;
using Count = tovrek::ReaderRule::Count;

struct RecordRule {
    std::u16string_view keyword;
    Match match;
    Count count;
    int fields;
    Handler handler;
    int arg;  // passed to the handler: the text kind, the attribute bit or the entity kind
};

using R = TJGdataReader;
constexpr Match EQ = Match::Equals;
constexpr Match SW = Match::StartsWith;
constexpr Count ANY = Count::Any;
constexpr Count GE = Count::AtLeast;
constexpr Count IS = Count::Exactly;
constexpr auto& kText = jwwgaibu::kTextKeywords;  // "ch" ... "c2" by text kind

// Tried from top to bottom; the first rule whose keyword and field count both fit takes the
// line. A keyword that fits with the wrong count goes on to the rules below it.
constexpr RecordRule kRecordRules[] = {
    {u"file=", Match::Contains, ANY, 0, R::fileName, 0},
    {u"hk", EQ, GE, 2, R::axisAngle, 0},
    {u"hs", EQ, GE, 17, R::groupScales, 0},
    {u"hzs", EQ, GE, 3, R::drawingSize, 0},
    {u"hcw", EQ, GE, 11, R::textWidths, 0},
    {u"hch", EQ, GE, 11, R::textHeights, 0},
    {u"hcd", EQ, GE, 11, R::textSpacings, 0},
    {u"hcc", EQ, GE, 11, R::textColours, 0},
    {u"bz", EQ, ANY, 0, R::paperSizes, 0},
    {u"hn", EQ, GE, 5, R::selectionRange, 0},
    {u"hrgb", EQ, GE, 9, R::colourValues, 0},
    {u"lgn", SW, ANY, 0, R::groupName, 0},
    {u"lyn", SW, ANY, 0, R::layerName, 0},
    {u"lg", SW, ANY, 0, R::layerGroup, 0},
    {u"ly", SW, ANY, 0, R::layer, 0},
    {u"lc", SW, ANY, 0, R::colour, 0},
    {u"lt", SW, ANY, 0, R::lineType, 0},
    {u"lw", SW, ANY, 0, R::lineWidth, 0},
    {u"cn$", SW, ANY, 0, R::font, 0},
    {u"cn", SW, ANY, 0, R::textType, 0},
    {u"cc", SW, ANY, 0, R::textBase, 0},
    {u"z1", EQ, ANY, 0, R::attributeBit, 1},
    {u"z2", EQ, ANY, 0, R::attributeBit, 2},
    {u"z3", EQ, ANY, 0, R::attributeBit, 4},
    {u"z4", EQ, ANY, 0, R::attributeBit, 8},
    {u"z5", EQ, ANY, 0, R::attributeBit, 16},
    {u"pn", SW, ANY, 0, R::pointColour, 0},
    {u"pl", EQ, ANY, 0, R::openCurve, 0},
    {u"msg", EQ, ANY, 0, R::openDimension, 0},
    {u"#", EQ, ANY, 0, R::closeCurveAndDimension, 0},
    {u"hp", SW, GE, 3, R::indicatedPoint, 0},
    {u"hhp", SW, ANY, 0, R::entityPointNumber, 0},
    {u"ci", EQ, IS, 4, R::circle, 0},
    {u"ci", EQ, GE, 8, R::arc, 0},
    {kText[0], EQ, GE, 6, R::textOrDimension, 0},
    {kText[1], EQ, GE, 6, R::textOrDimension, 1},
    {kText[2], EQ, GE, 6, R::textOrDimension, 2},
    {kText[3], EQ, GE, 6, R::textOrDimension, 3},
    {kText[4], EQ, GE, 6, R::textOrDimension, 4},
    {kText[5], EQ, GE, 6, R::textOrDimension, 5},
    {kText[6], EQ, GE, 6, R::textOrDimension, 6},
    {kText[7], EQ, GE, 6, R::textOrDimension, 7},
    {kText[8], EQ, GE, 6, R::textOrDimension, 8},
    {kText[9], EQ, GE, 6, R::textOrDimension, 9},
    {u"pt", EQ, IS, 3, R::point, 0},
    {u"pt", EQ, GE, 6, R::pointMarker, 0},
    {u"BL", EQ, GE, 4, R::block, 0},
    {u"sl", EQ, IS, 5, R::solidOfTwoPoints, 0},
    {u"sl", EQ, IS, 7, R::solidOfThreePoints, 0},
    {u"sl", EQ, GE, 9, R::solidOfFourPoints, 0},
    {u"sc", EQ, GE, 9, R::flaggedCircularSolid, tovrek::JwwKind::CircleSolid},
    {u"se", EQ, GE, 9, R::flaggedCircularSolid, tovrek::JwwKind::CircumferenceSolid},
    {u"so", EQ, GE, 9, R::ringSolid, tovrek::JwwKind::RingSolid1},
    {u"sg", EQ, GE, 9, R::ringSolid, tovrek::JwwKind::RingSolid2},
    {u"", Match::Anything, IS, 4, R::lineOrDimensionLine, 0},
};

// For each first character of field 0, the rules that can take such a line, in table order:
// those whose keyword begins with that character and those that look at the whole field.
// Trying only these gives the same result as trying the whole table, without comparing
// every line with every keyword.
constexpr std::size_t kRuleCount = std::size(kRecordRules);
static_assert(kRuleCount < 256);

struct RuleShortlist {
    std::uint8_t count = 0;
    std::uint8_t rules[kRuleCount] = {};
};

// One list for lines of a single field and one for lines of more: a keyword with an equals
// sign is never found in a field 0 that has more fields after it (see keywordFits), so its
// rule is left out of the second list, that of nearly every line.
struct RuleIndex {
    RuleShortlist byAsciiFirst[2][128];
    RuleShortlist otherFirst[2];  // field 0 begins beyond ASCII, where no keyword begins
};

constexpr bool mayTake(const RecordRule& rule, std::optional<char16_t> first, bool severalFields) {
    if (rule.match == Match::Contains)
        return !severalFields || rule.keyword.find(u'=') == std::u16string_view::npos;
    if (rule.match == Match::Anything) return true;
    return first && rule.keyword.front() == *first;
}

constexpr RuleIndex buildRuleIndex() {
    RuleIndex index;
    const auto fill = [](RuleShortlist& list, std::optional<char16_t> first, bool several) {
        for (std::size_t k = 0; k < kRuleCount; ++k) {
            if (mayTake(kRecordRules[k], first, several))
                list.rules[list.count++] = std::uint8_t(k);
        }
    };
    for (const bool several : {false, true}) {
        for (char16_t c = 0; c < 128; ++c) fill(index.byAsciiFirst[several][c], c, several);
        fill(index.otherFirst[several], std::nullopt, several);
    }
    return index;
}

constexpr bool keywordsAreAscii() {
    for (const RecordRule& rule : kRecordRules) {
        for (char16_t c : rule.keyword) {
            if (c >= 128) return false;
        }
        if (rule.keyword.empty() && rule.match != Match::Anything) return false;
    }
    return true;
}
static_assert(keywordsAreAscii());

constexpr RuleIndex kRuleIndex = buildRuleIndex();

const RuleShortlist& rulesFor(std::u16string_view field0, int n) {
    const bool several = n > 1;
    if (!field0.empty() && field0.front() < 128)
        return kRuleIndex.byAsciiFirst[several][field0.front()];
    return kRuleIndex.otherFirst[several];
}

bool countFits(const RecordRule& rule, int n) {
    switch (rule.count) {
        case Count::Any:
            return true;
        case Count::AtLeast:
            return n >= rule.fields;
        case Count::Exactly:
            return n == rule.fields;
    }
    return false;
}

// n is the line's field count: an equals sign ends the splitting, so field 0 holds one only
// when it is the last field, and a keyword with one cannot be found in it otherwise.
bool keywordFits(const RecordRule& rule, std::u16string_view field0, int n) {
    switch (rule.match) {
        case Match::Equals:
            return field0 == rule.keyword;
        // The same as the keyword's TextPos being 0, without searching the whole field.
        case Match::StartsWith:
            return field0.starts_with(rule.keyword);
        case Match::Contains:
            if (n > 1 && rule.keyword.find(u'=') != std::u16string_view::npos) return false;
            return TextPos(rule.keyword, field0) >= 0;
        case Match::Anything:
            return true;
    }
    return false;
}

// A scratch buffer that grew for an exceptionally long line is given back afterwards
// rather than held for the rest of the run.
constexpr std::size_t kKeptScratchUnits = std::size_t{1} << 20;

// The text of field 0 from position pos to its end (TextFrom without the copy).
std::u16string_view from(std::u16string_view field, std::size_t pos) {
    return pos < field.size() ? field.substr(pos) : std::u16string_view();
}

// TextToInt of field 0 from position 2: the value of "lc", "lt", "lw", "cn" and "pn".
int valueAfterKeyword(const Fields& f) {
    return f.integerIn(0, from(f[0], 2));
}

// The one hexadecimal digit at position 2 of "lg" and "ly", read as "$" and the digit:
// 0 to 15, 0 when missing or not a hexadecimal digit.
int hexDigitAfterKeyword(const Fields& f) {
    const std::u16string_view field0 = f[0];
    if (field0.size() <= 2) return f.integerIn(0, {});  // no digit: 0, and noted as such
    const char16_t text[2] = {u'$', field0[2]};
    const int v = TextToInt(std::u16string_view(text, 2));
    // The digit 0 and a character that is no digit both give 0; a report tells them apart.
    return v != 0 ? v : f.integerIn(0, field0.substr(2, 1));
}

bool isGroupOrLayer(int v) {
    return v >= 0 && v <= 15;
}

// The name of "lgn" and "lyn": field 0 from position 3, then every further field after a
// single blank.
void joinName(const Fields& f, std::u16string& name) {
    name.assign(from(f[0], 3));
    for (int k = 1; k < f.count(); ++k) {
        name.push_back(u' ');
        name.append(f[k]);
    }
}

// Sets `current` from the first record of a kind only; later records leave it alone.
template <class T>
void firstOccurrence(bool& notSeenYet, T& current, const T& value) {
    if (!notSeenYet) return;
    current = value;
    notSeenYet = false;
}

// Hands the listener what the reader made of one line, then clears the report for the next.
// The rules passed over are those before the one taken whose keyword fitted the line.
void reportLine(jwwgaibu::ReadReporting& reporting, std::u16string_view line, const Fields& fields,
                int n, bool cut, int taken) {
    tovrek::LineReport& report = reporting.report;
    report.number = ++reporting.lineNumber;
    report.text = line;
    report.fieldCount = n;
    report.fieldsCut = cut;
    report.rule = taken;
    if (n > 0) {
        const int last = taken > 0 ? taken - 1 : static_cast<int>(kRuleCount);
        for (int k = 0; k < last; ++k) {
            const RecordRule& rule = kRecordRules[k];
            if (rule.match != Match::Anything && keywordFits(rule, fields[0], n) &&
                !countFits(rule, n))
                report.passedOver.push_back(k + 1);
        }
    }
    reporting.listener->lineRead(report);
    report.passedOver.clear();
    report.numbersNotRead.clear();
    report.valuesDropped = 0;
}

}  // namespace

void TJGdata::ReadTempLine(std::u16string_view line) {
    TJGdataReader::readLine(*this, line, {});
}

void TJGdataReader::readLine(TJGdata& d, std::u16string_view line, std::string_view ascii) {
    tovrek::LineReport* const report =
        d.reporting_ && d.reporting_->listener ? &d.reporting_->report : nullptr;
    bool cut = false;
    bool* const cutIfReported = report ? &cut : nullptr;
    const Fields split =
        ascii.size() == line.size() && !line.empty()
            ? jwwgaibu::splitLineFields(line, ascii, d.fieldText_, d.fieldBounds_, cutIfReported,
                                        jwwgaibu::AsciiTail::ReadableAhead)
            : jwwgaibu::splitLineFields(line, d.fieldText_, d.fieldBounds_, cutIfReported);
    const int n = split.count();
    int taken = 0;
    if (n > 0) {
        const Fields fields = split.reportingTo(report);
        const std::u16string_view field0 = fields[0];
        const RuleShortlist& candidates = rulesFor(field0, n);
        for (std::uint8_t k = 0; k < candidates.count; ++k) {
            const RecordRule& rule = kRecordRules[candidates.rules[k]];
            if (countFits(rule, n) && keywordFits(rule, field0, n)) {
                rule.handler(d, fields, rule.arg);
                taken = candidates.rules[k] + 1;
                break;
            }
        }
    }
    if (report) [[unlikely]]
        reportLine(*d.reporting_, line, split, n, cut, taken);
    if (taken == 0) ++d.linesNotTaken_;  // for LastOpenStatus
    if (d.fieldText_.capacity() > kKeptScratchUnits) std::u16string().swap(d.fieldText_);
}

// ---- Reports for a listener ---------------------------------------------------------------

namespace tovrek {

int ReaderRuleCount() {
    return static_cast<int>(kRuleCount);
}

ReaderRule ReaderRuleAt(int number) {
    if (number < 1 || number > ReaderRuleCount()) return {};
    const RecordRule& rule = kRecordRules[number - 1];
    ReaderRule out;
    out.keyword = rule.keyword;
    out.match = rule.match;
    out.count = rule.count;
    out.fields = rule.fields;
    return out;
}

FileEncoding OpenTempFileReporting(TJGdata& jg, const std::u16string& fn, ReadListener* listener) {
    return TJGdataReader::readReporting(jg, fn, listener);
}

}  // namespace tovrek

tovrek::FileEncoding TJGdataReader::readReporting(TJGdata& d, const std::u16string& fn,
                                                  tovrek::ReadListener* listener) {
    jwwgaibu::ReadReporting reporting{listener, 0, {}, tovrek::FileEncoding::None};
    d.reporting_ = &reporting;
    try {
        d.OpenTempFile(fn);
    } catch (...) {
        d.reporting_ = nullptr;  // a listener that throws leaves the data as it was read
        throw;
    }
    d.reporting_ = nullptr;
    return reporting.encoding;
}

// ---- Header records -----------------------------------------------------------------------

void TJGdataReader::fileName(TJGdata& d, const Fields& f, int) {
    // The value is field 0 from position 5, where the host's "file=" ends; the equals sign
    // stopped the splitting, so blanks are kept.
    d.ZumenFile.assign(from(f[0], 5));
}

void TJGdataReader::axisAngle(TJGdata& d, const Fields& f, int) {
    d.Jikukaku = f.dbl(1);
}

void TJGdataReader::groupScales(TJGdata& d, const Fields& f, int) {
    for (int k = 0; k < 16; ++k) d.LGrpScale[static_cast<std::size_t>(k)] = f.dbl(k + 1);
}

void TJGdataReader::drawingSize(TJGdata& d, const Fields& f, int) {
    d.ZumenXsize = f.dbl(1);
    d.ZumenYsize = f.dbl(2);
}

void TJGdataReader::textWidths(TJGdata& d, const Fields& f, int) {
    for (int k = 1; k <= jwwgaibu::kTextTypes; ++k)
        d.Mojisyu[static_cast<std::size_t>(k)].MjsW = f.dbl(k);
}

void TJGdataReader::textHeights(TJGdata& d, const Fields& f, int) {
    for (int k = 1; k <= jwwgaibu::kTextTypes; ++k)
        d.Mojisyu[static_cast<std::size_t>(k)].MjsH = f.dbl(k);
}

void TJGdataReader::textSpacings(TJGdata& d, const Fields& f, int) {
    for (int k = 1; k <= jwwgaibu::kTextTypes; ++k)
        d.Mojisyu[static_cast<std::size_t>(k)].MjsD = f.dbl(k);
}

void TJGdataReader::textColours(TJGdata& d, const Fields& f, int) {
    for (int k = 1; k <= jwwgaibu::kTextTypes; ++k)
        d.Mojisyu[static_cast<std::size_t>(k)].MjsC = f.integer(k);
}

void TJGdataReader::paperSizes(TJGdata& d, const Fields&, int) {
    d.Zusun = true;
}

void TJGdataReader::selectionRange(TJGdata& d, const Fields& f, int) {
    d.AreaX1 = f.dbl(1);
    d.AreaY1 = f.dbl(2);
    d.AreaX2 = f.dbl(3);
    d.AreaY2 = f.dbl(4);
}

void TJGdataReader::colourValues(TJGdata& d, const Fields& f, int) {
    // RGB holds entries 1 to 356; values beyond the 356th have no place and are dropped.
    const int last = static_cast<int>(d.RGB.size()) - 1;
    for (int k = 1; k < f.count() && k <= last; ++k) {
        d.RGB[static_cast<std::size_t>(k)] = f.integer(k);
    }
    f.valuesDropped(f.count() - 1 - last);
}

void TJGdataReader::groupName(TJGdata& d, const Fields& f, int) {
    if (!isGroupOrLayer(d.w_LGrp) || d.LGrpName.size() != 16) return;
    joinName(f, d.LGrpName[static_cast<std::size_t>(d.w_LGrp)]);
}

void TJGdataReader::layerName(TJGdata& d, const Fields& f, int) {
    if (!isGroupOrLayer(d.w_LGrp) || !isGroupOrLayer(d.w_Lay) || d.LayName.size() != 256) {
        return;
    }
    joinName(f, d.LayName[static_cast<std::size_t>(d.w_LGrp * 16 + d.w_Lay)]);
}

// ---- Working attributes -------------------------------------------------------------------

void TJGdataReader::layerGroup(TJGdata& d, const Fields& f, int) {
    const int v = hexDigitAfterKeyword(f);
    firstOccurrence(d.w_FlgLGrp, d.CurLGrp, v);
    d.w_LGrp = v;
    if (f.count() >= 2 && d.LGrpStat.size() == 16) {
        d.LGrpStat[static_cast<std::size_t>(v)] = f.integer(1);
    }
    d.w_CrvFl = false;
}

void TJGdataReader::layer(TJGdata& d, const Fields& f, int) {
    const int v = hexDigitAfterKeyword(f);
    firstOccurrence(d.w_FlgLay, d.CurLay, v);
    d.w_Lay = v;
    // The state belongs to the layer of the working group: a layer follows its group.
    if (f.count() >= 2 && isGroupOrLayer(d.w_LGrp) && d.LayStat.size() == 256) {
        d.LayStat[static_cast<std::size_t>(d.w_LGrp * 16 + v)] = f.integer(1);
    }
    d.w_CrvFl = false;
}

void TJGdataReader::colour(TJGdata& d, const Fields& f, int) {
    const int v = valueAfterKeyword(f);
    firstOccurrence(d.w_FlgCol, d.CurCol, v);
    d.w_Col = v;
    if (v == jwwgaibu::kSolidColour && f.count() >= 2)
        d.w_SlCol = f.integer(1);  // solid colour as RGB
    d.w_CrvFl = false;
}

void TJGdataReader::lineType(TJGdata& d, const Fields& f, int) {
    const int v = valueAfterKeyword(f);
    firstOccurrence(d.w_FlgLtp, d.CurLtp, v);
    d.w_Ltp = v;
    d.w_CrvFl = false;
}

void TJGdataReader::lineWidth(TJGdata& d, const Fields& f, int) {
    const int v = valueAfterKeyword(f);
    firstOccurrence(d.w_FlgWid, d.CurWid, v);
    d.w_Wid = v;
    d.w_CrvFl = false;
    d.WidF = true;
}

void TJGdataReader::font(TJGdata& d, const Fields& f, int) {
    // The font command is written as cn"$name: the dropped double quote ended the
    // splitting, so a name with blanks is whole.
    const std::u16string_view name = from(f[0], 3);
    if (d.CurFont.empty()) d.CurFont.assign(name);
    d.w_Font.assign(name);
    d.w_CrvFl = false;
}

void TJGdataReader::textType(TJGdata& d, const Fields& f, int) {
    const int v = valueAfterKeyword(f);
    const bool freeSize = v == 0 && f.count() >= 5;  // text type 0 carries its own size
    if (d.w_FlgMjs) {
        d.CurMjs = v;
        if (freeSize) {
            d.CurMjsW = f.dbl(1);
            d.CurMjsH = f.dbl(2);
            d.CurMjsD = f.dbl(3);
            d.CurMjsC = f.integer(4);
        }
        d.w_FlgMjs = false;
    }
    d.w_Mjs = v;
    if (freeSize) {
        d.w_MjsW = f.dbl(1);
        d.w_MjsH = f.dbl(2);
        d.w_MjsD = f.dbl(3);
        d.w_MjsC = f.integer(4);
    }
    d.w_CrvFl = false;
}

void TJGdataReader::textBase(TJGdata& d, const Fields& f, int) {
    const std::u16string_view field0 = f[0];
    const int v = f.integerIn(0, field0.size() > 2 ? field0.substr(2, 1) : std::u16string_view());
    d.w_Mbs = v >= 0 && v <= 8 ? v : 0;
    d.w_CrvFl = false;
}

void TJGdataReader::attributeBit(TJGdata& d, const Fields&, int bit) {
    d.w_Attr |= bit;
}

void TJGdataReader::pointColour(TJGdata& d, const Fields& f, int) {
    d.w_PtCol = valueAfterKeyword(f);
    d.w_CrvFl = false;
}

// ---- Curve and dimension markers, indicated points ----------------------------------------

void TJGdataReader::openCurve(TJGdata& d, const Fields&, int) {
    if (d.w_CrvNo < INT_MAX) ++d.w_CrvNo;  // curve numbers count 1, 2, 3 ... over the file
    d.w_CrvFl = true;
    d.w_DimFl = false;
}

void TJGdataReader::openDimension(TJGdata& d, const Fields&, int) {
    d.w_DimFl = true;
    d.w_CrvFl = false;
}

void TJGdataReader::closeCurveAndDimension(TJGdata& d, const Fields&, int) {
    d.w_CrvFl = false;
    d.w_DimFl = false;
}

void TJGdataReader::indicatedPoint(TJGdata& d, const Fields& f, int) {
    // "hp" and the point number, then an optional suffix naming how it was indicated; a
    // later suffix in this list overrides an earlier one.
    struct Suffix {
        std::u16string_view text;
        int status;
    };
    static constexpr Suffix kSuffixes[] = {{u"-", 1}, {u"ln", 2}, {u"ci", 3}, {u"ch", 4}};

    const std::u16string_view field0 = f[0];
    std::u16string_view number = from(field0, 2);
    int status = 0;
    for (const Suffix& suffix : kSuffixes) {
        const int p = TextPos(suffix.text, field0);
        if (p >= 2) {  // field 0 starts with "hp", so a suffix is never found before 2
            number = field0.substr(2, static_cast<std::size_t>(p) - 2);
            status = suffix.status;
        }
    }
    const int k = f.integerIn(0, number);
    if (k < 1 || k > 99 || static_cast<std::size_t>(k) >= d.IPoints.size()) return;
    d.IPoints[static_cast<std::size_t>(k)] = TJwwIndPoint{true, f.dbl(1), f.dbl(2), status};
    if (d.IPointN < INT_MAX) ++d.IPointN;  // counts records, not distinct points
}

void TJGdataReader::entityPointNumber(TJGdata& d, const Fields& f, int) {
    // "hhp", the number, optionally "ln", "ci" or "ch"; the last of these found wins.
    static constexpr std::u16string_view kSuffixes[] = {u"ln", u"ci", u"ch"};
    const std::u16string_view field0 = f[0];
    std::size_t length = field0.size();
    for (const std::u16string_view suffix : kSuffixes) {
        const int p = TextPos(suffix, field0);
        if (p >= 3) length = static_cast<std::size_t>(p) - 3;
    }
    d.w_IPNo = f.integerIn(0, from(field0, 3).substr(0, length));
}
