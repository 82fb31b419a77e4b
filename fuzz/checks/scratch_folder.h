// A private folder for the files one fuzz input or regression case needs, removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>    // the folder and its removal
#include <fstream>       // writing inputs, reading results
#include <iterator>      // istreambuf_iterator
#include <random>        // a name no other process picks
#include <string>        // names and bytes
#include <string_view>   // byte arguments
#include <system_error>  // removal never throws
#include <vector>        // folder listings

namespace tovrek::fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("tovrek-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The names in the folder, for finding files a save left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the saved bytes break the CR LF framing the host reads, or empty: no NUL, no CR
// without LF after it, no LF without CR before it, and a CR LF after the last line.
inline std::string framingFault(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0') return "NUL at byte " + std::to_string(i);
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return "CR without LF at byte " + std::to_string(i);
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return "LF without CR at byte " + std::to_string(i);
    }
    if (!bytes.ends_with("\r\n")) return "the last line has no CR LF";
    return {};
}

// Number of lines in bytes already known to be framed by CR LF.
inline std::size_t crLfLines(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++lines;
    return lines;
}

}  // namespace tovrek::fuzz
