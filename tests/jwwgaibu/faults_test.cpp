// Faults around the exchange file: saving onto a read-only or full file system, a process
// killed in the middle of a save, and reading a file that changes or vanishes while it is
// read, or that is no regular file at all (a FIFO, a device). Whatever happens, the host must
// find the complete answer, its own file as it was, or no file: never part of an answer.

#include <gtest/gtest.h>

#include <algorithm>   // std::sort, std::count_if
#include <atomic>      // the stop flag of the writer thread
#include <chrono>      // save durations, watchdog
#include <cstdint>     // the seed
#include <cstdio>      // std::printf of what the kills left
#include <filesystem>  // folder listings
#include <fstream>     // writing the changing file piece by piece
#include <functional>  // the set-up of a save case
#include <future>      // reads under a watchdog
#include <optional>    // a save's status from another process
#include <random>      // kill moments
#include <string>
#include <thread>  // the thread that changes the file
#include <vector>

#ifdef _WIN32
#include <windows.h>  // CreateDirectoryW, CreateFileW for paths past MAX_PATH
#else
#include <fcntl.h>     // open of the FIFO's writer end
#include <grp.h>       // setgroups
#include <signal.h>    // kill, SIGKILL
#include <sys/file.h>  // flock: a temporary file a running save holds
#include <sys/stat.h>  // mkfifo
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, _exit, close, setresuid
#endif

#include "JwwGaibu.h"
#include "MyFunc.h"  // IntToText
#include "scratch_mount.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// Queues count line commands, about 30 bytes each.
[[maybe_unused]] void queueLines(TJGdata& d, int count) {
    for (int i = 0; i < count; ++i) d.SendMem(u"0 0 " + IntToText(i) + u" 123456.789012");
}

// Reads the file under a watchdog: a read that blocks fails the test instead of hanging it.
// unblock is called when the read has not returned in time.
template <class Unblock>
void openWithin(TJGdata& d, const fs::path& file, Unblock unblock) {
    auto read = std::async(std::launch::async, [&] { d.OpenTempFile(testutil::u16(file)); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << file << " blocked";
        unblock();
    }
    read.wait();
}

bool nothingApplied(const TJGdata& d) {
    return !d.MojiCode && d.EntN == 0 && d.w_CrvNo == 0 && d.Jikukaku == 0.0;
}

}  // namespace

// ---- Saving wherever a plain write of the file would reach the host ------------------------

namespace {

constexpr char kHostsFile[] = "hk 30\r\n";
constexpr char kAnswer[] = "0 0 100 0\r\nh#done\r\n";

void queueAnswer(TJGdata& d) {
    d.S_Line(0, 0, 100, 0);
    d.S_Comment(u"done");
}

#ifndef _WIN32
// Saves as a user whom permissions bind: a child process that gives up root (as nobody), or
// the test's own user. Nothing when root cannot give its rights up here.
std::optional<tovrek::SaveStatus> saveUnprivileged(const fs::path& target) {
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
            _exit(2);
        }
        TJGdata d;
        queueAnswer(d);
        d.SaveTempFile(testutil::u16(target));
        const tovrek::SaveStatus status = d.LastSaveStatus();
        const bool sent = write(channel[1], &status, sizeof status) == sizeof status;
        _exit(sent ? 0 : 3);
    }
    close(channel[1]);
    tovrek::SaveStatus status;
    const bool received = read(channel[0], &status, sizeof status) == sizeof status;
    close(channel[0]);
    int exit = 0;
    waitpid(child, &exit, 0);
    if (!received) return std::nullopt;
    return status;
}

#endif

// A folder anyone may write into (the saving user is not the one who sets the case up).
fs::path openFolder(const fs::path& where) {
    fs::create_directories(where);
    fs::permissions(where, fs::perms::all);
    return where;
}

void writeForAnyone(const fs::path& file, std::string_view bytes, fs::perms perms) {
    testutil::writeBytes(file, bytes);
    fs::permissions(file, perms);
}

// Read and enter, but not write: no file can be created there.
[[maybe_unused]] void closeFolder(const fs::path& where) {
    using P = fs::perms;
    fs::permissions(where, P::owner_read | P::owner_exec | P::group_read | P::group_exec |
                               P::others_read | P::others_exec);
}

fs::path deepFolder(const fs::path& dir) {
    fs::path deep = dir;
    for (int level = 0; level < 6; ++level) deep /= std::string(60, static_cast<char>('a' + level));
    return deep;
}

#ifdef _WIN32
// The folders of a path past MAX_PATH, made through the long form.
void makeLongFolders(const fs::path& path) {
    std::wstring sofar;
    for (const auto& part : path) {
        if (!sofar.empty() && sofar.back() != L'\\') sofar += L'\\';
        sofar += part.wstring();
        if (sofar.size() > 3) CreateDirectoryW((L"\\\\?\\" + sofar).c_str(), nullptr);
    }
}
#endif

struct SaveCase {
    const char* name;
    // Makes the case in the test's folder and returns the name to save to.
    std::function<fs::path(const fs::path& dir)> setUp;
    tovrek::SaveResult result;
    tovrek::SaveFailure failure;
    // Where the host reads the answer (relative to the test's folder) and what it must find
    // there; an empty expectation means no file.
    std::string readFrom;
    std::string found;
    // Every folder the case touched, with the names it must hold afterwards.
    std::vector<std::pair<std::string, std::vector<std::string>>> folders;
    std::function<void(const fs::path& dir)> check = nullptr;
};

}  // namespace

TEST(SaveFaults, TheAnswerReachesTheHostWhereverAPlainWriteWould) {
    using R = tovrek::SaveResult;
    using F = tovrek::SaveFailure;
    const std::string longName(240, 'n');   // within 22 characters of the 255-byte limit
    const std::string limitName(255, 'm');  // at the limit itself
    const std::vector<SaveCase> cases = {
        {"a name within 22 characters of the limit",
         [&](const fs::path& dir) {
             writeForAnyone(openFolder(dir / "f") / longName, kHostsFile, fs::perms::all);
             return dir / "f" / longName;
         },
         R::Written,
         F::None,
         "f/" + longName,
         kAnswer,
         {{"f", {longName}}}},
        {"a name at the limit",
         [&](const fs::path& dir) { return openFolder(dir / "f") / limitName; },
         R::Written,
         F::None,
         "f/" + limitName,
         kAnswer,
         {{"f", {limitName}}}},
        {"a path far past 260 characters",
         [](const fs::path& dir) {
             const fs::path deep = deepFolder(dir);
#ifdef _WIN32
             makeLongFolders(deep);
#else
             openFolder(deep);
#endif
             return deep / "JWC_TEMP.TXT";
         },
         R::Written,
         F::None,
         "",
         "",
         {},
         [](const fs::path& dir) {
             // Read back through the library, which takes the long path as it was written.
             TJGdata host;
             host.OpenTempFile(testutil::u16(deepFolder(dir) / "JWC_TEMP.TXT"));
             EXPECT_EQ(host.LastOpenStatus().result, tovrek::OpenResult::Read);
             EXPECT_EQ(host.EntLineN, 1);
         }},
        {"a read-only file in a writable folder is refused as a plain write is",
         [](const fs::path& dir) {
             writeForAnyone(openFolder(dir / "f") / "JWC_TEMP.TXT", kHostsFile,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return dir / "f" / "JWC_TEMP.TXT";
         },
         R::Failed,
         F::NotPermitted,
         "f/JWC_TEMP.TXT",
         kHostsFile,
         {{"f", {"JWC_TEMP.TXT"}}},
         [](const fs::path& dir) {
             // Writable again, so that the test's folder can be removed (Windows).
             fs::permissions(dir / "f" / "JWC_TEMP.TXT", fs::perms::owner_write,
                             fs::perm_options::add);
         }},
#ifndef _WIN32
        {"a closed folder with a writable file",
         [](const fs::path& dir) {
             writeForAnyone(openFolder(dir / "closed") / "JWC_TEMP.TXT", kHostsFile,
                            fs::perms::all);
             closeFolder(dir / "closed");
             return dir / "closed" / "JWC_TEMP.TXT";
         },
         R::WrittenInPlace,
         F::None,
         "closed/JWC_TEMP.TXT",
         kAnswer,
         {{"closed", {"JWC_TEMP.TXT"}}}},
        {"a closed folder with a read-only file",
         [](const fs::path& dir) {
             writeForAnyone(openFolder(dir / "closed") / "JWC_TEMP.TXT", kHostsFile,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             closeFolder(dir / "closed");
             return dir / "closed" / "JWC_TEMP.TXT";
         },
         R::Failed,
         F::NotPermitted,
         "closed/JWC_TEMP.TXT",
         kHostsFile,
         {{"closed", {"JWC_TEMP.TXT"}}}},
        {"a FIFO of that name stays as it is",
         [](const fs::path& dir) {
             mkfifo((openFolder(dir / "f") / "JWC_TEMP.TXT").c_str(), 0666);
             return dir / "f" / "JWC_TEMP.TXT";
         },
         R::Failed,
         F::NotAFile,
         "",
         "",
         {{"f", {"JWC_TEMP.TXT"}}},
         [](const fs::path& dir) { EXPECT_TRUE(fs::is_fifo(dir / "f" / "JWC_TEMP.TXT")); }},
        {"a symbolic link: the file it points at gets the answer",
         [](const fs::path& dir) {
             openFolder(dir / "prog");
             writeForAnyone(openFolder(dir / "data") / "answer.txt", kHostsFile, fs::perms::all);
             fs::create_symlink("../data/answer.txt", dir / "prog" / "JWC_TEMP.TXT");
             return dir / "prog" / "JWC_TEMP.TXT";
         },
         R::Written,
         F::None,
         "prog/JWC_TEMP.TXT",
         kAnswer,
         {{"prog", {"JWC_TEMP.TXT"}}, {"data", {"answer.txt"}}},
         [](const fs::path& dir) { EXPECT_TRUE(fs::is_symlink(dir / "prog" / "JWC_TEMP.TXT")); }},
        {"a chain of links to a file not there yet",
         [](const fs::path& dir) {
             openFolder(dir / "prog");
             openFolder(dir / "data");
             fs::create_symlink(dir / "data" / "second", dir / "prog" / "JWC_TEMP.TXT");
             fs::create_symlink("answer.txt", dir / "data" / "second");
             return dir / "prog" / "JWC_TEMP.TXT";
         },
         R::Written,
         F::None,
         "data/answer.txt",
         kAnswer,
         {{"prog", {"JWC_TEMP.TXT"}}, {"data", {"answer.txt", "second"}}}},
        {"temporaries a killed save left are removed, others stay",
         [](const fs::path& dir) {
             const fs::path f = openFolder(dir / "f");
             writeForAnyone(f / "JWC_TEMP.TXT", kHostsFile, fs::perms::all);
             for (const char* name :
                  {"JWC_TEMP.TXT.tmp-0123456789abcdef", "JWC_TEMP.TXT.tmp-short",
                   "JWC_TEMP.TXT.tmp-0123456789ABCDEF", "other.TXT.tmp-0123456789abcdef"}) {
                 writeForAnyone(f / name, "partial", fs::perms::all);
             }
             return f / "JWC_TEMP.TXT";
         },
         R::Written,
         F::None,
         "f/JWC_TEMP.TXT",
         kAnswer,
         {{"f",
           {"JWC_TEMP.TXT", "JWC_TEMP.TXT.tmp-0123456789ABCDEF", "JWC_TEMP.TXT.tmp-short",
            "other.TXT.tmp-0123456789abcdef"}}}},
        {"a temporary of a long name in its short form is removed too",
         [&](const fs::path& dir) {
             const fs::path f = openFolder(dir / "f");
             writeForAnyone(f / limitName, kHostsFile, fs::perms::all);
             writeForAnyone(f / (limitName.substr(0, 255 - 21) + ".tmp-00000000ffffffff"),
                            "partial", fs::perms::all);
             return f / limitName;
         },
         R::Written,
         F::None,
         "f/" + limitName,
         kAnswer,
         {{"f", {limitName}}}},
#endif
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir dir;
#ifndef _WIN32
        fs::permissions(dir.path(), fs::perms::all);
#endif
        const fs::path target = c.setUp(dir.path());
#ifdef _WIN32
        TJGdata d;
        queueAnswer(d);
        d.SaveTempFile(testutil::u16(target));
        const std::optional<tovrek::SaveStatus> status = d.LastSaveStatus();
#else
        const std::optional<tovrek::SaveStatus> status = saveUnprivileged(target);
        if (!status) GTEST_SKIP() << "the save cannot run without root's rights here";
#endif
        EXPECT_EQ(status->result, c.result);
        EXPECT_EQ(status->failure, c.failure);
        if (!c.readFrom.empty()) {
            const fs::path file = dir / c.readFrom;
            EXPECT_EQ(fs::exists(file) ? testutil::readBytes(file) : "", c.found);
        }
        for (const auto& [folder, names] : c.folders) {
            EXPECT_EQ(testutil::folderEntries(dir / folder), names) << folder;
        }
        if (c.check) c.check(dir.path());
#ifndef _WIN32
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::all);
        }
#endif
    }
}

#ifndef _WIN32
TEST(SaveFaults, ATemporaryARunningSaveHoldsIsLeftAlone) {
    // Two saves into one folder at once: the second must not remove the first one's file.
    testutil::TempDir dir;
    const auto held = dir / "JWC_TEMP.TXT.tmp-0123456789abcdef";
    testutil::writeBytes(held, "being written");
    const int fd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    TJGdata d;
    queueAnswer(d);
    d.SaveTempFile(testutil::u16(dir / "JWC_TEMP.TXT"));
    close(fd);
    EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::Written);
    EXPECT_EQ(testutil::folderEntries(dir.path()),
              (std::vector<std::string>{"JWC_TEMP.TXT", "JWC_TEMP.TXT.tmp-0123456789abcdef"}));
}
#endif

#ifdef __linux__

TEST(SaveFaults, ReadOnlyFileSystemKeepsTheHostsFileAndAddsNothing) {
    // Nothing can be written or deleted there: the host's own file stays as it was (it cannot
    // be removed), and no other file appears.
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "ro", "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto target = dir / "ro" / "JWC_TEMP.TXT";
    testutil::writeBytes(target, "hk 30\r\n");
    ASSERT_TRUE(mount.makeReadOnly());

    TJGdata d;
    queueLines(d, 10);
    EXPECT_FALSE(d.SaveTempFile(testutil::u16(target)));
    EXPECT_EQ(testutil::readBytes(target), "hk 30\r\n");
    EXPECT_EQ(testutil::folderEntries(dir / "ro"), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_EQ(d.t_MemN, 10) << "the queued output is kept";
    EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::Failed);
    EXPECT_EQ(d.LastSaveStatus().failure, tovrek::SaveFailure::NotPermitted);
    EXPECT_FALSE(d.LastSaveStatus().targetRemoved);
}

TEST(SaveFaults, FullFileSystemLeavesNoFile) {
    // The answer does not fit: the host must find no file, not its own records (which it
    // would take for commands) nor the start of the answer, and the space is given back.
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "small", "size=256k");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto target = dir / "small" / "JWC_TEMP.TXT";
    testutil::writeBytes(target, "hk 30\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n");

    TJGdata d;
    queueLines(d, 40000);  // about 1.2 MB
    EXPECT_FALSE(d.SaveTempFile(testutil::u16(target)));
    EXPECT_TRUE(testutil::folderEntries(dir / "small").empty());
    EXPECT_EQ(d.LastSaveStatus().result, tovrek::SaveResult::Failed);
    EXPECT_EQ(d.LastSaveStatus().failure, tovrek::SaveFailure::NoSpace);
    EXPECT_TRUE(d.LastSaveStatus().targetRemoved);
    EXPECT_EQ(fs::space(dir / "small").available, fs::space(dir / "small").capacity);

    // Once there is room again, the same output is saved whole.
    TJGdata smaller;
    queueLines(smaller, 1000);
    smaller.SaveTempFile(testutil::u16(target));
    EXPECT_EQ(testutil::folderEntries(dir / "small"), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_TRUE(testutil::readBytes(target).ends_with("0 0 999 123456.789012\r\n"));
}

TEST(SaveFaults, FileSystemFilledByAnotherFileLeavesNoFile) {
    // Already full before the save starts: even "hq" does not fit.
    testutil::TempDir dir;
    testutil::ScratchMount mount(dir / "small", "size=64k");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    const auto target = dir / "small" / "JWC_TEMP.TXT";
    testutil::writeBytes(target, "hk 30\r\n");
    testutil::writeBytes(dir / "small" / "filler", std::string(1 << 20, 'x'));  // cut at 64k

    TJGdata d;
    d.SaveTempFile(testutil::u16(target));
    EXPECT_EQ(testutil::folderEntries(dir / "small"), std::vector<std::string>{"filler"});
}

#endif  // __linux__

#ifndef _WIN32

TEST(SaveFaults, KilledWhileSavingLeavesTheOldFileOrTheWholeNewOne) {
    // A child process saves a large answer and is killed at a random moment of it, many
    // times over. The target must then hold the host's file as it was or the whole answer;
    // only the save's temporary file may be left beside it.
    testutil::TempDir dir;
    const auto target = dir / "JWC_TEMP.TXT";
    const std::string before = "hk 30\r\nhzs 420 297\r\n";

    TJGdata d;
    queueLines(d, 60000);  // about 2 MB
    const auto start = std::chrono::steady_clock::now();
    d.SaveTempFile(testutil::u16(dir / "reference.txt"));
    const auto saveTime = std::chrono::steady_clock::now() - start;
    const std::string answer = testutil::readBytes(dir / "reference.txt");
    fs::remove(dir / "reference.txt");
    ASSERT_GT(answer.size(), 1000000u);

    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(saveTime) * 3 / 2;
    std::uniform_int_distribution<long long> moment(0, span.count());
    int sawBefore = 0, sawAnswer = 0;
    for (int round = 0; round < 40; ++round) {
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        testutil::writeBytes(target, before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            d.SaveTempFile(testutil::u16(target));
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string after = testutil::readBytes(target);
        ASSERT_TRUE(after == before || after == answer)
            << "round " << round << " (seed " << seed << "): the target holds " << after.size()
            << " bytes";
        (after == before ? sawBefore : sawAnswer)++;
        for (const std::string& name : testutil::folderEntries(dir.path())) {
            EXPECT_TRUE(name == "JWC_TEMP.TXT" || name.starts_with("JWC_TEMP.TXT.tmp-")) << name;
        }
    }
    std::printf("killed saves: %d left the host's file, %d the whole answer\n", sawBefore,
                sawAnswer);
}

#endif  // _WIN32

TEST(ReadFaults, FileThatChangesSizeOrVanishesWhileRead) {
    // Another process rewrites the file in place (truncating it first), removes it and
    // writes it again while it is read. Each read takes some prefix of some version, or
    // nothing; none may crash or read past what was there.
    testutil::TempDir dir;
    const auto file = dir / "JWC_TEMP.TXT";
    std::string longer, shorter;
    for (int i = 0; i < 20000; ++i) longer += "pl\r\n";
    for (int i = 0; i < 3000; ++i) shorter += "pl\r\n0 0 1 1\r\n";
    testutil::writeBytes(file, longer);

    // Writes content in small pieces, so a read finds the file growing under it.
    const auto writeSlowly = [&](const std::string& content) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::size_t at = 0; at < content.size(); at += 4096) {
            out.write(content.data() + at, static_cast<std::streamsize>(
                                               std::min<std::size_t>(4096, content.size() - at)));
            out.flush();
        }
    };
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int cycle = 0; cycle < 30; ++cycle) {
            writeSlowly(shorter);
            writeSlowly(longer);
            std::error_code ignored;
            fs::remove(file, ignored);
            writeSlowly(longer);
        }
        done = true;
    });
    int reads = 0, partial = 0;
    while (!done) {
        TJGdata d;
        d.OpenTempFile(testutil::u16(file));
        EXPECT_LE(d.w_CrvNo, 20000);
        EXPECT_LE(d.EntLineN, 3000);
        EXPECT_EQ(d.EntN, d.EntLineN);
        ++reads;
        if (d.w_CrvNo != 0 && d.w_CrvNo != 3000 && d.w_CrvNo != 20000) ++partial;
    }
    changer.join();
    std::printf("%d of %d reads found a part of the file\n", partial, reads);
}

TEST(ReadFaults, WhatIsNoRegularFileIsNeverRead) {
    // The loader opens only regular files: a FIFO (with or without a writer holding it open)
    // and an endless device never block it, and nothing is applied.
    testutil::TempDir dir;
    fs::create_directory(dir / "folder");
    testutil::writeBytes(dir / "folder" / "JWC_TEMP.TXT", "hk 30\r\n");
    std::vector<fs::path> names = {dir / "folder"};
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    names.push_back(dir / "fifo");
    fs::create_symlink("/dev/zero", dir / "zero");
    names.push_back(dir / "zero");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    names.push_back(dir / "link-to-fifo");
#endif
    for (const fs::path& name : names) {
        SCOPED_TRACE(name.string());
        TJGdata d;
        openWithin(d, name, [&] {
#ifndef _WIN32
            // A reader stuck opening the FIFO is let go by a writer arriving and leaving.
            const int fd = open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
#endif
        });
        EXPECT_TRUE(nothingApplied(d));
    }

#ifndef _WIN32
    // A writer that holds the FIFO open and writes nothing.
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    int writer = open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    TJGdata d;
    openWithin(d, dir / "fifo", [&] {
        close(writer);
        writer = -1;
    });
    EXPECT_TRUE(nothingApplied(d));
    if (writer >= 0) close(writer);
    close(reader);
#endif
}
