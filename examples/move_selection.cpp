// move_selection: moves every selected entity by an offset.
//
//     move_selection DX DY
//
// The entities the host sent are shifted in memory, then S_EntAllp hands all of them back,
// each with its own layer, colours, line type, width and text settings, polylines kept
// together. Without a valid offset nothing is queued, and the host reads "hq": no change.

#include <charconv>  // std::from_chars for the offset
#include <cmath>     // std::isfinite: no infinite or NaN offsets
#include <cstdio>    // std::fputs for the usage line
#include <string>    // the arguments
#include <vector>    // the entity tables

#include "JwwGaibu.h"
#include "tovrek_arguments.h"       // tovrek::programArguments: the arguments as text
#include "tovrek_entity_kinds.h"    // tovrek::forEachKind: every kind's table
#include "tovrek_exchange_file.h"   // tovrek::exchangeFilePath
#include "tovrek_record_members.h"  // tovrek::visitPositions: every position of a record

namespace {

struct Offset {
    double dx = 0.0;
    double dy = 0.0;
};

bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

// Every position of every kind moves; radii, angles, sizes and the direction vectors of
// texts stay as they are (tovrek_record_members.h gives each member's role).
void moveEntities(TJGdata& jg, Offset o) {
    tovrek::forEachKind([&](auto kind) {
        using Kind = decltype(kind);
        std::vector<typename Kind::Record>& table = Kind::table(jg);
        for (int i = 0; i < Kind::count(jg) && i < static_cast<int>(table.size()); ++i) {
            tovrek::visitPositions(table[i], [o](double& v, tovrek::FieldRole role) {
                v += role == tovrek::FieldRole::PositionX ? o.dx : o.dy;
            });
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string file = tovrek::exchangeFilePath();
    TJGdata jg;
    jg.OpenTempFile(file);

    Offset offset;
    const tovrek::ProgramArguments args = tovrek::programArguments(argc, argv);
    const bool valid = args.utf8.size() == 3 && parseNumber(args.utf8[1], offset.dx) &&
                       parseNumber(args.utf8[2], offset.dy);
    if (valid) {
        moveEntities(jg, offset);
        jg.S_Init();  // the first line of every attribute is written
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    } else {
        std::fputs("usage: move_selection DX DY\n", stderr);
    }
    jg.SaveTempFile(file);
    return valid ? 0 : 2;
}
