// Input, output and messages shared by the tovrek-cli commands.

#include "cli_support.h"

#include "progress.h"  // reading a large file

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>    // _O_BINARY
#include <io.h>       // _setmode: standard output as bytes
#include <windows.h>  // FormatMessageW: the system's words for an error
#endif

#include <cerrno>        // errno of failed writes
#include <cstdio>        // std::fopen, std::fwrite, stdout
#include <cstring>       // std::strerror
#include <filesystem>    // same-file and regular-file checks
#include <fstream>       // the readability probe
#include <system_error>  // error codes of the checks

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "console.h"        // writeToStandardError, writeTextToConsole
#include "exchange_json.h"  // dumpEncodingName
#include "tovrek_read_report.h"
#include "tovrek_unicode.h"

namespace tovrek::cli {

std::u16string libraryPath(const std::string& path) {
    return tovrek::utf8ToUtf16(path);
}

std::filesystem::path filePath(const std::string& path) {
#ifdef _WIN32
    // wchar_t holds 16 bits on Windows, so copying unit by unit keeps surrogate pairs intact.
    const std::u16string wide = libraryPath(path);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(path);
#endif
}

std::string errnoText(int error) {
    return std::strerror(error);
}

std::string systemErrorText(int error) {
#ifdef _WIN32
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text itself and stores its address through
    // the buffer argument, hence the cast of &text and the LocalFree below. IGNORE_INSERTS leaves
    // placeholders such as %1 alone, as no arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the lookup fails, text stays null and the range is empty, which leads to the numeric
    // fallback below.
    std::u16string words(text, text + (text ? length : 0));
    if (text) LocalFree(text);
    // System messages usually end in a full stop and a line break, which would split the line that
    // reportError builds: "Access is denied.\r\n" becomes "Access is denied".
    while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' ||
                              words.back() == u' ' || words.back() == u'.'))
        words.pop_back();
    if (words.empty()) return "system error " + std::to_string(error);
    return tovrek::utf16ToUtf8(words);
#else
    return std::strerror(error);
#endif
}

void reportError(const std::string& message) {
    writeToStandardError("tovrek-cli: " + message + "\n");
}

namespace {

// Applied by readExchangeFile alone; readInputBytes hands back the bytes undecoded whatever is
// chosen here.
std::optional<InputEncoding> chosenEncoding;
bool quiet = false;

}  // namespace

void chooseInputEncoding(std::optional<InputEncoding> encoding) {
    chosenEncoding = encoding;
}

void setQuiet(bool on) {
    quiet = on;
}

bool isQuiet() {
    return quiet;
}

namespace {

// Whether the exchange file can be read: false (with the name as given and the reason) for
// a missing file, a folder, or a file this user may not open. The library itself reads any
// of these as an empty exchange without a word.
bool inputReadable(const std::string& path) {
    std::error_code error;
    // Folders are tested first because on some systems opening one for reading succeeds, so the
    // probe below would not catch it. The error_code overload does not throw; a failed query
    // counts as "not a folder" and leaves the verdict to the next checks.
    if (std::filesystem::is_directory(filePath(path), error)) {
        reportError("cannot read " + path + ": it is a folder, not an exchange file");
        return false;
    }
    if (!FileExistsSafe(libraryPath(path))) {
        reportError("no such exchange file: " + path);
        return false;
    }
    // Cleared so that the message cannot quote an error left by an earlier call.
    errno = 0;
    // The probe only opens the file and reads nothing, so a later read can still fail.
    std::ifstream probe(filePath(path), std::ios::binary);
    if (!probe) {
        reportError("cannot read " + path + ": " + errnoText(errno));
        return false;
    }
    return true;
}

}  // namespace

bool readInputBytes(const std::string& path, std::string& bytes) {
    if (path == "-") {
        if (readStandardInput(bytes)) return true;
        reportError("cannot read standard input");
        return false;
    }
    if (!inputReadable(path)) return false;
    std::string reason;
    if (readWholeFile(path, bytes, &reason)) return true;
    reportError("cannot read " + path + ": " + reason);
    return false;
}

// Works in two steps: settle which file the library is to open (the given one or a scratch copy),
// then let the library parse it into jg. Every failure before the parse has been reported and
// returns false with jg and encoding untouched.
bool readExchangeFile(const std::string& path, TJGdata& jg, tovrek::ReadListener* listener,
                      std::string* encoding) {
    // Standard input and a chosen decoding go through a scratch file, which the library
    // reads like any other; everything else is read where it is.
    std::optional<ScratchFile> staged;
    std::u16string name = libraryPath(path);
    const char* chosenName = nullptr;
    if (path == "-" || chosenEncoding) {
        std::string bytes;
        if (!readInputBytes(path, bytes)) return false;
        // A byte-order mark wins over the chosen encoding: such input is staged unchanged, and
        // chosenName stays null so that the library's own finding is reported.
        if (chosenEncoding && !hasByteOrderMark(bytes)) {
            std::string recoded;
            if (!recodeAsUtf16(bytes, *chosenEncoding, recoded)) {
                reportError(std::string("this system cannot decode ") +
                            inputEncodingName(*chosenEncoding));
                return false;
            }
            bytes.swap(recoded);
            chosenName = inputEncodingName(*chosenEncoding);
        }
        // Created only when needed, but declared outside this block so that the scratch file
        // object outlives the library's read below.
        staged.emplace();
        if (staged->path().empty() || !writeOutputFile(staged->path(), bytes)) {
            reportError("cannot stage the input in the temporary folder");
            return false;
        }
        name = libraryPath(staged->path());
    } else if (!inputReadable(path)) {
        return false;
    }
    // Named, so that it lives until the function returns and spans the whole read. It shows the
    // path as the user gave it, not the scratch file's.
    const ProgressNote progress("reading " + path);
    const tovrek::FileEncoding read = tovrek::OpenTempFileReporting(jg, name, listener);
    // For recoded input the library only sees the UTF-16 copy, so the chosen name is reported
    // instead of what the library detected.
    if (encoding) *encoding = chosenName ? chosenName : dumpEncodingName(read);
    return true;
}

int checkOutputFile(const std::string& out, std::initializer_list<std::string> inputs) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = filePath(out);
    // A target that does not exist yet can be neither an input nor a special file, so it passes at
    // once.
    if (!fs::exists(target, ec)) return kExitOk;
    for (const std::string& in : inputs) {
        // equivalent compares the files themselves, not the spelling: "plan.txt" and "./plan.txt"
        // match, as do two hard links to one file. Empty names are skipped, so a caller can pass
        // an optional input that was not given. A comparison that fails counts as different.
        if (!in.empty() && in != "-" && fs::equivalent(filePath(in), target, ec)) {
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

// With an element size of 1, fwrite's result is a byte count, so a short write shows as a smaller
// number. Empty input gives 0 == 0 and succeeds.
bool writeAll(std::FILE* f, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

// Opening with "wb" empties an existing file at once, so its old contents are gone even if the
// write then fails. Checks on the target, such as checkOutputFile, must therefore come before this
// call.
bool writeOutputFile(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    if (path == "-") return writeStandardOutput(bytes);
    const fs::path name = filePath(path);
    errno = 0;
#ifdef _WIN32
    std::FILE* f = _wfopen(name.c_str(), L"wb");
#else
    std::FILE* f = std::fopen(name.c_str(), "wb");
#endif
    if (!f) {
        reportError("cannot write " + path + ": " + errnoText(errno));
        return false;
    }
    bool ok = writeAll(f, bytes);
    // Saved before fclose, which may set errno itself.
    const int writeErrno = errno;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too: buffered bytes may reach the disk only here, so a full disk can first show at this
    // point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        reportError("cannot write " + path + ": " + errnoText(writeErrno ? writeErrno : errno));
        std::error_code ec;
        // Removes the incomplete file, so that a failed write does not leave something that looks
        // like a result. The error_code keeps a failed removal from throwing.
        fs::remove(name, ec);
    }
    return ok;
}

bool writeStandardOutputText(std::string_view text) {
    // Text left out on request counts as success, so callers need no test of their own.
    if (quiet) return true;
    return writeTextToConsole(text) || writeStandardOutput(text);
}

bool writeStandardOutputLater(std::string_view bytes) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are: no LF turned into CR LF
#endif
    errno = 0;
    // Success means only that the stream took the bytes; an error in sending them may not appear
    // until flushStandardOutput.
    const bool ok = writeAll(stdout, bytes);
    if (!ok) reportError("cannot write to standard output: " + errnoText(errno));
    return ok;
}

bool flushStandardOutput() {
    errno = 0;
    const bool ok = std::fflush(stdout) == 0;
    if (!ok) reportError("cannot write to standard output: " + errnoText(errno));
    return ok;
}

bool writeStandardOutput(std::string_view bytes) {
    // A failed write skips the flush, so only one message is printed.
    return writeStandardOutputLater(bytes) && flushStandardOutput();
}

namespace {

// There is no default case, so compilers can warn when a new kind of failure is not listed; at run
// time it would read "write error".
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

bool saveAnswerTo(TJGdata& jg, const std::string& target) {
    jg.SaveTempFile(libraryPath(target));
    // SaveTempFile's outcome is taken from the status it leaves in jg, so this must follow the
    // save directly. Any result other than Failed counts as success.
    const tovrek::SaveStatus& status = jg.LastSaveStatus();
    if (status.result != tovrek::SaveResult::Failed) return true;
    // The library's kind of failure, with the system's own words when it has them; a plain
    // write error is said in the system's words alone.
    std::string reason = saveFailureText(status.failure);
    if (status.systemError != 0) {
        const std::string words = systemErrorText(status.systemError);
        const bool plain = status.failure == tovrek::SaveFailure::WriteError ||
                           status.failure == tovrek::SaveFailure::None;
        // For NoSpace with the system words "No space left on device" the reason is "no space left
        // (No space left on device)"; for WriteError with "Input/output error" it is just
        // "Input/output error". Without a system error the library's text stands alone.
        reason = plain ? words : reason + " (" + words + ")";
    }
    reportError("cannot write " + target + ": " + reason);
    return false;
}

}  // namespace

bool writeAnswer(TJGdata& jg, const std::string& target) {
    if (target != "-") return saveAnswerTo(jg, target);
    // Standard output gets the bytes the library saves, through a scratch file.
    const ScratchFile scratch;
    std::string bytes;
    // The steps run in order and stop at the first failure. When the save fails, saveAnswerTo has
    // already given the detailed reason, and the message below adds which stage it belongs to.
    // Nothing reaches standard output until the whole answer has been read back.
    if (scratch.path().empty() || !saveAnswerTo(jg, scratch.path()) ||
        !readWholeFile(scratch.path(), bytes)) {
        reportError("cannot stage the answer in the temporary folder");
        return false;
    }
    return writeStandardOutput(bytes);
}

}  // namespace tovrek::cli
