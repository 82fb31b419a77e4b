// tovrek-cli reemit: what a transformation that sends back every stored entity answers.

#include <charconv>  // std::from_chars

#include "JwwGaibu.h"
#include "cli_support.h"
#include "commands.h"
#include "progress.h"

namespace tovrek::cli {

// Turns the --set text into eight integers and runs the re-emission, which hands them to the
// library in the same order. The output path is checked before the input is read, and S_Init comes
// before the entities are sent.
bool parseReplacementValues(const std::string& text, std::array<int, 8>& values) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        if (p != end && *p == '+') ++p;  // from_chars takes no plus sign
        const auto [next, ec] = std::from_chars(p, end, values[i]);
        // Refuses an empty item, a blank before a number and a value outside int; earlier items
        // have been stored by then.
        if (ec != std::errc() || next == p) return false;
        p = next;
    }
    // A ninth value or trailing text leaves p short of the end, so it is refused too.
    return p == end;
}

int runReemit(const ReemitOptions& o) {
    if (o.out != "-")
        if (const int status = checkOutputFile(o.out, {o.in}); status != kExitOk) return status;

    // The answer is a string for each entry, a million and a half for 10^6 entities: freeing
    // them one by one costs more than the system takes to reclaim the whole process, and
    // nothing follows this command. So the exchange data stays, reachable, to the end.
    static TJGdata* const kept = new TJGdata;
    TJGdata& jg = *kept;
    if (!readExchangeFile(o.in, jg)) return kExitFailure;
    const ProgressNote progress("re-emitting and saving " + o.out);
    jg.S_Init();
    const auto& a = o.replace;
    // S_EntAllp or S_EntAll; only the answer is used afterwards, so the tables read go as
    // soon as re-emission is done with them and are not held beside the whole answer.
    jg.reemitAndRelease(o.curves, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);

    return writeAnswer(jg, o.out) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
