// served_names.h - the fields and tables of the exchange data that tovrek-cli serve reaches
// by name: the working, header and current fields, EntSunLine, and every table (whole for
// those of fixed length, the first count entries of the counted ones).
#pragma once

#include <span>         // tables
#include <type_traits>  // std::remove_cvref_t

#include "JwwGaibu.h"
#include "tovrek_data_fields.h"
#include "tovrek_entity_kinds.h"

namespace tovrek::cli {

// Calls fn(name, field) for every single field (a value or a record), then table(name, span)
// for every table: whole for those of fixed length, the first count entries of the counted.
template <class Field, class Table>
void forEachServedName(TJGdata& jg, Field&& field, Table&& table) {
    const auto single = [&](const char* name, auto member) {
        using T = std::remove_cvref_t<decltype(jg.*member)>;
        if constexpr (!std::is_class_v<T> || std::is_same_v<T, std::u16string>)
            field(name, jg.*member);
    };
    tovrek::forEachWorkingField(single);
    tovrek::forEachHeaderField(single);
    tovrek::forEachCurrentField(single);
    field("EntSunLine", jg.EntSunLine);
    table("LGrpScale", wholeTable(jg.LGrpScale));
    table("Mojisyu", wholeTable(jg.Mojisyu));
    table("RGB", wholeTable(jg.RGB));
    table("IPoints", wholeTable(jg.IPoints));
    table("LGrpStat", wholeTable(jg.LGrpStat));
    table("LGrpName", wholeTable(jg.LGrpName));
    table("LayStat", wholeTable(jg.LayStat));
    table("LayName", wholeTable(jg.LayName));
    table("EntNo", countedPart(jg.EntNo, jg.EntN));
    table("t_Mem", countedPart(jg.t_Mem, jg.t_MemN));
    table("t_PLine", countedPart(jg.t_PLine, jg.t_PLineN));
    tovrek::forEachKind([&](auto kind) {
        using Kind = decltype(kind);
        table(Kind::tableName, countedPart(Kind::table(jg), Kind::count(jg)));
    });
}

}  // namespace tovrek::cli
