// Builds the JSON dump of the exchange data: one function per record type; the kinds, their
// names and tables come from the library's kind descriptions.

#include "exchange_json.h"

#include <algorithm>    // std::min
#include <string>       // UTF-8 strings
#include <string_view>  // UTF-16 fields
#include <type_traits>  // the text record
#include <utility>      // std::move
#include <vector>       // the tables

#include <nlohmann/json.hpp>  // ordered_json

#include "JwwGaibu.h"
#include "json_writer.h"
#include "tovrek_data_fields.h"     // the header and current attributes
#include "tovrek_entity_kinds.h"    // names and tables of the kinds
#include "tovrek_record_members.h"  // the fields of every record, by name
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::ordered_json;
using tovrek::FieldRole;
using tovrek::visitMembers;

std::string utf8(std::u16string_view s) {
    return tovrek::utf16ToUtf8(s);
}

Json fieldJson(bool v) {
    return v;
}
Json fieldJson(int v) {
    return v;
}
Json fieldJson(double v) {
    return v;
}
Json fieldJson(const std::u16string& v) {
    return utf8(v);
}
Json fieldJson(const decltype(TJGdata::LGrpScale)& scales) {
    return scales;
}
Json fieldJson(const decltype(TJGdata::RGB)& colours) {  // the host's colours 1..356
    Json rgb = Json::array();
    for (std::size_t n = 1; n < colours.size(); ++n) rgb.push_back(colours[n]);
    return rgb;
}

Json headerJson(const TJGdata& d) {
    Json header = Json::object();
    tovrek::forEachHeaderField(
        [&](const char* name, auto member) { header[name] = fieldJson(d.*member); });
    return header;
}

Json textTypesJson(const TJGdata& d) {
    Json types = Json::array();
    for (int n = 1; n <= 10; ++n) {
        const TJwwTextType& t = d.Mojisyu[n];
        types.push_back(Json{
            {"no", n}, {"MjsW", t.MjsW}, {"MjsH", t.MjsH}, {"MjsD", t.MjsD}, {"MjsC", t.MjsC}});
    }
    return types;
}

template <class T>
T entryOr(const std::vector<T>& table, int i, T fallback) {
    return i >= 0 && i < static_cast<int>(table.size()) ? table[i] : fallback;
}

Json layerGroupsJson(const TJGdata& d) {
    Json groups = Json::array();
    for (int g = 0; g < 16; ++g) {
        Json layers = Json::array();
        for (int l = 0; l < 16; ++l) {
            const int i = g * 16 + l;
            layers.push_back(Json{{"layer", l},
                                  {"state", entryOr(d.LayStat, i, 0)},
                                  {"name", utf8(entryOr(d.LayName, i, std::u16string()))}});
        }
        groups.push_back(Json{{"group", g},
                              {"state", entryOr(d.LGrpStat, g, 0)},
                              {"name", utf8(entryOr(d.LGrpName, g, std::u16string()))},
                              {"layers", std::move(layers)}});
    }
    return groups;
}

Json indicatedPointsJson(const TJGdata& d) {
    Json points = Json::array();
    for (int k = 1; k < static_cast<int>(d.IPoints.size()); ++k) {
        const TJwwIndPoint& p = d.IPoints[k];
        if (p.flg) points.push_back(Json{{"no", k}, {"x", p.x}, {"y", p.y}, {"sta", p.sta}});
    }
    return Json{{"IPointN", d.IPointN}, {"points", std::move(points)}};
}

Json currentJson(const TJGdata& d) {
    Json current = Json::object();
    tovrek::forEachCurrentField(
        [&](const char* name, auto member) { current[name] = fieldJson(d.*member); });
    return current;
}

// The name users see for a kind code; "unknown" for a code no kind has.
std::string entityKindName(int kind) {
    const std::string_view name = tovrek::kindName(kind);
    return name.empty() ? "unknown" : std::string(name);
}

Json countsJson(const TJGdata& d) {
    Json counts{{"EntN", d.EntN}};
    tovrek::forEachKind(
        [&](auto kind) { counts[std::string(kind.tableName) + "N"] = kind.count(d); });
    return counts;
}

// The fields of a record under their own names, nested records as objects; a text also
// names its record keyword after its kind.
template <class Record>
void writeMembers(JsonWriter& w, const Record& record, std::string_view skip = {});

void writeField(JsonWriter& w, int v) {
    w.value(v);
}
void writeField(JsonWriter& w, double v) {
    w.value(v);
}
void writeField(JsonWriter& w, const std::u16string& v) {
    w.value(utf8(v));
}
template <class Record>
void writeField(JsonWriter& w, const Record& nested) {
    w.beginObject();
    writeMembers(w, nested);
    w.endObject();
}

// skip names a field written elsewhere.
template <class Record>
void writeMembers(JsonWriter& w, const Record& record, std::string_view skip) {
    visitMembers(record, [&](std::string_view name, const auto& member, FieldRole) {
        if (name != skip) {
            w.key(name);
            writeField(w, member);
        }
        if constexpr (std::is_same_v<Record, TJwwEntText>) {
            if (name == "no") {
                w.key("keyword");
                w.value(utf8(tovrek::textKeyword(record.no)));  // empty for no text kind
            }
        }
    });
}

// The entry of the order index and the fields of its record in one object.
void writeEntity(JsonWriter& w, const TJGdata& d, int i) {
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    w.beginObject();
    w.key("index");
    w.value(i);
    w.key("kind");
    w.value(entityKindName(e.yn));
    w.key("yn");
    w.value(e.yn);
    // The record's position in its kind's table, for every kind: what a set call's index
    // takes (a text's "no" is its text kind).
    w.key("tableIndex");
    w.value(e.no);
    bool found = false;
    tovrek::withKind(e.yn, [&](auto kind) {
        const auto* r = kind.recordAt(d, e.no);
        if (!r) return;
        found = true;
        w.key("no");
        // A text's own "no", its text kind, takes the place of the table position: an
        // object has one value per key (docs/dump-format.md).
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*r)>, TJwwEntText>) {
            w.value(r->no);
            writeMembers(w, *r, "no");
        } else {
            w.value(e.no);
            writeMembers(w, *r);
        }
    });
    if (!found) {
        w.key("no");
        w.value(e.no);
        w.key("missing");  // the index names no stored record
        w.value(true);
    }
    w.endObject();
}

}  // namespace

const char* dumpEncodingName(tovrek::FileEncoding encoding) {
    switch (encoding) {
        case tovrek::FileEncoding::Utf8WithMark:
            return "utf-8-bom";
        case tovrek::FileEncoding::Utf16LE:
            return "utf-16le-bom";
        case tovrek::FileEncoding::Utf16BE:
            return "utf-16be-bom";
        case tovrek::FileEncoding::Ansi:
        case tovrek::FileEncoding::None:
            break;
    }
    return "ansi";
}

bool writeExchangeJson(const TJGdata& jg, const DumpFormat& format,
                       const std::function<bool(std::string_view)>& out) {
    JsonWriter w(out, format.compact);
    w.beginObject();
    w.key("formatVersion");
    w.value(kDumpFormatVersion);
    w.key("encoding");
    w.value(format.encoding);
    const std::pair<const char*, Json (*)(const TJGdata&)> sections[] = {
        {"header", headerJson},           {"textTypes", textTypesJson},
        {"layerGroups", layerGroupsJson}, {"indicatedPoints", indicatedPointsJson},
        {"current", currentJson},         {"counts", countsJson}};
    for (const auto& [name, build] : sections) {
        w.key(name);
        w.whole(build(jg));
    }
    // The entities one at a time: the document is never held whole.
    w.key("entities");
    w.beginArray();
    const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
    for (int i = 0; i < n && w.ok(); ++i) writeEntity(w, jg, i);
    w.endArray();
    w.endObject();
    return w.finish();
}

}  // namespace tovrek::cli
