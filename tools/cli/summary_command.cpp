// tovrek-cli summary: the texts the window shows, through the window's own summary code.

#include <string>  // the output

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "cli_support.h"
#include "commands.h"
#include "platform/unicode.h"
#include "summary.h"

namespace tovrek::cli {

int runSummary(const std::string& file) {
    TJGdata jg;
    if (!readExchangeFile(file, jg)) return kExitFailure;
    const tovrek::Summary summary = tovrek::makeSummary(jg, UserDecimalSeparator());

    std::u16string text;
    for (const std::u16string& line : summary.memoLines) text += line + u'\n';
    text += u'\n';
    for (const tovrek::GridRow& row : summary.gridRows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) text += u'\t';
            text += row[c];
        }
        text += u'\n';
    }
    return writeStandardOutputText(jwwgaibu::platform::utf16ToUtf8(text)) ? kExitOk : kExitFailure;
}

}  // namespace tovrek::cli
