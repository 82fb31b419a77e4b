// tovrek-cli serve in process: the schema file beside its description, what a refused
// save or an overlong line replies, and the bytes of a table's columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "serve.h"
#include "serve_escape.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(Serve, TheSchemaFileIsTheSchemaOfTheRequests) {
    const fs::path file = fs::path(TOVREK_SOURCE_DIR) / "docs" / "serve-format.schema.json";
    // The comparison is byte for byte, so the indent of two spaces and the final newline are part
    // of the contract. When the schema changes, the test fails and leaves the current text in the
    // working directory, ready to replace the file in docs.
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
        tovrek::cli::serveRequest(R"({"id": 4, "save": ")" + target + R"("})", 3, jg).line;
    // The request itself was understood, so ok is true and the failure stands in the result; ok is
    // false for requests that are refused. The reply carries the request's own id, 4, not the line
    // number 3.
    EXPECT_TRUE(reply.starts_with(R"({"id":4,"ok":true,"result":{"result":"Failed",)")) << reply;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST(Serve, RequestsThatNameNoFileAreRefused) {
    TJGdata jg;
    // The names are an empty string, a number, and a string with a NUL in it, which JSON can
    // express through its escape. Without an id in the request the reply has null, and the line
    // number in the message identifies it instead.
    for (const char* request : {R"({"open": ""})", R"({"save": 3})", R"({"open": "a\u0000b"})"}) {
        const std::string reply = tovrek::cli::serveRequest(request, 1, jg).line;
        EXPECT_TRUE(reply.starts_with(R"({"id":null,"ok":false,"error":"request 1: )")) << reply;
    }
}

// The block as the format describes it, byte by byte: the columns of two lines one after
// another, ints and doubles little-endian, and texts as their lengths, then their UTF-8.
TEST(Serve, ColumnsAreLittleEndianValuesOneFieldAfterAnother) {
    TJGdata jg;
    jg.EntLine.resize(2);
    // Writing to the table directly means that the count has to be set by hand too.
    jg.EntLineN = 2;
    jg.EntLine[0].att.Col = 258;  // 0x0102
    jg.EntLine[0].x1 = 1.0;       // 0x3FF0000000000000
    jg.EntLine[1].att.Col = -1;
    jg.EntLine[1].y2 = -2.0;  // 0xC000000000000000
    const tovrek::cli::ServeReply reply =
        tovrek::cli::serveRequest(R"({"get": "EntLine", "columns": true})", 1, jg);
    EXPECT_EQ(reply.line,
              R"({"id":null,"ok":true,"result":{"record":"TJwwEntLine","fields":[{"att":["IPNo",)"
              R"("LGrp","Lay","Col","Ltp","Wid","Attr"]},"CrvNo","x1","y1","x2","y2"],)"
              R"("types":"iiiiiiiidddd","length":2,"bytes":128}})");
    // Eight ints of 4 bytes and four doubles of 8 bytes, for two rows each, make 64 + 64 = 128
    // bytes. Starting from zeros also checks that the fields left unset come out as zero.
    std::string expected(128, '\0');
    const auto put = [&](std::size_t at, std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // Col is the fourth int, so three columns of 8 bytes precede it. The length is passed
    // explicitly, because a plain literal would end at its first zero byte.
    put(3 * 8, std::string_view("\x02\x01\0\0\xff\xff\xff\xff", 8));  // att.Col
    put(8 * 8 + 6, "\xf0\x3f");                                       // x1 of the first
    // The doubles start at 64 and y2 is the fourth, at 64 + 48 = 112. The second row adds 8, and
    // the top byte of a little-endian double is its last, so this is byte 127, the final one of
    // the block.
    put(8 * 8 + 3 * 16 + 8 + 7, "\xc0");                              // y2 of the second
    EXPECT_EQ(reply.block, expected);

    jg.EntText.resize(2);
    jg.EntTextN = 2;
    jg.EntText[0].st = u"壁";
    jg.EntText[1].st = u"ab";
    const std::string block =
        tovrek::cli::serveRequest(R"({"get": "EntText", "start": 1, "columns": true})", 1, jg)
            .block;
    // The text column closes the block, which is why comparing the end is enough. With start 1 the
    // first row is left out: a length of 2 in four bytes, then the two letters.
    EXPECT_TRUE(block.ends_with(std::string("\x02\0\0\0ab", 6))) << block.size();
    const std::string both =
        tovrek::cli::serveRequest(R"({"get": "EntText", "columns": true})", 1, jg).block;
    // Both lengths come before both texts: 4 + 4 + 3 + 2 = 13 bytes. The literal is split because
    // a hex escape takes in every hex digit that follows, so the a and b would become part of
    // \x81.
    EXPECT_TRUE(
        both.ends_with(std::string("\x03\0\0\0\x02\0\0\0\xe5\xa3\x81"
                                   "ab",
                                   13)));
}

TEST(Serve, ColumnsAreRefusedWhereTheyDoNotFit) {
    TJGdata jg;
    for (const char* request :
         {R"({"get": "LayName", "columns": true})", R"({"get": "CurCol", "columns": true})",
          R"({"get": "EntLine", "length": true, "columns": true})",
          R"({"get": "EntLine", "rows": true, "columns": true})",
          R"({"get": "EntLine", "columns": 1})"}) {
        const tovrek::cli::ServeReply reply = tovrek::cli::serveRequest(request, 2, jg);
        EXPECT_TRUE(reply.line.starts_with(R"({"id":null,"ok":false,"error":"request 2: )"))
            << reply.line;
        // A refusal must carry no block, or a client would find bytes in the stream that the reply
        // line does not announce.
        EXPECT_TRUE(reply.block.empty());
    }
}

TEST(Serve, AnOverlongLineIsRefusedByNumber) {
    EXPECT_EQ(tovrek::cli::serveTooLongLine(9, 64),
              R"({"id":null,"ok":false,"error":"request 9: longer than 64 bytes; not read"})");
}

// A session's pipes as lists: the lines the client will send, the lines serve wrote.
struct ScriptedChannel {
    std::vector<std::string> input;
    std::vector<std::string> written;
    tovrek::cli::ServeChannel channel;

    // Both callbacks capture this, so the object must stay where it was built; a copy's callbacks
    // would still work on the original's lists.
    explicit ScriptedChannel(std::vector<std::string> lines) : input(std::move(lines)) {
        channel.longest = 1 << 20;
        channel.read = [this](std::string& line) {
            if (input.empty()) return tovrek::cli::ServeLine::End;
            line = input.front();
            input.erase(input.begin());
            // Lines read while another request is running count on in the same sequence, so error
            // messages name the right request.
            ++channel.number;
            return tovrek::cli::ServeLine::Line;
        };
        channel.write = [this](const tovrek::cli::ServeReply& reply) {
            written.push_back(reply.line);
            return true;
        };
    }
    // The probe is state outside this object and would otherwise go on using a channel that no
    // longer exists. The destructor also runs when an assertion ends the test early.
    ~ScriptedChannel() { tovrek::cli::endEscapeProbe(); }
};

TEST(Serve, TheEscapeProbeAsksThroughThePipesAndCarriesOutTheRequestsBeforeItsAnswer) {
    TJGdata jg;
    for (int i = 0; i < 250; ++i) jg.A_Line(0, 0, 1, i);
    // These lines are consumed while S_EntAll runs, not before it. The first three answer the
    // first question, as requests are carried out until an escape answer comes, and the last one
    // answers the second. Numbering explains "request 4" below: the probe is 1, S_EntAll 2, the
    // get 3 and DataFree 4.
    ScriptedChannel pipes({R"({"get": "t_MemN"})", R"({"call": "DataFree"})",
                           R"({"escape": false})", R"({"escape": true})"});
    const auto request = [&](const char* line) {
        return tovrek::cli::serveRequest(line, ++pipes.channel.number, jg, &pipes.channel).line;
    };
    EXPECT_EQ(request(R"({"escapeProbe": true})"), R"({"id":null,"ok":true,"result":null})");
    EXPECT_EQ(request(R"({"call": "S_EntAll", "args": [-1, -1, -1, -1, -1, -1, -1, -1]})"),
              R"({"id":null,"ok":true,"result":null})");
    const std::vector<std::string> expected{
        R"({"ask":"escape"})",  // at the first entity
        R"({"id":null,"ok":true,"result":0})",
        R"({"id":null,"ok":false,"error":"request 4: DataFree cannot run while the data is re-emitted"})",
        R"({"ask":"escape"})",  // at the hundredth: the answer true stops the run
    };
    EXPECT_EQ(pipes.written, expected);
    EXPECT_EQ(jg.t_MemN, 0);  // Escape abandons what was queued
    EXPECT_EQ(jg.EntLineN, 250);

    // A client that has gone answers nothing: the run stops.
    pipes.written.clear();
    // The script is used up by now, so the read behind the first question returns End, which
    // counts as a wish to stop.
    request(R"({"call": "S_EntAllp", "args": [-1, -1, -1, -1, -1, -1, -1, -1]})");
    EXPECT_EQ(pipes.written, std::vector<std::string>{R"({"ask":"escape"})"});
    EXPECT_EQ(jg.t_MemN, 0);

    // Without it the platform's own probe answers, and nothing is asked.
    EXPECT_EQ(request(R"({"escapeProbe": false})"), R"({"id":null,"ok":true,"result":null})");
    pipes.written.clear();
    request(R"({"call": "S_EntAll", "args": [-1, -1, -1, -1, -1, -1, -1, -1]})");
    EXPECT_TRUE(pipes.written.empty());
    EXPECT_GE(jg.t_MemN, 250);  // a line each, and the layer commands
}

// The requests come without a channel, so there is nothing to ask through, and no question is open
// that an escape could answer. The last one also gives a string where a boolean belongs.
TEST(Serve, TheEscapeProbeIsAskedOnlyThroughThePipesAndAnsweredOnlyWhenAsked) {
    TJGdata jg;
    for (const char* line :
         {R"({"escapeProbe": true})", R"({"escape": true})", R"({"escapeProbe": "yes"})"}) {
        const std::string reply = tovrek::cli::serveRequest(line, 1, jg).line;
        EXPECT_TRUE(reply.starts_with(R"({"id":null,"ok":false,"error":"request 1: )")) << reply;
    }
}

}  // namespace
