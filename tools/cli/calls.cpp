// Carries out a JSON document of calls on the exchange data: the table of callable
// operations, the checks of their arguments, and the changes of stored entities.

#include "calls.h"

#include "call_values.h"     // the parameter types as JSON
#include "calls_document.h"  // parsing, and values and names in messages

#include <algorithm>    // std::min
#include <cmath>        // std::isfinite, std::trunc
#include <cstdint>      // std::int64_t
#include <limits>       // int range
#include <string_view>  // names
#include <tuple>        // argument types
#include <type_traits>  // std::decay_t, std::is_same_v
#include <utility>      // std::index_sequence

#include "JwwGaibu.h"
#include "edit_distance.h"  // did-you-mean for operation names
#include "tovrek_entity_kinds.h"
#include "tovrek_operations.h"
#include "tovrek_record_members.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::json;
using tovrek::FieldRole;
using tovrek::visitMembers;

// An invalid call; caught in runCalls, which adds the call's index.
struct CallError {
    std::string message;
};

std::string shown(const Json& value) {
    return shownValue(value);
}

// ---- Values -------------------------------------------------------------------------------

template <class T>
T checkedValue(const Json& v, const std::string& what) {
    // Tests before it converts, so valueOf runs here only on a value that accepts<T> took. `what`
    // is the path or name that opens the message: checkedValue<double>(offset[0], "dx") fails with
    // "dx must be ...".
    if (!accepts<T>(v)) throw CallError{what + " must be " + kindName<T>() + ", got " + shown(v)};
    return valueOf<T>(v);
}

// ---- Operations ---------------------------------------------------------------------------

// The first argument that does not fit an operation: its 1-based position and what it
// must be.
struct Mismatch {
    // 0 means that no argument has been found at fault; real positions start at 1.
    std::size_t position = 0;
    const char* kind = "";
};

// Operations of different signatures share one table because each keeps its types inside four
// plain functions. Before accepts, invoke or mismatch is called, args must be an array of exactly
// arity elements, since they index it without a bounds check.
struct Operation {
    // A view of the listed name, not a copy: the text it points to must outlive the table.
    std::string_view name;
    std::string params;  // the parameter names, as the header gives them, joined by ", "
    std::size_t arity;
    bool (*accepts)(const Json& args);
    void (*invoke)(TJGdata& jg, const Json& args);  // args accepted
    Mismatch (*mismatch)(const Json& args);         // what is wrong with same-arity args
    Json (*argumentSchemas)();                      // one schema per parameter
};

// Drops i leading names, each with its separator, then cuts at the next one. For "x1, y1, x2" and
// i = 1, find gives 2, so 4 characters go and "y1" is returned. The last name has no separator
// after it, and substr then takes the rest. i is 0-based and must be below the number of names.
std::string_view paramName(std::string_view params, std::size_t i) {
    for (; i > 0; --i) params.remove_prefix(std::min(params.size(), params.find(", ") + 2));
    return params.substr(0, params.find(", "));
}

// Turns one listed operation, described entirely by its type, into a table row. The lambdas
// assigned below capture nothing, which is what lets them convert to plain function pointers; all
// they need comes from Listed and Args at compile time.
template <class Listed>
Operation callable(const Listed& listed) {
    using Args = typename Listed::Parameters;
    constexpr std::size_t n = Listed::arity;
    using Indices = std::make_index_sequence<n>;
    std::string params;
    // The separator is chosen while params still holds only the earlier names, so the first name
    // gets none.
    for (const char* p : listed.parameterNames) (params += params.empty() ? "" : ", ") += p;
    Operation op{listed.name, std::move(params), n, nullptr, nullptr, nullptr, nullptr};
    op.accepts = [](const Json& args) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            // The fold stops at the first argument that does not fit. For an operation without
            // parameters it is empty and yields true, so an empty args array is accepted.
            return (accepts<std::tuple_element_t<I, Args>>(args[I]) && ...);
        }
        (Indices{});
    };
    // Converts each argument without testing it again, so it may run only after accepts has
    // returned true for the same args.
    op.invoke = [](TJGdata& jg, const Json& args) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (jg.*Listed::member)(valueOf<std::tuple_element_t<I, Args>>(args[I])...);
        }
        (Indices{});
    };
    op.mismatch = [](const Json& args) {
        Mismatch first;
        // The comma fold visits the arguments from left to right, and the test of position keeps
        // the first fault: if the second and third do not fit, the second sets position to 2 and
        // the third is skipped.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((first.position == 0 && !accepts<std::tuple_element_t<I, Args>>(args[I])
                  ? void(first = {I + 1, kindName<std::tuple_element_t<I, Args>>()})
                  : void()),
             ...);
        }
        (Indices{});
        return first;
    };
    op.argumentSchemas = [] {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            // Json::array is spelled out so that the result is an array for one schema and for
            // none as well.
            return Json::array({schemaOf<std::tuple_element_t<I, Args>>()...});
        }
        (Indices{});
    };
    return op;
}

// Every operation of the library's list, overloads of one name side by side (the first
// whose argument types fit is taken).
const std::vector<Operation>& operations() {
    // Built on first use and kept until the program ends, so pointers to its rows and views of
    // their names stay valid for callers.
    static const std::vector<Operation> table = [] {
        std::vector<Operation> ops;
        // Keeps the order of the list. runOperation depends on it to choose between overloads, and
        // callableOperations to drop repeated names.
        tovrek::forEachOperation([&](const auto& listed) { ops.push_back(callable(listed)); });
        return ops;
    }();
    return table;
}

std::string unknownOperation(std::string_view name) {
    std::string message = "unknown operation " + quotedName(name);
    constexpr std::size_t kLongestName = 40;  // no operation name is longer; skip the search
    if (name.size() > kLongestName) return message;
    std::string_view nearest;
    std::size_t best = 3;  // suggest only names a few edits away
    for (const Operation& op : operations()) {
        const std::size_t d = editDistance(name, op.name);
        // The comparison is strict: only a distance below 3 leads to a suggestion, and among
        // equally near names the earliest in the table wins.
        if (d < best) best = d, nearest = op.name;
    }
    if (!nearest.empty()) message += " (did you mean " + std::string(nearest) + "?)";
    return message;
}

std::string plural(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

// Picks an overload by name, then number of arguments, then argument types, and invokes the first
// that fits. If none does, the loop has noted how far the match got, and the message is chosen
// from that: unknown name, wrong count, or wrong type. Nothing touches jg before a full match.
void runOperation(TJGdata& jg, const std::string& name, const Json& args) {
    if (!args.is_array()) throw CallError{"\"args\" must be an array, got " + shown(args)};
    const Operation* sameArity = nullptr;
    int sameArityCount = 0;
    bool known = false;
    for (const Operation& op : operations()) {
        if (op.name != name) continue;
        known = true;
        // Has to come before accepts, which indexes args up to the arity. A name found only with
        // other arities leaves known true and sameArity null.
        if (op.arity != args.size()) continue;
        if (op.accepts(args)) return op.invoke(jg, args);
        sameArity = &op;
        ++sameArityCount;
    }
    if (!known) throw CallError{unknownOperation(name)};
    // The name exists but not with this many arguments, so every overload's count and parameter
    // names are listed, joined by " or ".
    if (sameArity == nullptr) {
        std::string forms;
        for (const Operation& op : operations())
            if (op.name == name) {
                if (!forms.empty()) forms += " or ";
                forms += plural(op.arity) + " (" + std::string(op.params) + ")";
            }
        throw CallError{name + " takes " + forms + ", got " + std::to_string(args.size())};
    }
    // With several overloads of this arity, an argument that is wrong for one may be right for
    // another, so no single position can be blamed.
    if (sameArityCount > 1)
        throw CallError{name + " takes " + plural(args.size()) +
                        " that are all integers or all true/false, got " + shown(args)};
    // Only one overload has this arity and its accepts returned false, so at least one argument
    // fails and position is 1 or more. That keeps both uses of position - 1 in range.
    const Mismatch m = sameArity->mismatch(args);
    throw CallError{"argument " + std::to_string(m.position) + " (" +
                    std::string(paramName(sameArity->params, m.position - 1)) + ") of " + name +
                    " must be " + m.kind + ", got " + shown(args[m.position - 1])};
}

// ---- Stored entities ----------------------------------------------------------------------

template <class Record>
void setFields(Record& record, const Json& fields, const std::string& where) {
    // Writes the given fields straight into record, one after another, so a fault in a later field
    // leaves the earlier ones changed; runSet therefore passes a copy. Members that are not named
    // keep their values, and an empty object changes nothing.
    if (!fields.is_object()) throw CallError{where + " must be an object, got " + shown(fields)};
    for (const auto& item : fields.items()) {
        // Named, not bound: clang before 16 cannot capture structured bindings.
        const std::string& key = item.key();
        const Json& value = item.value();
        bool found = false;
        visitMembers(record, [&](std::string_view name, auto& member, FieldRole) {
            // The visit cannot be stopped early, so after a match the remaining members are passed
            // over here.
            if (found || name != key) return;
            found = true;
            using T = std::decay_t<decltype(member)>;
            const std::string what = where + "." + key;
            // Numbers and strings are stored directly; a member of any other type is taken as a
            // nested record and needs an object of its own. For {"att": {"Col": 2}} on EntLine the
            // inner call gets "EntLine.att" as where, so a fault there is reported at
            // "EntLine.att.Col". The choice is made at compile time because each branch compiles
            // only for its own types.
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int> ||
                          std::is_same_v<T, std::u16string>)
                member = checkedValue<T>(value, what);
            else
                setFields(member, value, what);
        });
        if (!found) throw CallError{where + " has no field " + quotedName(key)};
    }
}

// The stored records of a kind, as many as both its count and its table hold.
template <class Kind>
int storedCount(const TJGdata& jg, Kind) {
    // Taking the smaller of the two keeps every index below the result inside the table: a count
    // of 5 over a table of 3 gives 3.
    return std::min(Kind::count(jg), static_cast<int>(Kind::table(jg).size()));
}

// Checks the shape of the call first, then finds the table, then checks the index against what it
// holds, and replaces the record last. "set" must be present, which runCall has tested.
void runSet(TJGdata& jg, const Json& call) {
    for (const auto& [key, value] : call.items())
        if (key != "set" && key != "index" && key != "fields")
            throw CallError{"a \"set\" call takes \"set\", \"index\" and \"fields\", not " +
                            quotedName(key)};
    const Json& table = call["set"];
    if (!table.is_string()) throw CallError{"\"set\" must name a table, got " + shown(table)};
    // Must precede the reads of both keys below: operator[] on a const object requires that the
    // key exists.
    if (!call.contains("index") || !call.contains("fields"))
        throw CallError{"a \"set\" call needs \"index\" and \"fields\""};
    const std::string& name = table.get_ref<const std::string&>();
    const Json& index = call["index"];
    bool found = false;
    tovrek::forEachKind([&](auto kind) {
        using Kind = decltype(kind);
        // A table answers to either of its two names. The flag also tells the code after the visit
        // whether any kind matched.
        if (found || (Kind::tableName != name && Kind::name != name)) return;
        found = true;
        const int stored = storedCount(jg, kind);
        // Handled apart because the range in the next message would otherwise run from 0 to -1.
        if (stored == 0) throw CallError{name + " holds no entity"};
        // isInt comes first so that valueOf<int> is reached only for an integer. With 4 stored
        // records, index 3 passes and 4 is refused with "from 0 to 3".
        if (!isInt(index) || valueOf<int>(index) < 0 || valueOf<int>(index) >= stored)
            throw CallError{"\"index\" must be an integer from 0 to " + std::to_string(stored - 1) +
                            " (" + name + " holds " + std::to_string(stored) + "), got " +
                            shown(index)};
        // Set on a copy: a field that does not fit leaves the record as it was.
        auto record = Kind::table(jg)[valueOf<int>(index)];
        setFields(record, call["fields"], name);
        Kind::table(jg)[valueOf<int>(index)] = std::move(record);
    });
    if (!found)
        throw CallError{"no entity table " + quotedName(name) +
                        " (EntLine, EntCirc, ... or line, circle, ...)"};
}

// Calls fn(coordinate, offset) for every position of the record, nested records too, with
// dx for an x and dy for a y.
template <class Record, class Fn>
void forEachPosition(Record& record, double dx, double dy, Fn&& fn) {
    // Whatever is not PositionX is given dy. The position is handed on by reference, so fn decides
    // whether to read it, as runMove's first pass does, or to change it, as its second does.
    tovrek::visitPositions(record, [&](auto& position, FieldRole role) {
        fn(position, role == FieldRole::PositionX ? dx : dy);
    });
}

void runMove(TJGdata& jg, const Json& call) {
    // runCall has already found "move", so a size of 1 means that there is no other key.
    if (call.size() != 1) throw CallError{"a \"move\" call takes \"move\" alone"};
    const Json& offset = call["move"];
    if (!offset.is_array() || offset.size() != 2)
        throw CallError{"\"move\" must be [dx, dy], got " + shown(offset)};
    const double dx = checkedValue<double>(offset[0], "dx");
    const double dy = checkedValue<double>(offset[1], "dy");
    // Every sum is tried before any is stored: a move that would take a position beyond the
    // range of a double changes nothing.
    tovrek::forEachKind([&](auto kind) {
        auto& records = decltype(kind)::table(jg);
        for (int i = 0; i < storedCount(jg, kind); ++i)
            forEachPosition(records[i], dx, dy, [&](double position, double by) {
                // A position that is already infinite or NaN is let through, or one such value
                // would block every move. A finite one must stay finite: 1e308 moved by 1e308
                // would become infinite and is refused.
                if (std::isfinite(position) && !std::isfinite(position + by))
                    throw CallError{"moving by " + shown(offset) + " takes a position of " +
                                    std::string(decltype(kind)::tableName) + "[" +
                                    std::to_string(i) + "] beyond the range of a double"};
            });
    });
    // Nothing in this pass refuses a position: the same records and offsets went through the check
    // above, so the move is applied to all or to none.
    tovrek::forEachKind([&](auto kind) {
        auto& records = decltype(kind)::table(jg);
        for (int i = 0; i < storedCount(jg, kind); ++i)
            forEachPosition(records[i], dx, dy,
                            [](double& position, double by) { position += by; });
    });
}

// Chooses the form by the first key present, in the order "call", "set", "move". An object with
// both "call" and "set" is thus treated as an operation call and refused for its extra key.
void runCall(TJGdata& jg, const Json& call) {
    if (!call.is_object()) throw CallError{"a call must be an object, got " + shown(call)};
    if (call.contains("call")) {
        for (const auto& [key, value] : call.items())
            if (key != "call" && key != "args")
                throw CallError{"an operation call takes \"call\" and \"args\", not " +
                                quotedName(key)};
        const Json& name = call["call"];
        if (!name.is_string()) throw CallError{"\"call\" must be a name, got " + shown(name)};
        // Stands in for a missing "args", so {"call": ...} alone means a call with no arguments.
        // Being a named constant, it can be passed by reference just like call["args"].
        static const Json kNoArguments = Json::array();
        runOperation(jg, name.get<std::string>(),
                     call.contains("args") ? call["args"] : kNoArguments);
    } else if (call.contains("set")) {
        runSet(jg, call);
    } else if (call.contains("move")) {
        runMove(jg, call);
    } else {
        throw CallError{"a call needs \"call\", \"set\" or \"move\", got " + shown(call)};
    }
}

// ---- Schema -------------------------------------------------------------------------------

Json argumentsSchema(const Operation& op) {
    Json items = op.argumentSchemas();
    // Equal limits demand exactly arity elements; for an operation without parameters only an
    // empty array passes.
    Json args{{"type", "array"}, {"minItems", op.arity}, {"maxItems", op.arity}};
    // Left out for no parameters because JSON Schema requires prefixItems to be a non-empty array.
    if (op.arity > 0) args["prefixItems"] = std::move(items);
    return args;
}

// Gathers one form of "args" for each overload of the name. A single form is used as it is,
// several are put under "oneOf". If no overload takes arguments, "args" is not required, in line
// with runCall, which reads a missing one as empty.
Json operationSchema(std::string_view name) {
    Json forms = Json::array();
    bool takesArguments = false;
    for (const Operation& op : operations())
        if (op.name == name) {
            forms.push_back(argumentsSchema(op));
            takesArguments = takesArguments || op.arity > 0;
        }
    Json schema{
        {"type", "object"},
        {"properties",
         {{"call", {{"const", name}}},
          {"args", forms.size() == 1 ? forms[0] : Json{{"oneOf", forms}}}}},
        {"required", takesArguments ? Json::array({"call", "args"}) : Json::array({"call"})},
        {"additionalProperties", false}};
    return schema;
}

// The counterpart of setFields: the same three types are leaves and everything else is a nested
// object, so a new leaf type has to be added in both. Nothing is listed as required, since a call
// may change just some of the fields.
template <class Record>
Json fieldsSchema(Record& record) {
    Json properties = Json::object();
    visitMembers(record, [&](std::string_view name, auto& member, FieldRole) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int> ||
                      std::is_same_v<T, std::u16string>)
            properties[std::string(name)] = schemaOf<T>();
        else
            properties[std::string(name)] = fieldsSchema(member);
    });
    return Json{{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

// One form of "set" for every table; a kind's table name and its user name both serve.
Json setSchemas() {
    Json forms = Json::array();
    tovrek::forEachKind([&](auto kind) {
        using Kind = decltype(kind);
        // Exists only to give visitMembers something to walk; the member types go into the schema,
        // their values do not. The index below gets a minimum but no maximum, because the upper
        // limit depends on the data and is tested in runSet.
        typename Kind::Record record{};
        forms.push_back(Json{{"type", "object"},
                             {"properties",
                              {{"set", {{"enum", Json::array({Kind::tableName, Kind::name})}}},
                               {"index", {{"type", "integer"}, {"minimum", 0}}},
                               {"fields", fieldsSchema(record)}}},
                             {"required", Json::array({"set", "index", "fields"})},
                             {"additionalProperties", false}});
    });
    return forms;
}

}  // namespace

Json callsSchema() {
    Json calls = Json::array();
    Json definitions = Json::object();
    // Each name gets one definition and one reference to it, which keeps the list of alternatives
    // short while the details sit under "$defs".
    for (const std::string& name : callableOperations()) {
        definitions[name] = operationSchema(name);
        calls.push_back(Json{{"$ref", "#/$defs/" + name}});
    }
    // "set" and "move" share this object with the operation names, so no operation may bear either
    // name, or its definition would be replaced.
    definitions["set"] = Json{{"oneOf", setSchemas()}};
    calls.push_back(Json{{"$ref", "#/$defs/set"}});
    definitions["move"] =
        Json{{"type", "object"},
             {"properties",
              {{"move",
                {{"type", "array"},
                 {"prefixItems", Json::array({schemaOf<double>(), schemaOf<double>()})},
                 {"minItems", 2},
                 {"maxItems", 2}}}}},
             {"required", Json::array({"move"})},
             {"additionalProperties", false}};
    calls.push_back(Json{{"$ref", "#/$defs/move"}});
    return Json{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                {"title", "Calls for tovrek-cli answer"},
                {"description",
                 "An array of calls carried out in order on the exchange data: operations of "
                 "the output interface by name, changes of stored entities (set) and a move "
                 "of every stored entity (move). See calls-format.md."},
                {"type", "array"},
                {"items", {{"oneOf", calls}}},
                {"$defs", definitions}};
}

// There is no rollback: when calls[2] fails, what calls 0 and 1 did stays in jg, which is why the
// caller must look at ok before saving. An empty array succeeds and changes nothing.
CallsResult runCalls(const Json& document, TJGdata& jg) {
    if (!document.is_array())
        return {false, "the calls document must be an array of calls, got " + shown(document)};
    for (std::size_t i = 0; i < document.size(); ++i) {
        // Caught inside the loop, where the 0-based index of the failing call is still known. Only
        // CallError is turned into a result; other exceptions pass through.
        try {
            runCall(jg, document[i]);
        } catch (const CallError& e) {
            return {false, "calls[" + std::to_string(i) + "]: " + e.message};
        }
    }
    return {};
}

// A refused call leaves jg as it was because each form checks before it writes: operations are
// matched before they are invoked, "set" works on a copy, and "move" tries every sum first.
CallsResult runOneCall(const Json& call, TJGdata& jg) {
    try {
        runCall(jg, call);
    } catch (const CallError& e) {
        return {false, e.message};
    }
    return {};
}

CallsResult runCallsText(std::string_view text, TJGdata& jg) {
    const CallsDocument document = parseCallsDocument(text);
    // Has to come before the value is used, since a failed parse leaves only a discarded value.
    // The parser's message already says where the fault is, so it is passed on unchanged.
    if (!document.error.empty()) return {false, document.error};
    return runCalls(document.value, jg);
}

// Compares each name only with the one before, which suffices while overloads are neighbours: A,
// A, B gives A, B. Were they apart, a name would appear twice, and callsSchema would list the same
// reference twice under "oneOf", which no call could then satisfy.
std::vector<std::string> callableOperations() {
    std::vector<std::string> names;
    for (const Operation& op : operations())
        if (names.empty() || names.back() != op.name) names.emplace_back(op.name);
    return names;
}

}  // namespace tovrek::cli
