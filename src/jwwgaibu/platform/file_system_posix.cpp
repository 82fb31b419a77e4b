// File-system operations on POSIX systems. Path names are passed to the system as UTF-8.

#include <fcntl.h>     // open, O_* flags
#include <stdio.h>     // rename
#include <sys/mman.h>  // madvise
#include <sys/stat.h>  // stat, fstat, fchmod, S_ISREG
#include <unistd.h>    // read, write, close, fsync, unlink, readlink

#include <cerrno>   // EINTR
#include <cstdint>  // std::uintptr_t for page bounds
#include <new>      // std::bad_alloc from a file too large to hold

#include "platform/file_system.h"
#include "platform/unicode.h"

namespace jwwgaibu::platform {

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

bool isRegularFile(std::u16string_view path) {
    const auto native = nativePath(path);
    struct stat st {};
    return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

std::optional<std::string> readRegularFile(std::u16string_view path) {
    const auto native = nativePath(path);
    if (!native) return std::nullopt;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just after.
    const int fd = ::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        try {
            std::string bytes;
            // The size is a hint only: the file may change while it is read.
            bytes.resize(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1);
            std::size_t used = 0;
            bool failed = false;
            while (true) {
                if (used == bytes.size()) bytes.resize(bytes.size() * 2);
                const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) failed = true;
                if (n <= 0) break;
                used += static_cast<std::size_t>(n);
            }
            if (!failed) {
                bytes.resize(used);
                result = std::move(bytes);
            }
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    }
    closeOnce(fd);
    return result;
}

void releaseReadBytes(std::string_view bytes) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes.size()) / page * page;
    // Only whole pages of the buffer: the allocator's own data around it stays untouched.
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

bool renameReplacing(std::u16string_view from, std::u16string_view to) {
    const auto nativeFrom = nativePath(from);
    const auto nativeTo = nativePath(to);
    if (!nativeFrom || !nativeTo || ::rename(nativeFrom->c_str(), nativeTo->c_str()) != 0) {
        return false;
    }
    // The new name is durable only once its folder is on the disk too; best effort, since
    // the rename itself has already happened.
    const std::size_t slash = nativeTo->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : nativeTo->substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        closeOnce(fd);
    }
    return true;
}

NewFile::~NewFile() {
    close();
}

bool NewFile::create(std::u16string_view path, std::u16string_view permissionsOf) {
    close();
    const auto native = nativePath(path);
    if (!native) return false;
    const int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                          0666);  // the user's umask applies, as for any new file
    if (fd < 0) return false;
    handle_ = fd;
    if (const auto original = nativePath(permissionsOf)) {
        struct stat st {};
        if (::stat(original->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::fchmod(fd, st.st_mode & 07777);  // best effort: the content matters more
        }
    }
    return true;
}

bool NewFile::write(std::string_view bytes) {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool NewFile::syncAndClose() {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(handle_);
    handle_ = kClosed;
    bool ok = true;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    // close can report a delayed write error (network file systems).
    if (closeOnce(fd) != 0) ok = false;
    return ok;
}

void NewFile::close() {
    if (!isOpen()) return;
    closeOnce(static_cast<int>(handle_));
    handle_ = kClosed;
}

}  // namespace jwwgaibu::platform
