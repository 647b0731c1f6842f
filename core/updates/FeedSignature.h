#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The detached Ed25519 signature over the exact bytes of the update feed.
struct FeedSignature {
    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t signatureSize = 64;

    // Whether `signature` (64 raw bytes) signs `message` under `publicKey` (32 raw bytes). Anything of
    // the wrong size is no signature.
    static bool verify(std::string_view message, std::string_view signature, std::string_view publicKey);
    // Whether any of the trusted keys made it (more than one while keys are being rotated).
    static bool verifyAny(std::string_view message, std::string_view signature,
                          const std::vector<std::string>& publicKeys);
    // The raw keys from their base64 forms, separated by ";" or ","; none when any is malformed.
    static std::vector<std::string> decodeKeys(std::string_view base64List);
};

}
