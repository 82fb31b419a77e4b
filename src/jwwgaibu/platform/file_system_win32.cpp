// File-system queries on Windows with UTF-16 path names (the W functions throughout, so a
// folder named in any script works whatever the ANSI code page).

#include "platform/file_system.h"

#include <windows.h>  // GetFileAttributesW, CreateFileW, DeleteFileW, GetModuleFileNameW

#include <algorithm>  // std::min
#include <cstdint>    // the numbers of a file identity
#include <new>        // std::bad_alloc from a file too large to hold

#include <optional>  // a path that cannot be passed on
#include <vector>    // folder listings

namespace jwwgaibu::platform {

namespace {

// Paths from this length on are passed in their long form: the plain form of a file's name
// ends at MAX_PATH (260) characters, a folder's a little earlier.
constexpr std::size_t kLongPathFrom = 240;

// The path as a NUL-terminated wide string; nothing when it holds a NUL of its own, which
// would silently name another file. A long path goes in the long form (\\?\ before the
// full name, \\?\UNC\ for a share), which reaches past MAX_PATH; that form is taken
// literally, so the name is made full first (separators, "." and "..").
std::optional<std::wstring> widePath(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    std::wstring wide(path.begin(), path.end());
    if (wide.size() < kLongPathFrom || wide.starts_with(L"\\\\?\\") ||
        wide.starts_with(L"\\\\.\\")) {
        return wide;
    }
    std::wstring full(wide.size() + 16, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return wide;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n + 1);
    }
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

int lastError() {
    const DWORD error = GetLastError();
    return error == 0 ? static_cast<int>(ERROR_GEN_FAILURE) : static_cast<int>(error);
}

}  // namespace

FileProblem problemOf(int error) {
    switch (static_cast<DWORD>(error)) {
        case 0:
            return FileProblem::None;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return FileProblem::Exists;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return FileProblem::NameTooLong;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileProblem::NotPermitted;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileProblem::NoSpace;
        case ERROR_DIRECTORY:
        case ERROR_BAD_FILE_TYPE:
            return FileProblem::NotAFile;
        default:
            return FileProblem::Other;
    }
}

bool existsAtAll(std::u16string_view path) {
    const auto wide = widePath(path);
    return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Symbolic links are rare on Windows and need rights to make; the name is written as given.
std::u16string resolveLinks(std::u16string_view path) {
    return std::u16string(path);
}

std::vector<std::u16string> folderNames(std::u16string_view folder) {
    std::vector<std::u16string> names;
    std::u16string pattern(folder.empty() ? std::u16string_view(u".") : folder);
    if (pattern.back() != u'\\' && pattern.back() != u'/') pattern += u'\\';
    pattern += u'*';
    const auto wide = widePath(pattern);
    if (!wide) return names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

namespace {

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace

// A writer keeps its temporary file open for writing from its creation until it is closed.
// Opening the file for deletion without sharing it succeeds only when no one has it open,
// and no one can open it while that handle is held: there is no moment between the test and
// the deletion in which a writer could take the file.
bool removeUnheldFile(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return false;
    HANDLE handle = CreateFileW(wide->c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    const bool removed =
        identityOfHandle(handle).has_value() &&
        SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove) != 0;
    CloseHandle(handle);
    return removed;
}

std::optional<FileIdentity> identityOf(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return std::nullopt;
    HANDLE handle =
        CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = identityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

// The handle is opened on the name once; the file it reached is checked and deleted through
// that same handle, so another file given the name meanwhile is never the one deleted.
bool removeFileIf(std::u16string_view path, const FileIdentity& identity,
                  std::u16string_view /*aside*/) {
    const auto wide = widePath(path);
    if (!wide) return false;
    HANDLE handle = CreateFileW(wide->c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool removed = false;
    if (identityOfHandle(handle) == identity) {
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        removed =
            SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove) != 0;
    }
    CloseHandle(handle);
    return removed;
}

int plainWriteRefusal(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return ERROR_INVALID_NAME;
    // The read-only attribute refuses every write of the file, and its replacement too.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
}

bool isRegularFile(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    // Opening without access rights follows symbolic links and tells a file on disk from a
    // device name such as "NUL" or "CON".
    HANDLE handle =
        CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(handle, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(handle);
    return regular;
}

bool removeFile(std::u16string_view path) {
    const auto wide = widePath(path);
    return wide && DeleteFileW(wide->c_str()) != 0;
}

std::u16string programFilePath() {
    // The name may be longer than MAX_PATH; grow the buffer until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::u16string(buffer.begin(), buffer.end());
        }
        if (buffer.size() >= 32768) return {};  // the longest path Windows knows
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<FileBytes> readRegularFile(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return std::nullopt;
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileBytes> result;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // Devices and pipes are not files: reading them could block or never end.
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileSizeEx(handle, &size)) {
        try {
            // The size is a hint only: the file may change while it is read.
            FileBytes bytes(static_cast<std::size_t>(size.QuadPart > 0 ? size.QuadPart : 0) + 1);
            bool failed = false;
            for (;;) {
                if (bytes.room() == 0) bytes.grow();
                const DWORD want =
                    static_cast<DWORD>(std::min<std::size_t>(bytes.room(), 1u << 30));
                DWORD got = 0;
                if (!ReadFile(handle, bytes.end(), want, &got, nullptr)) failed = true;
                if (failed || got == 0) break;
                bytes.add(got);
            }
            if (!failed) result = std::move(bytes);
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    }
    CloseHandle(handle);
    return result;
}

void prepareForWriting(void*, std::size_t) {}

void releaseReadBytes(std::string_view) {
    // The heap keeps the pages until the buffer is freed; nothing to tell Windows here.
}

void releasePages(const void*, std::size_t) {
    // As releaseReadBytes: the pages stay until their memory is freed.
}

int renameReplacing(std::u16string_view from, std::u16string_view to) {
    const auto wideFrom = widePath(from);
    const auto wideTo = widePath(to);
    if (!wideFrom || !wideTo) return ERROR_INVALID_NAME;
    // Windows refuses to replace a file while anyone has it open, for reading too: a reader,
    // another save looking at it, a virus scanner. Those hold it for moments, so the rename
    // is tried again for up to two seconds before the refusal counts.
    int error = 0;
    for (DWORD pause = 1, waited = 0;; waited += pause, pause = std::min<DWORD>(pause * 2, 50)) {
        if (MoveFileExW(wideFrom->c_str(), wideTo->c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return 0;
        }
        error = lastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!held || waited >= 2000) return error;
        Sleep(pause);
    }
}

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

NewFile::~NewFile() {
    close();
}

bool NewFile::fail(int error) {
    error_ = error;
    return false;
}

bool NewFile::create(std::u16string_view path, std::u16string_view /*permissionsOf*/) {
    // The new file takes the folder's inherited access rights, as any file created there.
    close();
    error_ = 0;
    const auto wide = widePath(path);
    if (!wide) return fail(ERROR_INVALID_NAME);
    // Shared for deletion only, so that the file can be renamed over the target while it is
    // still open; removeUnheldFile, which opens it sharing nothing, cannot take it meanwhile.
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(lastError());
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool NewFile::openInPlace(std::u16string_view path) {
    close();
    error_ = 0;
    const auto wide = widePath(path);
    if (!wide) return fail(ERROR_INVALID_NAME);
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(lastError());
    // Devices and pipes are not files; nothing is truncated before that is known.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return fail(ERROR_BAD_FILE_TYPE);
    }
    if (!SetEndOfFile(handle)) {
        const int error = lastError();
        CloseHandle(handle);
        return fail(error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool NewFile::write(std::string_view bytes) {
    if (!isOpen()) return fail(ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), want, &done, nullptr)) {
            return fail(lastError());
        }
        if (done == 0) return fail(ERROR_DISK_FULL);
        bytes.remove_prefix(done);
    }
    return true;
}

bool NewFile::sync() {
    if (!isOpen()) return fail(ERROR_INVALID_HANDLE);
    if (FlushFileBuffers(handleOf(handle_)) == 0) return fail(lastError());
    return true;
}

bool NewFile::closeReporting() {
    if (!isOpen()) return fail(ERROR_INVALID_HANDLE);
    HANDLE handle = handleOf(handle_);
    handle_ = kClosed;
    if (CloseHandle(handle) == 0) return fail(lastError());
    return true;
}

std::optional<FileIdentity> NewFile::identity() const {
    if (!isOpen()) return std::nullopt;
    return identityOfHandle(handleOf(handle_));
}

void NewFile::close() {
    if (!isOpen()) return;
    CloseHandle(handleOf(handle_));
    handle_ = kClosed;
}

}  // namespace jwwgaibu::platform
