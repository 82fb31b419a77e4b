// tovrek-cli dump: the exchange data as JSON.

#include "JwwGaibu.h"
#include "cli_support.h"
#include "commands.h"
#include "exchange_json.h"

namespace tovrek::cli {

int runDump(const std::string& file) {
    TJGdata jg;
    if (!readExchangeFile(file, jg)) return kExitFailure;
    // Strings are valid UTF-8 already (lone surrogates became U+FFFD); replace guards the
    // dump against anything else.
    const std::string text =
        exchangeToJson(jg).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return writeStandardOutput(text + '\n') ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
