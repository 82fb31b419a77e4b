// Several saves of one file at once: in threads, in processes, and in processes killed with
// SIGKILL at random moments. No save may remove another's temporary file (its rename would
// fail), and no failed save may delete the answer another save completed. The target must
// always be the host's file or one whole answer, never absent or torn; temporaries only a
// killed save leaves behind, and the next save removes them.
//
// TOVREK_SAVE_STRESS_SECONDS sets how long the killed-writers run lasts (scripts/fuzz
// --saves runs it for longer); the suite's default is a few seconds.

#include <gtest/gtest.h>

#include <atomic>      // the counters the writers share
#include <chrono>      // durations
#include <cstdint>     // the seed
#include <cstdio>      // std::printf of the figures
#include <cstdlib>     // std::getenv
#include <filesystem>  // folder listings
#include <map>         // outcomes by name
#include <new>         // the counters placed in shared memory
#include <optional>    // the bytes read
#include <random>      // kill moments, victims
#include <string>
#include <thread>  // the writer threads
#include <vector>

#ifndef _WIN32
#include <signal.h>    // kill, SIGKILL
#include <sys/mman.h>  // counters shared with the writer processes
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, _exit
#endif

#include "JwwGaibu.h"
#include "MyFunc.h"                // IntToText
#include "platform/file_system.h"  // readRegularFile
#include "platform/text_file.h"    // ReplacingFile::isTemporaryNameOf
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHostsFile[] = "hk 30\r\nhzs 420 297\r\n";

// Writer w's answer: many lines, so that a save takes a while, ending in its own comment.
void queueAnswerOf(TJGdata& d, int writer) {
    for (int i = 0; i < 2000; ++i) d.S_Line(writer, 0, i + 1, 123456.789);
    d.S_Comment(u"writer " + IntToText(writer));
}

std::string answerOf(int writer, const fs::path& dir) {
    TJGdata d;
    queueAnswerOf(d, writer);
    const fs::path reference = dir / ("reference-" + std::to_string(writer));
    d.SaveTempFile(testutil::u16(reference));
    std::string bytes = testutil::readBytes(reference);
    fs::remove(reference);
    return bytes;
}

// What the host would find in the target at a moment.
// Unreadable: there, but it could not be opened at that moment (on Windows, while a save
// deletes it).
enum class Found { hostsFile, answer, absent, torn, unreadable };

// Read as the library reads, sharing the file for deletion and renaming, so that on Windows
// the reading itself stops no save from replacing the file.
Found classify(const fs::path& target, const std::vector<std::string>& answers) {
    const std::optional<jwwgaibu::platform::FileBytes> file =
        jwwgaibu::platform::readRegularFile(testutil::u16(target));
    std::error_code error;
    if (!file) return fs::exists(target, error) ? Found::unreadable : Found::absent;
    const std::string_view bytes = file->view();
    if (bytes == kHostsFile) return Found::hostsFile;
    for (const std::string& answer : answers)
        if (bytes == answer) return Found::answer;
    return Found::torn;
}

struct Tally {
    std::map<Found, long> seen;
    void add(Found f) { ++seen[f]; }
    long operator[](Found f) const {
        const auto it = seen.find(f);
        return it == seen.end() ? 0 : it->second;
    }
};

std::vector<std::string> temporariesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const std::string& name : testutil::folderEntries(dir))
        if (name != "JWC_TEMP.TXT") names.push_back(name);
    return names;
}

// The counters every writer adds to, whatever process it runs in.
struct SaveCounters {
    std::atomic<long> saves{0};
    std::atomic<long> failed{0};
    std::atomic<long> targetRemoved{0};
    std::atomic<int> lastError{0};
};

void saveOnce(const fs::path& target, int writer, SaveCounters& counters) {
    TJGdata d;
    queueAnswerOf(d, writer);
    d.SaveTempFile(testutil::u16(target));
    const tovrek::SaveStatus& status = d.LastSaveStatus();
    if (status.result == tovrek::SaveResult::Failed) {
        ++counters.failed;
        counters.lastError = status.systemError;
    }
    if (status.targetRemoved) ++counters.targetRemoved;
    ++counters.saves;
}

// The host's file in a folder of its own, and the answer of each of the writers.
class ConcurrentSaves : public testing::Test {
protected:
    static constexpr int kWriters = 3;

    ConcurrentSaves() {
        testutil::writeBytes(target, kHostsFile);
        for (int w = 0; w < kWriters; ++w) answers.push_back(answerOf(w, dir.path()));
    }

    testutil::TempDir dir;
    const fs::path target = dir / "JWC_TEMP.TXT";
    std::vector<std::string> answers;
};

}  // namespace

// Threads share nothing but the file system here, as processes do; on Windows this is where
// the sharing modes of the temporary and of the cleanup meet.
TEST_F(ConcurrentSaves, ThreadsSavingOneFileNeverFailOrDeleteIt) {
    SaveCounters counters;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int n = 0; n < 150 && !stop; ++n) saveOnce(target, w, counters);
        });
    }
    Tally tally;
    std::thread observer([&] {
        while (!stop) {
            tally.add(classify(target, answers));
#ifdef _WIN32
            // Windows refuses to replace a file anyone holds open: a reader that never lets
            // go would starve every save, which no host does while its program runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
        }
    });
    for (std::thread& t : writers) t.join();
    stop = true;
    observer.join();

    EXPECT_EQ(counters.failed, 0) << "last system error " << counters.lastError;
    EXPECT_EQ(counters.targetRemoved, 0);
    EXPECT_EQ(tally[Found::absent], 0);
    EXPECT_EQ(tally[Found::torn], 0);
#ifndef _WIN32
    // A rename under Wine can hold the target for a moment without sharing it; a reader that
    // tries just then is refused and finds the file there a moment later.
    EXPECT_EQ(tally[Found::unreadable], 0);
#endif
    EXPECT_EQ(classify(target, answers), Found::answer);
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{});
    std::printf(
        "%ld saves in %d threads: %ld failed; the target seen as the host's file %ld, "
        "an answer %ld, absent %ld, torn %ld, unreadable %ld times\n",
        counters.saves.load(), kWriters, counters.failed.load(), tally[Found::hostsFile],
        tally[Found::answer], tally[Found::absent], tally[Found::torn], tally[Found::unreadable]);
}

#ifndef _WIN32

namespace {

double stressSeconds() {
    const char* setting = std::getenv("TOVREK_SAVE_STRESS_SECONDS");
    const double seconds = setting ? std::atof(setting) : 0.0;
    return seconds > 0 ? seconds : 3.0;
}

pid_t startWriter(const fs::path& target, int writer, SaveCounters* counters) {
    const pid_t child = fork();
    if (child == 0) {
        for (;;) saveOnce(target, writer, *counters);
    }
    return child;
}

}  // namespace

TEST_F(ConcurrentSaves, WriterProcessesKilledAtRandomLeaveTheHostsFileOrAWholeAnswer) {
    void* shared = mmap(nullptr, sizeof(SaveCounters), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* counters = new (shared) SaveCounters;

    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) writers.push_back(startWriter(target, w, counters));
    for (const pid_t pid : writers) ASSERT_GT(pid, 0);

    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 30000);  // microseconds to the next kill
    std::uniform_int_distribution<int> victim(0, kWriters - 1);
    Tally tally;
    long kills = 0;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    while (std::chrono::steady_clock::now() < end) {
        const auto nextKill =
            std::chrono::steady_clock::now() + std::chrono::microseconds(pause(random));
        while (std::chrono::steady_clock::now() < nextKill) tally.add(classify(target, answers));
        const int w = victim(random);
        kill(writers[static_cast<std::size_t>(w)], SIGKILL);
        waitpid(writers[static_cast<std::size_t>(w)], nullptr, 0);
        ++kills;
        writers[static_cast<std::size_t>(w)] = startWriter(target, w, counters);
    }
    for (const pid_t pid : writers) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    kills += kWriters;

    const Found atEnd = classify(target, answers);
    const std::size_t leftovers = temporariesIn(dir.path()).size();
    for (const std::string& name : temporariesIn(dir.path())) {
        EXPECT_TRUE(jwwgaibu::platform::ReplacingFile::isTemporaryNameOf(testutil::fromUtf8(name),
                                                                         u"JWC_TEMP.TXT"))
            << name;
    }
    const long saves = counters->saves;
    const long failed = counters->failed;
    const long removed = counters->targetRemoved;
    const int lastError = counters->lastError;
    munmap(shared, sizeof(SaveCounters));

    std::printf(
        "seed %u: %ld saves by %d writer processes, %ld kills; the target seen as the "
        "host's file %ld, an answer %ld, absent %ld, torn %ld, unreadable %ld times; "
        "%ld saves failed, "
        "%ld removed the target; at the end the target is %s, with %zu temporaries "
        "left\n",
        seed, saves, kWriters, kills, tally[Found::hostsFile], tally[Found::answer],
        tally[Found::absent], tally[Found::torn], tally[Found::unreadable], failed, removed,
        atEnd == Found::answer      ? "an answer"
        : atEnd == Found::hostsFile ? "the host's file"
        : atEnd == Found::absent    ? "absent"
                                    : "torn",
        leftovers);
    EXPECT_GT(saves, 0);
    EXPECT_EQ(failed, 0) << "last system error " << lastError << " (seed " << seed << ")";
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(tally[Found::absent], 0);
    EXPECT_EQ(tally[Found::torn], 0);
    EXPECT_EQ(tally[Found::unreadable], 0);
    EXPECT_TRUE(atEnd == Found::answer || atEnd == Found::hostsFile);

    // The next save takes away whatever the killed ones left.
    TJGdata last;
    queueAnswerOf(last, 0);
    last.SaveTempFile(testutil::u16(target));
    EXPECT_EQ(last.LastSaveStatus().result, tovrek::SaveResult::Written);
    EXPECT_EQ(testutil::folderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_EQ(testutil::readBytes(target), answers[0]);
}

#endif  // _WIN32
