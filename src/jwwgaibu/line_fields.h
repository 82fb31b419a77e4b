// The fields of one exchange-file line, and the splitting that produces them.
#pragma once

#include <cstddef>      // std::size_t
#include <string>       // std::u16string scratch text
#include <string_view>  // field views
#include <vector>       // field bounds

#include "number_text.h"  // asciiToDblReadingAhead

namespace tovrek {
struct LineReport;  // tovrek_read_report.h
}

namespace jwwgaibu {

using tovrek::LineReport;

// A line has room for this many fields; separators after the last one end the splitting.
inline constexpr int kMaxLineFields = 400;

// Whether the bytes of an ASCII line are followed by kAsciiReadAhead more bytes that may be
// read (of any value), as the lines of a file read whole are: the split and the numbers then
// read eight or sixteen bytes at a time up to the line's very end.
enum class AsciiTail { AtEnd, ReadableAhead };
inline constexpr std::size_t kAsciiReadAhead = 16;

// Read-only view of the fields of one line: field k is text[bounds[2k], bounds[2k+1]). The
// text is the line itself or the splitter's scratch copy; the views stay valid while both
// live and until the next line is split into the same buffers. When the line is ASCII
// alone, ascii holds the same characters as bytes and numbers are read from those. With a
// report, every number that reads as 0 without spelling zero is noted in it.
class LineFields {
public:
    // count fields, their bounds in bounds[0] to bounds[2 * count - 1].
    LineFields(std::u16string_view text, const std::size_t* bounds, int count,
               std::string_view ascii = {}, LineReport* report = nullptr,
               AsciiTail tail = AsciiTail::AtEnd)
        : text_(text),
          ascii_(ascii),
          bounds_(bounds),
          count_(count),
          report_(report),
          tail_(tail) {}

    // The same fields, reporting to report.
    LineFields reportingTo(LineReport* report) const {
        return LineFields(text_, bounds_, count_, ascii_, report, tail_);
    }

    // The field count n: at least 1 for a split line, at most kMaxLineFields.
    int count() const { return count_; }

    // Field k; empty for a field the line did not have.
    std::u16string_view operator[](int k) const {
        if (k < 0 || k >= count()) return {};
        const std::size_t begin = bounds_[2 * static_cast<std::size_t>(k)];
        return text_.substr(begin, bounds_[2 * static_cast<std::size_t>(k) + 1] - begin);
    }

    // TextToDbl of field k (0 for a missing field). The common case inline: a number of an
    // ASCII line whose bytes may be read ahead, with no report to make.
    double dbl(int k) const {
        if (tail_ == AsciiTail::ReadableAhead && !report_ && k >= 0 && k < count_) {
            const std::size_t begin = bounds_[2 * static_cast<std::size_t>(k)];
            return asciiToDblReadingAhead(
                ascii_.substr(begin, bounds_[2 * static_cast<std::size_t>(k) + 1] - begin));
        }
        return dblOfAnyField(k);
    }
    int integer(int k) const;  // TextToInt of field k (0 for a missing field)
    // TextToInt of text, a part of field k (the value after a keyword in field 0).
    int integerIn(int k, std::u16string_view text) const;

    // count values of the line had no place in the table they fill.
    void valuesDropped(int count) const;

private:
    double dblOfAnyField(int k) const;
    void noteZero(int k, std::u16string_view text, bool integer) const;

    std::u16string_view text_;
    std::string_view ascii_;
    const std::size_t* bounds_;
    int count_;
    LineReport* report_;
    AsciiTail tail_;
};

// Splits line into fields, whose bounds go into bounds (made room for 2 * kMaxLineFields
// once). Nearly every line's fields are runs of the line itself, and then text is left
// alone and the fields are views into line; a line whose splitting drops characters inside
// a field gets its fields' characters copied one after the other into text. Both buffers
// keep their room, so a reader that reuses them allocates nothing per line once they have
// grown. Returns the fields (count() 0 for a line that holds nothing: empty, or separators
// only). When cut is given, it tells whether the list was full with more of the line left
// to read.
LineFields splitLineFields(std::u16string_view line, std::u16string& text,
                           std::vector<std::size_t>& bounds, bool* cut = nullptr);

// The same for a line that is ASCII alone, given as its bytes too (ascii[k] == line[k]): the
// splitting and the numbers then work on the bytes, and on the bytes after them too when
// tail says they may be read.
LineFields splitLineFields(std::u16string_view line, std::string_view ascii, std::u16string& text,
                           std::vector<std::size_t>& bounds, bool* cut = nullptr,
                           AsciiTail tail = AsciiTail::AtEnd);

// The same fields, always copied into text: the plain rule the fast split is tested against.
LineFields splitLineFieldsByCopy(std::u16string_view line, std::u16string& text,
                                 std::vector<std::size_t>& bounds, bool* cut = nullptr);

}  // namespace jwwgaibu
