// Arbitrary bytes as the host's exchange file: read them, re-emit every stored entity and
// save the queued output. Whatever the input, the saved file must be framed as the host
// reads it, hold one line per queued command, and leave no other file behind.
#pragma once

#include <algorithm>    // std::sort
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // fault messages
#include <string_view>  // the input bytes
#include <vector>       // folder listings

#include "JwwGaibu.h"
#include "platform/text_file.h"  // reading the saved file back
#include "scratch_folder.h"

namespace tovrek::fuzz {

// The number of lines SaveTempFile writes for the queued entries: an entry that ends in a
// double quote takes the next one onto its line; nothing queued writes "hq".
inline std::size_t expectedSavedLines(const TJGdata& data) {
    if (data.t_MemN == 0) return 1;
    std::size_t lines = 0;
    for (int j = 0; j < data.t_MemN; ++lines) {
        const std::u16string& entry = data.t_Mem[static_cast<std::size_t>(j)];
        j += (!entry.empty() && entry.back() == u'"' && j + 1 < data.t_MemN) ? 2 : 1;
    }
    return lines;
}

// The lines SaveTempFile writes, as they read back from UTF-8: entries joined after a
// double quote, CR, LF and NUL left out, lone surrogates replaced.
inline std::vector<std::u16string> expectedUtf8Lines(const TJGdata& data) {
    if (data.t_MemN == 0) return {u"hq"};
    std::vector<std::u16string> lines;
    const auto clean = [](const std::u16string& entry, std::u16string& line) {
        for (std::size_t i = 0; i < entry.size(); ++i) {
            const char16_t c = entry[i];
            const bool high = c >= 0xD800 && c <= 0xDBFF;
            const bool low = c >= 0xDC00 && c <= 0xDFFF;
            if (high && i + 1 < entry.size() && entry[i + 1] >= 0xDC00 && entry[i + 1] <= 0xDFFF) {
                line += c;
                line += entry[++i];
            } else if (high || low) {
                line += u'\uFFFD';
            } else if (c != u'\r' && c != u'\n' && c != u'\0') {
                line += c;
            }
        }
    };
    for (int j = 0; j < data.t_MemN; ++j) {
        const std::u16string& entry = data.t_Mem[static_cast<std::size_t>(j)];
        std::u16string line;
        clean(entry, line);
        if (!entry.empty() && entry.back() == u'"' && j + 1 < data.t_MemN)
            clean(data.t_Mem[static_cast<std::size_t>(++j)], line);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Saves the queued output of exchange as output and checks the file: the mark when
// MojiCode asks for UTF-8, CR LF framing, one line per output line (in UTF-8 exactly the
// queued text), and that the answer reads back safely.
inline std::string savedAnswerFault(TJGdata& exchange, const std::filesystem::path& output) {
    exchange.SaveTempFile(output.u16string());

    const std::string saved = readBytes(output);
    std::string_view body = saved;
    if (exchange.MojiCode) {
        if (!body.starts_with("\xEF\xBB\xBF")) return "UTF-8 input saved without the mark";
        body.remove_prefix(3);
    }
    if (std::string fault = framingFault(body); !fault.empty()) return fault;
    const std::size_t lines = crLfLines(body);
    if (lines != expectedSavedLines(exchange)) {
        return "saved " + std::to_string(lines) + " lines for " +
               std::to_string(expectedSavedLines(exchange)) + " expected";
    }
    if (exchange.MojiCode) {
        // UTF-8 carries every character: the lines must be exactly what was queued.
        const auto loaded = jwwgaibu::platform::loadTextFile(output.u16string());
        if (!loaded) return "the saved file cannot be read";
        std::vector<std::u16string> got;
        jwwgaibu::platform::forEachLine(loaded->text,
                                        [&](std::u16string_view line) { got.emplace_back(line); });
        if (got != expectedUtf8Lines(exchange)) return "the saved lines differ from the queued";
    }
    // The answer is in the host's own record language: reading it must be as safe.
    TJGdata answer;
    answer.OpenTempFile(output.u16string());

    return {};
}

inline std::string exchangeRoundTripFault(const std::uint8_t* data, std::size_t size) {
    ScratchFolder folder;
    const auto input = folder / "JWC_TEMP.TXT";
    const auto output = folder / "saved.txt";
    writeBytes(input, std::string_view(reinterpret_cast<const char*>(data), size));

    TJGdata exchange;
    exchange.OpenTempFile(input.u16string());
    // The input's length picks how everything is re-emitted: as stored or with overrides
    // (some out of range), with or without polylines.
    switch (size % 4) {
        case 0:
            exchange.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            break;
        case 1:
            exchange.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            break;
        case 2:
            exchange.S_EntAllp(3, 15, 10, 2, 5, 7, 8, 0xFFFFFF);
            break;
        default:
            exchange.S_EntAll(16, -7, 1000, 99, 2147483647, -2, 9, -1);
            break;
    }
    if (std::string fault = savedAnswerFault(exchange, output); !fault.empty()) return fault;
    std::vector<std::string> names = folder.entries();
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"JWC_TEMP.TXT", "saved.txt"})
        return "the save left other files in the folder";
    return {};
}

}  // namespace tovrek::fuzz
