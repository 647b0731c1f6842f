#include "core/base/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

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

// libdeflate inflates a whole buffer in about two thirds of zlib's time, which matters at start,
// where every deflated text of the history is inflated. Its decompressor keeps no window, so one
// serves every call of its thread: making one for each text (11 KiB, cleared) cost a short text
// a good part of its inflating.
std::optional<std::string> Deflate::inflate(std::string_view compressed, std::size_t size)
{
    // Deflate shrinks by at most 1032 to 1: a larger size is damage, not worth allocating.
    if (size / 1032 > compressed.size() + 1)
        return std::nullopt;
    thread_local const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor)
        return std::nullopt;
    std::string out(size, '\0');
    std::size_t read = 0, written = 0;
    const auto result = libdeflate_deflate_decompress_ex(decompressor.get(), compressed.data(), compressed.size(),
                                                         out.data(), size, &read, &written);
    if (result != LIBDEFLATE_SUCCESS || written != size || read != compressed.size())
        return std::nullopt;
    return out;
}

}
