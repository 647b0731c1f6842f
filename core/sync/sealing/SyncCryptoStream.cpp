/*
 * Drives one OpenSSL AES-256-GCM context through a message given in pieces. The order is start,
 * then authenticate if there is additional data, then update as often as needed, then the finish
 * call that fits the direction. The direction is kept in the context itself, where authenticate
 * and update read it back. Error codes collect in OpenSSL's per-thread queue until takeError.
 */
#include "core/sync/sealing/SyncCryptoStream.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>

namespace morvel {

void SyncCryptoStream::Free::operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }

std::optional<SyncCryptoStream> SyncCryptoStream::start(Direction direction, std::span<const std::uint8_t> key,
                                                        std::span<const std::uint8_t> nonce)
{
    // OpenSSL gets bare pointers and reads 32 and 12 bytes through them, so the lengths must be
    // checked here.
    if (key.size() != keyBytes || nonce.size() != nonceBytes)
        return std::nullopt;
    // Owned from the start, so the early returns below free the context.
    SyncCryptoStream stream(EVP_CIPHER_CTX_new());
    if (!stream.context_)
        return std::nullopt;
    const int started =
        direction == Direction::seal
            ? EVP_EncryptInit_ex2(stream.context_.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr)
            : EVP_DecryptInit_ex2(stream.context_.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr);
    if (started != 1)
        return std::nullopt;
    return stream;
}

bool SyncCryptoStream::authenticate(std::span<const std::uint8_t> data)
{
    if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    const bool sealing = EVP_CIPHER_CTX_is_encrypting(context_.get()) == 1;
    int written = 0;
    const int length = static_cast<int>(data.size());
    // A null output buffer tells EVP that the input is additional data.
    return (sealing ? EVP_EncryptUpdate(context_.get(), nullptr, &written, data.data(), length)
                    : EVP_DecryptUpdate(context_.get(), nullptr, &written, data.data(), length))
           == 1;
}

bool SyncCryptoStream::update(std::span<const std::uint8_t> in, std::uint8_t* out)
{
    const bool sealing = EVP_CIPHER_CTX_is_encrypting(context_.get()) == 1;
    constexpr size_t chunk = 1 << 20;  // EVP lengths are int
    // 2,500,000 bytes go through as 1,048,576, 1,048,576 and 402,848. GCM writes as many bytes as
    // it reads, so done is the offset into both buffers; empty input succeeds without a call.
    for (size_t done = 0; done < in.size();) {
        const size_t length = std::min(chunk, in.size() - done);
        int written = 0;
        const int ok =
            sealing
                ? EVP_EncryptUpdate(context_.get(), out + done, &written, in.data() + done, static_cast<int>(length))
                : EVP_DecryptUpdate(context_.get(), out + done, &written, in.data() + done, static_cast<int>(length));
        if (ok != 1)
            return false;
        done += length;
    }
    return true;
}

bool SyncCryptoStream::finishSealing(std::span<std::uint8_t, tagBytes> tag)
{
    std::uint8_t none[EVP_MAX_BLOCK_LENGTH];
    int length = 0;
    // The tag can be fetched only after the final step, which adds no ciphertext in GCM.
    return EVP_EncryptFinal_ex(context_.get(), none, &length) == 1
           && EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagBytes), tag.data()) == 1;
}

bool SyncCryptoStream::finishOpening(std::span<const std::uint8_t, tagBytes> tag)
{
    // Copied because the control call takes a non-const pointer.
    std::uint8_t expected[tagBytes];
    std::copy(tag.begin(), tag.end(), expected);
    std::uint8_t none[EVP_MAX_BLOCK_LENGTH];
    int length = 0;
    // The tag must be set first, since the final step is what compares it.
    const bool verified =
        EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagBytes), expected) == 1
        && EVP_DecryptFinal_ex(context_.get(), none, &length) == 1;
    if (!verified)
        ERR_clear_error();
    return verified;
}

unsigned long SyncCryptoStream::takeError()
{
    // Takes the earliest queued code, or 0 when there is none; the rest of the queue is dropped.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    return code;
}

}
