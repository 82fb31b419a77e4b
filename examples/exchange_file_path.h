// Where a transformation finds its exchange file: the host writes JWC_TEMP.TXT into the
// folder of the program it starts, and reads the same file back after the program ends.
#pragma once

#include <string>  // std::u16string

#include "platform/file_system.h"  // jwwgaibu::platform::programFilePath

inline std::u16string exchangeFilePath() {
    std::u16string path = jwwgaibu::platform::programFilePath();
    const auto slash = path.find_last_of(u"/\\");
    path.erase(slash == std::u16string::npos ? 0 : slash + 1);
    return path + u"JWC_TEMP.TXT";
}
