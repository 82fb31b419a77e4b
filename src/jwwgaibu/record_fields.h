// The fields of one exchange-file line, and the splitting that produces them.
#pragma once

#include <cstddef>      // std::size_t
#include <string>       // std::u16string scratch text
#include <string_view>  // field views
#include <vector>       // scratch field ends

namespace jwwgaibu {

struct LineReport;

// A line has room for this many fields; separators after the last one end the splitting.
inline constexpr int kMaxRecordFields = 400;

// Read-only view of the fields of one line. The views point into the splitter's buffers and
// stay valid until the next line is split into them. With a report, every number that
// reads as 0 without spelling zero is noted in it.
class RecordFields {
public:
    RecordFields(std::u16string_view text, const std::vector<std::size_t>& ends,
                 LineReport* report = nullptr)
        : text_(text), ends_(ends), report_(report) {}

    // The field count n: at least 1 for a split line, at most kMaxRecordFields.
    int count() const { return static_cast<int>(ends_.size()); }

    // Field k; empty for a field the line did not have.
    std::u16string_view operator[](int k) const {
        if (k < 0 || k >= count()) return {};
        const std::size_t begin = k == 0 ? 0 : ends_[static_cast<std::size_t>(k) - 1];
        return text_.substr(begin, ends_[static_cast<std::size_t>(k)] - begin);
    }

    double dbl(int k) const;   // TextToDbl of field k (0 for a missing field)
    int integer(int k) const;  // TextToInt of field k (0 for a missing field)
    // TextToInt of text, a part of field k (the value after a keyword in field 0).
    int integerIn(int k, std::u16string_view text) const;

    // count values of the line had no place in the table they fill.
    void valuesDropped(int count) const;

private:
    void noteZero(int k, std::u16string_view text, bool integer) const;

    std::u16string_view text_;
    const std::vector<std::size_t>& ends_;
    LineReport* report_;
};

// Splits line into fields: their characters go one after the other into text, the end of
// each field into ends. Both buffers are cleared first and keep their capacity, so a
// reader that reuses them allocates nothing per line once they have grown. Returns the
// field count; 0 for a line that holds nothing (empty, or separators only). When cut is
// given, it tells whether the list was full with more of the line left to read.
int splitRecordFields(std::u16string_view line, std::u16string& text,
                      std::vector<std::size_t>& ends, bool* cut = nullptr);

}  // namespace jwwgaibu
