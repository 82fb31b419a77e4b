// tovrek-cli serve: a live session on one exchange data object, one JSON request per line
// on standard input, one JSON reply per line on standard output (a table's columns follow
// their line as bytes), flushed before serve waits for more input, so that a program on the
// other end of the pipes can wait for each.

#include <array>    // the input's buffer
#include <cerrno>   // EINTR
#include <cstdio>   // standard output
#include <cstring>  // std::memchr
#include <string>   // lines

#include "JwwGaibu.h"
#include "cli_support.h"  // writeStandardOutputLater, exit statuses
#include "commands.h"
#include "serve.h"
#include "serve_escape.h"  // endEscapeProbe

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode: standard input as bytes; _read
#else
#include <unistd.h>  // read
#endif

namespace tovrek::cli {

namespace {

// Far more than any request needs; a longer line is answered with an error, unread.
constexpr std::size_t kLongestRequest = std::size_t{64} << 20;

// Standard input read in blocks of its own, standard output flushed only before it waits
// for more: a client that sends many requests at once gets their replies in few writes,
// and one that waits for a reply (or a question) has it before serve waits in turn.
class RequestReader {
public:
    // The next line without its LF; the rest of an overlong line is skipped.
    ServeLine next(std::string& line) {
        line.clear();
        bool any = false, tooLong = false;
        for (;;) {
            if (next_ == end_ && !fill()) break;
            any = true;
            const char* begin = buffer_.data() + next_;
            const std::size_t left = end_ - next_;
            const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', left));
            const std::size_t piece = lf ? static_cast<std::size_t>(lf - begin) : left;
            if (!tooLong && line.size() + piece > kLongestRequest) tooLong = true, line.clear();
            if (!tooLong) line.append(begin, piece);
            next_ += lf ? piece + 1 : piece;
            if (lf) break;
        }
        if (!any) return ServeLine::End;
        return tooLong ? ServeLine::TooLong : ServeLine::Line;
    }

    bool readFailed() const { return readFailed_; }
    bool flushFailed() const { return flushFailed_; }

private:
    bool fill() {
        flushFailed_ = flushFailed_ || !flushStandardOutput();
        for (;;) {
#ifdef _WIN32
            const int n = _read(0, buffer_.data(), static_cast<unsigned>(buffer_.size()));
#else
            const ssize_t n = ::read(0, buffer_.data(), buffer_.size());
#endif
            if (n > 0) {
                next_ = 0;
                end_ = static_cast<std::size_t>(n);
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            readFailed_ = n < 0;
            return false;
        }
    }

    std::array<char, std::size_t{1} << 16> buffer_{};
    std::size_t next_ = 0, end_ = 0;
    bool readFailed_ = false, flushFailed_ = false;
};

}  // namespace

int runServe() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // no CR LF folding, no end at Ctrl+Z
#endif
    TJGdata jg;
    RequestReader requests;
    bool writeFailed = false;
    ServeChannel channel;
    channel.longest = kLongestRequest;
    channel.read = [&](std::string& line) {
        const ServeLine read = requests.next(line);
        if (read != ServeLine::End) ++channel.number;
        return read;
    };
    channel.write = [&](const ServeReply& reply) {
        writeFailed = writeFailed || requests.flushFailed() ||
                      !writeStandardOutputLater(reply.line + '\n') ||
                      (!reply.block.empty() && !writeStandardOutputLater(reply.block));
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
    if (writeFailed || requests.flushFailed() || !flushStandardOutput()) return kExitFailure;
    if (requests.readFailed()) {
        reportError("cannot read the requests from standard input");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace tovrek::cli
