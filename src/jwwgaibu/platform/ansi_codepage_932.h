// Code page 932 as Windows converts it, beyond the tables of the systems' converters: five
// bytes that neither glibc's CP932 nor Windows' strict decoding (MB_ERR_INVALID_CHARS)
// accepts are characters of their own in Windows' ordinary conversion, and those characters
// are written back as the same bytes. Both platform layers apply this, so that a file read
// and saved gives the same characters and bytes everywhere.
#pragma once

namespace jwwgaibu::platform {

struct ExtraCharacter932 {
    unsigned char byte;
    char16_t unit;
};

inline constexpr ExtraCharacter932 kExtraCharacters932[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// The character of one of those bytes, or 0.
constexpr char16_t extraCharacter932(unsigned char byte) {
    for (const ExtraCharacter932& extra : kExtraCharacters932)
        if (extra.byte == byte) return extra.unit;
    return 0;
}

// The byte of one of those characters, or 0.
constexpr unsigned char extraByte932(char16_t unit) {
    for (const ExtraCharacter932& extra : kExtraCharacters932)
        if (extra.unit == unit) return extra.byte;
    return 0;
}

}  // namespace jwwgaibu::platform
