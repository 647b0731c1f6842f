#pragma once
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/records/SyncResult.h"
#include "core/sync/records/SyncValue.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace morvel {

// A record's payload sealed under the sync key, so that the server stores what it cannot read.
// Form: version (1 byte), key id (8), nonce (12), ciphertext, tag (16). The tag also covers the
// version, zone, record type and record name, so a payload moved to another record does not open.
// The key id tells a payload sealed under another key from a damaged one.
struct SyncEnvelope {
    static constexpr std::uint8_t version = 1;
    static constexpr size_t keyIdBytes = 8;
    static constexpr size_t overhead = 1 + keyIdBytes + SyncCrypto::overhead;

    struct Binding {
        std::string_view zone;
        std::string_view type;
        std::string_view name;
    };
    enum class Failure { badKey, wrongKey, damaged };

    // Derived from the sync key; safe to show or store beside sealed data.
    static SyncBytes keyId(std::span<const std::uint8_t> syncKey);
    static SyncResult<SyncBytes, SyncCrypto::SealError>
    seal(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> syncKey, const Binding& binding);
    static SyncResult<SyncBytes, Failure> open(std::span<const std::uint8_t> envelope,
                                               std::span<const std::uint8_t> syncKey, const Binding& binding);
    // The key id an envelope names, without opening it; nothing when the form is not ours.
    static std::optional<SyncBytes> keyIdOf(std::span<const std::uint8_t> envelope);
};

}
