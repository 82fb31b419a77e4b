// Building the text of queued command entries: numbers joined by single blanks, layer
// numbers in hexadecimal, and the one form of entry that the file writer joins with the entry
// after it. Internal to the library.
#pragma once

#include <array>        // the line's room
#include <cstddef>      // std::size_t
#include <string>       // std::u16string
#include <string_view>  // std::u16string_view

#include "number_text.h"  // putDblText, kLongestNumberText

class TJGdata;

#include "tovrek_output_records.h"  // hexText

namespace jwwgaibu {

// One command line built in room of its own on the stack: the keyword (which ends with its blank
// when it has one) followed by every value in DblToText form, neighbours separated by exactly one
// blank, then what add and addInteger put after them. Built this way, queuing the line makes
// nothing but the entry itself.
class CommandLine {
public:
    static constexpr std::size_t kMostValues = 8;

    explicit CommandLine(std::u16string_view keyword) { add(keyword.substr(0, kKeywordRoom)); }
    template <std::size_t N>
    CommandLine(std::u16string_view keyword, const double (&values)[N]) : CommandLine(keyword) {
        addNumbers(values);
    }

    template <std::size_t N>
    void addNumbers(const double (&values)[N]) {
        static_assert(N >= 1 && N <= kMostValues, "a command line holds 1 to 8 numbers");
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) text_[size_++] = u' ';
            size_ = static_cast<std::size_t>(putDblText(text_.data() + size_, values[i]) -
                                             text_.data());
        }
    }
    void addInteger(int value);          // the value as IntToText writes it
    void add(std::u16string_view tail);  // as it is, cut to the room left
    std::u16string_view text() const { return {text_.data(), size_}; }

private:
    static constexpr std::size_t kKeywordRoom = 8;
    static constexpr std::size_t kTailRoom = 16;  // a blank and an integer, or " \""
    std::array<char16_t, kKeywordRoom + kMostValues*(kLongestNumberText + 1) + 2 * kTailRoom>
        text_;  // written before it is read
    std::size_t size_ = 0;
};

// Queues text as one entry of t_Mem, as SendMem does, made at its exact size.
void queueEntry(TJGdata& data, std::u16string_view text);

// Queues the command line of keyword and values.
template <std::size_t N>
void queueCommand(TJGdata& data, std::u16string_view keyword, const double (&values)[N]) {
    queueEntry(data, CommandLine(keyword, values).text());
}

// The same with a blank and an integer code after the values.
template <std::size_t N>
void queueCommand(TJGdata& data, std::u16string_view keyword, const double (&values)[N], int code) {
    CommandLine line(keyword, values);
    line.add(u" ");
    line.addInteger(code);
    queueEntry(data, line.text());
}

// Whether StripSpaces(text) is empty, without making it: every character is a control
// character, a blank or an ideographic space.
constexpr bool isBlankText(std::u16string_view text) {
    for (const char16_t c : text)
        if (c > u' ' && c != u'\u3000') return false;
    return true;
}

using tovrek::hexText;  // layer numbers as "lg" and "ly" write them

// Whether entry is the head of a text command as the text and dimension commands queue it:
// a text keyword ("ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz" or "c2"), a blank,
// four numbers separated by single blanks, a blank and a double quote. Only such an entry
// takes the next entry, its text, onto its line in the file; a comment, a font name or any
// other entry that happens to end in a double quote stays a line of its own.
bool isTextCommandHead(std::u16string_view entry);

}  // namespace jwwgaibu
