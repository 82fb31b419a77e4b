// Carries out the requests of a live session: the fields and tables of the exchange data
// by name, the calls of tovrek-cli answer, opening and saving the exchange file.

#include "serve.h"

#include <new>          // std::bad_alloc
#include <span>         // tables
#include <stdexcept>    // std::length_error
#include <type_traits>  // member types
#include <utility>      // std::move
#include <vector>       // the tables' names

#include "JwwGaibu.h"
#include "call_values.h"  // accepts, valueOf, isInt
#include "calls.h"
#include "calls_document.h"  // parseJsonValue, shownValue, quotedName
#include "serve_columns.h"
#include "serve_escape.h"     // the Escape probe through the pipes
#include "serve_interface.h"  // describe, function, coordinates
#include "served_names.h"     // the fields and tables by name
#include "tovrek_entity_kinds.h"
#include "tovrek_record_members.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::json;
// Replies keep their keys in the order written: a record's fields in declared order.
using Reply = nlohmann::ordered_json;
using tovrek::kIsRecord;
using tovrek::visitMembers;

// An invalid request; its reply names the request.
struct RequestError {
    // Holds only the reason: failureLine puts the request's number in front, so a message here
    // must not begin with one.
    std::string message;
};

// ---- Values -------------------------------------------------------------------------------

template <class T>
Reply toJson(const T& value) {
    // Recurses through the members, so a nested record becomes a nested object. namesOf depends on
    // that, because an object is its sign of a nested record.
    if constexpr (kIsRecord<T>) {
        Reply object = Reply::object();
        visitMembers(value, [&](const char* name, const auto& member, tovrek::FieldRole) {
            object[name] = toJson(member);
        });
        return object;
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        return tovrek::utf16ToUtf8(value);
    } else {
        return value;  // bool, int or double (a non-finite double is null)
    }
}

// Stores value into target, or throws and leaves target as it was. A record takes an object
// of any of its fields; the others keep their values.
template <class T>
void assign(T& target, const Json& value, const std::string& what) {
    // Never returns: it throws, so the code after a refuse call runs only when the value has
    // passed its test.
    const auto refuse = [&](const char* kind) {
        throw RequestError{what + " must be " + kind + ", got " + shownValue(value)};
    };
    if constexpr (kIsRecord<T>) {
        if (!value.is_object()) refuse("an object");
        // All changes go into a copy, so a fault in a later key leaves target untouched. With
        // {"x1": 5, "zz": 1} on a record that has x1 but no zz, x1 is stored in the copy, then zz
        // throws and the copy is dropped.
        T copy = target;
        for (const auto& item : value.items()) {
            const std::string& key = item.key();
            bool found = false;
            visitMembers(copy, [&](const char* name, auto& member, tovrek::FieldRole) {
                // The visitor has no way to end the walk over the members, so once a key has been
                // matched it does nothing for the rest.
                if (found || key != name) return;
                found = true;
                // The path grows with each level, so a wrong value in field b of nested record a
                // of entry 2 is reported as the table's name followed by [2].a.b.
                assign(member, item.value(), what + "." + key);
            });
            if (!found) throw RequestError{what + " has no field " + quotedName(key)};
        }
        // Reached only when every key has found its field and every value was accepted; this is
        // the one place where a record's target changes.
        target = std::move(copy);
    } else {  // a value of the parameter types' kinds
        if (!accepts<T>(value)) refuse(kindName<T>());
        target = valueOf<T>(value);
    }
}

// ---- Fields and tables --------------------------------------------------------------------

std::size_t checkedIndex(const Json& index, std::size_t size, const std::string& name) {
    // isInt comes first because get<double> throws on a value that is not a number. The comparison
    // is made in double so that a negative index is seen as negative instead of wrapping to a huge
    // size_t. With size 3, indexes 0 to 2 pass, and -1 and 3 are refused.
    if (!isInt(index) || index.get<double>() < 0 || index.get<double>() >= double(size)) {
        // An empty table refuses every index and needs its own message: size - 1 below would wrap
        // round to the largest size_t.
        if (size == 0) throw RequestError{name + " holds nothing, got index " + shownValue(index)};
        throw RequestError{"\"index\" must be an integer from 0 to " + std::to_string(size - 1) +
                           " (" + name + " holds " + std::to_string(size) + "), got " +
                           shownValue(index)};
    }
    return static_cast<std::size_t>(index.get<double>());
}

// start and stop of a slice, each within 0..size (stop defaults to size).
std::pair<std::size_t, std::size_t> checkedRange(const Json& request, std::size_t size) {
    // Unlike an index, a bound may equal size, since stop is exclusive. For a table of 5 entries,
    // start 5 is accepted and gives an empty slice, while 6 is refused.
    const auto bound = [&](const char* key, std::size_t fallback) {
        if (!request.contains(key)) return fallback;
        const Json& v = request[key];
        if (!isInt(v) || v.get<double>() < 0 || v.get<double>() > double(size))
            throw RequestError{"\"" + std::string(key) + "\" must be an integer from 0 to " +
                               std::to_string(size) + ", got " + shownValue(v)};
        return static_cast<std::size_t>(v.get<double>());
    };
    const std::size_t start = bound("start", 0);
    const std::size_t stop = bound("stop", size);
    // A stop before start gives an empty slice, not an error: start 4 and stop 2 become {4, 4}.
    // Callers rely on stop >= start, as columns takes stop - start as an unsigned count.
    return {start, stop < start ? start : stop};
}

// A record as the array of its fields' values in declared order, nested records likewise:
// the compact form of a table, whose field names come once beside its rows.
template <class T>
Reply toRow(const T& value) {
    // Walks the members in the same order as toJson, so each value stands at the position of its
    // name in namesOf. A record with a = 1 and a nested p holding b = 2 and c = 3 becomes [1, [2,
    // 3]], beside the names ["a", {"p": ["b", "c"]}].
    if constexpr (kIsRecord<T>) {
        Reply row = Reply::array();
        visitMembers(value, [&](const char*, const auto& member, tovrek::FieldRole) {
            row.push_back(toRow(member));
        });
        return row;
    } else {
        return toJson(value);
    }
}

// The names of a record's fields in declared order; a nested record is {"name": [its names]}.
Reply namesOf(const Reply& record) {
    // Expects the output of toJson for a record. The declared order survives only because Reply is
    // an ordered_json; a plain json object would sort the keys and the names would no longer match
    // the rows.
    Reply names = Reply::array();
    for (const auto& item : record.items())
        names.push_back(item.value().is_object() ? Reply{{item.key(), namesOf(item.value())}}
                                                 : Reply(item.key()));
    return names;
}

// Refuses a key the request does not take instead of ignoring it, so a misspelt option cannot pass
// unnoticed. "id" is accepted everywhere because idOf reads it for each request; keys must include
// the request's own key.
void allowKeys(const Json& request, std::initializer_list<const char*> keys, const char* what) {
    for (const auto& item : request.items()) {
        bool allowed = item.key() == "id";
        for (const char* k : keys) allowed = allowed || item.key() == k;
        if (!allowed)
            throw RequestError{std::string("a \"") + what + "\" request takes no " +
                               quotedName(item.key())};
    }
}

const std::string& nameOf(const Json& request, const char* key) {
    // The key must be present, which callers test with contains: operator[] on a const json does
    // not insert a missing key and has no defined result for one. The reference returned points
    // into request and lives no longer than it.
    const Json& name = request[key];
    if (!name.is_string())
        throw RequestError{"\"" + std::string(key) + "\" must name a field or table, got " +
                           shownValue(name)};
    return name.get_ref<const std::string&>();
}

// A table of records in the columns form: what its entries are, and their columns appended
// to block.
template <class Entry>
Reply columnsOf(std::span<const Entry> entries, std::string& block) {
    // Remembered so that "bytes" counts only what this call appends, even if block already holds
    // something.
    const std::size_t before = block.size();
    appendColumns(entries, block);
    // The names come from a default entry, not from the first one in the slice, so an empty slice
    // still describes its fields.
    return Reply{{"record", tovrek::RecordMembers<Entry>::name},
                 {"fields", namesOf(toJson(Entry{}))},
                 {"types", columnTypes<Entry>()},
                 {"length", entries.size()},
                 {"bytes", block.size() - before}};
}

// The options' own types are checked before the name is looked up; whether the name takes them is
// decided in whichever callback matches it, for a single field or for a table. The answer comes
// back as JSON, except that columns puts its data into block and returns only the description.
Reply get(TJGdata& jg, const Json& request, std::string& block) {
    allowKeys(request, {"get", "index", "start", "stop", "length", "rows", "columns"}, "get");
    const std::string& name = nameOf(request, "get");
    Reply result;
    bool found = false;
    const bool indexed = request.contains("index");
    const bool ranged = request.contains("start") || request.contains("stop");
    const bool length = request.contains("length");
    if (length && !request["length"].is_boolean())
        throw RequestError{"\"length\" must be true or false, got " +
                           shownValue(request["length"])};
    if (request.contains("rows") && !request["rows"].is_boolean())
        throw RequestError{"\"rows\" must be true or false, got " + shownValue(request["rows"])};
    // For a table, "rows": false is the same as leaving it out. A single field is stricter and
    // refuses the key whatever its value.
    const bool rows = request.contains("rows") && request["rows"].get<bool>();
    if (request.contains("columns") && !request["columns"].is_boolean())
        throw RequestError{"\"columns\" must be true or false, got " +
                           shownValue(request["columns"])};
    const bool columns = request.contains("columns") && request["columns"].get<bool>();
    if (rows && columns) throw RequestError{"\"rows\" goes without \"columns\""};
    forEachServedName(
        jg,
        [&](std::string_view field, auto& value) {
            // The walk over the served names cannot be stopped from here, so found makes both
            // callbacks pass over everything after the first match. It also tells the end of the
            // function whether the name exists.
            if (found || name != field) return;
            found = true;
            if (indexed || ranged || length)
                throw RequestError{name + " is a single field: no index, start, stop or length"};
            if (request.contains("rows") || request.contains("columns"))
                throw RequestError{name + " is a single field: no rows or columns"};
            result = toJson(value);
        },
        [&](std::string_view table, auto span) {
            if (found || name != table) return;
            found = true;
            // Presence counts here, not the value: "index" beside "length": false is refused as
            // well.
            if (indexed && (ranged || length))
                throw RequestError{"\"index\" goes without \"start\", \"stop\" and \"length\""};
            using Entry = std::remove_cvref_t<decltype(span[0])>;
            // After this test, rows and columns are true only for a table of records with neither
            // index nor length, and the branches below rely on it.
            if ((rows || columns) && (indexed || length || !kIsRecord<Entry>))
                throw RequestError{kIsRecord<Entry>
                                       ? std::string(rows ? "\"rows\"" : "\"columns\"") +
                                             " goes without \"index\" and \"length\""
                                       : name + " holds no records: no " +
                                             (rows ? "rows" : "columns")};
            // columnsOf needs RecordMembers for the entry type, so this part is compiled for
            // record tables alone. For other tables, columns has already been refused above.
            if constexpr (kIsRecord<Entry>) {
                if (columns) {
                    const auto [start, stop] = checkedRange(request, span.size());
                    // The conversion to a span of const entries is written out because template
                    // deduction does not look through conversions: columnsOf could not find Entry
                    // from a span of mutable ones.
                    result =
                        columnsOf(std::span<const Entry>(span.subspan(start, stop - start)), block);
                    return;
                }
            }
            if (rows) {
                const auto [start, stop] = checkedRange(request, span.size());
                Reply list = Reply::array();
                for (std::size_t i = start; i < stop; ++i) list.push_back(toRow(span[i]));
                result = Reply{{"fields", namesOf(toJson(Entry{}))}, {"rows", std::move(list)}};
            } else if (length && request["length"].get<bool>()) {
                result = span.size();
            } else if (indexed) {
                result = toJson(span[checkedIndex(request["index"], span.size(), name)]);
            } else {
                // Also taken for "length": false. With neither start nor stop, checkedRange gives
                // 0 to size, so a bare "get" returns the whole table.
                const auto [start, stop] = checkedRange(request, span.size());
                result = Reply::array();
                for (std::size_t i = start; i < stop; ++i) result.push_back(toJson(span[i]));
            }
        });
    if (!found) throw RequestError{"no field or table " + quotedName(name)};
    return result;
}

Reply set(TJGdata& jg, const Json& request) {
    allowKeys(request, {"set", "index", "value", "fields"}, "set");
    const std::string& name = nameOf(request, "set");
    const bool hasValue = request.contains("value");
    // True when both keys are present and also when both are absent, so one comparison refuses
    // both cases.
    if (hasValue == request.contains("fields"))
        throw RequestError{"a \"set\" request takes \"value\" or \"fields\", one of them"};
    const Json& value = hasValue ? request["value"] : request["fields"];
    bool found = false;
    // Shared by the single fields and the table entries. A record takes "value" and "fields"
    // alike, since assign changes just the keys given; "fields" is refused for anything that is
    // not a record.
    const auto store = [&](auto& target, const std::string& what) {
        using T = std::remove_cvref_t<decltype(target)>;
        if (!hasValue && !kIsRecord<T>)
            throw RequestError{what + " holds no fields: set its \"value\""};
        assign(target, value, what);
    };
    forEachServedName(
        jg,
        [&](std::string_view field, auto& target) {
            if (found || name != field) return;
            found = true;
            if (request.contains("index"))
                throw RequestError{name + " is a single field: no index"};
            store(target, name);
        },
        [&](std::string_view table, auto span) {
            if (found || name != table) return;
            found = true;
            // A table is changed one entry at a time; there is no form that replaces or resizes
            // it.
            if (!request.contains("index"))
                throw RequestError{name + " is a table: it needs \"index\""};
            const std::size_t i = checkedIndex(request["index"], span.size(), name);
            // The span is a view, so span[i] is the entry inside the exchange data and the
            // assignment lands there, though span itself was passed by value.
            store(span[i], name + "[" + std::to_string(i) + "]");
        });
    if (!found) throw RequestError{"no field or table " + quotedName(name)};
    return nullptr;
}

// ---- The exchange file --------------------------------------------------------------------

const char* openResultName(OpenResult r) {
    switch (r) {
        case OpenResult::NotOpened:
            return "NotOpened";
        case OpenResult::NoSuchFile:
            return "NoSuchFile";
        case OpenResult::Unreadable:
            return "Unreadable";
        case OpenResult::Read:
            return "Read";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new value
    // without a name. This return serves a value outside the enumeration; the three functions
    // below are built in the same way.
    return "NotOpened";
}
// Used in both directions: openStatus writes these names and the "dump" request is matched against
// them. A changed spelling changes what dump accepts, and the list in serveSchema must follow.
const char* encodingName(FileEncoding e) {
    switch (e) {
        case FileEncoding::None:
            return "None";
        case FileEncoding::Ansi:
            return "Ansi";
        case FileEncoding::Utf8WithMark:
            return "Utf8WithMark";
        case FileEncoding::Utf16LE:
            return "Utf16LE";
        case FileEncoding::Utf16BE:
            return "Utf16BE";
    }
    return "None";
}
const char* saveResultName(SaveResult r) {
    switch (r) {
        case SaveResult::NotSaved:
            return "NotSaved";
        case SaveResult::Written:
            return "Written";
        case SaveResult::WrittenInPlace:
            return "WrittenInPlace";
        case SaveResult::Failed:
            return "Failed";
    }
    return "NotSaved";
}
const char* saveFailureName(SaveFailure f) {
    switch (f) {
        case SaveFailure::None:
            return "None";
        case SaveFailure::InvalidName:
            return "InvalidName";
        case SaveFailure::NotPermitted:
            return "NotPermitted";
        case SaveFailure::NotAFile:
            return "NotAFile";
        case SaveFailure::NoSpace:
            return "NoSpace";
        case SaveFailure::NameTooLong:
            return "NameTooLong";
        case SaveFailure::WriteError:
            return "WriteError";
        case SaveFailure::OutOfMemory:
            return "OutOfMemory";
    }
    return "None";
}

// An open that fails is still a request carried out: the reply has "ok": true and the failure
// shows in "result". Saving works the same way, so a client must read the result and not just ok.
Reply openStatus(const OpenStatus& s) {
    return Reply{{"result", openResultName(s.result)},
                 {"encoding", encodingName(s.encoding)},
                 {"lines", s.lines},
                 {"linesNotTaken", s.linesNotTaken}};
}
Reply saveStatus(const SaveStatus& s) {
    return Reply{{"result", saveResultName(s.result)},
                 {"failure", saveFailureName(s.failure)},
                 {"systemError", s.systemError},
                 {"targetRemoved", s.targetRemoved}};
}

std::u16string pathOf(const Json& request, const char* key) {
    const Json& path = request[key];
    // The order matters: get_ref throws on a value that is not a string, so is_string has to be
    // tested first.
    if (!path.is_string() || path.get_ref<const std::string&>().empty())
        throw RequestError{"\"" + std::string(key) + "\" must be a path, got " + shownValue(path)};
    std::u16string name = tovrek::utf8ToUtf16(path.get_ref<const std::string&>());
    // JSON can write a NUL inside a string as an escape, and an interface taking NUL-terminated
    // paths would stop there and use a shorter name than the one given.
    if (name.find(u'\0') != std::u16string::npos)
        throw RequestError{"a path holds no NUL character"};
    return name;
}

// ---- Requests -----------------------------------------------------------------------------

Reply carryOut(TJGdata& jg, const Json& request, std::string& block, ServeChannel* channel) {
    // Chooses the action by the first known key found, in the order of the tests below. A request
    // with two such keys, say "get" and "open", goes to the earlier branch, where allowKeys
    // refuses the other. Faults leave by exception and serveRequest turns them into replies.
    if (!request.is_object())
        throw RequestError{"a request must be an object, got " + shownValue(request)};
    // Must stay ahead of the branches: while the Escape question is open, a request is put to
    // refuseWithinReemission before anything can read or change jg.
    if (escapeAsked()) refuseWithinReemission(request);
    if (request.contains("escapeProbe")) {
        allowKeys(request, {"escapeProbe"}, "escapeProbe");
        setEscapeProbe(request["escapeProbe"], jg, channel);
        return nullptr;
    }
    // An "escape" that gets this far is refused in either case; only the wording depends on
    // whether a question is open.
    if (request.contains("escape"))
        throw RequestError{escapeAsked()
                               ? "the answer \"escape\" is true or false alone, got " +
                                     shownValue(request)
                               : std::string("\"escape\" answers the Escape probe's question, "
                                             "and none is asked")};
    if (request.contains("get")) return get(jg, request, block);
    if (request.contains("set") && !request["set"].is_string())
        throw RequestError{"\"set\" must name a field or table, got " + shownValue(request["set"])};
    if (request.contains("set")) return set(jg, request);
    if (request.contains("open")) {
        allowKeys(request, {"open"}, "open");
        jg.OpenTempFile(pathOf(request, "open"));
        return openStatus(jg.LastOpenStatus());
    }
    if (request.contains("save")) {
        allowKeys(request, {"save"}, "save");
        jg.SaveTempFile(pathOf(request, "save"));
        return saveStatus(jg.LastSaveStatus());
    }
    if (request.contains("status")) {
        allowKeys(request, {"status"}, "status");
        const Json& which = request["status"];
        // Comparing a json value of another type with a string is simply false, so a number or an
        // object falls through to the error without a type check of its own.
        if (which == "open") return openStatus(jg.LastOpenStatus());
        if (which == "save") return saveStatus(jg.LastSaveStatus());
        throw RequestError{"\"status\" must be \"open\" or \"save\", got " + shownValue(which)};
    }
    if (request.contains("describe")) {
        allowKeys(request, {"describe"}, "describe");
        // json does not treat 1 and true as equal, so only the boolean is accepted; "summary"
        // below follows the same rule.
        if (request["describe"] != true)
            throw RequestError{"\"describe\" must be true, got " + shownValue(request["describe"])};
        return describeInterface();
    }
    if (request.contains("function")) {
        allowKeys(request, {"function", "args"}, "function");
        return callFunction(request["function"],
                            request.contains("args") ? request["args"] : Json::array());
    }
    if (request.contains("dump")) {
        allowKeys(request, {"dump", "compact"}, "dump");
        const Json& name = request["dump"];
        // Finds the encoding by trying each name. A value that is no string equals none of them
        // and reaches the error after the loop. "compact" is looked at only after a match, so a
        // wrong encoding is reported first.
        for (FileEncoding e : {FileEncoding::None, FileEncoding::Ansi, FileEncoding::Utf8WithMark,
                               FileEncoding::Utf16LE, FileEncoding::Utf16BE}) {
            if (name != encodingName(e)) continue;
            const Json compact = request.contains("compact") ? request["compact"] : Json(false);
            if (!compact.is_boolean())
                throw RequestError{"\"compact\" must be true or false, got " + shownValue(compact)};
            return dumpOf(jg, e, compact.get<bool>());
        }
        throw RequestError{
            "\"dump\" must name the encoding the file was read in (None, Ansi, "
            "Utf8WithMark, Utf16LE or Utf16BE), got " +
            shownValue(name)};
    }
    if (request.contains("summary")) {
        allowKeys(request, {"summary"}, "summary");
        if (request["summary"] != true)
            throw RequestError{"\"summary\" must be true, got " + shownValue(request["summary"])};
        return summaryOf(jg);
    }
    if (request.contains("coordinates")) {
        allowKeys(request, {"coordinates"}, "coordinates");
        return coordinatesOf(jg, request["coordinates"]);
    }
    // Has to stand before the general "call" branch, which would otherwise hand these two to
    // runOneCall. They act on the whole exchange data and take no arguments: "args" may be absent
    // or [], but null or {} is refused.
    if (request.contains("call") &&
        (request["call"] == "DataInit" || request["call"] == "DataFree")) {
        allowKeys(request, {"call", "args"}, "call");
        if (request.contains("args") && request["args"] != Json::array())
            throw RequestError{request["call"].get<std::string>() + " takes 0 arguments"};
        if (request["call"] == "DataInit")
            jg.DataInit();
        else
            jg.DataFree();
        return nullptr;
    }
    if (request.contains("call") || request.contains("move")) {
        // The id belongs to the reply and is no part of the call, so it is removed before
        // runOneCall gets the request; request is const, hence the copy.
        Json call = request;
        call.erase("id");
        const CallsResult r = runOneCall(call, jg);
        // Rethrown as a RequestError so that a failed call gets its id and number in the reply
        // like other invalid requests.
        if (!r.ok) throw RequestError{r.error};
        return nullptr;
    }
    throw RequestError{
        "a request needs \"get\", \"set\", \"call\", \"move\", \"open\", \"save\", \"status\", "
        "\"function\", \"coordinates\", \"dump\", \"summary\", \"describe\" or "
        "\"escapeProbe\", got " +
        shownValue(request)};
}

// The id a reply echoes: a request's own when it is a number or a string.
Reply idOf(const Json& request) {
    // An id of another type, such as true or [1], is answered with null and does not make the
    // request fail.
    if (!request.is_object() || !request.contains("id")) return nullptr;
    const Json& id = request["id"];
    return id.is_number() || id.is_string() ? Reply(id) : Reply(nullptr);
}

std::string replyLine(const Reply& reply) {
    // Indent -1 puts the reply on one line, and line breaks inside strings are escaped, so one
    // reply is one line. Non-ASCII text goes out as UTF-8. The replace handler writes U+FFFD for
    // invalid UTF-8; the default one would throw a type_error, which serveRequest does not catch.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The prefix "request N: " is part of the format: the reply schema in serveSchema demands it by a
// pattern, so the two must change together.
std::string failureLine(const Reply& id, std::size_t number, const std::string& message) {
    return replyLine(Reply{{"id", id},
                           {"ok", false},
                           {"error", "request " + std::to_string(number) + ": " + message}});
}

}  // namespace

// The id is null because the line was not parsed, so the number is the client's only way to tell
// which request failed.
std::string serveTooLongLine(std::size_t number, std::size_t longest) {
    return failureLine(nullptr, number,
                       "longer than " + std::to_string(longest) + " bytes; not read");
}

// Parses the line, takes the id, lets carryOut do the work and wraps the outcome. The id is read
// before the work starts, so a request refused halfway still gets its own id back; a line that
// does not parse gets null.
ServeReply serveRequest(std::string_view line, std::size_t number, TJGdata& jg,
                        ServeChannel* channel) {
    // A line ending in CR LF and split at the LF still carries the CR, which is dropped here; one
    // at most is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const CallsDocument parsed = parseJsonValue(line);
    const auto failure = [&](const Reply& id, const std::string& message) {
        // The block is left empty, so a client never gets column bytes with a failed reply, even
        // if some had been appended before the fault.
        return ServeReply{failureLine(id, number, message), {}};
    };
    if (!parsed.error.empty()) return failure(nullptr, parsed.error);
    const Reply id = idOf(parsed.value);
    try {
        std::string block;
        Reply result = carryOut(jg, parsed.value, block, channel);
        return {replyLine(Reply{{"id", id}, {"ok", true}, {"result", std::move(result)}}),
                std::move(block)};
    } catch (const RequestError& e) {
        return failure(id, e.message);
    } catch (const ServeRefusal& e) {
        return failure(id, e.message);
    } catch (const std::length_error&) {
        return failure(id, "a text is too long for a column; nothing was changed");
    } catch (const std::bad_alloc&) {
        return failure(id, "out of memory; nothing was changed");
    }
}

}  // namespace tovrek::cli

namespace tovrek::cli {

namespace {

Json withId(Json schema) {
    // Needed for each request schema that sets additionalProperties to false, which would
    // otherwise reject a request with an id. Null is not offered here, though replies may carry
    // it.
    schema["properties"]["id"] = Json{{"type", Json::array({"number", "string"})}};
    return schema;
}

// Builds an object schema in which key is required, the entries of more are optional and nothing
// else but id is allowed. request("open", path) requires "open" and permits "id" beside it. This
// mirrors allowKeys, so an option added to a request has to be added in both places.
Json request(const char* key, Json value, std::vector<std::pair<const char*, Json>> more = {}) {
    Json schema{{"type", "object"},
                {"properties", {{key, std::move(value)}}},
                {"required", Json::array({key})},
                {"additionalProperties", false}};
    for (auto& [k, v] : more) schema["properties"][k] = std::move(v);
    return withId(std::move(schema));
}

}  // namespace

Json serveSchema() {
    // Used only to list the names. They come from the same walk that get and set use, so the
    // schema cannot name other fields and tables than those two serve.
    TJGdata jg;
    Json fields = Json::array(), tables = Json::array();
    forEachServedName(
        jg, [&](std::string_view name, auto&) { fields.push_back(name); },
        [&](std::string_view name, auto) { tables.push_back(name); });
    // Only the lower bound can be stated, as the upper one depends on the table's size at the time
    // of the request; checkedIndex and checkedRange test it then.
    const Json index{{"type", "integer"}, {"minimum", 0}};
    const Json path{{"type", "string"}, {"minLength", 1}};
    Json requests = Json::array();
    requests.push_back(request("get", {{"enum", fields}}));
    // Tables have an entry apart from single fields because only they take an index, a slice or a
    // form; for a field these keys fail the schema just as get refuses them.
    requests.push_back(request("get", {{"enum", tables}},
                               {{"index", index},
                                {"start", index},
                                {"stop", index},
                                {"length", {{"type", "boolean"}}},
                                {"rows", {{"type", "boolean"}}},
                                {"columns", {{"type", "boolean"}}}}));
    // An empty object as schema accepts any value; the type is left to assign. That exactly one of
    // "value" and "fields" is given is likewise checked by set and not expressed here.
    requests.push_back(request("set", {{"enum", fields}},
                               {{"value", Json::object()}, {"fields", {{"type", "object"}}}}));
    requests.push_back(
        request("set", {{"enum", tables}},
                {{"index", index}, {"value", Json::object()}, {"fields", {{"type", "object"}}}}));
    requests.push_back(request("open", path));
    requests.push_back(request("save", path));
    requests.push_back(request("status", {{"enum", Json::array({"open", "save"})}}));
    requests.push_back(request("describe", {{"const", true}}));
    requests.push_back(request(
        "dump", {{"enum", Json::array({"None", "Ansi", "Utf8WithMark", "Utf16LE", "Utf16BE"})}},
        {{"compact", {{"type", "boolean"}}}}));
    requests.push_back(request("summary", {{"const", true}}));
    requests.push_back(request("escapeProbe", {{"type", "boolean"}}));
    requests.push_back(request("escape", {{"type", "boolean"}}));
    requests.push_back(
        request("function", {{"enum", functionNames()}}, {{"args", {{"type", "array"}}}}));
    // A kind may be given by name or by number; the number's limits come from JwwKind, so they
    // move with it.
    requests.push_back(request(
        "coordinates", {{"oneOf", Json::array({Json{{"enum", kindNames()}},
                                               Json{{"type", "integer"},
                                                    {"minimum", tovrek::JwwKind::First},
                                                    {"maximum", tovrek::JwwKind::Last}}})}}));
    requests.push_back(request("call", {{"enum", Json::array({"DataInit", "DataFree"})}},
                               {{"args", {{"type", "array"}, {"maxItems", 0}}}}));
    Json calls = callsSchema();
    Json definitions = Json::object();
    for (auto& [name, definition] : calls["$defs"].items()) {
        if (name == "set") continue;  // the set request above takes these too
        // Copied under the same name into this document's own definitions, so the reference added
        // to requests on the next line resolves here.
        definitions[name] = withId(definition);
        requests.push_back(Json{{"$ref", "#/$defs/" + name}});
    }
    // Null is allowed in replies because idOf gives it for a missing or unusable id, and failures
    // before parsing have none to echo.
    const Json id{{"type", Json::array({"number", "string", "null"})}};
    // Three forms that exclude each other: ok is fixed to true in one and to false in the next,
    // and the third has neither ok nor id, only "ask". A client can tell them apart by these keys.
    Json reply{
        {"oneOf",
         Json::array({Json{{"type", "object"},
                           {"properties",
                            {{"id", id}, {"ok", {{"const", true}}}, {"result", Json::object()}}},
                           {"required", Json::array({"id", "ok", "result"})},
                           {"additionalProperties", false}},
                      Json{{"type", "object"},
                           {"properties",
                            {{"id", id},
                             {"ok", {{"const", false}}},
                             {"error", {{"type", "string"}, {"pattern", "^request [0-9]+: "}}}}},
                           {"required", Json::array({"id", "ok", "error"})},
                           {"additionalProperties", false}},
                      // The Escape probe's question, asked while a re-emission runs.
                      Json{{"type", "object"},
                           {"properties", {{"ask", {{"const", "escape"}}}}},
                           {"required", Json::array({"ask"})},
                           {"additionalProperties", false}}})}};
    // Set after the loop above, when requests is complete: the json takes a copy, so a form added
    // later would be left out.
    definitions["request"] = Json{{"oneOf", requests}};
    definitions["reply"] = std::move(reply);
    return Json{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                {"title", "Requests and replies of tovrek-cli serve"},
                {"description",
                 "One request per line on standard input, one reply per line on standard "
                 "output, carried out on one exchange data object. See serve-format.md."},
                {"oneOf",
                 Json::array({Json{{"$ref", "#/$defs/request"}}, Json{{"$ref", "#/$defs/reply"}}})},
                {"$defs", std::move(definitions)}};
}

}  // namespace tovrek::cli
