// Arbitrary bytes as the request lines of tovrek-cli serve, carried out one by one on
// exchange data that holds an entity of every kind. No input may crash or abort. Every
// reply is one line of JSON that says ok or names the request and what is wrong; a refused
// request changes nothing, and an accepted one stores no value beyond a double. (Counts and
// order-index entries may be set to anything, as a Python script may set them: the reader's
// invariants do not hold after that, and fuzz_public_fields covers what the library does
// with such data.) Requests that open or save a file are skipped: the bytes must not
// name files to write.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // messages
#include <string_view>  // the input

#include "JwwGaibu.h"
#include "answer_calls.h"    // callsExchangeData
#include "calls_document.h"  // parseJsonValue, cutForMessage
#include "exchange_json.h"   // the data as text, to tell a change
#include "finite_records.h"  // nonFiniteFault
#include "serve.h"
#include "tovrek_unicode.h"  // the queued lines as text

namespace tovrek::fuzz {

// Everything the data holds that a request may change, as text.
inline std::string servedState(const TJGdata& d) {
    std::string text;
    cli::writeExchangeJson(d, {true, {}}, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    for (int i = 0; i < d.t_MemN && i < static_cast<int>(d.t_Mem.size()); ++i)
        text += tovrek::utf16ToUtf8(d.t_Mem[i]) + "\n";
    return text + std::to_string(d.t_MemN) + " " + std::to_string(d.t_PLineN);
}

inline bool opensOrSaves(std::string_view line) {
    const cli::CallsDocument parsed = cli::parseJsonValue(line);
    return parsed.error.empty() && parsed.value.is_object() &&
           (parsed.value.contains("open") || parsed.value.contains("save"));
}

inline std::string serveRequestsFault(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TJGdata d = callsExchangeData();
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (opensOrSaves(line)) continue;

        const std::string before = servedState(d);
        const std::string reply = cli::serveRequestLine(line, number, d);
        if (reply.find_first_of("\r\n") != std::string::npos)
            return "a reply is not one line: " + cli::cutForMessage(reply);
        const cli::CallsDocument parsed = cli::parseJsonValue(reply);
        if (!parsed.error.empty() || !parsed.value.is_object() || !parsed.value.contains("ok") ||
            !parsed.value["ok"].is_boolean() || !parsed.value.contains("id"))
            return "a reply is not {\"id\", \"ok\", ...}: " + cli::cutForMessage(reply);
        if (!parsed.value["ok"].get<bool>()) {
            const auto& error = parsed.value["error"];
            const std::string prefix = "request " + std::to_string(number) + ": ";
            if (!error.is_string() || !error.get<std::string>().starts_with(prefix))
                return "a refusal does not name " + prefix + cli::cutForMessage(reply);
            if (error.get<std::string>().size() > 400) return "a refusal is not short";
            if (servedState(d) != before) return "a refused request changed the data";
            continue;
        }
        if (std::string fault = nonFiniteFault(d); !fault.empty()) return fault;
    }
    return {};
}

}  // namespace tovrek::fuzz
