// The few file-system operations the system needs, with UTF-16 path names. A name holding a
// NUL character names no file: every operation fails on it.
#pragma once

#include <algorithm>    // std::copy
#include <cstddef>      // std::size_t
#include <cstdint>      // std::intptr_t for the native handle
#include <memory>       // FileBytes' buffer
#include <optional>     // readRegularFile's result
#include <string>       // results
#include <string_view>  // arguments
#include <vector>       // folder listings

namespace jwwgaibu::platform {

bool isRegularFile(std::u16string_view path);  // follows symbolic links; folders do not count
bool existsAtAll(std::u16string_view path);    // anything of that name: a file, folder, device
bool removeFile(std::u16string_view path);     // true when the file was deleted
std::u16string programFilePath();              // full name of the running program file

// The names in a folder (without "." and ".."); empty when it cannot be listed.
std::vector<std::u16string> folderNames(std::u16string_view folder);

// Deletes a regular file unless a writer still holds it open (a NewFile of a running save).
bool removeUnheldFile(std::u16string_view path);

// Which file a name stands for: the same two numbers mean the same file, whatever its name is
// by now.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(
    std::u16string_view path);  // a regular file's; follows links

// Deletes the file of that name only while it is the file identity names, so a file another
// writer has put in its place in the meantime stays. On POSIX the name is first renamed to
// aside (a name beside it that nothing else uses) and the file put back when it turns out
// to be another; Windows deletes through a handle of the very file it checked.
bool removeFileIf(std::u16string_view path, const FileIdentity& identity,
                  std::u16string_view aside);

// 0 when a plain write could open the existing file of that name for writing (or there is
// none); otherwise the system's error code a plain write would meet (a read-only file:
// EACCES, or ERROR_ACCESS_DENIED for the read-only attribute on Windows).
int plainWriteRefusal(std::u16string_view path);

// The name a path finally stands for: symbolic links followed to what they point at (which
// need not exist yet); the path itself when it is no link.
std::u16string resolveLinks(std::u16string_view path);

// What a failed operation ran into, from the system's error code (errno, or GetLastError on
// Windows).
enum class FileProblem { None, Exists, NameTooLong, NotPermitted, NoSpace, NotAFile, Other };
FileProblem problemOf(int systemError);

// A file's bytes in a buffer that is not cleared before they are read into it: each byte is
// written once, by the read.
class FileBytes {
public:
    // Room for capacity bytes, none used yet; throws std::bad_alloc.
    explicit FileBytes(std::size_t capacity)
        : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

    std::string_view view() const { return {data_.get(), used_}; }
    // Where the next bytes go, and how many fit there.
    char* end() { return data_.get() + used_; }
    std::size_t room() const { return capacity_ - used_; }
    void add(std::size_t n) { used_ += n; }
    // Twice the room, the bytes read so far kept; throws std::bad_alloc.
    void grow() {
        auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
        std::copy(data_.get(), data_.get() + used_, larger.get());
        data_ = std::move(larger);
        capacity_ *= 2;
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// The whole content of a regular file; nothing when the name is not a regular file (a folder,
// a FIFO or a device is never opened in a way that could block), reading fails or the bytes
// cannot be held.
std::optional<FileBytes> readRegularFile(std::u16string_view path);

// Tells the system that the caller is done with bytes, a part of what readRegularFile gave:
// the memory pages wholly inside it go back to the system where it allows that (POSIX), and
// the bytes must not be read again. A large file read in order then holds only the part
// still to come.
void releaseReadBytes(std::string_view bytes);

// The same for any memory the caller is done with: the pages wholly inside the size bytes from
// data go back to the system where it allows that (POSIX) and read as zeros from then on;
// elsewhere they stay as they are. Only for memory of plain values, none of them read again.
void releasePages(const void* data, std::size_t size);

// Tells the system that memory [data, data + size) is about to be written whole: its pages
// are given at once where the system allows that (Linux), instead of one fault per page as
// they are first written. Nothing else changes; the bytes' values stay unspecified.
void prepareForWriting(void* data, std::size_t size);

// Renames from over to, replacing a file of that name in one step; 0, or the system's error
// code.
int renameReplacing(std::u16string_view from, std::u16string_view to);

// A file created for writing under a name that must not exist yet, so a temporary name can
// never clobber another file. Closed (not removed) by the destructor if still open.
class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file; false when the name exists or cannot be created. When permissionsOf
    // names an existing file, the new file takes its access permissions where the platform
    // has them, so replacing a file keeps them. The file is held (locked, or opened so that
    // no one else may open it for deletion) from its creation until it is closed, also while
    // it is renamed, so removeUnheldFile never takes it.
    bool create(std::u16string_view path, std::u16string_view permissionsOf);
    // Opens an existing regular file emptied, or creates it: the plain write in place, for
    // when no new file can be made beside it. Anything else of that name is refused untouched.
    bool openInPlace(std::u16string_view path);
    bool write(std::string_view bytes);  // all of them, or false
    bool sync();                         // on the disk, still open and held; false on failure
    bool closeReporting();               // closed; false when the system reports a failure
    bool syncAndClose() { return sync() && closeReporting(); }
    void close();
    std::optional<FileIdentity> identity() const;  // of the open file
    bool isOpen() const { return handle_ != kClosed; }
    int error() const { return error_; }  // the system's code for the last failure, or 0

private:
    bool fail(int error);  // records the error; false

    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;  // a file descriptor, or a HANDLE on Windows
    int error_ = 0;
};

}  // namespace jwwgaibu::platform
