// tovrek_exchange_file.h - where a transformation finds its exchange file.
//
// The host writes "JWC_TEMP.TXT" into the folder of the program it starts and reads the same
// file back after the program ends, whatever the working folder was:
//
//     const std::u16string file = tovrek::exchangeFilePath();
//     jg.OpenTempFile(file);
//     ...
//     jg.SaveTempFile(file);
#pragma once

#include <string>       // std::u16string
#include <string_view>  // the file's name

namespace tovrek {

// The exchange file's name.
inline constexpr std::u16string_view exchangeFileName = u"JWC_TEMP.TXT";

// The folder of the running program file, ending in its separator ("/" or "\"); empty when
// the system cannot tell.
std::u16string programFolder();

// programFolder() followed by "JWC_TEMP.TXT"; just "JWC_TEMP.TXT" (in the working folder)
// when the program's folder is unknown.
std::u16string exchangeFilePath();

}  // namespace tovrek
