// python_standin: "py.exe" and "python.exe" for batch files run under Wine, where no Windows
// Python exists. It starts python_standin.sh from its own folder, which runs Debian's
// /usr/bin/python3 with the same arguments (less the launcher's "-3"), and ends with
// Python's exit status.
//
// Wine starts a Linux program through CreateProcess, with this program's standard handles
// and working folder, but hands back no process to wait for. So the script writes Python's
// exit status into a file named by the first argument (renamed into place once written), and
// this program waits for that file: a stage of a cmd pipeline must not end before its
// program has.
#include <windows.h>

#include <shellapi.h>  // CommandLineToArgvW

#include <cstdlib>  // std::atoi
#include <string>   // std::wstring

namespace {

// One argument quoted for CommandLineToArgvW, which Wine uses to split the command line of
// the Linux program as well.
std::wstring quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

// A path of drive Z:, which a fresh Wine prefix maps to the Linux root, as a Linux path.
std::wstring linuxPath(std::wstring path) {
    if (path.size() >= 2 && (path[0] == L'Z' || path[0] == L'z') && path[1] == L':') {
        path.erase(0, 2);
    }
    for (wchar_t& c : path) {
        if (c == L'\\') c = L'/';
    }
    return path;
}

}  // namespace

int wmain() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return 1;
    std::wstring folder(self, length);
    folder.erase(folder.find_last_of(L'\\') + 1);

    const std::wstring status =
        folder + L"python_standin." + std::to_wstring(GetCurrentProcessId()) + L".status";
    DeleteFileW(status.c_str());
    std::wstring command = quoted(folder + L"python_standin.sh") + L" " + quoted(linuxPath(status));

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) return 1;
    for (int i = 1; i < argc; ++i) {
        if (i == 1 && std::wstring(argv[i]) == L"-3") continue;
        command += L" " + quoted(argv[i]);
    }
    LocalFree(argv);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 1;
    }
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    if (process.hThread != nullptr) CloseHandle(process.hThread);

    // The script writes the status when Python has ended: wait for it, for a minute at most.
    for (int waited = 0; waited < 60000; waited += 10) {
        const HANDLE file = CreateFileW(status.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char text[16] = {};
            DWORD read = 0;
            const BOOL ok = ReadFile(file, text, sizeof text - 1, &read, nullptr);
            CloseHandle(file);
            DeleteFileW(status.c_str());
            return ok && read > 0 ? std::atoi(text) : 1;
        }
        Sleep(10);
    }
    return 1;
}
