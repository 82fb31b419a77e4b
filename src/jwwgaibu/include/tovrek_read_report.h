// tovrek_read_report.h - what the reader made of each line of an exchange file, for tools that
// explain a file to the person who wrote it (tovrek-cli check).
//
// The reports come from the reader itself while it reads, so they always say what it did.
// A reader with no listener does none of this work.
//
//     struct Listener : tovrek::ReadListener {
//         void lineRead(const tovrek::LineReport& line) override { ... }
//     } listener;
//     TJGdata jg;
//     tovrek::OpenTempFileReporting(jg, path, &listener);
#pragma once

#include <string>       // the file name
#include <string_view>  // line and field texts
#include <vector>       // the lists of a report

#include "JwwGaibu.h"  // TJGdata, FileEncoding

namespace tovrek {

// A field that a record rule read as a number and that gave 0 without spelling zero: not a
// number at all, a number too large for its type, or a field the line did not have.
struct NumberNotRead {
    int field = 0;             // the field it was read from (0 for a value after a keyword)
    std::u16string_view text;  // the characters read as the number
};

// One line as the reader took it. The views are valid during lineRead only.
struct LineReport {
    int number = 0;               // 1 for the first line of the file
    std::u16string_view text;     // the decoded line
    int fieldCount = 0;           // the fields the line was split into; 0 for a line of nothing
    bool fieldsCut = false;       // the line had more fields than the list holds: the rest is lost
    int rule = 0;                 // the rule that took the line (see ReaderRule); 0 when none did
    std::vector<int> passedOver;  // rules whose keyword fitted but whose field count did not
    std::vector<NumberNotRead> numbersNotRead;
    int valuesDropped = 0;  // values past the end of the table they fill ("hrgb")
};

class ReadListener {
public:
    virtual ~ReadListener() = default;
    virtual void lineRead(const LineReport& line) = 0;  // every line, in file order
};

// The reader's record rules, tried in order from number 1: a line goes to the first rule
// whose keyword test and field-count condition both hold.
struct ReaderRule {
    // The lower-case names are those of the release before, kept for one release.
    enum class Match {
        Equals,
        StartsWith,
        Contains,
        Anything,
        equals [[deprecated("use Equals")]] = Equals,
        startsWith [[deprecated("use StartsWith")]] = StartsWith,
        contains [[deprecated("use Contains")]] = Contains,
        anything [[deprecated("use Anything")]] = Anything,
    };
    enum class Count {
        Any,
        AtLeast,
        Exactly,
        any [[deprecated("use Any")]] = Any,
        atLeast [[deprecated("use AtLeast")]] = AtLeast,
        exactly [[deprecated("use Exactly")]] = Exactly,
    };
    std::u16string_view keyword;  // empty for the last rule, which looks at no keyword
    Match match = Match::Anything;
    Count count = Count::Any;
    int fields = 0;         // the field count of AtLeast and Exactly
    const char* what = "";  // what the rule reads, in a few words ("circle", "layer name")
};

int ReaderRuleCount();
ReaderRule ReaderRuleAt(int number);  // number 1..ReaderRuleCount(); a blank rule otherwise

// The reader's own name for FileEncoding (JwwGaibu.h), which it gives now: the same type, kept
// for one release.
using ReadEncoding [[deprecated("use tovrek::FileEncoding")]] = FileEncoding;

// OpenTempFile, telling the listener (when there is one) about every line as it is read;
// the result says which encoding the bytes were decoded from.
FileEncoding OpenTempFileReporting(TJGdata& jg, const std::u16string& fn, ReadListener* listener);

}  // namespace tovrek

// The names of the release before, in namespace jwwgaibu: kept for one release.
namespace jwwgaibu {
using NumberNotRead [[deprecated("use tovrek::NumberNotRead")]] = tovrek::NumberNotRead;
using LineReport [[deprecated("use tovrek::LineReport")]] = tovrek::LineReport;
using ReadListener [[deprecated("use tovrek::ReadListener")]] = tovrek::ReadListener;
using ReaderRule [[deprecated("use tovrek::ReaderRule")]] = tovrek::ReaderRule;
using ReadEncoding [[deprecated("use tovrek::FileEncoding")]] = tovrek::FileEncoding;
[[deprecated("use tovrek::ReaderRuleCount")]] inline int ReaderRuleCount() {
    return tovrek::ReaderRuleCount();
}
[[deprecated("use tovrek::ReaderRuleAt")]] inline tovrek::ReaderRule ReaderRuleAt(int number) {
    return tovrek::ReaderRuleAt(number);
}
[[deprecated("use tovrek::OpenTempFileReporting")]] inline tovrek::FileEncoding
OpenTempFileReporting(TJGdata& jg, const std::u16string& fn, tovrek::ReadListener* listener) {
    return tovrek::OpenTempFileReporting(jg, fn, listener);
}
}  // namespace jwwgaibu
