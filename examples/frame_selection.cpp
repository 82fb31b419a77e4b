// frame_selection: draws a rectangle round the selection range.
//
//     frame_selection [MARGIN]
//
// The rectangle runs MARGIN (default 0) outside the range the host sent (AreaX1, AreaY1 to
// AreaX2, AreaY2) and is drawn as one closed polyline on the host's current layer group and
// layer, in its current colour and line type. An empty range queues nothing ("hq").

#include <charconv>  // std::from_chars for the margin
#include <cmath>     // std::isfinite: no infinite or NaN offsets
#include <cstdio>    // std::fputs for the usage line
#include <string>    // the arguments

#include "JwwGaibu.h"
#include "tovrek_arguments.h"      // tovrek::programArguments: the arguments as text
#include "tovrek_exchange_file.h"  // tovrek::exchangeFilePath

namespace {

bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

void queueFrame(TJGdata& jg, double margin) {
    const double x1 = jg.AreaX1 - margin;
    const double y1 = jg.AreaY1 - margin;
    const double x2 = jg.AreaX2 + margin;
    const double y2 = jg.AreaY2 + margin;
    if (!(x1 < x2 && y1 < y2)) return;  // no range, or a margin that swallows it

    jg.S_Init();
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Col(jg.CurCol, 0);  // the host's own numbers: no mapping
    jg.S_Ltp(jg.CurLtp, 0);

    jg.S_PLineReset();
    jg.S_PLineSet(x1, y1, x2, y1);
    jg.S_PLineSet(x2, y1, x2, y2);
    jg.S_PLineSet(x2, y2, x1, y2);
    jg.S_PLineSet(x1, y2, x1, y1);
    jg.S_PLine();
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string file = tovrek::exchangeFilePath();
    TJGdata jg;
    jg.OpenTempFile(file);

    double margin = 0.0;
    const tovrek::ProgramArguments args = tovrek::programArguments(argc, argv);
    const bool valid =
        args.utf8.size() == 1 || (args.utf8.size() == 2 && parseNumber(args.utf8[1], margin));
    if (valid) {
        queueFrame(jg, margin);
    } else {
        std::fputs("usage: frame_selection [MARGIN]\n", stderr);
    }
    jg.SaveTempFile(file);
    return valid ? 0 : 2;
}
