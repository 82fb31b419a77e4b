// calls_document.h - the text of a calls document parsed once into JSON, within the limits
// the calls are carried out with: no number beyond the range of a double, no nesting deeper
// than kDeepestNesting, and a message of bounded length that names the call at fault.
#pragma once

#include <cstddef>            // std::size_t
#include <nlohmann/json.hpp>  // the parsed document
#include <string>             // messages
#include <string_view>        // the text

namespace tovrek::cli {

// Levels of arrays and objects a document may nest, the document's own array counted: far
// more than any call needs (a set of a dimension's line's attributes is five deep), and few
// enough that nothing done with a value later runs out of stack.
inline constexpr std::size_t kDeepestNesting = 64;

// The longest piece of a value or name a message quotes.
inline constexpr std::size_t kLongestQuote = 60;

struct CallsDocument {
    nlohmann::json value;  // discarded when !error.empty()
    std::string error;     // "calls[3]: ..." or "the calls are not JSON: ..."
};

// Parses text as JSON, stopping at the first fault.
CallsDocument parseCallsDocument(std::string_view text);

// Parses text as one JSON value within the same limits; messages name no call ("not JSON:
// ...", "the number ... is beyond the range of a double").
CallsDocument parseJsonValue(std::string_view text);

// At most kLongestQuote bytes of text, cut where a UTF-8 character starts, with "..." after
// a cut.
std::string cutForMessage(std::string_view text);

// A short form of a value for a message: compact JSON, never more than kLongestQuote bytes
// and "...", made without writing out more of the value than that.
std::string shownValue(const nlohmann::json& value);

// A string as a message quotes it: in double quotes with JSON's escapes, cut as shownValue.
std::string quotedName(std::string_view name);

}  // namespace tovrek::cli
