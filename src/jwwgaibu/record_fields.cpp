// Splitting an exchange-file line into fields.
//
// The host separates fields with blanks and tabs. The first double quote or equals sign ends
// the splitting: everything after it, blanks included, belongs to the field that was being
// read, so a text after a double quote and a value after "file=" arrive whole.

#include "record_fields.h"

#include "MyFunc.h"  // TextToDbl, TextToInt

namespace jwwgaibu {

double RecordFields::dbl(int k) const {
    return TextToDbl((*this)[k]);
}

int RecordFields::integer(int k) const {
    return TextToInt((*this)[k]);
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

}  // namespace

int splitRecordFields(std::u16string_view line, std::u16string& text,
                      std::vector<std::size_t>& ends) {
    ends.clear();
    // Every character of the line at most is kept: write them straight into the buffer and
    // cut it to the length used at the end.
    text.resize(line.size());
    char16_t* const out = text.data();
    std::size_t used = 0;

    bool separating = true;  // blanks and tabs still separate fields
    std::size_t fieldStart = 0;
    for (const char16_t c : line) {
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
            if (ends.size() == static_cast<std::size_t>(kMaxRecordFields)) break;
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
