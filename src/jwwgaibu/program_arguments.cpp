// A program's arguments as text: from the UTF-16 command line on Windows, from argv as
// UTF-8 elsewhere.
#include "tovrek_arguments.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>  // GetCommandLineW, LocalFree, MultiByteToWideChar

#include <shellapi.h>  // CommandLineToArgvW (after windows.h, which it needs)
#endif

#include <cstring>  // std::strlen

#include "tovrek_unicode.h"

namespace tovrek {

namespace {

#ifdef _WIN32

// Whether the UTF-16 text holds only whole surrogate pairs.
bool isWholeUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

void addFromUtf16(ProgramArguments& args, std::u16string_view text) {
    if (!isWholeUtf16(text)) args.validText = false;
    args.utf8.push_back(utf16ToUtf8(text));
    args.utf16.push_back(utf8ToUtf16(args.utf8.back()));
}

#else
void addFromUtf8(ProgramArguments& args, std::string_view bytes) {
    std::u16string text = utf8ToUtf16(bytes);
    std::string back = utf16ToUtf8(text);
    if (back != bytes) args.validText = false;
    args.utf8.push_back(std::move(back));
    args.utf16.push_back(std::move(text));
}
#endif

}  // namespace

#ifdef _WIN32
ProgramArguments programArguments(int argc, const char* const* argv) {
    ProgramArguments args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i) {
            const std::wstring_view w(wide[i]);
            addFromUtf16(
                args, std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
        }
        LocalFree(wide);
        return args;
    }
    // Without the command line (no memory for its split), argv in the ANSI code page is the
    // best there is.
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        const int size = static_cast<int>(std::strlen(argv[i]));
        std::wstring text(static_cast<std::size_t>(size), L'\0');
        const int units =
            size == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, argv[i], size, text.data(), size);
        text.resize(static_cast<std::size_t>(units > 0 ? units : 0));
        addFromUtf16(
            args, std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    }
    return args;
}
#else
ProgramArguments programArguments(int argc, const char* const* argv) {
    ProgramArguments args;
    for (int i = 0; i < argc && argv && argv[i]; ++i) addFromUtf8(args, argv[i]);
    return args;
}
#endif

}  // namespace tovrek
