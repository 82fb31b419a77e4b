// Reading and writing the window placement file, and the names derived from the program file.

#include "placement_file.h"

#include <array>  // the items in file order

#include "MyFunc.h"                // TextToInt, IntToText, FileExistsSafe, DeleteFileSafe
#include "text_file.h"             // loadTextFile, forEachLine, TextFileWriter
#include "tovrek_exchange_file.h"  // programFolder

namespace tovrek {

PlacementItems parsePlacementText(std::u16string_view text) {
    PlacementItems items;
    const std::array<std::optional<int>*, 5> order{&items.left, &items.top, &items.width,
                                                   &items.height, &items.memoHeight};
    std::size_t lineNo = 0;
    jwwgaibu::platform::forEachLine(text, [&](std::u16string_view line) {
        if (lineNo < order.size()) *order[lineNo] = TextToInt(line);
        ++lineNo;
    });
    return items;
}

std::optional<PlacementItems> readPlacementFile(std::u16string_view path) {
    if (!FileExistsSafe(path)) return std::nullopt;
    const auto loaded = jwwgaibu::platform::loadTextFile(path);
    if (!loaded) return std::nullopt;
    return parsePlacementText(loaded->text);
}

bool writePlacementFile(std::u16string_view path, const Placement& placement) {
    bool written = false;
    std::u16string target;  // the file written: the link's target when path is a link
    {
        jwwgaibu::platform::TextFileWriter writer(path, /*utf8WithBom=*/true);
        target = writer.file().target();
        for (int value : {placement.left, placement.top, placement.width, placement.height,
                          placement.memoHeight}) {
            writer.writeLine(IntToText(value));
        }
        written = writer.ok() && writer.commit();
    }
    // A failed write leaves no placement the next run could take for whole; through a link
    // that is the file it points at, and the link stays as the user made it.
    if (!written && FileExistsSafe(target)) DeleteFileSafe(target);
    return written;
}

std::u16string placementFileName(std::u16string_view programFile) {
    const std::size_t nameStart = programFolder(programFile).size();
    const std::size_t dot = programFile.find_last_of(u'.');
    const bool hasExtension = dot != std::u16string_view::npos && dot >= nameStart;
    return std::u16string(programFile.substr(0, hasExtension ? dot : programFile.size())) + u".dat";
}

}  // namespace tovrek
