// tovrek-cli dump: the exchange data as JSON.

#include "JwwGaibu.h"
#include "cli_support.h"
#include "commands.h"
#include "exchange_json.h"

namespace tovrek::cli {

int runDump(const DumpOptions& o) {
    TJGdata jg;
    DumpFormat format;
    format.compact = o.compact;
    if (!readExchangeFile(o.file, jg, nullptr, &format.encoding)) return kExitFailure;
    // Strings are valid UTF-8 already (lone surrogates became U+FFFD); the writer replaces
    // anything else rather than fail.
    return writeExchangeJson(jg, format, writeStandardOutput) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
