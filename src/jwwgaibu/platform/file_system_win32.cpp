// File-system queries on Windows with UTF-16 path names (the W functions throughout, so a
// folder named in any script works whatever the ANSI code page).

#include "platform/file_system.h"

#include <windows.h>  // GetFileAttributesW, CreateFileW, DeleteFileW, GetModuleFileNameW

#include <algorithm>  // std::min
#include <new>        // std::bad_alloc from a file too large to hold

#include <optional>  // a path that cannot be passed on

namespace jwwgaibu::platform {

namespace {

// The path as a NUL-terminated wide string; nothing when it holds a NUL of its own, which
// would silently name another file.
std::optional<std::wstring> widePath(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return std::wstring(path.begin(), path.end());
}

}  // namespace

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

std::optional<std::string> readRegularFile(std::u16string_view path) {
    const auto wide = widePath(path);
    if (!wide) return std::nullopt;
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> result;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // Devices and pipes are not files: reading them could block or never end.
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileSizeEx(handle, &size)) {
        try {
            std::string bytes;
            // The size is a hint only: the file may change while it is read.
            bytes.resize(static_cast<std::size_t>(size.QuadPart > 0 ? size.QuadPart : 0) + 1);
            std::size_t used = 0;
            bool failed = false;
            for (;;) {
                if (used == bytes.size()) bytes.resize(bytes.size() * 2);
                const DWORD want =
                    static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
                DWORD got = 0;
                if (!ReadFile(handle, bytes.data() + used, want, &got, nullptr)) failed = true;
                if (failed || got == 0) break;
                used += got;
            }
            if (!failed) {
                bytes.resize(used);
                result = std::move(bytes);
            }
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    }
    CloseHandle(handle);
    return result;
}

void releaseReadBytes(std::string_view) {
    // The heap keeps the pages until the buffer is freed; nothing to tell Windows here.
}

bool renameReplacing(std::u16string_view from, std::u16string_view to) {
    const auto wideFrom = widePath(from);
    const auto wideTo = widePath(to);
    return wideFrom && wideTo &&
           MoveFileExW(wideFrom->c_str(), wideTo->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

NewFile::~NewFile() {
    close();
}

bool NewFile::create(std::u16string_view path, std::u16string_view /*permissionsOf*/) {
    // The new file takes the folder's inherited access rights, as any file created there.
    close();
    const auto wide = widePath(path);
    if (!wide) return false;
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool NewFile::write(std::string_view bytes) {
    if (!isOpen()) return false;
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), want, &done, nullptr) || done == 0) {
            return false;
        }
        bytes.remove_prefix(done);
    }
    return true;
}

bool NewFile::syncAndClose() {
    if (!isOpen()) return false;
    HANDLE handle = handleOf(handle_);
    handle_ = kClosed;
    const bool flushed = FlushFileBuffers(handle) != 0;
    const bool closed = CloseHandle(handle) != 0;
    return flushed && closed;
}

void NewFile::close() {
    if (!isOpen()) return;
    CloseHandle(handleOf(handle_));
    handle_ = kClosed;
}

}  // namespace jwwgaibu::platform
