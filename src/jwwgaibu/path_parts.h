// Where a file name begins in a path, by the rules of the system the path is for. One place
// for the folder of the program file that the exchange file and the window's placement file
// lie in.
#pragma once

#include <cstddef>      // std::size_t
#include <string_view>  // the path

namespace jwwgaibu {

enum class PathStyle {
    Windows,  // "\" and "/" separate folders, and the ":" of a drive ends one ("C:name")
    Posix,    // "/" alone: "\" and ":" are characters of a name
};

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The position just after the last separator of path, 0 when it has none; path.size() when
// it ends in one.
constexpr std::size_t fileNameStart(std::u16string_view path, PathStyle style) {
    const std::size_t separator =
        style == PathStyle::Windows ? path.find_last_of(u"\\/:") : path.find_last_of(u'/');
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace jwwgaibu
