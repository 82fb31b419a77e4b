// Input, output and messages shared by the tovrek-cli commands.

#include "cli_support.h"

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode: standard output as bytes
#endif

#include <cerrno>        // errno of failed writes
#include <cstdio>        // std::fopen, std::fwrite, stdout
#include <cstring>       // std::strerror
#include <filesystem>    // same-file and regular-file checks
#include <iostream>      // std::cerr
#include <system_error>  // error codes of the checks

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "platform/unicode.h"
#include "tovrek_read_report.h"

namespace tovrek::cli {

std::u16string libraryPath(const std::string& path) {
    return jwwgaibu::platform::utf8ToUtf16(path);
}

void reportError(const std::string& message) {
    std::cerr << "tovrek-cli: " << message << '\n';
}

namespace {

// Shared by the whole process: chooseInputEncoding replaces it and readExchangeFile consults it,
// so a choice must be made before the file is read. While empty, the library decides the decoding.
std::optional<InputEncoding> chosenEncoding;

// ansi and none leave the switch for the final return, so a read that names no encoding is
// reported as "ansi" too.
const char* encodingName(jwwgaibu::ReadEncoding encoding) {
    switch (encoding) {
        case jwwgaibu::ReadEncoding::utf8WithMark:
            return "utf-8-bom";
        case jwwgaibu::ReadEncoding::utf16LE:
            return "utf-16le-bom";
        case jwwgaibu::ReadEncoding::utf16BE:
            return "utf-16be-bom";
        case jwwgaibu::ReadEncoding::ansi:
        case jwwgaibu::ReadEncoding::none:
            break;
    }
    return "ansi";
}

}  // namespace

void chooseInputEncoding(std::optional<InputEncoding> encoding) {
    chosenEncoding = encoding;
}

bool readInputBytes(const std::string& path, std::string& bytes) {
    if (path == "-") {
        if (readStandardInput(bytes)) return true;
        reportError("cannot read standard input");
        return false;
    }
    // Tested before reading so that a missing file gets its own message, apart from one that
    // exists but cannot be read.
    if (!FileExistsSafe(libraryPath(path))) {
        reportError("no such exchange file: " + path);
        return false;
    }
    if (readWholeFile(path, bytes)) return true;
    reportError("cannot read " + path);
    return false;
}

bool readExchangeFile(const std::string& path, TJGdata& jg, jwwgaibu::ReadListener* listener,
                      std::string* encoding) {
    // Standard input and a chosen decoding go through a scratch file, which the library
    // reads like any other; everything else is read where it is.
    std::optional<ScratchFile> staged;
    std::u16string name = libraryPath(path);
    const char* chosenName = nullptr;
    // Here name still holds the path as typed; this branch replaces it with the scratch file's.
    if (path == "-" || chosenEncoding) {
        std::string bytes;
        if (!readInputBytes(path, bytes)) return false;
        // A byte-order mark wins over the chosen encoding: marked bytes are staged unchanged and
        // chosenName stays null, so the name reported below comes from the mark the library finds.
        if (chosenEncoding && !hasByteOrderMark(bytes)) {
            std::string recoded;
            if (!recodeAsUtf16(bytes, *chosenEncoding, recoded)) {
                reportError(std::string("this system cannot decode ") +
                            inputEncodingName(*chosenEncoding));
                return false;
            }
            bytes.swap(recoded);
            // The library will see only the recoded copy, so its own result would describe that
            // copy; this keeps the name of the decoding the user chose.
            chosenName = inputEncodingName(*chosenEncoding);
        }
        // Created only when needed, but held in the outer scope so that the scratch file outlives
        // this block and is still there when the library opens it.
        staged.emplace();
        // The empty path is tested first, as there is then nothing to write to. A failed write has
        // already printed its reason, so the user sees two messages.
        if (staged->path().empty() || !writeOutputFile(staged->path(), bytes)) {
            reportError("cannot stage the input in the temporary folder");
            return false;
        }
        name = libraryPath(staged->path());
    } else if (!FileExistsSafe(name)) {
        reportError("no such exchange file: " + path);
        return false;
    }
    const jwwgaibu::ReadEncoding read = jwwgaibu::OpenTempFileReporting(jg, name, listener);
    if (encoding) *encoding = chosenName ? chosenName : encodingName(read);
    return true;
}

int checkOutputFile(const std::string& out, std::initializer_list<std::string> inputs) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(out);
    // With an error code, exists answers false instead of throwing, so a target that cannot be
    // examined passes here and is left to the write to report.
    if (!fs::exists(target, ec)) return kExitOk;
    for (const std::string& in : inputs) {
        // Compares the files, not the spelling: input "a.txt" and output "./a.txt" match and give
        // kExitUsage. An input that does not exist sets ec and counts as different.
        if (!in.empty() && in != "-" && fs::equivalent(fs::path(in), target, ec)) {
            reportError("the output must not be the input file: " + out);
            return kExitUsage;
        }
    }
    if (!fs::is_regular_file(target, ec)) {
        reportError("cannot write " + out + ": not a regular file");
        return kExitFailure;
    }
    return kExitOk;
}

namespace {

// Empty input succeeds, since 0 bytes written equals the size 0.
bool writeAll(std::FILE* f, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view bytes) {
    if (path == "-") return writeStandardOutput(bytes);
    // Opening with "wb" empties an existing file at once, so any check against the inputs has to
    // come before this call.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reportError("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(f, bytes);
    // Saved now because fclose may change errno.
    const int writeErrno = errno;
    // fclose stands first so that it runs even after a failed write; buffered bytes may fail to
    // reach the disk only at this point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        reportError("cannot write " + path + ": " + std::strerror(writeErrno ? writeErrno : errno));
        // Leaves no partial file behind; the stream is already closed.
        std::remove(path.c_str());
    }
    return ok;
}

bool writeStandardOutput(std::string_view bytes) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are: no LF turned into CR LF
#endif
    // Cleared so that the message below cannot show an error left by an earlier call.
    errno = 0;
    // Flushing on every call brings a buffered failure out here, which lets runDump's writer,
    // handed this function as its sink, learn of it piece by piece.
    const bool ok = writeAll(stdout, bytes) && std::fflush(stdout) == 0;
    if (!ok) reportError(std::string("cannot write to standard output: ") + std::strerror(errno));
    return ok;
}

namespace {

const char* saveFailureText(tovrek::SaveFailure failure) {
    switch (failure) {
        case tovrek::SaveFailure::InvalidName:
            return "not a valid file name";
        case tovrek::SaveFailure::NotPermitted:
            return "permission denied";
        case tovrek::SaveFailure::NotAFile:
            return "not a regular file";
        case tovrek::SaveFailure::NoSpace:
            return "no space left";
        case tovrek::SaveFailure::NameTooLong:
            return "the name is too long";
        case tovrek::SaveFailure::OutOfMemory:
            return "out of memory";
        case tovrek::SaveFailure::WriteError:
        case tovrek::SaveFailure::None:
            break;
    }
    return "write error";
}

// SaveTempFile's outcome is read from LastSaveStatus right after the call; any result other than
// Failed counts as saved.
bool saveAnswerTo(TJGdata& jg, const std::string& target) {
    jg.SaveTempFile(libraryPath(target));
    const tovrek::SaveStatus& status = jg.LastSaveStatus();
    if (status.result != tovrek::SaveResult::Failed) return true;
    reportError("cannot write " + target + ": " + saveFailureText(status.failure));
    return false;
}

}  // namespace

bool writeAnswer(TJGdata& jg, const std::string& target) {
    if (target != "-") return saveAnswerTo(jg, target);
    // Standard output gets the bytes the library saves, through a scratch file.
    const ScratchFile scratch;
    std::string bytes;
    // The order matters: the save must fill the scratch file before it is read back, and nothing
    // reaches standard output unless both succeed.
    if (scratch.path().empty() || !saveAnswerTo(jg, scratch.path()) ||
        !readWholeFile(scratch.path(), bytes)) {
        reportError("cannot stage the answer in the temporary folder");
        return false;
    }
    return writeStandardOutput(bytes);
}

}  // namespace tovrek::cli
