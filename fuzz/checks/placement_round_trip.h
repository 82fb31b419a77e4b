// Arbitrary bytes as the window placement file: reading them never fails for a regular file,
// and the values read, written back, read back the same.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // fault messages
#include <string_view>  // the input bytes

#include "placement_file.h"
#include "scratch_folder.h"

namespace tovrek::fuzz {

inline std::string placementRoundTripFault(const std::uint8_t* data, std::size_t size) {
    ScratchFolder folder;
    const auto path = folder / "tovrek.dat";
    writeBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

    const auto items = readPlacementFile(path.u16string());
    if (!items) return "a regular file was not read";
    constexpr int kLayoutMemoHeight = 161;
    const Placement placement{items->left.value_or(kDefaultLeft), items->top.value_or(kDefaultTop),
                              items->width.value_or(kDefaultWidth),
                              items->height.value_or(kDefaultHeight),
                              items->memoHeight.value_or(kLayoutMemoHeight)};
    if (!writePlacementFile(path.u16string(), placement)) return "writing the values back failed";

    const std::string saved = readBytes(path);
    if (!saved.starts_with("\xEF\xBB\xBF")) return "saved without the UTF-8 mark";
    const std::string_view body = std::string_view(saved).substr(3);
    if (std::string fault = framingFault(body); !fault.empty()) return fault;
    if (crLfLines(body) != 5) return "saved " + std::to_string(crLfLines(body)) + " lines";

    const PlacementItems expected{placement.left, placement.top, placement.width, placement.height,
                                  placement.memoHeight};
    if (readPlacementFile(path.u16string()) != expected) return "values read back differ";
    return {};
}

}  // namespace tovrek::fuzz
