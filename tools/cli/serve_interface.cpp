// The requests of serve that describe the library: its tables as data, its number and text
// functions, and the positions of one kind's entities.

#include "serve_interface.h"

#include <array>        // parameter names
#include <cstddef>      // std::size_t
#include <string>       // names
#include <string_view>  // kind names
#include <tuple>        // parameter types
#include <type_traits>  // std::decay_t
#include <utility>      // std::index_sequence
#include <vector>       // the tables

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "call_values.h"     // the parameter types as JSON
#include "calls_document.h"  // shownValue, quotedName
#include "exchange_json.h"   // the dump
#include "served_names.h"
#include "summary.h"  // the window's summary
#include "tovrek_entity_kinds.h"
#include "tovrek_operations.h"
#include "tovrek_record_members.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::json;
using Reply = nlohmann::ordered_json;  // keys in the order written
using tovrek::FieldRole;
using tovrek::kIsRecord;
using tovrek::RecordMembers;
using tovrek::visitMembers;

// A parameter or result as the function takes it: a text view is taken as a text.
template <class A>
using Plain = std::conditional_t<std::is_same_v<std::decay_t<A>, std::u16string_view>,
                                 std::u16string, std::decay_t<A>>;

// Text goes out as UTF-8, since that is how nlohmann::json holds strings; a bool, int or double
// becomes the JSON value of its own type through the implicit conversion to Reply.
template <class T>
Reply plainJson(const T& value) {
    if constexpr (std::is_same_v<T, std::u16string>) {
        return tovrek::utf16ToUtf8(value);
    } else {
        return value;  // bool, int or double (a non-finite double is null)
    }
}

// A record type is given by the same RecordMembers name that describeRecord lists it under, so a
// client can look a member's, field's or table's type up in "records".
template <class T>
std::string typeOf() {
    if constexpr (kIsRecord<T>) {
        return RecordMembers<T>::name;
    } else {
        return typeName<T>();
    }
}

// The switch has no default, so a compiler can warn when a new role is not handled; Value leaves
// the switch and takes the return below it.
const char* roleName(FieldRole role) {
    switch (role) {
        case FieldRole::PositionX:
            return "x";
        case FieldRole::PositionY:
            return "y";
        case FieldRole::Value:
            break;
    }
    return "value";
}

// ---- The description ----------------------------------------------------------------------

// The record type T and the records nested in it, each once, in the order first met.
template <class T>
void describeRecord(Reply& records, std::vector<std::string>& described) {
    // For a type that is no record the body is empty, which ends the recursion at ints, doubles,
    // bools and texts.
    if constexpr (kIsRecord<T>) {
        const std::string name = RecordMembers<T>::name;
        for (const std::string& d : described)
            if (d == name) return;
        // The name is noted before the nested records are visited, so a record type met again
        // anywhere below or later is skipped.
        described.push_back(name);
        // The defaults sent to the client are read from a value-initialized record, so they follow
        // the record's own initializers and need no second list.
        const T defaults{};
        Reply members = Reply::array();
        visitMembers(defaults, [&](const char* member, const auto& value, FieldRole role) {
            using M = std::remove_cvref_t<decltype(value)>;
            Reply entry{{"name", member}, {"type", typeOf<M>()}, {"role", roleName(role)}};
            // A nested record gets no default here; the defaults of its members stand in its own
            // description.
            if constexpr (!kIsRecord<M>) entry["default"] = plainJson(value);
            members.push_back(std::move(entry));
        });
        records.push_back(Reply{{"name", name}, {"members", std::move(members)}});
        // A second walk over the same members, after this record has been added: a record comes
        // before those first met inside it, and its own member list is complete by then.
        visitMembers(defaults, [&](const char*, const auto& value, FieldRole) {
            describeRecord<std::remove_cvref_t<decltype(value)>>(records, described);
        });
    }
}

// ---- The functions ------------------------------------------------------------------------

template <class F>
struct Signature;
// Takes a function pointer type apart. Plain drops references and const and turns a text view into
// an owning text, so the parameter types can select typeName, accepts and valueOf and can hold a
// converted value.
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = Plain<R>;
    using Parameters = std::tuple<Plain<A>...>;
};

// The name pointer is kept, not copied, so it must outlive the table; the string literals in
// functions() do.
struct Parameter {
    const char* name;
    const char* type;      // as the description gives it
    const char* expected;  // as a refusal says it
};

// One callable function with its C++ types hidden behind two plain function pointers. The order of
// use is fixed: compare the argument count, then accepts, then call, because neither pointer
// checks what the step before it should have settled.
struct Function {
    const char* name;
    std::vector<Parameter> parameters;
    const char* result;
    bool (*accepts)(const Json& args, std::size_t& mismatch);  // args of the right count
    Reply (*call)(const Json& args);                           // args accepted
};

// Makes a table entry from the function's own signature, so only the names are written by hand. F
// is a template argument, not a captured value, which lets the lambdas below capture nothing and
// convert to the plain pointers in Function.
template <auto F, class... Names>
Function function(const char* name, Names... names) {
    using S = Signature<decltype(F)>;
    using Args = typename S::Parameters;
    using Indices = std::make_index_sequence<sizeof...(Names)>;
    static_assert(std::tuple_size_v<Args> == sizeof...(Names), "a name for every parameter");
    Function f{name, {}, typeName<typename S::Result>(), nullptr, nullptr};
    const std::array<const char*, sizeof...(Names)> parameterNames{names...};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f.parameters.push_back({parameterNames[I], typeName<std::tuple_element_t<I, Args>>(),
                                 kindName<std::tuple_element_t<I, Args>>()}),
         ...);
    }
    (Indices{});
    f.accepts = [](const Json& args, std::size_t& mismatch) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            // The fold stops at the first argument that does not fit and leaves its zero-based
            // index in mismatch: if the second and fourth of four are wrong, mismatch is 1.
            // Without parameters the fold is true, so an empty array is accepted.
            return ((accepts<std::tuple_element_t<I, Args>>(args[I]) || (mismatch = I, false)) &&
                    ...);
        }
        (Indices{});
    };
    f.call = [](const Json& args) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            // The converted arguments are temporaries that live until the whole expression ends,
            // so a text view parameter stays valid during the call. Converting to Result within
            // that expression also copies a returned view before its text could go.
            return plainJson(
                typename S::Result(F(valueOf<std::tuple_element_t<I, Args>>(args[I])...)));
        }
        (Indices{});
    };
    return f;
}

// The functions of MyFunc.h a transformation computes with, under the names and parameter
// names the Python package gives them.
const std::vector<Function>& functions() {
    // Built on the first call and shared from then on. The order here is the order in the
    // description and in functionNames. The cast picks one signature of DblToText, as the template
    // argument needs a single type.
    static const std::vector<Function> table{
        function<static_cast<std::u16string (*)(double)>(&DblToText)>("DblToText", "value"),
        function<&IntToText>("IntToText", "value"),
        function<&TextToDbl>("TextToDbl", "text"),
        function<&TextToInt>("TextToInt", "text"),
        function<&RGBValue>("RGBValue", "r", "g", "b"),
        function<&PointDistance>("PointDistance", "x1", "y1", "x2", "y2"),
        function<&EscapePressed>("EscapePressed"),
    };
    return table;
}

std::string kindNameList() {
    std::string list;
    tovrek::forEachKind([&](auto kind) {
        if (!list.empty()) list += ", ";
        list += decltype(kind)::name;
    });
    return list;
}

}  // namespace

// Describes types, not a session's data, so the reply does not depend on what is open. The lists
// are gathered one by one and put together at the end in the order the client sees.
Reply describeInterface() {
    // Needed only to walk the served names; the callbacks use the types of what they are handed
    // and read no values.
    TJGdata jg;
    Reply records = Reply::array();
    // Shared by the fields and the tables, so a record type that serves both is described once.
    std::vector<std::string> described;
    Reply fields = Reply::array(), tables = Reply::array();
    forEachServedName(
        jg,
        [&](const char* name, const auto& value) {
            using T = std::remove_cvref_t<decltype(value)>;
            fields.push_back(Reply{{"name", name}, {"type", typeOf<T>()}});
            describeRecord<T>(records, described);
        },
        [&](auto name, auto span) {
            using Entry = std::remove_cvref_t<decltype(span[0])>;
            // span[0] above stands only inside decltype and is never evaluated, so a table without
            // entries is described as well.
            tables.push_back(Reply{{"name", std::string(name)}, {"entry", typeOf<Entry>()}});
            describeRecord<Entry>(records, described);
        });
    Reply kinds = Reply::array();
    tovrek::forEachKind([&](auto kind) {
        using Kind = decltype(kind);
        kinds.push_back(Reply{{"code", Kind::code},
                              {"name", std::string(Kind::name)},
                              {"table", std::string(Kind::tableName)},
                              {"record", RecordMembers<typename Kind::Record>::name}});
    });
    Reply operations = Reply::array();
    tovrek::forEachOperation([&](const auto& op) {
        using Args = typename std::decay_t<decltype(op)>::Parameters;
        Reply parameters = Reply::array();
        // Pairs the I-th name with the I-th parameter type, so an operation's parameterNames must
        // stand in the order of its signature.
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (parameters.push_back(Reply{{"name", op.parameterNames[I]},
                                        {"type", typeName<std::tuple_element_t<I, Args>>()}}),
             ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Args>>{});
        operations.push_back(
            Reply{{"name", std::string(op.name)}, {"parameters", std::move(parameters)}});
    });
    Reply described_functions = Reply::array();
    for (const Function& f : functions()) {
        Reply parameters = Reply::array();
        for (const Parameter& p : f.parameters)
            parameters.push_back(Reply{{"name", p.name}, {"type", p.type}});
        described_functions.push_back(
            Reply{{"name", f.name}, {"parameters", std::move(parameters)}, {"result", f.result}});
    }
    Reply keywords = Reply::array();
    for (std::u16string_view keyword : tovrek::kTextKeywords)
        keywords.push_back(tovrek::utf16ToUtf8(keyword));
    return Reply{
        {"records", std::move(records)},       {"kinds", std::move(kinds)},
        {"fields", std::move(fields)},         {"tables", std::move(tables)},
        {"operations", std::move(operations)}, {"functions", std::move(described_functions)},
        {"textKeywords", std::move(keywords)}};
}

// Refuses before anything runs: the name's type, the args' type, the count and each argument are
// checked in that order, and the function is called only when all of them hold.
Reply callFunction(const Json& name, const Json& args) {
    if (!name.is_string())
        throw ServeRefusal{"\"function\" must name a function, got " + shownValue(name)};
    if (!args.is_array()) throw ServeRefusal{"\"args\" must be an array, got " + shownValue(args)};
    for (const Function& f : functions()) {
        if (name != f.name) continue;
        // Must come before accepts, which indexes args by the function's parameter count; a const
        // JSON array does not check its bounds.
        if (args.size() != f.parameters.size()) {
            std::string names;
            // The separator is chosen while names still lacks the new name, so the first gets
            // none. Three arguments for PointDistance give "PointDistance takes 4 arguments (x1,
            // y1, x2, y2), got 3".
            for (const Parameter& p : f.parameters) (names += names.empty() ? "" : ", ") += p.name;
            throw ServeRefusal{std::string(f.name) + " takes " +
                               std::to_string(f.parameters.size()) + " arguments (" + names +
                               "), got " + std::to_string(args.size())};
        }
        std::size_t mismatch = 0;
        if (!f.accepts(args, mismatch)) {
            // mismatch counts from 0 and the message from 1: a mismatch of 1 in PointDistance
            // reads "argument 2 (y1) of PointDistance must be".
            const Parameter& p = f.parameters[mismatch];
            throw ServeRefusal{"argument " + std::to_string(mismatch + 1) + " (" + p.name +
                               ") of " + f.name + " must be " + p.expected + ", got " +
                               shownValue(args[mismatch])};
        }
        return f.call(args);
    }
    throw ServeRefusal{"no function " + quotedName(name.get<std::string>())};
}

// Gives the positions of one kind's entities as column names and one row of numbers per entity. A
// kind without entities still gives its columns, with empty rows.
Reply coordinatesOf(TJGdata& jg, const Json& kind) {
    const bool byName = kind.is_string();
    // Also guards the comparison below, where a kind that is no string is read as an int.
    if (!byName && !isInt(kind))
        throw ServeRefusal{"\"coordinates\" must be a kind's name or code, got " +
                           shownValue(kind)};
    Reply result;
    bool found = false;
    tovrek::forEachKind([&](auto k) {
        using Kind = decltype(k);
        // The walk cannot be left early, so once a kind has matched, found turns the remaining
        // ones away.
        if (found || (byName ? kind.get_ref<const std::string&>() != Kind::name
                             : valueOf<int>(kind) != Kind::code))
            return;
        found = true;
        using Record = typename Kind::Record;
        Reply columns = Reply::array();
        for (const std::string& c : tovrek::positionNames<Record>()) columns.push_back(c);
        Reply rows = Reply::array();
        // Limits the walk to the counted entries of the table, not its full extent.
        for (Record& record : countedPart(Kind::table(jg), Kind::count(jg))) {
            Reply row = Reply::array();
            // The values carry no names, so visitPositions must go through the members in the same
            // order as positionNames for a row to match its columns.
            tovrek::visitPositions(record, [&](double value, FieldRole) { row.push_back(value); });
            rows.push_back(std::move(row));
        }
        result = Reply{{"columns", std::move(columns)}, {"rows", std::move(rows)}};
    });
    if (!found)
        throw ServeRefusal{"no entity kind " + shownValue(kind) + " (the kinds: " + kindNameList() +
                           ", or their codes " + std::to_string(tovrek::JwwKind::First) + " to " +
                           std::to_string(tovrek::JwwKind::Last) + ")"};
    return result;
}

// The result is one JSON string holding the whole dump as text, not a nested object, so the client
// parses it a second time. The dump is gathered in memory before the reply is made.
Reply dumpOf(const TJGdata& jg, tovrek::FileEncoding encoding, bool compact) {
    DumpFormat format;
    format.compact = compact;
    format.encoding = dumpEncodingName(encoding);
    std::string text;
    writeExchangeJson(jg, format, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

// The decimal separator is asked for on each call, so the numbers in the text follow the user's
// setting; a client should not parse them as if the separator were fixed.
Reply summaryOf(const TJGdata& jg) {
    return tovrek::utf16ToUtf8(
        tovrek::summaryText(tovrek::makeSummary(jg, UserDecimalSeparator())));
}

// Read from the table callFunction searches, so the names listed and the names accepted cannot
// drift apart.
Json functionNames() {
    Json names = Json::array();
    for (const Function& f : functions()) names.push_back(f.name);
    return names;
}

// Comes from the same walk coordinatesOf matches against, so each name listed here is one it
// finds.
Json kindNames() {
    Json names = Json::array();
    tovrek::forEachKind([&](auto kind) { names.push_back(std::string(decltype(kind)::name)); });
    return names;
}

}  // namespace tovrek::cli
