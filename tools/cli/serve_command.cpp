// tovrek-cli serve: a live session on one exchange data object, one JSON request per line
// on standard input, one JSON reply per line on standard output (a table's columns follow
// their line as bytes), each flushed as it is written so that a program on the other end
// of the pipes can wait for it.

#include <cstdio>  // standard input
#include <string>  // lines

#include "JwwGaibu.h"
#include "cli_support.h"  // writeStandardOutput, exit statuses
#include "commands.h"
#include "serve.h"

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode: standard input as bytes
#endif

namespace tovrek::cli {

namespace {

// Far more than any request needs; a longer line is answered with an error, unread.
constexpr std::size_t kLongestRequest = std::size_t{64} << 20;

enum class LineRead { Line, TooLong, End };

// The next line of standard input without its LF; the rest of an overlong line is skipped.
LineRead readRequestLine(std::string& line) {
    line.clear();
    char buffer[1 << 14];
    bool any = false, tooLong = false;
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        any = true;
        std::string_view piece(buffer);
        const bool ends = !piece.empty() && piece.back() == '\n';
        if (ends) piece.remove_suffix(1);
        if (!tooLong && line.size() + piece.size() > kLongestRequest) tooLong = true, line.clear();
        if (!tooLong) line.append(piece);
        if (ends) break;
    }
    if (!any) return LineRead::End;
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

int runServe() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // no CR LF folding, no end at Ctrl+Z
#endif
    TJGdata jg;
    std::string line;
    for (std::size_t number = 1;; ++number) {
        const LineRead read = readRequestLine(line);
        if (read == LineRead::End) break;
        ServeReply reply = read == LineRead::TooLong
                               ? ServeReply{serveTooLongLine(number, kLongestRequest), {}}
                               : serveRequest(line, number, jg);
        reply.line += '\n';
        if (!writeStandardOutput(reply.line)) return kExitFailure;
        if (!reply.block.empty() && !writeStandardOutput(reply.block)) return kExitFailure;
    }
    if (std::ferror(stdin)) {
        reportError("cannot read the requests from standard input");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace tovrek::cli
