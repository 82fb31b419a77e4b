// put_on_layer: puts every selected entity onto one layer group and layer.
//
//     put_on_layer GROUP LAYER
//
// GROUP and LAYER are each a number 0 to 15, one hexadecimal digit 0 to F, or the name the
// host gave the group or (within that group) the layer: put_on_layer 配置 通り芯. S_EntAllp
// hands every entity back unchanged but for the layer group and layer given; colours, line
// types, widths and text settings stay each entity's own, and polylines stay polylines
// (S_EntAll would write their lines one by one). Without valid arguments nothing is queued,
// and the host reads "hq": no change.

#include <charconv>  // std::from_chars
#include <cstdio>    // std::fputs for the usage line
#include <string>    // the arguments
#include <vector>    // the names of groups and layers

#include "JwwGaibu.h"
#include "tovrek_arguments.h"      // tovrek::programArguments: the arguments as text
#include "tovrek_exchange_file.h"  // tovrek::exchangeFilePath

namespace {

// "0" ... "15", or the host's own hexadecimal digit "0" ... "F" (either case).
bool parseNumber(const std::string& text, int& value) {
    if (text.size() == 1 &&
        ((text[0] >= 'A' && text[0] <= 'F') || (text[0] >= 'a' && text[0] <= 'f'))) {
        value = (text[0] | 0x20) - 'a' + 10;
        return true;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && value >= 0 && value <= 15;
}

// A number, or the first of the sixteen names (of groups, or of one group's layers) that is
// the text; names[first + i] belongs to number i.
bool parseLayer(const std::string& text, const std::u16string& name,
                const std::vector<std::u16string>& names, std::size_t first, int& value) {
    if (parseNumber(text, value)) return true;
    for (int i = 0; i < 16; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i);
        if (!name.empty() && at < names.size() && names[at] == name) {
            value = i;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string file = tovrek::exchangeFilePath();
    TJGdata jg;
    jg.OpenTempFile(file);

    const tovrek::ProgramArguments args = tovrek::programArguments(argc, argv);
    int group = 0;
    int layer = 0;
    const bool valid = args.utf8.size() == 3 &&
                       parseLayer(args.utf8[1], args.utf16[1], jg.LGrpName, 0, group) &&
                       parseLayer(args.utf8[2], args.utf16[2], jg.LayName,
                                  static_cast<std::size_t>(group) * 16, layer);
    if (valid) {
        jg.S_Init();
        jg.S_EntAllp(group, layer, -1, -1, -1, -1, -1, -1);
    } else {
        std::fputs("usage: put_on_layer GROUP LAYER   (0 to 15, 0 to F, or the host's name)\n",
                   stderr);
    }
    jg.SaveTempFile(file);
    return valid ? 0 : 2;
}
