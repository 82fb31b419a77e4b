// Arguments and messages of tovrek-cli, as text on every system.

#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>  // GetConsoleMode, WriteConsoleW
#else
#include <sys/ioctl.h>  // TIOCGWINSZ
#include <unistd.h>     // isatty
#endif

#include <cstdio>  // std::fwrite, stderr

#include "tovrek_arguments.h"
#include "tovrek_unicode.h"  // utf8ToUtf16, isHighSurrogate

namespace tovrek::cli {

// Collects the program's arguments as UTF-8 and handles text output to the standard streams. Both
// writers go through writeToConsole, which reports whether a Windows console took the text; on
// false, writeToStandardError writes the bytes itself, while writeTextToConsole leaves that to its
// caller. The last two functions ask the system about the terminal on each call, so nothing is
// cached here.
bool commandLineArguments(int argc, char** argv, std::vector<std::string>& arguments) {
    ProgramArguments given = programArguments(argc, argv);
    arguments = std::move(given.utf8);
    // Keeps arguments[0] present even when the system passes no arguments.
    if (arguments.empty()) arguments.emplace_back("tovrek-cli");
    if (given.validText) return true;
    // Starts at 1, so a bad program name gets only the general message below.
    for (std::size_t i = 1; i < given.utf16.size(); ++i) {
        if (given.utf16[i].find(u'\uFFFD') == std::u16string::npos) continue;
        writeToStandardError("tovrek-cli: argument " + std::to_string(i) + " (" + arguments[i] +
                             ") is not valid text; as a file name it would name another "
                             "file\n");
        return false;
    }
    writeToStandardError("tovrek-cli: an argument is not valid text\n");
    return false;
}

namespace {

// Writes UTF-8 text to the console of a standard handle as UTF-16; false when the handle is
// no console (a file, a pipe) or on other systems, and nothing was written.
bool writeToConsole([[maybe_unused]] bool error, [[maybe_unused]] std::string_view text) {
#ifdef _WIN32
    HANDLE console = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, which is how they are told from a console.
    if (console == INVALID_HANDLE_VALUE || console == nullptr || !GetConsoleMode(console, &mode))
        return false;
    const std::u16string wide = utf8ToUtf16(text);
    // WriteConsoleW bypasses the C stream, so text still buffered there must go out first to keep
    // its order.
    std::fflush(error ? stderr : stdout);
    const wchar_t* p = reinterpret_cast<const wchar_t*>(wide.data());
    std::size_t left = wide.size();
    while (left > 0) {
        DWORD written = 0;
        // 5000 units go out as 4096 and 904, or as 4095 and 905 when unit 4096 is a high
        // surrogate.
        std::size_t chunk = left < 4096 ? left : 4096;
        // Whole surrogate pairs in every piece.
        if (chunk < left && isHighSurrogate(p[chunk - 1])) --chunk;
        const DWORD want = static_cast<DWORD>(chunk);
        if (!WriteConsoleW(console, p, want, &written, nullptr) || written == 0) break;
        // Advances by what the console accepted, which may be less than want.
        p += written;
        left -= written;
    }
    // True even after a failed write, so callers don't repeat the text as bytes.
    return true;
#else
    return false;
#endif
}

}  // namespace

void writeToStandardError(std::string_view text) {
    if (writeToConsole(true, text)) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool writeTextToConsole(std::string_view text) {
    return writeToConsole(false, text);
}

bool standardErrorIsTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

std::size_t standardOutputColumns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    // Both window edges are inclusive: Left 0 and Right 119 give 120 columns.
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
    winsize size{};
    if (isatty(STDOUT_FILENO) != 1 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
#endif
}

}  // namespace tovrek::cli
