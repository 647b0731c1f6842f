#pragma once
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/records/SyncResult.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

namespace morvel {

// Files that travel with clips: the size limit, which kinds carry a file, and sealing or opening a
// file into an atomically written destination. The one place of the core that touches files.
struct SyncMedia {
    static constexpr std::int64_t maxBytes = 52428800;  // 50 MiB

    struct Error {
        enum class Kind { read, write, tooLarge, crypto };
        Kind kind = Kind::read;
        int code = 0;  // errno for read and write
        std::optional<SyncCrypto::SealError> crypto;
    };
    using Done = std::monostate;

    static bool fits(std::optional<std::int64_t> byteCount) { return !byteCount || *byteCount <= maxBytes; }
    static bool hasFile(std::string_view kind) { return kind != "text"; }

    // A file's key, as its clip record carries it, also names the form its file is sealed in. A key
    // made now is `paddedForm` and then 32 random bytes; its file is sealed as nonce (12), then the
    // file's length (4 bytes, big-endian), the file and zeros up to SyncEnvelope::bucket, then the tag
    // (16), which also covers the form byte: the server learns only the bucket. A bare 32-byte key,
    // made by earlier versions, seals the file without length or padding (nonce, ciphertext, tag).
    // Earlier versions refuse a key of the padded form rather than keep the padding.
    static constexpr std::uint8_t paddedForm = 2;
    static SyncBytes newKey();

    // Sources above the limit are refused. Opening allows the seal above it: 28 bytes, or in the padded
    // form the limit's bucket, with the length sealed inside at most the limit. A source that changes
    // size while it is sealed in the padded form is refused (a read error, EAGAIN). The file streams
    // through a temporary file beside the destination, which replaces the destination only after
    // everything succeeded (for opening: after the tag verified); memory use does not grow with the file.
    static SyncResult<Done, Error> seal(const std::filesystem::path& source, std::span<const std::uint8_t> key,
                                        const std::filesystem::path& destination);
    static SyncResult<Done, Error> open(const std::filesystem::path& source, std::span<const std::uint8_t> key,
                                        const std::filesystem::path& destination);
    // SyncHash's "d:" fingerprint of a file of any size, read in chunks; nothing when it cannot be read.
    static std::optional<std::string> fingerprint(const std::filesystem::path& path);
};

}
