// Builds the JSON dump of the exchange data: one function per record type; the kinds, their
// names and tables come from the library's kind descriptions.

#include "exchange_json.h"

#include <algorithm>    // std::min
#include <array>        // the kind table
#include <string>       // UTF-8 strings
#include <string_view>  // UTF-16 fields
#include <utility>      // std::move
#include <vector>       // the tables

#include "JwwGaibu.h"
#include "entity_kinds.h"  // names and tables of the kinds
#include "platform/unicode.h"

namespace tovrek::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(std::u16string_view s) {
    return jwwgaibu::platform::utf16ToUtf8(s);
}

// The record keyword of each text kind 0..9.
constexpr std::array<const char*, 10> kTextKeywords{"ch", "cv", "cs", "cr", "co",
                                                    "cp", "ct", "ck", "cz", "c2"};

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
    j["keyword"] = (r.no >= 0 && r.no < 10) ? kTextKeywords[r.no] : "";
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

Json entitiesJson(const TJGdata& d) {
    Json entities = Json::array();
    const int n = std::min(d.EntN, static_cast<int>(d.EntNo.size()));
    for (int i = 0; i < n; ++i) {
        const TJwwEntNo& e = d.EntNo[i];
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
        entities.push_back(std::move(entity));
    }
    return entities;
}

}  // namespace

Json exchangeToJson(const TJGdata& jg) {
    return Json{{"header", headerJson(jg)},           {"textTypes", textTypesJson(jg)},
                {"layerGroups", layerGroupsJson(jg)}, {"indicatedPoints", indicatedPointsJson(jg)},
                {"current", currentJson(jg)},         {"counts", countsJson(jg)},
                {"entities", entitiesJson(jg)}};
}

}  // namespace tovrek::cli
