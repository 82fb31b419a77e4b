// tovrek-cli serve in process: the schema file beside its description, and what a refused
// save or an overlong line replies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "serve.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(Serve, TheSchemaFileIsTheSchemaOfTheRequests) {
    const fs::path file = fs::path(TOVREK_SOURCE_DIR) / "docs" / "serve-format.schema.json";
    const std::string expected = tovrek::cli::serveSchema().dump(2) + "\n";
    if (testutil::readBytes(file) != expected) {
        const fs::path fresh = fs::current_path() / "serve-format.schema.json";
        testutil::writeBytes(fresh, expected);
        ADD_FAILURE() << file << " is out of date; the current schema is in " << fresh;
    }
}

TEST(Serve, ASaveIntoAMissingFolderRepliesWithItsFailureAndWritesNothing) {
    testutil::TempDir dir;
    TJGdata jg;
    const std::string target = (dir / "none" / "JWC_TEMP.TXT").string();
    const std::string reply =
        tovrek::cli::serveRequestLine(R"({"id": 4, "save": ")" + target + R"("})", 3, jg);
    EXPECT_TRUE(reply.starts_with(R"({"id":4,"ok":true,"result":{"result":"Failed",)")) << reply;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST(Serve, RequestsThatNameNoFileAreRefused) {
    TJGdata jg;
    for (const char* request : {R"({"open": ""})", R"({"save": 3})", R"({"open": "a\u0000b"})"}) {
        const std::string reply = tovrek::cli::serveRequestLine(request, 1, jg);
        EXPECT_TRUE(reply.starts_with(R"({"id":null,"ok":false,"error":"request 1: )")) << reply;
    }
}

TEST(Serve, AnOverlongLineIsRefusedByNumber) {
    EXPECT_EQ(tovrek::cli::serveTooLongLine(9, 64),
              R"({"id":null,"ok":false,"error":"request 9: longer than 64 bytes; not read"})");
}

}  // namespace
