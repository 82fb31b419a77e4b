// tovrek-cli answer: a transformation written as JSON calls: read the exchange file, carry
// out the calls on it, save the answer (into the exchange file, as a transformation does,
// or elsewhere).

#include <new>     // std::bad_alloc
#include <string>  // the calls text

#include "JwwGaibu.h"
#include "calls.h"
#include "cli_support.h"
#include "commands.h"
#include "input_file.h"  // readStandardInput, readWholeFile
#include "progress.h"

namespace tovrek::cli {

namespace {

// The whole text of the calls document; "-" is standard input.
bool readCallsText(const std::string& path, std::string& text) {
    if (path == "-") {
        if (readStandardInput(text)) return true;
        reportError("cannot read the calls from standard input");
        return false;
    }
    std::string reason;
    if (readWholeFile(path, text, &reason)) return true;
    reportError("cannot read calls file " + path + ": " + reason);
    return false;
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

    const ProgressNote progress("answering");
    CallsResult result;
    try {
        result = runCallsText(calls, jg);
    } catch (const std::bad_alloc&) {
        reportError("out of memory while carrying out the calls; nothing was written");
        return kExitFailure;
    }
    if (!result.ok) {
        reportError(result.error + "; nothing was written");
        return kExitUsage;
    }
    return writeAnswer(jg, target) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
