// The system's ANSI code page: on Windows the system's own; elsewhere the iconv encoding
// named by TOVREK_ANSI_CODEPAGE (default CP932, the code page of Japanese hosts).
#pragma once

#include <memory>       // the decoder's and the encoder's state
#include <string>       // results
#include <string_view>  // arguments

namespace jwwgaibu::platform {

// Bytes in the ANSI code page to UTF-16; undecodable bytes become U+FFFD.
std::u16string decodeAnsi(std::string_view bytes);

// Decodes a large text piece by piece with what it prepared once. When cutsAtLineFeed() is
// true, pieces cut after any LF byte and decoded one after the other give exactly the text
// that decodeAnsi gives for the whole.
class AnsiDecoder {
public:
    explicit AnsiDecoder(std::size_t expectedBytes);  // the size of the whole text
    ~AnsiDecoder();
    AnsiDecoder(const AnsiDecoder&) = delete;
    AnsiDecoder& operator=(const AnsiDecoder&) = delete;

    bool cutsAtLineFeed() const;
    // True when, besides, every byte below 0x80 is that ASCII character: a piece cut after
    // an LF and made of such bytes only is its own text, with nothing to decode.
    bool keepsAscii() const;
    void decode(std::string_view bytes, std::u16string& out);  // replaces out's contents

private:
    struct State;
    std::unique_ptr<State> state_;
};

// UTF-16 to the ANSI code page, appended to out; characters it lacks become "?".
void encodeAnsi(std::u16string_view text, std::string& out);

// Encodes many texts one after the other with what it prepared once: encode(text, out)
// appends what encodeAnsi(text, out) appends, at the cost of the text alone.
class AnsiEncoder {
public:
    AnsiEncoder();
    ~AnsiEncoder();
    AnsiEncoder(const AnsiEncoder&) = delete;
    AnsiEncoder& operator=(const AnsiEncoder&) = delete;

    // Whether every ASCII character but NUL is written as the byte of its code, whatever
    // comes before or after it: then such text is its own bytes, with nothing to encode.
    bool keepsAscii() const;
    void encode(std::u16string_view text, std::string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace jwwgaibu::platform
