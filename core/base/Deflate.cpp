#include "core/base/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace morvel {

namespace {

constexpr int kLevel = 6;

// The smallest window (as zlib's bits) that spans `size` bytes: a short text needs no 32 KiB one.
int windowBitsFor(std::size_t size)
{
    int bits = 9;
    while (bits < 15 && (std::size_t{1} << bits) < size)
        ++bits;
    return bits;
}

// Memory for the matcher and the pending symbols to suit the window: zlib's default (8) clears
// 64 KiB of hash table, which costs a short text more than compressing it.
int memoryLevelFor(int windowBits) { return std::clamp(windowBits - 6, 1, 8); }

bool fitsZlib(std::size_t size) { return size <= std::numeric_limits<uInt>::max(); }

Bytef* bytesOf(const char* data) { return reinterpret_cast<Bytef*>(const_cast<char*>(data)); }

}

std::optional<std::string> Deflate::compress(std::string_view bytes)
{
    z_stream stream{};
    const int windowBits = windowBitsFor(bytes.size());
    if (!fitsZlib(bytes.size())
        || deflateInit2(&stream, kLevel, Z_DEFLATED, -windowBits, memoryLevelFor(windowBits), Z_DEFAULT_STRATEGY)
               != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = bytesOf(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = bytesOf(out.data());
    stream.avail_out = fitsZlib(out.size()) ? static_cast<uInt>(out.size()) : 0;
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (!done)
        return std::nullopt;
    return out;
}

std::optional<std::string> Deflate::inflate(std::string_view compressed, std::size_t size)
{
    // Deflate shrinks by at most 1032 to 1: a larger size is damage, not worth allocating.
    if (!fitsZlib(compressed.size()) || !fitsZlib(size) || size / 1032 > compressed.size() + 1)
        return std::nullopt;
    std::string out(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    stream.next_in = bytesOf(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = bytesOf(out.data());
    stream.avail_out = static_cast<uInt>(size);
    // One step to the end, so zlib keeps no window.
    const bool whole = ::inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

}
