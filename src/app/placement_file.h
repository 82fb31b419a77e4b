// placement_file.h - the window placement file beside the program file.
//
// Five lines, one integer each: left, top, outer width and outer height of the main window
// in screen pixels, then the height of the memo. Written as UTF-8 with a byte-order mark and
// CR LF after every line; read in the encoding its byte-order mark names (else the ANSI code
// page), with lines ending at CR LF, LF or CR.
#pragma once

#include <optional>     // items a file does not have
#include <string>       // file names
#include <string_view>  // arguments

namespace tovrek {

// The values the window starts from before the file is read; the memo has no default here
// (it keeps its layout height).
inline constexpr int kDefaultLeft = 50;
inline constexpr int kDefaultTop = 50;
inline constexpr int kDefaultWidth = 320;
inline constexpr int kDefaultHeight = 240;

// What a placement file holds. Each line in turn gives its item (empty or invalid text gives
// 0, no range check); items after the last line stay empty, lines after the fifth are
// ignored.
struct PlacementItems {
    std::optional<int> left, top, width, height, memoHeight;
    bool operator==(const PlacementItems&) const = default;
};

// The current placement of a window, to be saved.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0, memoHeight = 0;
    bool operator==(const Placement&) const = default;
};

// The items of a decoded placement file text.
PlacementItems parsePlacementText(std::u16string_view text);

// The items of the file; nothing when it is not a regular file or cannot be read.
std::optional<PlacementItems> readPlacementFile(std::u16string_view path);

// Writes the five lines, replacing the file all at once. When writing fails, an existing
// file of that name is deleted (so the next run starts from the defaults) and false is
// returned.
bool writePlacementFile(std::u16string_view path, const Placement& placement);

// The program file's full name with its extension replaced by ".dat" (appended when the
// name has no extension). The name begins after tovrek::programFolder(programFile), so on
// Windows a dot in a folder's name is never taken for the extension.
std::u16string placementFileName(std::u16string_view programFile);

}  // namespace tovrek
