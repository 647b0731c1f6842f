#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Raw deflate (RFC 1951, no header nor checksum) in one step: compressed by zlib, whose small
// windows suit short texts, and inflated by libdeflate, which is faster at whole buffers.
struct Deflate {
    // The bytes compressed, with a window no larger than they need; nothing when zlib cannot
    // (more than 4 GiB).
    static std::optional<std::string> compress(std::string_view bytes);

    // Bytes compressed by compress(), known to be `size` bytes when inflated: nothing unless they
    // inflate to exactly that many and end there.
    static std::optional<std::string> inflate(std::string_view compressed, std::size_t size);
};

}
