#pragma once
#include "core/sync/sealing/SyncCryptoStream.h"
#include "core/sync/records/SyncResult.h"
#include "core/sync/records/SyncValue.h"

#include <cstdint>
#include <span>
#include <variant>

namespace morvel {

// AES-256-GCM under a per-clip key. Sealed form: nonce (12) + ciphertext + tag (16), no additional data.
struct SyncCrypto {
    enum class Failure { badKey, damaged };
    // OpenSSL failed while sealing; `code` is its ERR_get_error().
    struct PlatformError {
        unsigned long code = 0;
        bool operator==(const PlatformError&) const = default;
    };
    using SealError = std::variant<Failure, PlatformError>;

    static constexpr size_t keyBytes = SyncCryptoStream::keyBytes;
    static constexpr size_t nonceBytes = SyncCryptoStream::nonceBytes;
    static constexpr size_t tagBytes = SyncCryptoStream::tagBytes;
    static constexpr size_t overhead = nonceBytes + tagBytes;

    // 32 bytes from the system's secure generator; stops the program when it has none.
    static SyncBytes newKey();
    static SyncResult<SyncBytes, SealError> seal(std::span<const std::uint8_t> plaintext,
                                                 std::span<const std::uint8_t> key);
    static SyncResult<SyncBytes, Failure> open(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> key);

    // For known-answer tests only: sealing must always take a fresh random nonce.
    static SyncResult<SyncBytes, SealError> sealWithNonce(std::span<const std::uint8_t> plaintext,
                                                          std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> nonce);
};

}
