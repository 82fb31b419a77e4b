// The public helpers every transformation needs, over the platform layer: the exchange file
// beside the running program, UTF-8 <-> UTF-16.
#include "tovrek_exchange_file.h"
#include "tovrek_unicode.h"

#include "platform/file_system.h"  // programFilePath
#include "platform/unicode.h"

namespace tovrek {

std::u16string programFolder() {
    std::u16string path = jwwgaibu::platform::programFilePath();
    const auto separator = path.find_last_of(u"/\\");
    path.erase(separator == std::u16string::npos ? 0 : separator + 1);
    return path;
}

std::u16string exchangeFilePath() {
    return programFolder() + std::u16string(exchangeFileName);
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    return jwwgaibu::platform::utf8ToUtf16(bytes);
}

std::string utf16ToUtf8(std::u16string_view text) {
    return jwwgaibu::platform::utf16ToUtf8(text);
}

}  // namespace tovrek
