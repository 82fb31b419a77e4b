// serve_interface.h - the requests of tovrek-cli serve that describe the library rather than
// change the data: the description of its tables ("describe"), the library's number and text
// functions ("function"), the positions of one kind's entities ("coordinates"), and the
// dump and summary of tovrek-cli ("dump", "summary").
#pragma once

#include <nlohmann/json.hpp>  // requests and replies
#include <string>             // messages

#include "JwwGaibu.h"  // TJGdata, FileEncoding

namespace tovrek::cli {

// A request these cannot carry out; serve replies with the message.
struct ServeRefusal {
    std::string message;
};

// The tables the Python package's classes and type stubs are made from: every record type
// with its members (name, type, role, default), the entity kinds, the fields and tables
// serve reaches by name with their types, the operations of the calls table with their
// parameters, and the functions of "function".
nlohmann::ordered_json describeInterface();

// The function named (DblToText, ...) on the arguments; its result.
nlohmann::ordered_json callFunction(const nlohmann::json& name, const nlohmann::json& args);

// The positions of the stored entities of one kind (its name or code), one row per entity,
// in the order visitPositions gives: {"columns": [...], "rows": [[...], ...]}.
nlohmann::ordered_json coordinatesOf(TJGdata& jg, const nlohmann::json& kind);

// The dump of tovrek-cli dump of the data as it is now (encoding: the one the file was
// read in), and the texts of tovrek-cli summary, each as one string.
nlohmann::ordered_json dumpOf(const TJGdata& jg, tovrek::FileEncoding encoding, bool compact);
nlohmann::ordered_json summaryOf(const TJGdata& jg);

// The names of the functions and the kinds, for the schema.
nlohmann::json functionNames();
nlohmann::json kindNames();

}  // namespace tovrek::cli
