// A streaming JSON writer with nlohmann::json's layout, number format and escaping.

#include "json_writer.h"

#include <algorithm>  // std::min
#include <charconv>   // std::to_chars
#include <cmath>      // std::isfinite

namespace tovrek::cli {

JsonWriter::JsonWriter(std::function<bool(std::string_view)> sink, bool compact)
    : sink_(std::move(sink)), compact_(compact) {
    chunk_.reserve(kChunkBytes + 4096);
}

void JsonWriter::handOn() {
    if (ok_) ok_ = sink_(chunk_);
    chunk_.clear();
}

void JsonWriter::newLine() {
    if (compact_) return;
    static constexpr std::string_view kIndent = "\n                                ";
    std::size_t width = 1 + empty_.size() * 2;
    put(kIndent.substr(0, std::min(width, kIndent.size())));
    for (width -= std::min(width, kIndent.size()); width > 0; width -= 2) put("  ");
}

// A value goes after its key, or on a new line of its array, after a comma unless first.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (empty_.empty()) return;  // the document itself
    if (!empty_.back()) put(",");
    empty_.back() = false;
    newLine();
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    // Keys are the program's own names, which need no escapes.
    put("\"");
    put(name);
    put("\"");
    put(compact_ ? ":" : ": ");
    afterKey_ = true;
}

void JsonWriter::beginObject() {
    beforeValue();
    put("{");
    empty_.push_back(true);
}

void JsonWriter::beginArray() {
    beforeValue();
    put("[");
    empty_.push_back(true);
}

void JsonWriter::endObject() {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) newLine();
    put("}");
}

void JsonWriter::endArray() {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) newLine();
    put("]");
}

void JsonWriter::value(int v) {
    beforeValue();
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void JsonWriter::value(bool v) {
    beforeValue();
    put(v ? "true" : "false");
}

void JsonWriter::value(double v) {
    beforeValue();
    if (!std::isfinite(v)) return put("null");
    char buffer[64];
    // The shortest digits that read back, in nlohmann::json's own notation ("30.0", "1e-05").
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void JsonWriter::value(std::string_view utf8) {
    beforeValue();
    putString(utf8);
}

void JsonWriter::putString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    put("\"");
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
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
    beforeValue();
    // Strings are valid UTF-8 already (lone surrogates became U+FFFD); replace guards the
    // document against anything else.
    const std::string text =
        value.dump(compact_ ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (compact_ || empty_.empty()) return put(text);
    // Its own lines continue at the depth it stands at.
    std::string continuation(empty_.size() * 2 + 1, ' ');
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
    if (ok_ && !chunk_.empty()) ok_ = sink_(chunk_);
    chunk_.clear();
    return ok_;
}

}  // namespace tovrek::cli
