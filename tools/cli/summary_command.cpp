// tovrek-cli summary: the texts the window shows, through the window's own summary code.

#include <string>  // the output

#include <nlohmann/json.hpp>  // --json

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "cli_support.h"
#include "commands.h"
#include "summary.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

std::string utf8(const std::u16string& s) {
    return tovrek::utf16ToUtf8(s);
}

// Turns the UTF-16 texts into UTF-8 cell by cell, keeping line and row order; rows may differ in
// length.
std::string summaryJson(const tovrek::Summary& summary, const std::string& file,
                        const std::string& encoding) {
    using Json = nlohmann::ordered_json;
    // Starting from array() makes an empty summary print [] where a default Json would print null.
    Json memo = Json::array();
    for (const std::u16string& line : summary.memoLines) memo.push_back(utf8(line));
    Json rows = Json::array();
    for (const tovrek::GridRow& row : summary.gridRows) {
        Json cells = Json::array();
        for (const std::u16string& cell : row) cells.push_back(utf8(cell));
        rows.push_back(std::move(cells));
    }
    // Each inner pair starts with a string, so the list becomes an object; ordered_json keeps the
    // keys in this order.
    const Json report{
        {"file", file}, {"encoding", encoding}, {"memoLines", memo}, {"gridRows", rows}};
    // With replace, bytes that are not valid UTF-8, possible in the file name, become U+FFFD; the
    // default handler would throw.
    return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int runSummary(const SummaryOptions& o) {
    TJGdata jg;
    std::string encoding;
    if (!readExchangeFile(o.file, jg, nullptr, &encoding)) return kExitFailure;
    // The separator applies to both output forms, so numbers within the JSON strings follow it
    // too.
    const tovrek::Summary summary = tovrek::makeSummary(jg, UserDecimalSeparator());
    const std::string out =
        o.json ? summaryJson(summary, o.file, encoding) : utf8(tovrek::summaryText(summary));
    return writeStandardOutputText(out) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
