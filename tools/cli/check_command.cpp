// tovrek-cli check: every line of an exchange file (or of a transformation's answer) that
// was not read as its author meant, in words, from what the library's reader itself did
// with it; then what re-emission would not send back.

#include <algorithm>    // std::sort, std::unique
#include <map>          // counts by kind
#include <optional>     // an answer on standard input
#include <string>       // messages
#include <string_view>  // line texts
#include <vector>       // findings

#include <nlohmann/json.hpp>  // --json

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "cli_support.h"
#include "commands.h"
#include "progress.h"
#include "reemission_losses.h"
#include "tovrek_entity_kinds.h"    // kind names and counts
#include "tovrek_output_records.h"  // outputWrites
#include "tovrek_read_report.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

struct Finding {
    int line = 0;      // 0 for the file as a whole
    std::string kind;  // a short stable name: "not-a-number", "fell-through", ...
    std::string message;
};

std::string utf8(std::u16string_view s) {
    return tovrek::utf16ToUtf8(s);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about "'" + std::string here.
std::string quotedText(std::u16string_view s) {
    constexpr std::size_t kShown = 40;
    std::string q = "'";
    q += utf8(s.substr(0, kShown));
    q += s.size() > kShown ? "...'" : "'";
    return q;
}

// How a rule's keyword and field count read to a person.
std::string describeRule(const tovrek::ReaderRule& rule) {
    const std::string keyword = quotedText(rule.keyword);
    switch (rule.count) {
        case tovrek::ReaderRule::Count::AtLeast:
            return keyword + " needs at least " + std::to_string(rule.fields) + " fields";
        case tovrek::ReaderRule::Count::Exactly:
            return keyword + " with exactly " + std::to_string(rule.fields) + " fields";
        case tovrek::ReaderRule::Count::Any:
            break;
    }
    return keyword;
}

std::string takenAs(int rule) {
    const tovrek::ReaderRule r = tovrek::ReaderRuleAt(rule);
    return r.keyword.empty() ? "a line of four numbers" : "the '" + utf8(r.keyword) + "' record";
}

std::string writtenAs(int rule) {
    const tovrek::ReaderRule r = tovrek::ReaderRuleAt(rule);
    return r.keyword.empty() ? "such" : "'" + utf8(r.keyword) + "'";
}

// Turns the reader's report of each line into findings.
class Checker : public tovrek::ReadListener {
public:
    explicit Checker(bool answer) : answer_(answer) {}

    void lineRead(const tovrek::LineReport& r) override {
        const std::u16string_view text = r.text;
        if (answer_ && (text == u"hq" || text.starts_with(u"h#"))) return;  // end, comment
        if (text.find(u'\uFFFD') != std::u16string_view::npos)
            add(r.number, "undecoded",
                "holds U+FFFD where bytes did not decode in the file's encoding");
        if (r.fieldCount == 0) return;
        const tovrek::ReaderRule taken = tovrek::ReaderRuleAt(r.rule);
        bool field0Told = false;
        for (const int p : r.passedOver) {
            const tovrek::ReaderRule passed = tovrek::ReaderRuleAt(p);
            if (r.rule != 0 && taken.keyword == passed.keyword) continue;  // its other form
            add(r.number, "fell-through",
                describeRule(passed) + ", this line has " + std::to_string(r.fieldCount) +
                    (r.rule ? "; it was read as " + takenAs(r.rule) : "; it was ignored"));
            field0Told = true;
            break;
        }
        if (r.rule == 0 && !field0Told) {
            add(r.number, "ignored", "no record rule takes " + quotedText(text));
        } else if (r.rule != 0 && taken.keyword.empty() && !field0Told &&
                   !r.numbersNotRead.empty() && r.numbersNotRead.front().field == 0) {
            add(r.number, "taken-by-count",
                "read as a line only because it has four fields: " +
                    quotedText(r.numbersNotRead.front().text) + " is not a number (read as 0)");
            field0Told = true;
        } else if (answer_ && r.rule != 0 && !tovrek::outputWrites(taken.keyword)) {
            add(r.number, "not-a-command",
                "the output interface writes no " + writtenAs(r.rule) + " line");
        }
        for (const auto& n : r.numbersNotRead) {
            if (n.field == 0 && field0Told) continue;
            const std::string where =
                n.field == 0 ? "the value in " + quotedText(text.substr(0, text.find(u' ')))
                             : "field " + std::to_string(n.field);
            add(r.number, "not-a-number",
                n.text.empty()
                    ? where + " is missing (read as 0)"
                    : where + ", " + quotedText(n.text) + ", is not a number (read as 0)");
        }
        if (r.fieldsCut) add(r.number, "too-many-fields", "fields after the 400th are ignored");
        if (r.valuesDropped > 0)
            add(r.number, "too-many-values",
                std::to_string(r.valuesDropped) + " colour values after the 356th are ignored");
    }

    void add(int line, std::string kind, std::string message) {
        findings.push_back({line, std::move(kind), std::move(message)});
    }

    std::vector<Finding> findings;

private:
    bool answer_;
};

// Where a line starts: the line ends the reader knows (CR, LF, CR LF) counted over bytes
// that hold them as themselves (every encoding but UTF-16).
int lineOfByte(const std::string& bytes, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Whether the bytes hold characters beyond ASCII and all of them are well-formed UTF-8;
// firstNonAscii is where the first of them starts.
bool isUtf8WithNonAscii(const std::string& bytes, std::size_t& firstNonAscii) {
    firstNonAscii = std::string::npos;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (firstNonAscii == std::string::npos) firstNonAscii = i;
        const std::size_t extra = c >= 0xC2 && c < 0xE0   ? 1
                                  : c >= 0xE0 && c < 0xF0 ? 2
                                  : c >= 0xF0 && c < 0xF5 ? 3
                                                          : 0;
        if (extra == 0 || i + extra >= bytes.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return firstNonAscii != std::string::npos;
}

// Lines an answer ends with a lone CR or LF: the output interface ends each with CR LF, so
// such a line end came from a string that held a line break.
void findLoneLineEnds(const std::string& bytes, Checker& checker) {
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            ++line;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            checker.add(line, "split-line",
                        std::string("ends in a lone ") + (bytes[i] == '\r' ? "CR" : "LF") +
                            ": the output interface ends every line with CR LF, so a string "
                            "with a line break split its command here");
            ++line;
        }
    }
}

// "1 line", "2 lines": every name a count takes here forms its plural with an s.
std::string counted(std::size_t n, std::string_view singular) {
    return std::to_string(n) + " " + std::string(singular) + (n == 1 ? "" : "s");
}

// The number of lines with findings (a line may have several; they come in line order,
// save the file-wide ones).
std::size_t linesIn(const std::vector<Finding>& findings) {
    std::vector<int> lines;
    for (const Finding& f : findings) lines.push_back(f.line);
    std::sort(lines.begin(), lines.end());
    return static_cast<std::size_t>(std::unique(lines.begin(), lines.end()) - lines.begin());
}

std::map<std::string, int> countsByKind(const TJGdata& jg) {
    std::map<std::string, int> counts;
    tovrek::forEachKind([&](auto kind) {
        if (const int n = kind.count(jg); n > 0) counts[std::string(decltype(kind)::name)] = n;
    });
    return counts;
}

// What S_EntAll would send back, read again: the kinds whose count changes and the
// attribute bits that do not come back.
const std::string kAttributeBits = "attribute bits";  // the losses of attribute bits

struct Loss {
    int count = 0;
    int firstIndex = 0;  // the first entity of the index it applies to
};
struct Reemission {
    std::map<std::string, std::pair<int, int>> kinds;  // name: stored, sent back
    // name: reason: how many and the first, for the kinds whose count changes
    std::map<std::string, std::map<std::string, Loss>> losses;
    int bitsStored = 0, bitsSent = 0;  // attribute bits over all entities
};

int attributeBits(const TJGdata& jg) {
    int bits = 0;
    for (int i = 0; i < jg.EntN && i < static_cast<int>(jg.EntNo.size()); ++i) {
        const TJwwEntNo& e = jg.EntNo[static_cast<std::size_t>(i)];
        tovrek::withKind(e.yn, [&](auto kind) {
            if (const auto* r = kind.recordAt(jg, e.no))
                for (int b = r->att.Attr; b; b &= b - 1) ++bits;
        });
    }
    return bits;
}

void reemissionOf(const TJGdata& input, const std::string& scratch, Reemission& out) {
    TJGdata sent = input;
    sent.S_Init();
    sent.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    sent.SaveTempFile(libraryPath(scratch));
    TJGdata back;
    back.Mojisyu = input.Mojisyu;  // the host applies the answer with its text types
    back.OpenTempFile(libraryPath(scratch));
    const auto before = countsByKind(input), after = countsByKind(back);
    for (const auto& [name, n] : before) out.kinds[name].first = n;
    for (const auto& [name, n] : after) out.kinds[name].second = n;
    out.bitsStored = attributeBits(input);
    out.bitsSent = attributeBits(back);
    bool changed = out.bitsStored != out.bitsSent;
    for (const auto& [name, n] : out.kinds) changed = changed || n.first != n.second;
    if (!changed) return;
    const auto add = [&](const std::string& name, const std::string& reason, int i) {
        if (reason.empty()) return;
        Loss& loss = out.losses[name][reason];
        if (loss.count++ == 0) loss.firstIndex = i;
    };
    for (int i = 0; i < input.EntN && i < static_cast<int>(input.EntNo.size()); ++i) {
        const TJwwEntNo& e = input.EntNo[static_cast<std::size_t>(i)];
        add(std::string(tovrek::kindName(e.yn)), reemissionLoss(input, e), i);
        add(kAttributeBits, attributeLoss(input, e), i);
    }
}

nlohmann::ordered_json lossesJson(const Reemission& r, const std::string& name) {
    using Json = nlohmann::ordered_json;
    Json losses = Json::array();
    if (const auto it = r.losses.find(name); it != r.losses.end())
        for (const auto& [reason, loss] : it->second)
            losses.push_back(
                Json{{"reason", reason}, {"count", loss.count}, {"firstIndex", loss.firstIndex}});
    return losses;
}

// "re-emission:   2 of them: blocks are never re-emitted (first: entity 21)"; without
// counting, "1 entity: ..." ("2 entities").
void printLosses(std::string& out, const Reemission& r, const std::string& name,
                 const char* counting) {
    if (const auto it = r.losses.find(name); it != r.losses.end())
        for (const auto& [reason, loss] : it->second)
            out += "re-emission:   " + std::to_string(loss.count) + " " +
                   (counting          ? counting
                    : loss.count == 1 ? "entity"
                                      : "entities") +
                   ": " + reason + " (first: entity " + std::to_string(loss.firstIndex) + ")\n";
}

}  // namespace

int runCheck(const CheckOptions& o) {
    if (o.file == "-" && o.answer == "-") {
        reportError("FILE and ANSWER cannot both be standard input");
        return kExitUsage;
    }
    Checker checker(false);
    TJGdata jg;
    std::string encoding;
    if (!readExchangeFile(o.file, jg, &checker, &encoding)) return kExitFailure;
    if (encoding == "ansi" && o.file != "-") {
        std::string bytes;
        std::size_t at = 0;
        if (readInputBytes(o.file, bytes) && isUtf8WithNonAscii(bytes, at))
            checker.add(lineOfByte(bytes, at), "utf8-without-mark",
                        "the file has no byte-order mark and is read in the ANSI code page, "
                        "but it decodes as UTF-8: save it with the mark, or use --encoding utf-8");
    }
    std::vector<Finding> findings = std::move(checker.findings);

    Reemission reemission;
    {
        const ProgressNote progress("re-emitting to see what comes back");
        const ScratchFile scratch;
        if (!scratch.path().empty()) reemissionOf(jg, scratch.path(), reemission);
    }

    std::vector<Finding> answerFindings;
    std::map<std::string, int> added;
    if (!o.answer.empty()) {
        Checker answerChecker(true);
        const auto before = countsByKind(jg);
        // An answer on standard input is kept in a scratch file, so that its bytes are read
        // twice as a named answer's are: by the reader and for its line ends.
        std::string bytes;
        std::optional<ScratchFile> staged;
        std::string answerPath = o.answer;
        if (o.answer == "-") {
            if (!readInputBytes("-", bytes)) return kExitFailure;
            staged.emplace();
            if (staged->path().empty() || !writeOutputFile(staged->path(), bytes)) {
                reportError("cannot stage the answer in the temporary folder");
                return kExitFailure;
            }
            answerPath = staged->path();
        } else if (!readInputBytes(o.answer, bytes)) {
            return kExitFailure;
        }
        if (!readExchangeFile(answerPath, jg, &answerChecker, nullptr)) return kExitFailure;
        findLoneLineEnds(bytes, answerChecker);
        for (const auto& [name, n] : countsByKind(jg)) {
            const auto was = before.find(name);
            const int more = n - (was == before.end() ? 0 : was->second);
            if (more > 0) added[name] = more;
        }
        answerFindings = std::move(answerChecker.findings);
    }

    const bool faulty = !findings.empty() || !answerFindings.empty();
    std::string out;
    if (o.json) {
        using Json = nlohmann::ordered_json;
        const auto list = [](const std::vector<Finding>& fs) {
            Json a = Json::array();
            for (const Finding& f : fs)
                a.push_back(Json{{"line", f.line}, {"kind", f.kind}, {"message", f.message}});
            return a;
        };
        Json kinds = Json::object();
        for (const auto& [name, n] : reemission.kinds) {
            kinds[name] = Json{{"stored", n.first}, {"sentBack", n.second}};
            if (reemission.losses.count(name)) kinds[name]["losses"] = lossesJson(reemission, name);
        }
        Json bitLosses = lossesJson(reemission, kAttributeBits);
        Json report{{"file", o.file},
                    {"encoding", encoding},
                    {"findings", list(findings)},
                    {"reemission", Json{{"kinds", kinds},
                                        {"attributeBitsStored", reemission.bitsStored},
                                        {"attributeBitsSentBack", reemission.bitsSent},
                                        {"attributeBitLosses", bitLosses}}}};
        if (!o.answer.empty()) {
            report["answer"] =
                Json{{"file", o.answer}, {"findings", list(answerFindings)}, {"adds", Json(added)}};
        }
        out = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    } else {
        const auto print = [&out](const std::string& file, const std::vector<Finding>& fs) {
            for (const Finding& f : fs)
                out +=
                    file + ":" + std::to_string(f.line) + ": " + f.message + " [" + f.kind + "]\n";
        };
        print(o.file, findings);
        const std::size_t lines = linesIn(findings);
        out += o.file + ": " + counted(lines, "line") + " not read as meant (read as " + encoding +
               ")\n";
        for (const auto& [name, n] : reemission.kinds) {
            if (n.first == n.second) continue;
            out += "re-emission: " + counted(n.first, name) + " stored, " +
                   std::to_string(n.second) + " sent back\n";
            printLosses(out, reemission, name, "of them");
        }
        if (reemission.bitsSent != reemission.bitsStored) {
            out += "re-emission: " + counted(reemission.bitsStored, "attribute bit") + " stored, " +
                   std::to_string(reemission.bitsSent) + " sent back\n";
            printLosses(out, reemission, kAttributeBits, nullptr);
        }
        if (!o.answer.empty()) {
            print(o.answer, answerFindings);
            std::string adds;
            for (const auto& [name, n] : added)
                adds += (adds.empty() ? "" : ", ") + counted(static_cast<std::size_t>(n), name);
            out += o.answer + ": " + counted(linesIn(answerFindings), "line") +
                   " the output interface could not have written; adds " +
                   (adds.empty() ? "nothing" : adds) + "\n";
        }
    }
    if (!writeStandardOutputText(out)) return kExitFailure;
    return faulty ? kExitFindings : kExitOk;
}

}  // namespace tovrek::cli
