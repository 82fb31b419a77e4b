// put_on_layer: puts every selected entity onto one layer group and layer.
//
//     put_on_layer GROUP LAYER        (each 0 to 15, or one hexadecimal digit 0 to F)
//
// S_EntAllp hands every entity back unchanged but for the layer group and layer given;
// colours, line types, widths and text settings stay each entity's own, and polylines stay
// polylines (S_EntAll would write their lines one by one). Without valid arguments nothing
// is queued, and the host reads "hq": no change.

#include <charconv>  // std::from_chars
#include <cstdio>    // std::fputs for the usage line
#include <cstring>   // std::strlen

#include "JwwGaibu.h"
#include "tovrek_exchange_file.h"  // tovrek::exchangeFilePath

namespace {

// "0" ... "15", or the host's own hexadecimal digit "0" ... "F" (either case).
bool parseLayer(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    if (end - text == 1 && ((*text >= 'A' && *text <= 'F') || (*text >= 'a' && *text <= 'f'))) {
        value = (*text | 0x20) - 'a' + 10;
        return true;
    }
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && end != text && value >= 0 && value <= 15;
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string file = tovrek::exchangeFilePath();
    TJGdata jg;
    jg.OpenTempFile(file);

    int group = 0;
    int layer = 0;
    const bool valid = argc == 3 && parseLayer(argv[1], group) && parseLayer(argv[2], layer);
    if (valid) {
        jg.S_Init();
        jg.S_EntAllp(group, layer, -1, -1, -1, -1, -1, -1);
    } else {
        std::fputs("usage: put_on_layer GROUP LAYER   (0 to 15 or 0 to F each)\n", stderr);
    }
    jg.SaveTempFile(file);
    return valid ? 0 : 2;
}
