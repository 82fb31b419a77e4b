// The public helpers every transformation needs, over the platform layer: the exchange file
// beside the running program.
#include "tovrek_exchange_file.h"

#include "platform/file_system.h"  // programFilePath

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

}  // namespace tovrek
