// The few file-system queries the system needs, with UTF-16 path names.
#pragma once

#include <string>       // results
#include <string_view>  // arguments

namespace jwwgaibu::platform {

bool isRegularFile(std::u16string_view path);  // follows symbolic links; folders do not count
bool removeFile(std::u16string_view path);     // true when the file was deleted
std::u16string programFilePath();              // full name of the running program file

}  // namespace jwwgaibu::platform
