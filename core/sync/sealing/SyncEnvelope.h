#pragma once
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/records/SyncResult.h"
#include "core/sync/records/SyncValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvel {

// A record's payload sealed under the sync key, so that the server stores what it cannot read.
// Form: version (1 byte), key id (8), nonce (12), ciphertext, tag (16). The tag also covers the
// version, zone, record type and record name, so a payload moved to another record does not open.
// The key id tells a payload sealed under another key from a damaged one. Version 2 seals the
// payload's length (4 bytes, big-endian), the payload and zeros up to a size bucket, so that the
// server learns only the bucket; version 1, written before, sealed the bare payload and still opens.
struct SyncEnvelope {
    enum class Form : std::uint8_t { unpadded = 1, padded = 2 };
    static constexpr size_t keyIdBytes = 8;
    static constexpr size_t overhead = 1 + keyIdBytes + SyncCrypto::overhead;
    static constexpr size_t lengthBytes = 4;
    static constexpr size_t smallestBucket = 4096;

    struct Binding {
        std::string_view zone;
        std::string_view type;
        std::string_view name;
    };
    enum class Failure { badKey, wrongKey, damaged };

    // Derived from the sync key; safe to show or store beside sealed data.
    static SyncBytes keyId(std::span<const std::uint8_t> syncKey);
    static SyncResult<SyncBytes, SyncCrypto::SealError> seal(std::span<const std::uint8_t> plaintext,
                                                             std::span<const std::uint8_t> syncKey,
                                                             const Binding& binding, Form form = Form::padded);
    static SyncResult<SyncBytes, Failure> open(std::span<const std::uint8_t> envelope,
                                               std::span<const std::uint8_t> syncKey, const Binding& binding);
    // The key id an envelope names, without opening it; nothing when the form is not ours.
    static std::optional<SyncBytes> keyIdOf(std::span<const std::uint8_t> envelope);
    // The sealed size of a padded payload of `length` bytes, less the overhead: at least the smallest
    // bucket, and above it a size whose lower bits are zero, at most 12 % over the length.
    static size_t bucket(size_t length);
    // The length in front of a padded payload, big-endian, written and read.
    static void frameLength(std::uint32_t length, std::span<std::uint8_t, lengthBytes> into);
    static size_t framedLength(std::span<const std::uint8_t, lengthBytes> header);
    // The name a record of this id goes under on the server: a keyed hash (32 hex digits) that only
    // holders of the sync key can make, and that tells the server nothing of the id.
    static std::string recordName(std::string_view id, std::span<const std::uint8_t> syncKey);
};

}
