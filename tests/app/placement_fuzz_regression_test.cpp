// Replays the placement file inputs of the fuzz target through its check: the seed corpus
// and every input a fuzzer once found (tests/data/fuzz/placement_file/).

#include <gtest/gtest.h>

#include <cstdint>     // std::uint8_t
#include <filesystem>  // folder listings
#include <string>
#include <vector>

#include "../../fuzz/checks/placement_round_trip.h"
#include "test_util.h"

namespace fs = std::filesystem;

TEST(FuzzRegression, PlacementFileReadWriteRead) {
    const fs::path source = TOVREK_SOURCE_DIR;
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {source / "fuzz/corpus/placement_file", source / "tests/data/fuzz/placement_file"}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string bytes = testutil::readBytes(file);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        EXPECT_EQ(tovrek::fuzz::placementRoundTripFault(data, bytes.size()), "") << file.string();
    }
}
