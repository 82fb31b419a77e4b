// label_selection: writes a text at the lower left of the selection range, on the host's
// current layer, and prints the drawing's file name.
//
//     label_selection TEXT
//
// TEXT is taken as text (tovrek::programArguments); the file name is printed in UTF-8. Built by the
// consumer tests exactly as a transformation author builds against Tovrek: public headers and
// tovrek::jwwgaibu only.

#include <cstdio>       // std::fputs
#include <string_view>  // comparing the version at compile time

#include "JwwGaibu.h"
#include "tovrek_arguments.h"      // tovrek::programArguments
#include "tovrek_exchange_file.h"  // tovrek::exchangeFilePath
#include "tovrek_unicode.h"        // tovrek::utf16ToUtf8

// The version header and the package the build system found are the same release.
static_assert(std::string_view(TOVREK_VERSION_STRING) == TOVREK_EXPECTED_VERSION);

int main(int argc, char** argv) {
    const std::u16string file = tovrek::exchangeFilePath();
    TJGdata jg;
    jg.OpenTempFile(file);
    const tovrek::ProgramArguments args = tovrek::programArguments(argc, argv);
    const bool valid = args.utf16.size() == 2 && args.validText;
    if (valid) {
        jg.S_Init();
        jg.S_LGrp(jg.CurLGrp);
        jg.S_Lay(jg.CurLay);
        jg.S_Text(0, jg.AreaX1, jg.AreaY1, 1, 0, args.utf16[1]);
    } else {
        std::fputs("usage: label_selection TEXT\n", stderr);
    }
    jg.SaveTempFile(file);
    std::fputs((tovrek::utf16ToUtf8(jg.ZumenFile) + "\n").c_str(), stdout);
    return valid ? 0 : 2;
}
