// json_writer.h - JSON written as it is made, into large chunks handed to a sink, so that a
// document of a million entities is never held whole. Numbers and strings look exactly as
// nlohmann::json writes them, so that a document written partly with either reads the same.
#pragma once

#include <functional>         // the sink
#include <nlohmann/json.hpp>  // whole values, and its number format
#include <string>             // the chunk
#include <string_view>        // keys and texts
#include <vector>             // the nesting

namespace tovrek::cli {

class JsonWriter {
public:
    // compact: no blanks and no line ends; otherwise two blanks of indentation per level.
    JsonWriter(std::function<bool(std::string_view)> sink, bool compact);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);  // inside an object, before each value; needs no escapes

    void value(int v);
    void value(bool v);
    void value(double v);  // non-finite numbers as null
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

    void beforeValue();
    void newLine();
    void put(std::string_view text) {
        chunk_.append(text.data(), text.size());
        if (chunk_.size() >= kChunkBytes) handOn();
    }
    void handOn();
    void putString(std::string_view utf8);  // quoted and escaped

    std::function<bool(std::string_view)> sink_;
    bool compact_;
    bool ok_ = true;
    bool afterKey_ = false;
    std::vector<bool> empty_;  // per open object or array: nothing in it yet
    std::string chunk_;
};

}  // namespace tovrek::cli
