/*
 * Makes a fresh Ed25519 key pair for each object through OpenSSL, so a signature from sign()
 * verifies only against the publicKey() of the same instance.
 */
#pragma once
#include <QByteArray>
#include <memory>
#include <openssl/evp.h>
#include <string>

namespace morvel::testing {

// A throwaway Ed25519 key that signs test feeds the way a release is signed.
class FeedSigner {
public:
    FeedSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    std::string publicKey() const
    {
        // A raw Ed25519 public key is 32 bytes; size goes in as the buffer's capacity.
        std::string raw(32, '\0');
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        std::size_t size = static_cast<std::size_t>(signature.size());
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // Ed25519 does its own hashing, so the digest stays null and the whole message goes into
        // one EVP_DigestSign call.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<std::size_t>(message.size()));
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

}
