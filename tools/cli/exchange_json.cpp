// Builds the JSON dump of the exchange data: one function per record type; the kinds, their
// names and tables come from the library's kind descriptions.

#include "exchange_json.h"

#include <algorithm>    // std::min
#include <string>       // UTF-8 strings
#include <string_view>  // UTF-16 fields
#include <utility>      // std::move
#include <vector>       // the tables

#include <nlohmann/json.hpp>  // ordered_json

#include "JwwGaibu.h"
#include "entity_kinds.h"  // names and tables of the kinds
#include "platform/unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(std::u16string_view s) {
    return jwwgaibu::platform::utf16ToUtf8(s);
}

Json attrJson(const TJwwEntAttr& a) {
    return Json{{"IPNo", a.IPNo}, {"LGrp", a.LGrp}, {"Lay", a.Lay},  {"Col", a.Col},
                {"Ltp", a.Ltp},   {"Wid", a.Wid},   {"Attr", a.Attr}};
}

Json lineJson(const TJwwEntLine& r) {
    return Json{{"att", attrJson(r.att)},
                {"CrvNo", r.CrvNo},
                {"x1", r.x1},
                {"y1", r.y1},
                {"x2", r.x2},
                {"y2", r.y2}};
}

Json textJson(const TJwwEntText& r) {
    Json j{{"att", attrJson(r.att)}, {"no", r.no}};
    j["keyword"] = utf8(jwwgaibu::textKeyword(r.no));  // empty for a number no text kind has
    j.update(Json{{"cc", r.cc},
                  {"cn", r.cn},
                  {"mw", r.mw},
                  {"mh", r.mh},
                  {"md", r.md},
                  {"x1", r.x1},
                  {"y1", r.y1},
                  {"x2", r.x2},
                  {"y2", r.y2},
                  {"fo", utf8(r.fo)},
                  {"st", utf8(r.st)}});
    return j;
}

Json recordJson(const TJwwEntLine& r) {
    return lineJson(r);
}
Json recordJson(const TJwwEntText& r) {
    return textJson(r);
}
Json recordJson(const TJwwEntCircle& r) {
    return Json{{"att", attrJson(r.att)}, {"cx", r.cx}, {"cy", r.cy}, {"cr", r.cr}};
}
Json recordJson(const TJwwEntArc& r) {
    return Json{{"att", attrJson(r.att)},
                {"cx", r.cx},
                {"cy", r.cy},
                {"cr", r.cr},
                {"sa", r.sa},
                {"ea", r.ea},
                {"he", r.he},
                {"ka", r.ka}};
}
Json recordJson(const TJwwEntPnt& r) {
    return Json{{"att", attrJson(r.att)}, {"px", r.px}, {"py", r.py}};
}
Json recordJson(const TJwwEntMark& r) {
    return Json{{"att", attrJson(r.att)}, {"px", r.px},   {"py", r.py},
                {"bai", r.bai},           {"ang", r.ang}, {"cod", r.cod}};
}
Json recordJson(const TJwwEntDim& r) {
    return Json{{"att", attrJson(r.att)}, {"lin", lineJson(r.lin)}, {"txt", textJson(r.txt)}};
}
Json recordJson(const TJwwEntBlk& r) {
    return Json{{"att", attrJson(r.att)}, {"px", r.px}, {"py", r.py}, {"nam", utf8(r.nam)}};
}
Json recordJson(const TJwwEntSld2& r) {
    return Json{{"att", attrJson(r.att)},
                {"Color", r.Color},
                {"x1", r.x1},
                {"y1", r.y1},
                {"x2", r.x2},
                {"y2", r.y2}};
}
Json recordJson(const TJwwEntSld3& r) {
    return Json{{"att", attrJson(r.att)},
                {"Color", r.Color},
                {"x1", r.x1},
                {"y1", r.y1},
                {"x2", r.x2},
                {"y2", r.y2},
                {"x3", r.x3},
                {"y3", r.y3}};
}
Json recordJson(const TJwwEntSld4& r) {
    return Json{{"att", attrJson(r.att)},
                {"Color", r.Color},
                {"x1", r.x1},
                {"y1", r.y1},
                {"x2", r.x2},
                {"y2", r.y2},
                {"x3", r.x3},
                {"y3", r.y3},
                {"x4", r.x4},
                {"y4", r.y4}};
}
Json recordJson(const TJwwEntSldC& r) {
    return Json{{"att", attrJson(r.att)},
                {"Color", r.Color},
                {"cx", r.cx},
                {"cy", r.cy},
                {"cr", r.cr},
                {"he", r.he},
                {"ka", r.ka},
                {"sa", r.sa},
                {"da", r.da},
                {"fl", r.fl}};
}
Json recordJson(const TJwwEntSldD& r) {
    return Json{{"att", attrJson(r.att)},
                {"Color", r.Color},
                {"cx", r.cx},
                {"cy", r.cy},
                {"cr", r.cr},
                {"he", r.he},
                {"ka", r.ka},
                {"sa", r.sa},
                {"da", r.da},
                {"ri", r.ri}};
}

Json headerJson(const TJGdata& d) {
    Json rgb = Json::array();
    for (std::size_t n = 1; n < d.RGB.size(); ++n) rgb.push_back(d.RGB[n]);
    return Json{{"MojiCode", d.MojiCode},     {"ZumenFile", utf8(d.ZumenFile)},
                {"Jikukaku", d.Jikukaku},     {"LGrpScale", d.LGrpScale},
                {"ZumenXsize", d.ZumenXsize}, {"ZumenYsize", d.ZumenYsize},
                {"Zusun", d.Zusun},           {"AreaX1", d.AreaX1},
                {"AreaY1", d.AreaY1},         {"AreaX2", d.AreaX2},
                {"AreaY2", d.AreaY2},         {"RGB", std::move(rgb)}};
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
    return Json{{"CurLGrp", d.CurLGrp}, {"CurLay", d.CurLay},         {"CurCol", d.CurCol},
                {"CurLtp", d.CurLtp},   {"CurWid", d.CurWid},         {"CurMjs", d.CurMjs},
                {"CurMjsW", d.CurMjsW}, {"CurMjsH", d.CurMjsH},       {"CurMjsD", d.CurMjsD},
                {"CurMjsC", d.CurMjsC}, {"CurFont", utf8(d.CurFont)}, {"WidF", d.WidF}};
}

// The name users see for a kind code; "unknown" for a code no kind has.
std::string entityKindName(int kind) {
    const std::string_view name = jwwgaibu::kindName(kind);
    return name.empty() ? "unknown" : std::string(name);
}

Json countsJson(const TJGdata& d) {
    Json counts{{"EntN", d.EntN}};
    jwwgaibu::forEachKind(
        [&](auto kind) { counts[std::string(kind.tableName) + "N"] = kind.count(d); });
    return counts;
}

Json entityJson(const TJGdata& d, int i) {
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    Json entity{{"index", i}, {"kind", entityKindName(e.yn)}, {"yn", e.yn}, {"no", e.no}};
    Json record;
    jwwgaibu::withKind(e.yn, [&](auto kind) {
        if (const auto* r = kind.recordAt(d, e.no)) record = recordJson(*r);
    });
    if (record.is_null()) {
        entity["missing"] = true;  // the index names no stored record
    } else {
        for (auto& [key, value] : record.items()) entity[key] = std::move(value);
    }
    return entity;
}

// Writes pieces of the document through a buffer, handing it on in large chunks; after
// the first failed hand-on nothing more is written.
class ChunkedWriter {
public:
    explicit ChunkedWriter(const std::function<bool(std::string_view)>& out) : out_(out) {
        buffer_.reserve(kChunk + 4096);
    }
    void put(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= kChunk) flush();
    }
    // A JSON value; indented documents continue its lines at the given depth.
    void put(const Json& value, bool compact, int depth) {
        const std::string text =
            value.dump(compact ? -1 : 2, ' ', false, Json::error_handler_t::replace);
        if (compact || depth == 0) return put(text);
        std::string continuation(static_cast<std::size_t>(depth) * 2 + 1, ' ');
        continuation.front() = '\n';
        std::size_t from = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             from = at + 1, at = text.find('\n', from)) {
            put(std::string_view(text).substr(from, at - from));
            put(continuation);
        }
        put(std::string_view(text).substr(from));
    }
    bool flush() {
        if (ok_ && !buffer_.empty()) ok_ = out_(buffer_);
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    const std::function<bool(std::string_view)>& out_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace

bool writeExchangeJson(const TJGdata& jg, const DumpFormat& format,
                       const std::function<bool(std::string_view)>& out) {
    const bool compact = format.compact;
    const std::string_view indent1 = compact ? "" : "\n  ";
    const std::string_view indent2 = compact ? "" : "\n    ";
    const std::string_view colon = compact ? ":" : ": ";
    ChunkedWriter w(out);
    const auto member = [&](const char* key, const Json& value, bool first = false) {
        if (!first) w.put(",");
        w.put(indent1);
        w.put(Json(key).dump());
        w.put(colon);
        w.put(value, compact, 1);
    };
    w.put("{");
    member("formatVersion", kDumpFormatVersion, true);
    member("encoding", format.encoding);
    member("header", headerJson(jg));
    member("textTypes", textTypesJson(jg));
    member("layerGroups", layerGroupsJson(jg));
    member("indicatedPoints", indicatedPointsJson(jg));
    member("current", currentJson(jg));
    member("counts", countsJson(jg));
    // The entities one at a time: the document is never held whole.
    w.put(",");
    w.put(indent1);
    w.put("\"entities\"");
    w.put(colon);
    const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
    w.put("[");
    for (int i = 0; i < n && w.ok(); ++i) {
        if (i > 0) w.put(",");
        w.put(indent2);
        w.put(entityJson(jg, i), compact, 2);
    }
    if (n > 0) w.put(indent1);
    w.put("]");
    w.put(compact ? "}\n" : "\n}\n");
    return w.flush();
}

}  // namespace tovrek::cli
