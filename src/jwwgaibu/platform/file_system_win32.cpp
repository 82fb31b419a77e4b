// File-system queries on Windows with UTF-16 path names (the W functions throughout, so a
// folder named in any script works whatever the ANSI code page).

#include "platform/file_system.h"

#include <windows.h>  // GetFileAttributesW, CreateFileW, DeleteFileW, GetModuleFileNameW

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

}  // namespace jwwgaibu::platform
