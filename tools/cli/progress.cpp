// The progress note: a thread that waits for the work's end and, while it is not there,
// rewrites one line of standard error.

#include "progress.h"

#include <chrono>   // the waits
#include <cstdlib>  // std::getenv

#include "cli_support.h"  // isQuiet
#include "console.h"      // standardErrorIsTerminal, writeToStandardError

namespace tovrek::cli {

namespace {

std::chrono::milliseconds firstWait() {
    if (const char* ms = std::getenv("TOVREK_PROGRESS_AFTER_MS"))
        return std::chrono::milliseconds(std::atoi(ms));
    return std::chrono::seconds(1);
}

}  // namespace

ProgressNote::ProgressNote(std::string what) : what_(std::move(what)) {
    if (isQuiet() || !standardErrorIsTerminal()) return;
    thread_ = std::thread([this] { keepUp(); });
}

ProgressNote::~ProgressNote() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    thread_.join();
}

void ProgressNote::keepUp() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_.wait_for(lock, firstWait(), [this] { return finished_; })) return;
    std::size_t shown = 0;
    do {
        const auto seconds = duration_cast<std::chrono::seconds>(steady_clock::now() - start);
        std::string line = "\rtovrek-cli: ";
        line += what_;
        line += " ... ";
        line += std::to_string(seconds.count());
        line += " s";
        shown = line.size();
        writeToStandardError(line);
    } while (!done_.wait_for(lock, milliseconds(500), [this] { return finished_; }));
    std::string blank(shown, ' ');
    blank.front() = '\r';
    blank += '\r';
    writeToStandardError(blank);
}

}  // namespace tovrek::cli
