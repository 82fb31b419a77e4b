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

// The running program file's full name; empty when the system cannot tell.
std::u16string programFile();

// The folder part of a program file's full name, with the separator that ends it; empty when
// the name has none. On Windows a folder ends at "\" or "/" (both separate folders there) or
// at the ":" of a drive, so "C:\Tools\Tovrek.exe" lies in "C:\Tools\", "\\server\share\x.exe"
// in "\\server\share\" and "C:Tovrek.exe" in "C:"; elsewhere at "/" alone, where "\" and
// ":" are characters of a name. A name that ends in a separator is all folder.
std::u16string programFolder(std::u16string_view programFile);

// The folder of the running program file: programFolder(programFile()).
std::u16string programFolder();

// programFolder() followed by "JWC_TEMP.TXT"; just "JWC_TEMP.TXT" (in the working folder)
// when the program's folder is unknown.
std::u16string exchangeFilePath();

}  // namespace tovrek
