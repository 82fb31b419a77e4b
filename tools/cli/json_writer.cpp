// A streaming JSON writer with nlohmann::json's layout, number format and escaping.

#include "json_writer.h"

#include <algorithm>  // std::min
#include <charconv>   // std::to_chars
#include <cmath>      // std::isfinite
#include <cstring>    // std::memcpy, std::memset

namespace tovrek::cli {

// Builds the JSON text in one chunk buffer and passes it to the sink when the next piece no longer
// fits. Openers, closers and scalars reserve their worst case with room, separator included, write
// through the raw pointer and record the end with wrote. The flags in open_ decide between a
// comma, a new line and neither. Once the sink refuses, ok_ stays false and later output is
// formatted but dropped. So finish has to come last: it flushes the remainder and reports the
// result.
JsonWriter::JsonWriter(std::function<bool(std::string_view)> sink, bool compact)
    : sink_(std::move(sink)), compact_(compact), chunk_(kChunkBytes, '\0') {}

void JsonWriter::handOn() {
    if (ok_ && used_ > 0) ok_ = sink_(std::string_view(chunk_.data(), used_));
    // Reset even after a refusal, so that the chunk is reused instead of growing.
    used_ = 0;
}

void JsonWriter::makeRoom(std::size_t n) {
    handOn();
    if (chunk_.size() < n) chunk_.resize(n);  // a piece larger than a chunk: deep nesting
}

void JsonWriter::put(std::string_view text) {
    if (text.size() > kChunkBytes) {  // a long string goes on as it stands
        // The buffered bytes come earlier in the document, so they must reach the sink before text
        // does.
        handOn();
        if (ok_) ok_ = sink_(text);
        return;
    }
    char* const at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    wrote(at + text.size());
}

char* JsonWriter::deepNewLine(char* at) const {
    *at++ = '\n';
    // Two blanks for each open level: at depth 20, 40 blanks after the line end.
    const std::size_t indent = 2 * open_.size();
    std::memset(at, ' ', indent);
    return at + indent;
}

void JsonWriter::beginObject() {
    char* at = beforeValue(room(separatorRoom() + 1));
    *at++ = '{';
    wrote(at);
    // Pushed after beforeValue, which clears the parent's flag and indents by the parent's depth.
    open_.push_back(1);
}

void JsonWriter::beginArray() {
    char* at = beforeValue(room(separatorRoom() + 1));
    *at++ = '[';
    wrote(at);
    open_.push_back(1);
}

void JsonWriter::endObject() {
    const bool wasEmpty = open_.back();
    // Popped before newLine, so that the closing brace lines up with its opener; an empty object
    // stays "{}". An object must be open here, since back() needs an element.
    open_.pop_back();
    char* at = room(separatorRoom() + 1);
    if (!wasEmpty) at = newLine(at);
    *at++ = '}';
    wrote(at);
}

void JsonWriter::endArray() {
    const bool wasEmpty = open_.back();
    open_.pop_back();
    char* at = room(separatorRoom() + 1);
    if (!wasEmpty) at = newLine(at);
    *at++ = ']';
    wrote(at);
}

void JsonWriter::value(bool v) {
    beforeValueThen(v ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::beforeValueThen(std::string_view text) {
    char* at = beforeValue(room(separatorRoom() + text.size()));
    std::memcpy(at, text.data(), text.size());
    wrote(at + text.size());
}

void JsonWriter::value(std::string_view utf8) {
    // The separator is recorded first because putString may flush the chunk, which would leave a
    // held pointer stale.
    wrote(beforeValue(room(separatorRoom())));
    putString(utf8);
}

void JsonWriter::putString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    put("\"");
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Plain bytes, including those from 0x80 up, are left to be copied as one run: a, b, line
        // feed, c becomes "ab", the escape, then "c".
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        put(utf8.substr(from, i - from));
        from = i + 1;
        switch (c) {
            case '"':
                put("\\\"");
                break;
            case '\\':
                put("\\\\");
                break;
            case '\b':
                put("\\b");
                break;
            case '\f':
                put("\\f");
                break;
            case '\n':
                put("\\n");
                break;
            case '\r':
                put("\\r");
                break;
            case '\t':
                put("\\t");
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                put(std::string_view(escaped, sizeof escaped));
            }
        }
    }
    put(utf8.substr(from));
    put("\"");
}

void JsonWriter::whole(const nlohmann::ordered_json& value) {
    wrote(beforeValue(room(separatorRoom())));
    // Strings are valid UTF-8 already (lone surrogates became U+FFFD); replace guards the
    // document against anything else.
    const std::string text =
        value.dump(compact_ ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (compact_ || open_.empty()) return put(text);
    // Its own lines continue at the depth it stands at.
    std::string continuation(open_.size() * 2 + 1, ' ');
    // At depth 2 this is a line end and four blanks. The dump escapes line ends inside strings, so
    // each one found below is layout.
    continuation.front() = '\n';
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos;
         from = at + 1, at = text.find('\n', from)) {
        put(std::string_view(text).substr(from, at - from));
        put(continuation);
    }
    put(std::string_view(text).substr(from));
}

bool JsonWriter::finish() {
    put("\n");
    handOn();
    return ok_;
}

}  // namespace tovrek::cli
