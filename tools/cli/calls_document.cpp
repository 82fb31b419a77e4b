// Parses a calls document once, through a handler of the parser's events that builds the
// value itself: it stops at the first fault (a number beyond a double, nesting too deep,
// a syntax error) and knows which call it was in, and no exception leaves the parser.

#include "calls_document.h"

#include <utility>  // std::move
#include <vector>   // the open arrays and objects

namespace tovrek::cli {

namespace {

using Json = nlohmann::json;

// The longest reason of a syntax error a message keeps (it quotes the text last read).
constexpr std::size_t kLongestReason = 200;

std::string cut(std::string_view text, std::size_t longest) {
    if (text.size() <= longest) return std::string(text);
    std::size_t end = longest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string quotedCompact(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends the compact form of value to out until out holds more than longest bytes.
void appendShown(const Json& value, std::string& out, std::size_t longest) {
    if (out.size() > longest) return;
    switch (value.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : value) {
                if (out.size() > longest) return;
                if (!first) out += ',';
                first = false;
                appendShown(element, out, longest);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : value.items()) {
                if (out.size() > longest) return;
                if (!first) out += ',';
                first = false;
                out += quotedCompact(cut(key, longest));
                out += ':';
                appendShown(element, out, longest);
            }
            out += '}';
            return;
        }
        case Json::value_t::string:
            out += quotedCompact(cut(value.get_ref<const std::string&>(), longest));
            return;
        default:  // a number, true, false or null: a few bytes
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
    }
}

// Builds the document from the parser's events, as nlohmann's own builder does, within the
// limits of a calls document.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
public:
    // A calls document names the call at fault; a single value (a request of tovrek-cli
    // serve) is named by its reader.
    explicit DocumentBuilder(bool callsDocument) : callsDocument_(callsDocument) {}

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string& lastToken,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406) {  // out_of_range: the number does not fit a double
            error_ = where() + "the number " + cut(lastToken, kLongestQuote) +
                     " is beyond the range of a double";
            return false;
        }
        // what() is "[json.exception.parse_error.101] parse error at ...": keep the words.
        std::string_view reason = e.what();
        if (const auto end = reason.find("] "); end != std::string_view::npos)
            reason.remove_prefix(end + 2);
        error_ = std::string(callsDocument_ ? "the calls are not JSON: " : "not JSON: ") +
                 cut(reason, kLongestReason);
        if (callsDocument_ && !open_.empty() && root_.is_array())
            error_ += " (in calls[" + callIndex() + "])";
        return false;
    }

    CallsDocument result(bool parsed) {
        if (!parsed && error_.empty())
            error_ = callsDocument_ ? "the calls are not JSON" : "not JSON";
        if (!error_.empty()) return {Json(Json::value_t::discarded), std::move(error_)};
        return {std::move(root_), {}};
    }

private:
    // The index of the call being read: the last element of the document's array, or the
    // next one while a value of the array itself is read.
    std::string callIndex() const {
        const std::size_t n = root_.size();
        return std::to_string(open_.size() == 1 || n == 0 ? n : n - 1);
    }

    std::string where() const {
        if (!callsDocument_) return {};
        if (open_.empty() || !root_.is_array()) return "the calls document: ";
        return "calls[" + callIndex() + "]: ";
    }

    // Where a new value goes: the document itself, the end of an array, or an object's key.
    Json& place(Json&& value) {
        if (open_.empty()) return root_ = std::move(value);
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        return parent[key_] = std::move(value);
    }

    bool put(Json&& value) {
        place(std::move(value));
        return true;
    }

    bool open(Json&& container) {
        if (open_.size() >= kDeepestNesting) {
            error_ = where() + "arrays and objects nest deeper than " +
                     std::to_string(kDeepestNesting) + " levels";
            return false;
        }
        // A value's address stays while it is open: nothing is added to its parent then.
        open_.push_back(&place(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    bool callsDocument_;
    Json root_;
    std::vector<Json*> open_;  // the arrays and objects being read, outermost first
    std::string key_;          // the key of the next value of an object
    std::string error_;
};

}  // namespace

CallsDocument parseCallsDocument(std::string_view text) {
    DocumentBuilder builder(true);
    const bool parsed = Json::sax_parse(text, &builder);
    return builder.result(parsed);
}

CallsDocument parseJsonValue(std::string_view text) {
    DocumentBuilder builder(false);
    const bool parsed = Json::sax_parse(text, &builder);
    return builder.result(parsed);
}

std::string cutForMessage(std::string_view text) {
    return cut(text, kLongestQuote);
}

std::string shownValue(const Json& value) {
    std::string text;
    appendShown(value, text, kLongestQuote);
    return cut(text, kLongestQuote);
}

std::string quotedName(std::string_view name) {
    return cut(quotedCompact(cut(name, kLongestQuote)), kLongestQuote);
}

}  // namespace tovrek::cli
