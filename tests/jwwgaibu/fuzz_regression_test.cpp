// Replays the inputs of the fuzz targets through the same checks the targets run: the seed
// corpus and every input a fuzzer once found (tests/data/fuzz/TARGET/), so a fault that was
// fixed stays fixed in the ordinary build.

#include <gtest/gtest.h>

#include <cstdint>     // std::uint8_t
#include <filesystem>  // folder listings
#include <string>
#include <vector>

#ifdef TOVREK_HAS_CALLS
#include "../../fuzz/checks/answer_calls.h"
#include "../../fuzz/checks/serve_requests.h"
#endif
#include "../../fuzz/checks/command_sequence.h"
#include "../../fuzz/checks/exchange_round_trip.h"
#include "../../fuzz/checks/number_round_trip.h"
#include "../../fuzz/checks/public_fields.h"
#include "../../fuzz/checks/reader_invariants.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// Every file under the folders that exist.
std::vector<fs::path> inputsIn(const std::vector<fs::path>& folders) {
    std::vector<fs::path> files;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

template <class Check>
void replay(const std::vector<fs::path>& folders, Check check) {
    const auto files = inputsIn(folders);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string bytes = testutil::readBytes(file);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        EXPECT_EQ(check(data, bytes.size()), "") << file.string();
    }
}

const fs::path kSource = TOVREK_SOURCE_DIR;
const fs::path kData = TOVREK_TEST_DATA;

}  // namespace

TEST(FuzzRegression, NumberHelpers) {
    replay({kSource / "fuzz/corpus/numbers", kData / "fuzz/numbers"},
           tovrek::fuzz::numberRoundTripFault);
}

TEST(FuzzRegression, ExchangeFileReadReemitSave) {
    replay(
        {kSource / "examples", kSource / "fuzz/corpus/exchange_file", kData / "fuzz/exchange_file"},
        tovrek::fuzz::exchangeRoundTripFault);
}

TEST(FuzzRegression, ReaderInvariants) {
    replay({kSource / "examples", kSource / "fuzz/corpus/exchange_file", kData / "fuzz/reader"},
           tovrek::fuzz::readerInvariantFault);
}

TEST(FuzzRegression, TransformationCalls) {
    replay({kSource / "fuzz/corpus/commands", kData / "fuzz/commands"},
           tovrek::fuzz::commandSequenceFault);
}

// The listing the seed generator reads is the one the target numbers its calls by.
TEST(FuzzRegression, TheCallListingIsTheTargetsOwn) {
    const fs::path file = kSource / "fuzz/corpus/commands_calls.txt";
    const std::string expected = tovrek::fuzz::callListing();
    if (testutil::readBytes(file) != expected) {
        const fs::path fresh = fs::current_path() / "commands_calls.txt";
        testutil::writeBytes(fresh, expected);
        ADD_FAILURE() << file << " is out of date; the current listing is in " << fresh;
    }
}

TEST(FuzzRegression, PublicFieldsBetweenCalls) {
    replay({kSource / "fuzz/corpus/public_fields", kData / "fuzz/public_fields"},
           tovrek::fuzz::publicFieldsFault);
}

#ifdef TOVREK_HAS_CALLS
TEST(FuzzRegression, AnswerCalls) {
    replay({kSource / "fuzz/corpus/calls", kData / "fuzz/calls", kData / "calls"},
           tovrek::fuzz::answerCallsFault);
}

TEST(FuzzRegression, ServeRequests) {
    replay({kSource / "fuzz/corpus/serve", kData / "fuzz/serve", kData / "serve"},
           tovrek::fuzz::serveRequestsFault);
}
#endif
