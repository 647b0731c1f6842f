/*
 * Seals and opens whole buffers in memory on top of SyncCryptoStream. seal draws a nonce and
 * passes it to sealWithNonce, which puts nonce, ciphertext and tag into one buffer; open splits
 * that buffer again and returns the plaintext once the tag has verified. Sizes are checked before
 * OpenSSL is involved, and a failed seal or open empties its error queue.
 */
#include "core/sync/sealing/SyncCrypto.h"

#include "core/sync/sealing/SyncCryptoStream.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>

namespace morvel {

SyncBytes SyncCrypto::newKey()
{
    SyncBytes key(keyBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        std::abort();  // never hand out a predictable key
    return key;
}

SyncResult<SyncBytes, SyncCrypto::SealError> SyncCrypto::seal(std::span<const std::uint8_t> plaintext,
                                                              std::span<const std::uint8_t> key)
{
    if (key.size() != keyBytes)
        return SealError(Failure::badKey);
    // Drawn anew for each call, because GCM loses its protection when a nonce repeats under the
    // same key.
    std::uint8_t nonce[nonceBytes];
    if (RAND_bytes(nonce, static_cast<int>(nonceBytes)) != 1)
        return SealError(PlatformError{SyncCryptoStream::takeError()});
    return sealWithNonce(plaintext, key, nonce);
}

SyncResult<SyncBytes, SyncCrypto::SealError> SyncCrypto::sealWithNonce(std::span<const std::uint8_t> plaintext,
                                                                       std::span<const std::uint8_t> key,
                                                                       std::span<const std::uint8_t> nonce)
{
    if (key.size() != keyBytes)
        return SealError(Failure::badKey);
    if (nonce.size() != nonceBytes)
        return SealError(Failure::damaged);
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::seal, key, nonce);
    // For 5 bytes of plaintext this is 33: nonce at 0 to 11, ciphertext at 12 to 16, tag at 17 to
    // 32.
    SyncBytes sealed(plaintext.size() + overhead);
    std::copy(nonce.begin(), nonce.end(), sealed.begin());
    std::uint8_t* ciphertext = sealed.data() + nonceBytes;
    if (!stream || !stream->update(plaintext, ciphertext)
        || !stream->finishSealing(std::span<std::uint8_t, tagBytes>(ciphertext + plaintext.size(), tagBytes)))
        return SealError(PlatformError{SyncCryptoStream::takeError()});
    return sealed;
}

SyncResult<SyncBytes, SyncCrypto::Failure> SyncCrypto::open(std::span<const std::uint8_t> sealed,
                                                            std::span<const std::uint8_t> key)
{
    if (key.size() != keyBytes)
        return Failure::badKey;
    // 28 bytes is the shortest input that can open, giving an empty plaintext; the check also
    // keeps the subtraction below from wrapping.
    if (sealed.size() < overhead)
        return Failure::damaged;
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::open, key, sealed.first(nonceBytes));
    SyncBytes plaintext(sealed.size() - overhead);
    if (!stream || !stream->update(sealed.subspan(nonceBytes, plaintext.size()), plaintext.data())
        || !stream->finishOpening(sealed.last<tagBytes>())) {
        // Called for its effect on the error queue: the code is dropped, so a failed open leaves
        // nothing for a later takeError to report.
        SyncCryptoStream::takeError();
        std::fill(plaintext.begin(), plaintext.end(), 0);  // nothing unverified leaves this function
        return Failure::damaged;
    }
    return plaintext;
}

}
