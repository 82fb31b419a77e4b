// PNG files written with zlib.

#include "png_encoding.h"

#include <zlib.h>

#include <array>        // the signature
#include <cstdint>      // the chunks' fields
#include <string_view>  // pieces handed on
#include <vector>       // a row, the compressed bytes

namespace tovrek::preview {

namespace {

void appendBigEndian(std::vector<unsigned char>& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<unsigned char>(value >> shift));
}

// Length, type, data and the CRC of type and data.
bool writeChunk(const ByteSink& out, const char (&type)[5], const unsigned char* data,
                std::size_t size) {
    std::vector<unsigned char> head;
    appendBigEndian(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0L, head.data() + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<unsigned char> tail;
    appendBigEndian(tail, static_cast<std::uint32_t>(crc));
    const auto view = [](const unsigned char* p, std::size_t n) {
        return std::string_view(reinterpret_cast<const char*>(p), n);
    };
    return out(view(head.data(), head.size())) && (size == 0 || out(view(data, size))) &&
           out(view(tail.data(), tail.size()));
}

// The compressed image data, handed on as IDAT chunks whenever a buffer of them is full.
class ImageData {
public:
    explicit ImageData(const ByteSink& out) : out_(out), buffer_(kChunkBytes) {}
    ~ImageData() {
        if (started_) deflateEnd(&stream_);
    }

    bool start() {
        // Level 1 with runs only: a drawing's picture is mostly runs of one colour, and the
        // general search of the default levels took most of the encoding's time for a few per
        // cent of the size.
        started_ = deflateInit2(&stream_, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK;
        return started_;
    }

    // Compresses bytes, or finishes the stream when finish is set; false on an error.
    bool add(const unsigned char* bytes, std::size_t size, bool finish) {
        stream_.next_in = const_cast<unsigned char*>(bytes);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = buffer_.data() + used_;
            stream_.avail_out = static_cast<uInt>(buffer_.size() - used_);
            const int result = deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) return false;
            used_ = buffer_.size() - stream_.avail_out;
            if (used_ == buffer_.size() && !flush()) return false;
            if (finish ? result == Z_STREAM_END : stream_.avail_in == 0 && used_ < buffer_.size())
                break;
        }
        return !finish || flush();
    }

    bool refused() const { return refused_; }

private:
    static constexpr std::size_t kChunkBytes = 1 << 18;

    bool flush() {
        if (used_ == 0) return true;
        refused_ = !writeChunk(out_, "IDAT", buffer_.data(), used_);
        used_ = 0;
        return !refused_;
    }

    const ByteSink& out_;
    z_stream stream_{};
    bool started_ = false;
    bool refused_ = false;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
};

bool failed(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

bool encodePng(const PixelBuffer& picture, int pixelsPerMetre, const ByteSink& out,
               std::string& error) {
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!out(std::string_view(reinterpret_cast<const char*>(kSignature.data()), kSignature.size())))
        return failed(error, "writing failed");
    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filtered rows, plain
    bool written = writeChunk(out, "IHDR", header.data(), header.size());
    if (written && pixelsPerMetre > 0) {
        std::vector<unsigned char> physical;
        appendBigEndian(physical, static_cast<std::uint32_t>(pixelsPerMetre));
        appendBigEndian(physical, static_cast<std::uint32_t>(pixelsPerMetre));
        physical.push_back(1);  // the unit is the metre
        written = writeChunk(out, "pHYs", physical.data(), physical.size());
    }
    if (!written) return failed(error, "writing failed");

    ImageData data(out);
    if (!data.start()) return failed(error, "encoding the PNG failed");
    // Each row: its filter type (none), then red, green and blue of every pixel.
    std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(picture.width), 0);
    bool ok = true;
    for (int y = 0; y < picture.height && ok; ++y) {
        const std::uint32_t* from =
            picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.stride;
        unsigned char* to = row.data() + 1;
        for (int x = 0; x < picture.width; ++x, to += 3) {
            const std::uint32_t p = from[x];
            to[0] = static_cast<unsigned char>(p >> 16);
            to[1] = static_cast<unsigned char>(p >> 8);
            to[2] = static_cast<unsigned char>(p);
        }
        ok = data.add(row.data(), row.size(), false);
    }
    ok = ok && data.add(nullptr, 0, true);
    if (!ok) return failed(error, data.refused() ? "writing failed" : "encoding the PNG failed");
    if (!writeChunk(out, "IEND", nullptr, 0)) return failed(error, "writing failed");
    return true;
}

}  // namespace tovrek::preview
