// json_writer.h - JSON written as it is made, into large chunks handed to a sink, so that a
// document of a million entities is never held whole. Numbers and strings look exactly as
// nlohmann::json writes them, so that a document written partly with either reads the same.
#pragma once

#include <algorithm>          // std::max
#include <charconv>           // std::to_chars
#include <cmath>              // std::isfinite
#include <cstring>            // std::memcpy
#include <functional>         // the sink
#include <nlohmann/json.hpp>  // whole values, and its number format
#include <string>             // the chunk
#include <string_view>        // keys and texts
#include <vector>             // the nesting

#include "json_short_decimal.h"  // the common numbers

namespace tovrek::cli {

class JsonWriter {
public:
    // compact: no blanks and no line ends; otherwise two blanks of indentation per level.
    JsonWriter(std::function<bool(std::string_view)> sink, bool compact);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object, before each value; names need no escapes.
    void key(std::string_view name) {
        char* at = beforeValue(room(separatorRoom() + name.size() + 4));
        *at++ = '"';
        copyShort(at, name);
        at += name.size();
        *at++ = '"';
        *at++ = ':';
        if (!compact_) *at++ = ' ';
        wrote(at);
        afterKey_ = true;
    }

    void value(int v) {
        char* const at = beforeValue(room(separatorRoom() + kNumberRoom));
        wrote(std::to_chars(at, at + kNumberRoom, v).ptr);
    }
    void value(bool v);
    void value(double v) {  // non-finite numbers as null
        if (!std::isfinite(v)) return beforeValueThen("null");
        char* const at = beforeValue(room(separatorRoom() + kNumberRoom));
        // The shortest digits that read back, in nlohmann::json's notation ("30.0", "1e-05"):
        // short decimals directly, the rest through nlohmann's own search.
        char* const end = shortDecimalToChars(at, v);
        wrote(end ? end : nlohmann::detail::to_chars(at, at + kNumberRoom, v));
    }
    void value(std::string_view utf8);
    void value(const char* utf8) { value(std::string_view(utf8)); }
    void value(const std::string& utf8) { value(std::string_view(utf8)); }
    void whole(const nlohmann::ordered_json& value);  // a value built whole, at this depth

    // Ends the document with a line end and hands on what is left; false when the sink
    // refused anything (after which nothing more was handed to it).
    bool finish();
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kNumberRoom = 64;  // the longest number nlohmann writes, and more

    // Room for n more bytes at the end of the chunk, handing the full chunk on first; the
    // caller writes there and moves used_ past what it wrote.
    char* room(std::size_t n) {
        if (chunk_.size() - used_ < n) makeRoom(n);
        return chunk_.data() + used_;
    }
    void makeRoom(std::size_t n);
    // A copy of a few bytes without a call: two overlapping fixed-size copies.
    static void copyShort(char* to, std::string_view from) {
        const std::size_t n = from.size();
        if (n >= 8 && n <= 16) {
            std::memcpy(to, from.data(), 8);
            std::memcpy(to + n - 8, from.data() + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from.data(), 4);
            std::memcpy(to + n - 4, from.data() + n - 4, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        } else {
            std::memcpy(to, from.data(), n);
        }
    }
    void wrote(const char* end) { used_ = static_cast<std::size_t>(end - chunk_.data()); }
    // A line end and the indentation of the first levels, copied whole and cut after.
    static constexpr std::string_view kIndent = "\n                               ";
    // The room beforeValue needs: a comma, a line end and the indentation.
    std::size_t separatorRoom() const { return 1 + std::max(kIndent.size(), 1 + 2 * open_.size()); }

    // A value goes after its key, or on a new line of its array, after a comma unless first.
    char* beforeValue(char* at) {
        if (afterKey_) {
            afterKey_ = false;
            return at;
        }
        if (open_.empty()) return at;  // the document itself
        if (!open_.back()) *at++ = ',';
        open_.back() = 0;
        return newLine(at);
    }
    void beforeValueThen(std::string_view text);  // the separator, then text

    char* newLine(char* at) const {
        if (compact_) return at;
        const std::size_t width = 1 + 2 * open_.size();
        if (width > kIndent.size()) return deepNewLine(at);
        std::memcpy(at, kIndent.data(), kIndent.size());
        return at + width;
    }
    char* deepNewLine(char* at) const;
    void put(std::string_view text);
    void handOn();
    void putString(std::string_view utf8);  // quoted and escaped

    std::function<bool(std::string_view)> sink_;
    bool compact_;
    bool ok_ = true;
    bool afterKey_ = false;
    std::vector<unsigned char> open_;  // per open object or array: 1 while nothing is in it
    std::string chunk_;                // kChunkBytes, of which used_ are written
    std::size_t used_ = 0;
};

}  // namespace tovrek::cli
