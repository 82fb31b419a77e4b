// progress.h - a note on standard error while a long piece of work goes on.
#pragma once

#include <condition_variable>  // the end of the work
#include <mutex>               // the same
#include <string>              // what is being done
#include <thread>              // the note is kept up beside the work

namespace tovrek::cli {

// While one lives, after a second of work, standard error shows
// "tovrek-cli: drawing the preview ... 3 s", rewritten in place, and the line is cleared at
// the end. Only when standard error is a terminal and -q was not given: a file or pipe
// never gets it. TOVREK_PROGRESS_AFTER_MS sets the second to another wait (for tests).
class ProgressNote {
public:
    explicit ProgressNote(std::string what);
    ~ProgressNote();
    ProgressNote(const ProgressNote&) = delete;
    ProgressNote& operator=(const ProgressNote&) = delete;

private:
    void keepUp();

    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace tovrek::cli
