// Reading the exchange file from standard input or in a chosen encoding, by staging the
// bytes in a scratch file that the library then reads as any other.

#include "input_file.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>    // _O_BINARY
#include <io.h>       // _setmode: standard input as bytes
#include <windows.h>  // MultiByteToWideChar: CP932 to UTF-16
#else
#include <fcntl.h>   // open with O_EXCL
#include <iconv.h>   // CP932 to UTF-16
#include <unistd.h>  // close, unlink
#endif

#include <cerrno>      // why a file could not be read
#include <cstdio>      // std::fread, stdin
#include <cstring>     // std::strerror
#include <filesystem>  // the temporary folder
#include <fstream>     // whole files
#include <iterator>    // std::istreambuf_iterator
#include <random>      // scratch names

#include "file_system.h"  // NewFile, removeFile: scratch files by UTF-16 names
#include "tovrek_unicode.h"

namespace tovrek::cli {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

void appendUtf16LE(std::u16string_view text, std::string& out) {
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
}

#ifdef _WIN32
// CP932 to UTF-16 through the system's own table; undecodable bytes become U+FFFD.
bool decodeCp932(const std::string& bytes, std::u16string& out) {
    out.clear();
    if (bytes.empty()) return true;
    if (bytes.size() > 0x7FFFFFFF) return false;
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(932, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), size, wide.data(), units);
    out.assign(wide.begin(), wide.end());
    return true;
}
#else
// CP932 to UTF-16 through iconv, one undecodable byte at a time replaced.
bool decodeCp932(const std::string& bytes, std::u16string& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string units(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = units.data();
    std::size_t outLeft = units.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1)) break;
        // An invalid or cut-off sequence: one replacement character for its first byte.
        if (outLeft < 2) break;  // cannot happen: two bytes out for every byte in, at most
        *o++ = static_cast<char>(kReplacement & 0xFF);
        *o++ = static_cast<char>(kReplacement >> 8);
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    units.resize(units.size() - outLeft);
    out.resize(units.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                       (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    }
    return true;
}
#endif

std::u16string decodeUtf16(const std::string& bytes, bool bigEndian) {
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
        out += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    if (bytes.size() % 2 != 0) out += kReplacement;  // half a code unit at the end
    return out;
}

// Creates the file empty under a name that must not exist yet; on POSIX readable by its
// owner only, since it holds a copy of the drawing.
bool createEmpty(const std::string& path) {
#ifdef _WIN32
    jwwgaibu::platform::NewFile file;
    if (!file.create(tovrek::utf8ToUtf16(path), u"")) return false;
    file.close();
    return true;
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
#endif
}

}  // namespace

std::optional<InputEncoding> inputEncodingNamed(const std::string& name) {
    std::string lower;
    for (const char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const InputEncoding e : {InputEncoding::Utf8, InputEncoding::Cp932, InputEncoding::Utf16LE,
                                  InputEncoding::Utf16BE})
        if (lower == inputEncodingName(e)) return e;
    return std::nullopt;
}

const char* inputEncodingName(InputEncoding encoding) {
    switch (encoding) {
        case InputEncoding::Utf8:
            return "utf-8";
        case InputEncoding::Cp932:
            return "cp932";
        case InputEncoding::Utf16LE:
            return "utf-16le";
        case InputEncoding::Utf16BE:
            return "utf-16be";
    }
    return "";
}

bool hasByteOrderMark(const std::string& bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

bool recodeAsUtf16(const std::string& bytes, InputEncoding encoding, std::string& out) {
    std::u16string text;
    switch (encoding) {
        case InputEncoding::Utf8:
            text = tovrek::utf8ToUtf16(bytes);
            break;
        case InputEncoding::Cp932:
            if (!decodeCp932(bytes, text)) return false;
            break;
        case InputEncoding::Utf16LE:
        case InputEncoding::Utf16BE:
            text = decodeUtf16(bytes, encoding == InputEncoding::Utf16BE);
            break;
    }
    out = "\xFF\xFE";
    appendUtf16LE(text, out);
    return true;
}

ScratchFile::ScratchFile() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) return;
#ifdef _WIN32
    const std::wstring wide = folder.wstring();
    const std::string folderName = tovrek::utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
#else
    const std::string folderName = folder.string();
#endif
    // A folder whose name is not text would be another folder once converted.
    const std::u16string folderText = tovrek::utf8ToUtf16(folderName);
    if (tovrek::utf16ToUtf8(folderText) != folderName) return;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string leaf =
            "tovrek-cli-" + std::to_string(random()) + std::to_string(random());
        const char last = folderName.empty() ? '/' : folderName.back();
        const std::string path =
            folderName + (last == '/' || last == '\\' ? "" : kSeparator) + leaf;
        if (createEmpty(path)) {
            path_ = path;
            return;
        }
    }
}

ScratchFile::~ScratchFile() {
    if (path_.empty()) return;
#ifdef _WIN32
    jwwgaibu::platform::removeFile(tovrek::utf8ToUtf16(path_));
#else
    ::unlink(path_.c_str());
#endif
}

bool readStandardInput(std::string& bytes) {
    bytes.clear();
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // no CR LF folding, no end at Ctrl+Z
#endif
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
    return !std::ferror(stdin);
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string* reason) {
#ifdef _WIN32
    const std::u16string wide = tovrek::utf8ToUtf16(path);
    const std::filesystem::path name(std::wstring(wide.begin(), wide.end()));
#else
    const std::filesystem::path name(path);
#endif
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        if (reason) *reason = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.bad()) return true;
    if (reason) *reason = std::strerror(errno ? errno : EIO);
    return false;
}

}  // namespace tovrek::cli
