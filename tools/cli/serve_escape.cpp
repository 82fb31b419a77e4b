// The Escape probe of a live session asked through its pipes.

#include "serve_escape.h"

#include <string>       // lines
#include <string_view>  // names

#include "MyFunc.h"           // SetEscapeProbe
#include "calls_document.h"   // parseJsonValue, shownValue
#include "serve_interface.h"  // ServeRefusal

namespace tovrek::cli {

namespace {

int openQuestions = 0;  // the probe's questions open now, one within another at most

struct OpenQuestion {
    OpenQuestion() { ++openQuestions; }
    ~OpenQuestion() { --openQuestions; }
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
};

// The answer a line gives: true or false, or nothing when it is a request.
int answerOf(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const CallsDocument parsed = parseJsonValue(line);
    if (!parsed.error.empty() || !parsed.value.is_object() || !parsed.value.contains("escape"))
        return -1;
    for (const auto& item : parsed.value.items())
        if (item.key() != "escape" && item.key() != "id") return -1;
    const auto& answer = parsed.value["escape"];
    return answer.is_boolean() ? int(answer.get<bool>()) : -1;
}

// Asks the client whether to stop; true (stop) when it cannot be asked or has gone.
bool askClient(TJGdata& jg, ServeChannel& channel) {
    const OpenQuestion open;
    if (!channel.write(ServeReply{R"({"ask":"escape"})", {}})) return true;
    std::string line;
    for (;;) {
        const ServeLine read = channel.read(line);
        if (read == ServeLine::End) return true;
        if (read == ServeLine::TooLong) {
            if (!channel.write(ServeReply{serveTooLongLine(channel.number, channel.longest), {}}))
                return true;
            continue;
        }
        const int answer = answerOf(line);
        if (answer >= 0) return answer == 1;
        if (!channel.write(serveRequest(line, channel.number, jg, &channel))) return true;
    }
}

}  // namespace

void setEscapeProbe(const nlohmann::json& value, TJGdata& jg, ServeChannel* channel) {
    if (!value.is_boolean())
        throw ServeRefusal{"\"escapeProbe\" must be true or false, got " + shownValue(value)};
    if (openQuestions > 0) throw ServeRefusal{"the Escape probe cannot change while it is asked"};
    if (!value.get<bool>()) {
        SetEscapeProbe({});
        return;
    }
    if (channel == nullptr)
        throw ServeRefusal{"the Escape probe is asked through the pipes of tovrek-cli serve only"};
    SetEscapeProbe([&jg, channel] { return askClient(jg, *channel); });
}

void endEscapeProbe() {
    SetEscapeProbe({});
}

bool escapeAsked() {
    return openQuestions > 0;
}

void refuseWithinReemission(const nlohmann::json& request) {
    std::string name;
    if (request.contains("open")) name = "open";
    if (request.contains("call") && request["call"].is_string()) {
        const std::string& call = request["call"].get_ref<const std::string&>();
        if (call == "DataInit" || call == "DataFree" || call == "S_EntAll" || call == "S_EntAllp")
            name = call;
    }
    if (!name.empty()) throw ServeRefusal{name + " cannot run while the data is re-emitted"};
}

}  // namespace tovrek::cli
