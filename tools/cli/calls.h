// calls.h - carries out a JSON document of calls on the exchange data: the output
// interface of TJGdata (every S_ and A_ operation, S_Init, SendMem, StopJwwGaibu) named by
// its own name, plus changes of stored entities ("set") and a move of all of them ("move").
//
//   [{"call": "S_Line", "args": [0, 0, 100, 50]},
//    {"set": "EntLine", "index": 3, "fields": {"x1": 10, "att": {"Col": 2}}},
//    {"move": [100, -50]}]
//
// The calls run in order; the first invalid one stops the run with a message that names its
// index and what is wrong. docs/calls-format.md describes the format.
#pragma once

#include <nlohmann/json.hpp>  // the parsed document
#include <string>             // messages
#include <vector>             // operation names

class TJGdata;

namespace tovrek::cli {

struct CallsResult {
    bool ok = true;
    std::string error;  // "calls[3]: ..." when !ok
};

// Carries out every call of the document on jg, in order, up to the first invalid one.
// Nothing is saved here: a caller saves only when ok.
CallsResult runCalls(const nlohmann::json& document, TJGdata& jg);

// Carries out one call of a document ({"call": ...}, {"set": ...} or {"move": ...}); an
// invalid call changes nothing and its message names no index.
CallsResult runOneCall(const nlohmann::json& call, TJGdata& jg);

// Parses the text of a calls document and carries it out; a text that is not JSON is an
// error of its own ("not JSON: ...").
CallsResult runCallsText(std::string_view text, TJGdata& jg);

// A JSON Schema (draft 2020-12) of calls documents, made from the same tables the calls
// are checked with: every operation with its argument types, every table with its fields.
// docs/calls-format.schema.json is this schema.
nlohmann::json callsSchema();

// The names of every operation a call may name, in declaration order (one entry per name).
std::vector<std::string> callableOperations();

}  // namespace tovrek::cli
