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

    // Sources above the limit (plus the seal's 28 bytes when opening) are refused. The file streams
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
