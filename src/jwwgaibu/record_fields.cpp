// Splitting an exchange-file line into fields.
//
// The host separates fields with blanks and tabs. The first double quote or equals sign ends
// the splitting: everything after it, blanks included, belongs to the field that was being
// read, so a text after a double quote and a value after "file=" arrive whole.

#include "record_fields.h"

#include "MyFunc.h"  // TextToDbl, TextToInt
#include "tovrek_read_report.h"

namespace jwwgaibu {

namespace {

std::size_t zerosFrom(std::u16string_view text, std::size_t i) {
    while (i < text.size() && text[i] == u'0') ++i;
    return i;
}

// Whether text is a numeral of zero as TextToInt (integer) or TextToDbl reads it: blanks, a
// sign, then only zero digits (after "$", "x" or "0x" for an integer; around a decimal point
// and before an exponent for a real).
bool spellsZero(std::u16string_view text, bool integer) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (integer) {
        if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
            ++i;
        else if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] | 0x20) == u'x')
            i += 2;
        const std::size_t end = zerosFrom(text, i);
        return end > i && end == text.size();
    }
    std::size_t end = zerosFrom(text, i);
    std::size_t digits = end - i;
    if (end < text.size() && text[end] == u'.') {
        const std::size_t fraction = end + 1;
        end = zerosFrom(text, fraction);
        digits += end - fraction;
    }
    if (digits == 0) return false;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) ++e;
        end = e;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
        if (end == e) return false;
    }
    return end == text.size();
}

}  // namespace

double RecordFields::dbl(int k) const {
    const double value = TextToDbl((*this)[k]);
    if (value == 0 && report_) [[unlikely]]
        noteZero(k, (*this)[k], false);
    return value;
}

int RecordFields::integer(int k) const {
    return integerIn(k, (*this)[k]);
}

int RecordFields::integerIn(int k, std::u16string_view text) const {
    const int value = TextToInt(text);
    if (value == 0 && report_) [[unlikely]]
        noteZero(k, text, true);
    return value;
}

void RecordFields::valuesDropped(int count) const {
    if (report_ && count > 0) report_->valuesDropped += count;
}

void RecordFields::noteZero(int k, std::u16string_view text, bool integer) const {
    if (!spellsZero(text, integer)) report_->numbersNotRead.push_back({k, text});
}

namespace {

// Characters that go into the current field as they stand: everything but the control
// characters and, while separators are active, the blank, the double quote and the equals
// sign. Characters outside printable ASCII (full-width and ideographic characters, the
// ideographic space, DEL and the C1 controls, both halves of a surrogate pair, lone
// surrogates) are never separators, so a pair always lands whole in one field. Half-width
// katakana (U+FF61..U+FF9F) are kept as ordinary text too, so that names and strings
// written with them survive.
constexpr bool goesIntoField(char16_t c, bool separating) {
    if (c < 0x20) return false;
    return !separating || (c != u' ' && c != u'"' && c != u'=');
}

// Whether the rest of a line holds anything but separators and control characters.
bool lostAfter(std::u16string_view rest) {
    for (const char16_t c : rest)
        if (c > u' ') return true;
    return false;
}

}  // namespace

int splitRecordFields(std::u16string_view line, std::u16string& text,
                      std::vector<std::size_t>& ends, bool* cut) {
    ends.clear();
    // Every character of the line at most is kept: write them straight into the buffer and
    // cut it to the length used at the end.
    text.resize(line.size());
    char16_t* const out = text.data();
    std::size_t used = 0;

    bool separating = true;  // blanks and tabs still separate fields
    std::size_t fieldStart = 0;
    if (cut) *cut = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char16_t c = line[at];
        if (goesIntoField(c, separating)) {
            out[used++] = c;
            continue;
        }
        if (!separating || (c < 0x20 && c != u'\t')) continue;  // controls are dropped
        if (c == u'"') {  // dropped; the rest of the line is one string
            separating = false;
        } else if (c == u'=') {  // kept; the rest of the line is the value
            out[used++] = c;
            separating = false;
        } else if (used > fieldStart) {  // a blank or a tab ends a non-empty field
            ends.push_back(used);
            fieldStart = used;
            // The list is full: whatever follows on the line is ignored.
            if (ends.size() == static_cast<std::size_t>(kMaxRecordFields)) {
                if (cut) *cut = lostAfter(line.substr(at + 1));
                break;
            }
        }
    }
    text.resize(used);
    if (ends.size() < static_cast<std::size_t>(kMaxRecordFields)) {
        ends.push_back(used);  // the last field, empty when the line ended in separators
    }
    if (ends.size() == 1 && ends.front() == 0) {
        ends.clear();
        return 0;
    }
    return static_cast<int>(ends.size());
}

}  // namespace jwwgaibu
