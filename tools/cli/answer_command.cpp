// tovrek-cli answer: a transformation written as JSON calls: read the exchange file, carry
// out the calls on it, save the answer (into the exchange file, as a transformation does,
// or elsewhere).

#include <filesystem>  // the calls file's name
#include <fstream>     // the calls file
#include <iostream>    // std::cin
#include <iterator>    // std::istreambuf_iterator
#include <sstream>     // standard input, whole

#include "JwwGaibu.h"
#include "calls.h"
#include "cli_support.h"
#include "commands.h"

namespace tovrek::cli {

namespace {

// The whole text of the calls document; "-" is standard input.
bool readCallsText(const std::string& path, std::string& text) {
    if (path == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        text = all.str();
        if (std::cin.bad()) {
            reportError("cannot read the calls from standard input");
            return false;
        }
        return true;
    }
    std::ifstream in(std::filesystem::path(libraryPath(path)), std::ios::binary);
    if (!in) {
        reportError("cannot read calls file " + path);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int runAnswer(const AnswerOptions& o) {
    const std::string& target = o.out.empty() ? o.file : o.out;
    if (target == "-" && o.out.empty()) {
        reportError("an exchange file read from standard input needs -o for the answer");
        return kExitUsage;
    }
    if (o.file == "-" && o.calls == "-") {
        reportError("FILE and CALLS cannot both be standard input");
        return kExitUsage;
    }
    if (!o.out.empty() && o.out != "-")
        if (const int status = checkOutputFile(o.out, {o.calls}); status != kExitOk) return status;

    std::string calls;
    if (!readCallsText(o.calls, calls)) return kExitFailure;
    TJGdata jg;
    if (!readExchangeFile(o.file, jg)) return kExitFailure;

    const CallsResult result = runCallsText(calls, jg);
    if (!result.ok) {
        reportError(result.error + "; nothing was written");
        return kExitUsage;
    }
    return writeAnswer(jg, target) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
