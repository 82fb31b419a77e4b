// Arbitrary bytes as the calls document of tovrek-cli answer, carried out on exchange data
// that holds an entity of every kind, as answer carries it out. No input may crash or abort.
// A refused document is told in one short line that names the call at fault, and nothing is
// written; an accepted one keeps the data's invariants, stores no position beyond a double,
// and saves exactly the lines its calls meant, framed as the host reads them.
#pragma once

#include <algorithm>    // std::sort
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // messages
#include <string_view>  // the input
#include <vector>       // folder listings

#include "JwwGaibu.h"
#include "calls.h"                // runCalls, runCallsText
#include "calls_document.h"       // parseCallsDocument
#include "entity_kinds.h"         // every kind's table
#include "exchange_round_trip.h"  // savedAnswerFault
#include "finite_records.h"       // nonFiniteFault
#include "meant_lines.h"          // the lines each call meant
#include "reader_invariants.h"    // invariantFault
#include "scratch_folder.h"

namespace tovrek::fuzz {

// The host's exchange file the calls answer: UTF-8 with its mark, an entity of every kind.
inline std::string callsExchangeFile() {
    static constexpr const char* kLines[] = {
        R"(file=C:\jww\テスト 図面.jww)",
        R"(hk 30)",
        R"(hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 50)",
        R"(hzs 420 297)",
        R"(hcw 2 2.5 3 3.5 4 5 6 7 8 10)",
        R"(hch 2 2.5 3 3.5 4 5 6 7 8 10)",
        R"(hcd 0 0 0.5 0.5 0.5 1 1 1 1 1)",
        R"(hcc 1 1 2 2 3 3 4 5 6 2)",
        R"(bz)",
        R"(hn 0 -30 420 297)",
        R"(hrgb 255 65280 16711680 0 0 0 0 12632256)",
        R"(lg1 2)",
        R"(lgn基本 図)",
        R"(ly2 1)",
        R"(lyn壁)",
        R"(lc2)",
        R"(lt1)",
        R"(lw1)",
        R"(cn0 3 4 0.5 2)",
        R"(cn"$ＭＳ ゴシック)",
        R"(hp1 10 20)",
        R"(hp2ln 30 40)",
        R"(0 0 100 0)",
        R"(pl)",
        R"(0 10 50 10)",
        R"(50 10 50 60)",
        R"(50 60 0 10)",
        R"(#)",
        R"(lc3)",
        R"(ci 100 100 25)",
        R"(ci 200 100 30 0 90 1 0)",
        R"(ci 300 100 40 45 270 0.5 30)",
        R"(z1)",
        R"(z3)",
        R"(hhp1)",
        R"(ch 10 200 1 0 "図面 <名称> & ﾃｽﾄ)",
        R"(cn3)",
        R"(cv 50 250 0 1 "縦書き)",
        R"(pn5)",
        R"(pt 150 150)",
        R"(pt 160 160 1 45 3)",
        R"(lc8)",
        R"(msg)",
        R"(0 -20 100 -20)",
        R"(cs 50 -15 1 0 "100)",
        R"(BL 300 200 "ブロック 1)",
        R"(lc10 255)",
        R"(sl 10 300 60 300)",
        R"(sl 100 300 150 300 125 340)",
        R"(sl 200 300 260 300 260 340 200 340)",
        R"(lc4)",
        R"(sc 350 300 20 1 0 0 0 0)",
        R"(se 400 300 20 1 0 0 90 0)",
        R"(lc10 16711680)",
        R"(so 350 250 30 1 0 0 0 15)",
        R"(sg 400 250 30 1 0 0 180 10)",
    };
    std::string text = "\xEF\xBB\xBF";
    for (const char* line : kLines) (text += line) += "\r\n";
    return text;
}

// The exchange data as answer reads the exchange file, read once.
inline const TJGdata& callsExchangeData() {
    static const TJGdata data = [] {
        const ScratchFolder folder;
        writeBytes(folder / "JWC_TEMP.TXT", callsExchangeFile());
        TJGdata d;
        d.OpenTempFile((folder / "JWC_TEMP.TXT").u16string());
        return d;
    }();
    return data;
}

// The calls of the document one at a time, telling meant the lines each queued: the
// prefix "calls[i]: " of the first call refused, or empty when all were carried out.
inline std::string runOneAtATime(const nlohmann::json& calls, TJGdata& d, MeantLines& meant) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const nlohmann::json& call = calls[i];
        meant.before(d);
        nlohmann::json one = nlohmann::json::array();
        one.push_back(call);
        if (!cli::runCalls(one, d).ok) return "calls[" + std::to_string(i) + "]: ";
        const auto name = call.is_object() && call.contains("call") && call["call"].is_string()
                              ? call["call"].get<std::string>()
                              : std::string();
        meant.afterCall(d, name, false);
    }
    return {};
}

inline std::string answerCallsFault(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string exchangeFile = callsExchangeFile();
    ScratchFolder folder;
    const auto file = folder / "JWC_TEMP.TXT";
    writeBytes(file, exchangeFile);

    // As answer does: the whole document at once, saved only when every call is valid.
    TJGdata whole = callsExchangeData();
    const cli::CallsResult result = cli::runCallsText(text, whole);

    // The same calls one at a time, for the lines each one means.
    TJGdata stepwise = callsExchangeData();
    MeantLines meant;
    const cli::CallsDocument document = cli::parseCallsDocument(text);
    const bool calls = document.error.empty() && document.value.is_array();
    const std::string refusedAt = calls ? runOneAtATime(document.value, stepwise, meant) : "";

    if (!result.ok) {
        const std::string& message = result.error;
        if (message.empty() || message.size() > 400 ||
            message.find_first_of("\r\n") != std::string::npos)
            return "a refusal is not told in one short line: " + cli::cutForMessage(message);
        if (calls && refusedAt.empty()) return "refused whole, accepted one call at a time";
        if (!message.starts_with(refusedAt))
            return "the refusal does not name " + refusedAt + cli::cutForMessage(message);
        if (readBytes(file) != exchangeFile || folder.entries().size() != 1)
            return "a refused document wrote";
        return {};
    }
    if (!calls || !refusedAt.empty()) return "accepted whole, refused one call at a time";
    if (whole.t_MemN != stepwise.t_MemN || whole.t_Mem != stepwise.t_Mem)
        return "the calls queued other commands one at a time";
    if (std::string fault = invariantFault(whole, false); !fault.empty()) return fault;
    if (std::string fault = nonFiniteFault(whole); !fault.empty()) return fault;
    if (std::string fault = savedAnswerFault(whole, file, meant); !fault.empty()) return fault;
    if (folder.entries() != std::vector<std::string>{"JWC_TEMP.TXT"})
        return "the save left other files in the folder";
    return {};
}

}  // namespace tovrek::fuzz
