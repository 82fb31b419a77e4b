// Arbitrary bytes as the host's exchange file: read them, re-emit every stored entity and
// save the queued output. Whatever the input, the saved file must be framed as the host
// reads it, hold exactly the lines re-emission meant, and leave no other file behind.
#pragma once

#include <algorithm>    // std::sort
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // fault messages
#include <string_view>  // the input bytes
#include <vector>       // folder listings

#include "JwwGaibu.h"
#include "meant_lines.h"         // the lines the host is to read
#include "platform/text_file.h"  // reading the saved file back
#include "scratch_folder.h"

namespace tovrek::fuzz {

// A meant line as it reads back from UTF-8: CR, LF and NUL left out (the writer never lets a
// text split a line or end the file), lone surrogates replaced.
inline std::u16string cleanedLine(const std::u16string& line) {
    std::u16string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
            out += c;
            out += line[++i];
        } else if (high || low) {
            out += u'\uFFFD';
        } else if (c != u'\r' && c != u'\n' && c != u'\0') {
            out += c;
        }
    }
    return out;
}

// Saves the queued output of exchange as output and checks the file: the mark when
// MojiCode asks for UTF-8, CR LF framing, exactly the meant lines (in UTF-8 their very
// text), and that the answer reads back safely.
inline std::string savedAnswerFault(TJGdata& exchange, const std::filesystem::path& output,
                                    const MeantLines& meant) {
    exchange.SaveTempFile(output.u16string());

    const std::string saved = readBytes(output);
    std::string_view body = saved;
    if (exchange.MojiCode) {
        if (!body.starts_with("\xEF\xBB\xBF")) return "UTF-8 input saved without the mark";
        body.remove_prefix(3);
    }
    if (std::string fault = framingFault(body); !fault.empty()) return fault;
    const std::vector<std::u16string> expected = meant.lines(exchange);
    const std::size_t lines = crLfLines(body);
    if (lines != expected.size()) {
        return "saved " + std::to_string(lines) + " lines for " + std::to_string(expected.size()) +
               " meant";
    }
    if (exchange.MojiCode) {
        // UTF-8 carries every character: the lines must be exactly what was queued.
        const auto loaded = jwwgaibu::platform::loadTextFile(output.u16string());
        if (!loaded) return "the saved file cannot be read";
        std::vector<std::u16string> got;
        jwwgaibu::platform::forEachLine(loaded->text,
                                        [&](std::u16string_view line) { got.emplace_back(line); });
        for (std::size_t k = 0; k < got.size(); ++k) {
            if (got[k] != cleanedLine(expected[k])) {
                return "saved line " + std::to_string(k + 1) + " differs from the meant line";
            }
        }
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
    MeantLines meant;
    meant.before(exchange);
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
    meant.afterReemission(exchange, false);
    if (std::string fault = savedAnswerFault(exchange, output, meant); !fault.empty()) return fault;
    std::vector<std::string> names = folder.entries();
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"JWC_TEMP.TXT", "saved.txt"})
        return "the save left other files in the folder";
    return {};
}

}  // namespace tovrek::fuzz
