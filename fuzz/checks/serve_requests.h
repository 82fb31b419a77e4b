// Arbitrary bytes as the request lines of tovrek-cli serve, carried out one by one on
// exchange data that holds an entity of every kind. No input may crash or abort. Every
// reply is one line of JSON that says ok or names the request and what is wrong, followed
// by as many bytes as it announces (none but for a table's columns); a refused
// request changes nothing, and an accepted one stores no value beyond a double. (Counts and
// order-index entries may be set to anything, as a Python script may set them: the reader's
// invariants do not hold after that, and fuzz_public_fields covers what the library does
// with such data.) Requests that open or save a file are skipped: the bytes must not
// name files to write. The Escape probe may be asked through the session's pipes: the lines
// after its question are its answer or requests, and their replies are held to the same.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <optional>     // the data before a request
#include <string>       // messages
#include <string_view>  // the input
#include <type_traits>  // std::is_same_v

#include "JwwGaibu.h"
#include "answer_calls.h"    // callsExchangeData
#include "calls_document.h"  // parseJsonValue, cutForMessage
#include "entity_kinds.h"    // every kind's table
#include "finite_records.h"  // nonFiniteFault
#include "serve.h"
#include "serve_escape.h"           // endEscapeProbe
#include "tovrek_data_fields.h"     // the fields a request may set
#include "tovrek_record_members.h"  // sameRecord

namespace tovrek::fuzz {

// Equal values: records member by member, tables entry by entry.
template <class T>
bool sameValue(const T& a, const T& b) {
    if constexpr (tovrek::kIsRecord<T>) {
        return tovrek::sameRecord(a, b);
    } else if constexpr (requires {
                             a.size();
                             a[0];
                         } &&
                         !std::is_same_v<T, std::u16string>) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    } else {
        return a == b;
    }
}

// Everything a request may change is the same in a and b.
inline bool sameServedData(const TJGdata& a, const TJGdata& b) {
    bool same = true;
    const auto field = [&](const char*, auto member) {
        same = same && sameValue(a.*member, b.*member);
    };
    tovrek::forEachWorkingField(field);
    tovrek::forEachHeaderField(field);
    tovrek::forEachCurrentField(field);
    for (auto member : {&TJGdata::LGrpStat, &TJGdata::LayStat}) field("", member);
    for (auto member : {&TJGdata::LGrpName, &TJGdata::LayName, &TJGdata::t_Mem}) field("", member);
    field("", &TJGdata::Mojisyu);
    field("", &TJGdata::IPoints);
    field("", &TJGdata::EntNo);
    field("", &TJGdata::EntSunLine);
    field("", &TJGdata::t_PLine);
    jwwgaibu::forEachKind([&](auto kind) {
        same = same && sameValue(decltype(kind)::table(a), decltype(kind)::table(b));
    });
    return same;
}

// Whether a line asks to open or save a file, which is skipped.
inline bool namesAFile(std::string_view line) {
    const cli::CallsDocument request = cli::parseJsonValue(line);
    return request.error.empty() && request.value.is_object() &&
           (request.value.contains("open") || request.value.contains("save"));
}

// What is wrong with the form of a reply: one line of JSON with "id" and "ok".
inline std::string replyFormFault(const std::string& reply) {
    if (reply.find_first_of("\r\n") != std::string::npos)
        return "a reply is not one line: " + cli::cutForMessage(reply);
    const cli::CallsDocument parsed = cli::parseJsonValue(reply);
    if (!parsed.error.empty() || !parsed.value.is_object() || !parsed.value.contains("ok") ||
        !parsed.value["ok"].is_boolean() || !parsed.value.contains("id"))
        return "a reply is not {\"id\", \"ok\", ...}: " + cli::cutForMessage(reply);
    return {};
}

// Ends the Escape probe through the pipes when the input ends: it refers to this session.
struct EscapeProbeEnds {
    EscapeProbeEnds() = default;
    ~EscapeProbeEnds() { cli::endEscapeProbe(); }
    EscapeProbeEnds(const EscapeProbeEnds&) = delete;
    EscapeProbeEnds& operator=(const EscapeProbeEnds&) = delete;
};

inline std::string serveRequestsFault(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TJGdata d = callsExchangeData();
    // The session's pipes: a question of the Escape probe takes the next lines as its answer
    // or as requests carried out before it, as serve's own loop gives them.
    std::string nestedFault;
    cli::ServeChannel channel;
    channel.longest = size;
    channel.read = [&](std::string& line) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            line.assign(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            ++channel.number;
            if (!namesAFile(line)) return cli::ServeLine::Line;
        }
        return cli::ServeLine::End;
    };
    channel.write = [&](const cli::ServeReply& reply) {
        if (nestedFault.empty() && reply.line != R"({"ask":"escape"})")
            nestedFault = replyFormFault(reply.line);
        return true;
    };
    const EscapeProbeEnds probeEnds;
    std::string line;
    while (channel.read(line) == cli::ServeLine::Line) {
        const std::size_t number = channel.number;
        const cli::CallsDocument request = cli::parseJsonValue(line);
        const bool json = request.error.empty();

        // A line that is no JSON cannot change the data: no copy to compare with.
        std::optional<TJGdata> before;
        if (json) before.emplace(d);
        const cli::ServeReply served = cli::serveRequest(line, number, d, &channel);
        if (!nestedFault.empty()) return nestedFault;
        const std::string& reply = served.line;
        if (std::string fault = replyFormFault(reply); !fault.empty()) return fault;
        const cli::CallsDocument parsed = cli::parseJsonValue(reply);
        if (!json && parsed.value["ok"].get<bool>()) return "a line that is no JSON was taken";
        const auto& result = parsed.value.contains("result") ? parsed.value["result"] : nullptr;
        const bool columns = result.is_object() && result.contains("bytes");
        if (columns ? result["bytes"] != served.block.size() : !served.block.empty())
            return "the bytes after a reply are not those it announces: " +
                   cli::cutForMessage(reply);
        if (!parsed.value["ok"].get<bool>()) {
            const auto& error = parsed.value["error"];
            const std::string prefix = "request " + std::to_string(number) + ": ";
            if (!error.is_string() || !error.get<std::string>().starts_with(prefix))
                return "a refusal does not name " + prefix + cli::cutForMessage(reply);
            if (error.get<std::string>().size() > 400) return "a refusal is not short";
            if (before && !sameServedData(d, *before)) return "a refused request changed the data";
            continue;
        }
        if (std::string fault = nonFiniteFault(d); !fault.empty()) return fault;
    }
    return {};
}

}  // namespace tovrek::fuzz
