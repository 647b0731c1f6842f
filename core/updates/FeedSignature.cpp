/*
 * Checks an Ed25519 signature over a message with OpenSSL, against one raw key or a list of them.
 * decodeKeys turns the configured text into that list, and verifyAny accepts the first key that
 * matches. Failures on the way, from a wrong size to a failed OpenSSL setup call, end as a plain
 * false, and an empty key list verifies nothing.
 */
#include "core/updates/FeedSignature.h"

#include "core/base/Base64.h"

#include <memory>
#include <openssl/evp.h>

namespace morvel {

bool FeedSignature::verify(std::string_view message, std::string_view signature, std::string_view publicKey)
{
    // Sizes are settled first, so the OpenSSL calls below get exactly 32 key bytes and 64
    // signature bytes.
    if (signature.size() != signatureSize || publicKey.size() != keySize)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself: no digest, one call over the whole message.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; OpenSSL reports a mismatch as 0 and other errors with other values, so
    // testing for nonzero would accept errors.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size())
           == 1;
}

bool FeedSignature::verifyAny(std::string_view message, std::string_view signature,
                              const std::vector<std::string>& publicKeys)
{
    for (const auto& key : publicKeys)
        if (verify(message, signature, key))
            return true;
    return false;
}

std::vector<std::string> FeedSignature::decodeKeys(std::string_view base64List)
{
    std::vector<std::string> keys;
    while (!base64List.empty()) {
        const auto end = base64List.find_first_of(";,");
        std::string_view item = base64List.substr(0, end);
        // Moves past the separator before the item is examined, so the continue below cannot loop
        // forever.
        base64List = end == std::string_view::npos ? std::string_view{} : base64List.substr(end + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        // Lets a trailing or doubled separator pass without spoiling the list.
        if (item.empty())
            continue;
        // Text that does not decode becomes an empty string, which the size check below refuses
        // like a key of the wrong length.
        std::string key = Base64::decode(item).value_or(std::string());
        if (key.size() != keySize)
            return {};
        keys.emplace_back(key.data(), key.size());
    }
    return keys;
}

}
