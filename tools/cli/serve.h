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

// Carries out one request line (the number-th, counted from 1) on jg.
ServeReply serveRequest(std::string_view line, std::size_t number, TJGdata& jg);

// The reply to a request line longer than longest bytes, which is not read.
std::string serveTooLongLine(std::size_t number, std::size_t longest);

// A JSON Schema (draft 2020-12) of the requests and replies, made from the tables the
// requests are checked with. docs/serve-format.schema.json is this schema.
nlohmann::json serveSchema();

}  // namespace tovrek::cli
