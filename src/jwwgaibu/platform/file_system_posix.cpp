// File-system operations on POSIX systems. Path names are passed to the system as UTF-8.

#include <dirent.h>    // opendir, readdir: folder listings
#include <fcntl.h>     // open, O_* flags
#include <stdio.h>     // rename
#include <sys/file.h>  // flock: a temporary file held by its writer
#include <sys/mman.h>  // madvise
#include <sys/stat.h>  // stat, lstat, fstat, fchmod, S_ISREG
#include <unistd.h>    // read, write, close, fsync, unlink, readlink

#include <cerrno>   // EINTR, the causes of failures
#include <cstdint>  // std::uintptr_t for page bounds
#include <new>      // std::bad_alloc from a file too large to hold

#include "platform/file_system.h"
#include "tovrek_unicode.h"

namespace jwwgaibu::platform {

using tovrek::utf16ToUtf8;
using tovrek::utf8ToUtf16;

namespace {

// The system's name for the path, or nothing when it cannot name a file.
std::optional<std::string> nativePath(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return utf16ToUtf8(path);
}

// Never retried: after EINTR the descriptor is already released on Linux.
int closeOnce(int fd) {
    return ::close(fd);
}

}  // namespace

FileProblem problemOf(int error) {
    switch (error) {
        case 0:
            return FileProblem::None;
        case EEXIST:
            return FileProblem::Exists;
        case ENAMETOOLONG:
            return FileProblem::NameTooLong;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileProblem::NotPermitted;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileProblem::NoSpace;
        case EISDIR:
        case ENXIO:
            return FileProblem::NotAFile;
        default:
            return FileProblem::Other;
    }
}

bool isRegularFile(std::u16string_view path) {
    const auto native = nativePath(path);
    struct stat st {};
    return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool existsAtAll(std::u16string_view path) {
    const auto native = nativePath(path);
    struct stat st {};
    return native && ::stat(native->c_str(), &st) == 0;
}

std::u16string resolveLinks(std::u16string_view path) {
    const auto native = nativePath(path);
    if (!native) return std::u16string(path);
    std::string name = *native;
    // A chain of links is followed as far as the system would (40 links), each relative link
    // from the folder of the link; a loop or an unreadable link leaves the last name reached.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::size_t slash = name.rfind('/');
            if (slash != std::string::npos) target = name.substr(0, slash + 1) + target;
        }
        name = std::move(target);
    }
    return utf8ToUtf16(name);
}

std::vector<std::u16string> folderNames(std::u16string_view folder) {
    std::vector<std::u16string> names;
    const auto native = nativePath(folder.empty() ? std::u16string_view(u".") : folder);
    if (!native) return names;
    DIR* dir = ::opendir(native->c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.push_back(utf8ToUtf16(name));
    }
    ::closedir(dir);
    return names;
}

namespace {

FileIdentity identityFrom(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Whether the name still stands for the open file: a name another process removed (and
// perhaps gave to a new file) does not.
bool nameStandsFor(const char* name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(name, &named) == 0 &&
           identityFrom(open) == identityFrom(named);
}

}  // namespace

bool removeUnheldFile(std::u16string_view path) {
    const auto native = nativePath(path);
    if (!native) return false;
    const int fd =
        ::open(native->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A writer holds its temporary file locked from its creation until it is renamed or
    // removed. Holding the lock, only the name needs checking: while it is held no other
    // cleaner removes the name, so it cannot have been given to another file in between.
    const bool unheld = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && nameStandsFor(native->c_str(), fd);
    const bool removed = unheld && ::unlink(native->c_str()) == 0;
    closeOnce(fd);
    return removed;
}

std::optional<FileIdentity> identityOf(std::u16string_view path) {
    const auto native = nativePath(path);
    struct stat st {};
    if (!native || ::stat(native->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityFrom(st);
}

bool removeFileIf(std::u16string_view path, const FileIdentity& identity,
                  std::u16string_view aside) {
    const auto native = nativePath(path);
    const auto nativeAside = nativePath(aside);
    if (!native || !nativeAside || identityOf(path) != identity) return false;
    // POSIX cannot delete a name on the condition of what it stands for. A rename moves
    // whatever the name stands for at that instant aside, in one step; what is there is then
    // looked at without any hurry.
    if (::rename(native->c_str(), nativeAside->c_str()) != 0) return false;
    if (identityOf(aside) == identity) return ::unlink(nativeAside->c_str()) == 0;
    // Another writer's file came in just before the rename: it goes back, unless a newer
    // one has taken the name since (a hard link refuses an existing name; where there are
    // none, a rename puts it back).
    if (::link(nativeAside->c_str(), native->c_str()) == 0 || errno == EEXIST) {
        ::unlink(nativeAside->c_str());
    } else {
        ::rename(nativeAside->c_str(), native->c_str());
    }
    return false;
}

int plainWriteRefusal(std::u16string_view path) {
    const auto native = nativePath(path);
    if (!native) return EINVAL;
    // Opened for writing as a plain save would, but neither created nor emptied.
    const int fd = ::open(native->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    closeOnce(fd);
    return 0;
}

bool removeFile(std::u16string_view path) {
    const auto native = nativePath(path);
    return native && ::unlink(native->c_str()) == 0;
}

std::u16string programFilePath() {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return utf8ToUtf16(buffer);
        }
        buffer.resize(buffer.size() * 2);  // the name may have been cut: try a larger buffer
    }
}

std::optional<FileBytes> readRegularFile(std::u16string_view path) {
    const auto native = nativePath(path);
    if (!native) return std::nullopt;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just after.
    const int fd = ::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<FileBytes> result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        try {
            // The size is a hint only: the file may change while it is read.
            FileBytes bytes(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1);
            prepareForWriting(bytes.end(), bytes.room());
            bool failed = false;
            while (true) {
                if (bytes.room() == 0) bytes.grow();
                const ssize_t n = ::read(fd, bytes.end(), bytes.room());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) failed = true;
                if (n <= 0) break;
                bytes.add(static_cast<std::size_t>(n));
            }
            if (!failed) result = std::move(bytes);
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    }
    closeOnce(fd);
    return result;
}

namespace {

// The pages wholly inside the size bytes from data: where they begin and how many bytes they
// take (0 when there is none), so that the allocator's own data around them stays untouched.
struct WholePages {
    void* start;
    std::size_t size;
};

WholePages wholePagesIn(const void* data, std::size_t size) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    return {reinterpret_cast<void*>(first), first < last ? last - first : 0};
}

}  // namespace

void prepareForWriting(void* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    // A system without it (before Linux 5.14) refuses, which changes nothing.
    const WholePages pages = wholePagesIn(data, size);
    if (pages.size != 0) ::madvise(pages.start, pages.size, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void releasePages(const void* data, std::size_t size) {
    const WholePages pages = wholePagesIn(data, size);
    if (pages.size != 0) ::madvise(pages.start, pages.size, MADV_DONTNEED);
}

void releaseReadBytes(std::string_view bytes) {
    releasePages(bytes.data(), bytes.size());
}

int renameReplacing(std::u16string_view from, std::u16string_view to) {
    const auto nativeFrom = nativePath(from);
    const auto nativeTo = nativePath(to);
    if (!nativeFrom || !nativeTo) return EINVAL;
    if (::rename(nativeFrom->c_str(), nativeTo->c_str()) != 0) return errno;
    // The new name is durable only once its folder is on the disk too; best effort, since
    // the rename itself has already happened.
    const std::size_t slash = nativeTo->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : nativeTo->substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        closeOnce(fd);
    }
    return 0;
}

NewFile::~NewFile() {
    close();
}

bool NewFile::fail(int error) {
    error_ = error;
    return false;
}

bool NewFile::create(std::u16string_view path, std::u16string_view permissionsOf) {
    close();
    error_ = 0;
    const auto native = nativePath(path);
    if (!native) return fail(EINVAL);
    const int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                          0666);  // the user's umask applies, as for any new file
    if (fd < 0) return fail(errno);
    // Locked until the file is closed, so that a later save can tell a temporary left by a
    // killed save from one still being written (where the file system has no locks, nothing
    // is ever taken for left behind). A cleaner that opened the name before the lock holds
    // it now and is about to remove it; one that already removed it, or the file it named,
    // leaves a file without that name: either way start again under another name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        closeOnce(fd);
        return fail(EEXIST);
    }
    if (!nameStandsFor(native->c_str(), fd)) {
        closeOnce(fd);
        return fail(EEXIST);
    }
    handle_ = fd;
    if (const auto original = nativePath(permissionsOf)) {
        struct stat target {};
        if (::stat(original->c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
            ::fchmod(fd, target.st_mode & 07777);  // best effort: the content matters more
        }
    }
    return true;
}

bool NewFile::openInPlace(std::u16string_view path) {
    close();
    error_ = 0;
    const auto native = nativePath(path);
    if (!native) return fail(EINVAL);
    // O_NONBLOCK: a FIFO without a reader is refused at once instead of waiting for one;
    // whatever opens is refused unless it is a regular file, before anything is truncated.
    const int fd =
        ::open(native->c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        closeOnce(fd);
        return fail(ENXIO);
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        closeOnce(fd);
        return fail(error);
    }
    handle_ = fd;
    return true;
}

bool NewFile::write(std::string_view bytes) {
    if (!isOpen()) return fail(EBADF);
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool NewFile::sync() {
    if (!isOpen()) return fail(EBADF);
    while (::fsync(static_cast<int>(handle_)) != 0) {
        if (errno != EINTR) return fail(errno);
    }
    return true;
}

bool NewFile::closeReporting() {
    if (!isOpen()) return fail(EBADF);
    const int fd = static_cast<int>(handle_);
    handle_ = kClosed;
    // close can report a delayed write error (network file systems).
    if (closeOnce(fd) != 0) return fail(errno);
    return true;
}

std::optional<FileIdentity> NewFile::identity() const {
    struct stat st {};
    if (!isOpen() || ::fstat(static_cast<int>(handle_), &st) != 0) return std::nullopt;
    return identityFrom(st);
}

void NewFile::close() {
    if (!isOpen()) return;
    closeOnce(static_cast<int>(handle_));
    handle_ = kClosed;
}

}  // namespace jwwgaibu::platform
