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
#include "serve_escape.h"  // endEscapeProbe

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode: standard input as bytes
#endif

namespace tovrek::cli {

namespace {

// Far more than any request needs; a longer line is answered with an error, unread.
constexpr std::size_t kLongestRequest = std::size_t{64} << 20;

// The next line of standard input without its LF; the rest of an overlong line is skipped.
ServeLine readRequestLine(std::string& line) {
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
    if (!any) return ServeLine::End;
    return tooLong ? ServeLine::TooLong : ServeLine::Line;
}

}  // namespace

int runServe() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // no CR LF folding, no end at Ctrl+Z
#endif
    TJGdata jg;
    bool writeFailed = false;
    ServeChannel channel;
    channel.longest = kLongestRequest;
    channel.read = [&](std::string& line) {
        const ServeLine read = readRequestLine(line);
        if (read != ServeLine::End) ++channel.number;
        return read;
    };
    channel.write = [&](const ServeReply& reply) {
        writeFailed = writeFailed || !writeStandardOutput(reply.line + '\n') ||
                      (!reply.block.empty() && !writeStandardOutput(reply.block));
        return !writeFailed;
    };
    std::string line;
    for (;;) {
        const ServeLine read = channel.read(line);
        if (read == ServeLine::End) break;
        const ServeReply reply =
            read == ServeLine::TooLong
                ? ServeReply{serveTooLongLine(channel.number, kLongestRequest), {}}
                : serveRequest(line, channel.number, jg, &channel);
        if (!channel.write(reply)) break;
    }
    endEscapeProbe();  // the probe asks through this channel, which ends here
    if (writeFailed) return kExitFailure;
    if (std::ferror(stdin)) {
        reportError("cannot read the requests from standard input");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace tovrek::cli
