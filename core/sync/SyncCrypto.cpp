/*
 * Encrypts and decrypts byte strings with AES-256-GCM through OpenSSL. A sealed message is one
 * buffer: the nonce, then the ciphertext, as long as the plaintext, then the tag. seal() draws a
 * random nonce and leaves the work to sealWithNonce(); open() takes the same layout apart. Each
 * call has its own cipher context, so nothing is carried from one message to the next.
 */
#include "core/sync/SyncCrypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace morvel {
namespace {

// Lets the context be freed on every early return.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

constexpr size_t chunk = INT_MAX / 2; // EVP lengths are int

SyncCrypto::PlatformError platformError()
{
    // Takes the oldest error in this thread's OpenSSL queue and drops the rest, so a later failure
    // does not report a stale one.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    return {code};
}

// GCM puts out as many bytes as it takes in, so the input offset serves for the output too and the
// written count is not needed. Empty input makes no call and succeeds.
template <class Update>
bool updateInChunks(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> in, std::uint8_t* out, Update update)
{
    for (size_t done = 0; done < in.size();) {
        // With chunks of 1073741823 bytes, an input of 2500000000 takes two full chunks and a last
        // one of 352516354.
        const size_t length = std::min(chunk, in.size() - done);
        int written = 0;
        if (update(context, out + done, &written, in.data() + done, static_cast<int>(length)) != 1)
            return false;
        done += length;
    }
    return true;
}

}

SyncBytes SyncCrypto::newKey()
{
    SyncBytes key(keyBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        std::abort(); // never hand out a predictable key
    return key;
}

SyncResult<SyncBytes, SyncCrypto::SealError> SyncCrypto::seal(std::span<const std::uint8_t> plaintext,
                                                              std::span<const std::uint8_t> key)
{
    if (key.size() != keyBytes)
        return SealError(Failure::badKey);
    // Each message needs a fresh nonce: using one twice under the same key breaks GCM's secrecy
    // and its protection against forgery.
    std::uint8_t nonce[nonceBytes];
    if (RAND_bytes(nonce, static_cast<int>(nonceBytes)) != 1)
        return SealError(platformError());
    return sealWithNonce(plaintext, key, nonce);
}

// The caller answers for the nonce being unused with this key; only its length is checked.
SyncResult<SyncBytes, SyncCrypto::SealError> SyncCrypto::sealWithNonce(std::span<const std::uint8_t> plaintext,
                                                                       std::span<const std::uint8_t> key,
                                                                       std::span<const std::uint8_t> nonce)
{
    if (key.size() != keyBytes)
        return SealError(Failure::badKey);
    if (nonce.size() != nonceBytes)
        return SealError(Failure::damaged);
    Context context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex2(context.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr) != 1)
        return SealError(platformError());
    SyncBytes sealed(plaintext.size() + overhead);
    std::copy(nonce.begin(), nonce.end(), sealed.begin());
    std::uint8_t* ciphertext = sealed.data() + nonceBytes;
    int finalLength = 0;
    // The order matters: the tag can be read only after the final step, which itself adds no bytes
    // in GCM.
    if (!updateInChunks(context.get(), plaintext, ciphertext, EVP_EncryptUpdate) ||
        EVP_EncryptFinal_ex(context.get(), ciphertext + plaintext.size(), &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagBytes),
                            ciphertext + plaintext.size()) != 1)
        return SealError(platformError());
    return sealed;
}

SyncResult<SyncBytes, SyncCrypto::Failure> SyncCrypto::open(std::span<const std::uint8_t> sealed,
                                                             std::span<const std::uint8_t> key)
{
    if (key.size() != keyBytes)
        return Failure::badKey;
    // Also keeps the unsigned subtraction below from wrapping round. A message of exactly this
    // length is valid and holds an empty plaintext.
    if (sealed.size() < overhead)
        return Failure::damaged;
    const auto ciphertext = sealed.subspan(nonceBytes, sealed.size() - overhead);
    const auto tag = sealed.last(tagBytes);
    Context context(EVP_CIPHER_CTX_new());
    SyncBytes plaintext(ciphertext.size());
    int finalLength = 0;
    // The control call takes a non-const pointer, so it gets a copy instead of the caller's bytes.
    std::uint8_t tagCopy[tagBytes];
    std::copy(tag.begin(), tag.end(), tagCopy);
    // The expected tag has to be set before the final step, which compares it. Until that
    // succeeds, the buffer already holds decrypted but unverified bytes.
    const bool opened =
        context && EVP_DecryptInit_ex2(context.get(), EVP_aes_256_gcm(), key.data(), sealed.data(), nullptr) == 1 &&
        updateInChunks(context.get(), ciphertext, plaintext.data(), EVP_DecryptUpdate) &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagBytes), tagCopy) == 1 &&
        EVP_DecryptFinal_ex(context.get(), plaintext.data() + plaintext.size(), &finalLength) == 1;
    // A wrong key, an altered byte and a failure inside OpenSSL all end here and look the same to
    // the caller.
    if (!opened) {
        ERR_clear_error();
        std::fill(plaintext.begin(), plaintext.end(), 0); // nothing unverified leaves this function
        return Failure::damaged;
    }
    return plaintext;
}

}
