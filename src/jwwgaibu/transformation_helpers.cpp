// The public helpers every transformation needs, over the platform layer: the running program
// file, its folder and the exchange file beside it.
#include "tovrek_exchange_file.h"

#include "path_parts.h"            // fileNameStart
#include "platform/file_system.h"  // programFilePath

namespace tovrek {

std::u16string programFile() {
    return jwwgaibu::platform::programFilePath();
}

std::u16string programFolder(std::u16string_view programFile) {
    return std::u16string(
        programFile.substr(0, jwwgaibu::fileNameStart(programFile, jwwgaibu::kNativePathStyle)));
}

std::u16string programFolder() {
    return programFolder(programFile());
}

std::u16string exchangeFilePath() {
    return programFolder() + std::u16string(exchangeFileName);
}

}  // namespace tovrek
