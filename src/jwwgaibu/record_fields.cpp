// Splitting an exchange-file line into fields.
//
// The host separates fields with blanks and tabs. The first double quote or equals sign ends
// the splitting: everything after it, blanks included, belongs to the field that was being
// read, so a text after a double quote and a value after "file=" arrive whole.

#include "record_fields.h"

#include "MyFunc.h"  // TextToDbl, TextToInt

namespace jwwgaibu {

namespace {

// Printable ASCII, the control characters and half-width katakana take part in the
// separator rules; every other character is copied into its field as it stands.
constexpr bool isNarrow(char16_t c) {
    return c < 0x7F || (c >= 0xFF61 && c <= 0xFF9F);
}

constexpr bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

double RecordFields::dbl(int k) const {
    return TextToDbl((*this)[k]);
}

int RecordFields::integer(int k) const {
    return TextToInt((*this)[k]);
}

int splitRecordFields(std::u16string_view line, std::u16string& text,
                      std::vector<std::size_t>& ends) {
    text.clear();
    ends.clear();
    text.reserve(line.size());

    bool separating = true;  // blanks and tabs still separate fields
    std::size_t fieldStart = 0;
    const std::size_t size = line.size();
    for (std::size_t pos = 0; pos < size; ++pos) {
        const char16_t c = line[pos];
        if (!isNarrow(c)) {
            text.push_back(c);
            // Keep a surrogate pair together; a lone surrogate is copied like any other unit.
            if (isHighSurrogate(c) && pos + 1 < size && isLowSurrogate(line[pos + 1])) {
                text.push_back(line[++pos]);
            }
            continue;
        }
        if (separating) {
            if (c == u'"') {  // dropped; the rest of the line is one string
                separating = false;
                continue;
            }
            if (c == u'=') {  // kept; the rest of the line is the value
                text.push_back(c);
                separating = false;
                continue;
            }
            if (c == u' ' || c == u'\t') {
                if (text.size() > fieldStart) {  // runs of separators make no empty fields
                    ends.push_back(text.size());
                    // The list is full: whatever follows on the line is ignored.
                    if (ends.size() == static_cast<std::size_t>(kMaxRecordFields)) {
                        return kMaxRecordFields;
                    }
                    fieldStart = text.size();
                }
                continue;
            }
        }
        if (c < 0x20) continue;  // control characters never reach a field
        // Half-width katakana (U+FF61..U+FF9F) are kept as ordinary text, like every other
        // printable character, so that names and strings written with them survive.
        text.push_back(c);
    }
    ends.push_back(text.size());  // the last field, empty when the line ended in separators
    if (ends.size() == 1 && ends.front() == 0) {
        ends.clear();
        return 0;
    }
    return static_cast<int>(ends.size());
}

}  // namespace jwwgaibu
