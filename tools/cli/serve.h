// serve.h - a live session on one exchange data object: one JSON request in, one JSON reply
// out (tovrek-cli serve, docs/serve-format.md).
//
//   {"id": 1, "open": "JWC_TEMP.TXT"}          -> {"id":1,"ok":true,"result":{...status}}
//   {"get": "EntLine", "start": 0, "stop": 10} -> {"id":null,"ok":true,"result":[...]}
//   {"set": "EntLine", "index": 3, "fields": {"x1": 10}}
//   {"call": "S_Line", "args": [0, 0, 100, 50]}
//   {"get": "EntLine", "columns": true}        -> the reply line, then a block of bytes
//
// An invalid request changes nothing and its reply says which request and what is wrong.
#pragma once

#include <cstddef>            // request numbers
#include <functional>         // the channel's pipes
#include <nlohmann/json.hpp>  // requests and replies
#include <string>             // reply lines
#include <string_view>        // request lines

class TJGdata;

namespace tovrek::cli {

// The reply to one request: one line of compact JSON without its line end, and the bytes
// that follow that line (a table's columns; empty for every other request).
struct ServeReply {
    std::string line;
    std::string block;
};

// What reading a request line gave: a line, one longer than serve takes (skipped), the end.
enum class ServeLine { Line, TooLong, End };

// The pipes of a live session, through which a request that runs asks the client a
// question: with {"escapeProbe": true}, the library's Escape probe writes {"ask":"escape"}
// and waits for the answer {"escape": true} or false, carrying out the requests that come
// before it (docs/serve-format.md).
struct ServeChannel {
    std::function<ServeLine(std::string& line)> read;    // the next line, without its LF
    std::function<bool(const ServeReply& reply)> write;  // false when it cannot be written
    std::size_t number = 0;                              // of the last line read, from 1
    std::size_t longest = 0;                             // the longest line taken
};

// Carries out one request line (the number-th, counted from 1) on jg; channel, where given,
// is the session's own, for the Escape probe's questions.
ServeReply serveRequest(std::string_view line, std::size_t number, TJGdata& jg,
                        ServeChannel* channel = nullptr);

// The reply to a request line longer than longest bytes, which is not read.
std::string serveTooLongLine(std::size_t number, std::size_t longest);

// A JSON Schema (draft 2020-12) of the requests and replies, made from the tables the
// requests are checked with. docs/serve-format.schema.json is this schema.
nlohmann::json serveSchema();

}  // namespace tovrek::cli
