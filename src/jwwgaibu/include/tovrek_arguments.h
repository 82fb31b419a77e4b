// tovrek_arguments.h - the arguments a transformation was started with, as text.
//
// Windows hands a program's arguments to main(int, char**) in the ANSI code page, where a
// name in another script (or a character the code page lacks) is already lost. This gives
// them as Windows holds them, from the process's UTF-16 command line, and on other systems
// from main's argv, decoded as UTF-8; the same code works on both:
//
//     int main(int argc, char** argv) {
//         const tovrek::ProgramArguments args = tovrek::programArguments(argc, argv);
//         if (args.utf8.size() == 2) use(args.utf8[1]);           // or args.utf16[1]
//     }
#pragma once

#include <string>  // the arguments
#include <vector>  // all of them

namespace tovrek {

struct ProgramArguments {
    // Each argument as UTF-8 and as the library's UTF-16 text, in the same order; the first
    // one names the program as it was started.
    std::vector<std::string> utf8;
    std::vector<std::u16string> utf16;
    // False when an argument is not valid text (bytes that are not UTF-8 on POSIX, an
    // unpaired surrogate on Windows): it holds U+FFFD there in both forms, and as a file
    // name it names another file than the one given, so refuse it rather than write to it.
    bool validText = true;
};

// On Windows argc and argv are not used: the arguments come from GetCommandLineW, split as
// CommandLineToArgvW splits it (as the C runtime splits it, quotes and backslashes
// included). Elsewhere they are argv's argc strings.
ProgramArguments programArguments(int argc, const char* const* argv);

}  // namespace tovrek
