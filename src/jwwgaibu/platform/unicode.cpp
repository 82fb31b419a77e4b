// The conversions of tovrek_unicode.h, without failure: malformed UTF-8 (bad lead or trail
// bytes, overlong forms, encoded surrogates, values above U+10FFFF, truncated sequences) and
// lone surrogates become U+FFFD, one replacement per maximal invalid subpart as Unicode
// recommends.

#include "tovrek_unicode.h"

namespace tovrek {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isTrail(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void appendCodePoint(char32_t c, std::u16string& out) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // A run of ASCII, most of an exchange file, widened in one loop.
            std::size_t end = i + 1;
            while (end < n && s[end] < 0x80) ++end;
            const std::size_t used = out.size();
            out.resize(used + (end - i));
            char16_t* o = out.data() + used;
            for (; i < end; ++i) *o++ = s[i];
            continue;
        }
        // Sequence length and the allowed range of the second byte (which rules out overlong
        // forms, surrogates and values above U+10FFFF in one test).
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length); ++k) {
            if (i + k >= n) break;
            const unsigned char t = s[i + k];
            if (k == 1 ? (t < low || t > high) : !isTrail(t)) break;
            c = (c << 6) | (t & 0x3F);
        }
        if (k == static_cast<std::size_t>(length)) {
            appendCodePoint(c, out);
        } else {
            out += kReplacement;  // the valid prefix counts as one invalid subpart
        }
        i += k;
    }
    return out;
}

void utf16ToUtf8(std::u16string_view text, std::string& out) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (isSurrogate(text[i])) {
            if (isHighSurrogate(text[i]) && i + 1 < n && isLowSurrogate(text[i + 1])) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    utf16ToUtf8(text, out);
    return out;
}

}  // namespace tovrek
