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
#include "tovrek_arguments.h"      // tovrek::programArguments: the arguments as text
#include "tovrek_exchange_file.h"  // tovrek::exchangeFilePath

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

void shift(double& x, double& y, Offset o) {
    x += o.dx;
    y += o.dy;
}

// Calls f on the first count records of a table.
template <class Record, class F>
void forEach(std::vector<Record>& table, int count, F f) {
    for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) f(table[i]);
}

// Positions move; radii, angles, sizes and the direction vectors of texts stay as they are.
void moveEntities(TJGdata& jg, Offset o) {
    const auto moveLine = [o](TJwwEntLine& e) {
        shift(e.x1, e.y1, o);
        shift(e.x2, e.y2, o);
    };
    const auto moveCentre = [o](auto& e) { shift(e.cx, e.cy, o); };
    const auto movePoint = [o](auto& e) { shift(e.px, e.py, o); };
    forEach(jg.EntLine, jg.EntLineN, moveLine);
    forEach(jg.EntCirc, jg.EntCircN, moveCentre);
    forEach(jg.EntArc, jg.EntArcN, moveCentre);
    forEach(jg.EntText, jg.EntTextN, [o](TJwwEntText& e) { shift(e.x1, e.y1, o); });
    forEach(jg.EntPnt, jg.EntPntN, movePoint);
    forEach(jg.EntMark, jg.EntMarkN, movePoint);
    forEach(jg.EntDim, jg.EntDimN, [&](TJwwEntDim& e) {
        moveLine(e.lin);
        shift(e.txt.x1, e.txt.y1, o);
    });
    forEach(jg.EntBlk, jg.EntBlkN, movePoint);
    forEach(jg.EntSld2, jg.EntSld2N, [o](TJwwEntSld2& e) {
        shift(e.x1, e.y1, o);
        shift(e.x2, e.y2, o);
    });
    forEach(jg.EntSld3, jg.EntSld3N, [o](TJwwEntSld3& e) {
        shift(e.x1, e.y1, o);
        shift(e.x2, e.y2, o);
        shift(e.x3, e.y3, o);
    });
    forEach(jg.EntSld4, jg.EntSld4N, [o](TJwwEntSld4& e) {
        shift(e.x1, e.y1, o);
        shift(e.x2, e.y2, o);
        shift(e.x3, e.y3, o);
        shift(e.x4, e.y4, o);
    });
    forEach(jg.EntSldC, jg.EntSldCN, moveCentre);
    forEach(jg.EntSldE, jg.EntSldEN, moveCentre);
    forEach(jg.EntSldO, jg.EntSldON, moveCentre);
    forEach(jg.EntSldG, jg.EntSldGN, moveCentre);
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
