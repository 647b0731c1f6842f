#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace morvel {

// AES-256-GCM in chunks, without additional data: what SyncCrypto does at once, for files that
// should not be held in memory. Every call returns false on failure; `takeError()` gives OpenSSL's code.
class SyncCryptoStream {
public:
    enum class Direction { seal, open };
    static constexpr size_t keyBytes = 32;
    static constexpr size_t nonceBytes = 12;
    static constexpr size_t tagBytes = 16;

    // Nothing when the key or nonce has the wrong length or OpenSSL cannot start.
    static std::optional<SyncCryptoStream> start(Direction direction, std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> nonce);
    // Additional data the tag covers without being encrypted; before the first update.
    bool authenticate(std::span<const std::uint8_t> data);
    // Writes `in.size()` bytes to `out`.
    bool update(std::span<const std::uint8_t> in, std::uint8_t* out);
    bool finishSealing(std::span<std::uint8_t, tagBytes> tag);
    // True only when the tag verifies; until then nothing that came out of `update` may be trusted.
    bool finishOpening(std::span<const std::uint8_t, tagBytes> tag);

    static unsigned long takeError();

private:
    struct Free {
        void operator()(EVP_CIPHER_CTX* context) const;
    };
    explicit SyncCryptoStream(EVP_CIPHER_CTX* context) : context_(context) {}
    std::unique_ptr<EVP_CIPHER_CTX, Free> context_;
};

}
