// Input, output and messages shared by the tovrek-cli commands.

#include "cli_support.h"

#include <cerrno>    // errno of failed writes
#include <cstdio>    // std::fopen, std::fwrite, stdout
#include <cstring>   // std::strerror
#include <iostream>  // std::cerr

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "platform/unicode.h"

namespace tovrek::cli {

std::u16string libraryPath(const std::string& path) {
    return jwwgaibu::platform::utf8ToUtf16(path);
}

void reportError(const std::string& message) {
    std::cerr << "tovrek-cli: " << message << '\n';
}

bool readExchangeFile(const std::string& path, TJGdata& jg) {
    const std::u16string name = libraryPath(path);
    if (!FileExistsSafe(name)) {
        reportError("no such exchange file: " + path);
        return false;
    }
    jg.OpenTempFile(name);
    return true;
}

namespace {

bool writeAll(std::FILE* f, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reportError("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(f, bytes);
    const int writeErrno = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        reportError("cannot write " + path + ": " + std::strerror(writeErrno ? writeErrno : errno));
        std::remove(path.c_str());
    }
    return ok;
}

bool writeStandardOutput(std::string_view bytes) {
    errno = 0;
    const bool ok = writeAll(stdout, bytes) && std::fflush(stdout) == 0;
    if (!ok) reportError(std::string("cannot write to standard output: ") + std::strerror(errno));
    return ok;
}

}  // namespace tovrek::cli
