#include "core/sync/sealing/SyncEnvelope.h"

#include "core/sync/sealing/SyncCryptoStream.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace morvel {
namespace {

// HKDF-SHA-256 of the sync key, one output per purpose; nothing when OpenSSL fails.
std::optional<SyncBytes> derive(std::span<const std::uint8_t> key, std::string_view purpose, size_t length)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
    if (!kdf)
        return std::nullopt;
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> context(EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
    if (!context)
        return std::nullopt;
    char digest[] = "SHA256";
    std::string info(purpose);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()), key.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end(),
    };
    SyncBytes out(length);
    if (EVP_KDF_derive(context.get(), out.data(), out.size(), params) != 1)
        return std::nullopt;
    return out;
}

SyncBytes additionalData(const SyncEnvelope::Binding& binding)
{
    std::string text = "morvel-sync-1";
    for (const std::string_view part : {binding.zone, binding.type, binding.name}) {
        text.push_back('\0');
        text.append(part);
    }
    return SyncBytes(text.begin(), text.end());
}

}

SyncBytes SyncEnvelope::keyId(std::span<const std::uint8_t> syncKey)
{
    auto id = derive(syncKey, "morvel key id", keyIdBytes);
    return id ? std::move(*id) : SyncBytes();
}

SyncResult<SyncBytes, SyncCrypto::SealError> SyncEnvelope::seal(std::span<const std::uint8_t> plaintext,
                                                                std::span<const std::uint8_t> syncKey,
                                                                const Binding& binding)
{
    using Error = SyncCrypto::SealError;
    if (syncKey.size() != SyncCrypto::keyBytes)
        return Error(SyncCrypto::Failure::badKey);
    const auto payloadKey = derive(syncKey, "morvel payload", SyncCrypto::keyBytes);
    const SyncBytes id = keyId(syncKey);
    if (!payloadKey || id.size() != keyIdBytes)
        return Error(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});

    SyncBytes envelope(overhead + plaintext.size());
    envelope[0] = version;
    std::copy(id.begin(), id.end(), envelope.begin() + 1);
    std::uint8_t* nonce = envelope.data() + 1 + keyIdBytes;
    if (RAND_bytes(nonce, static_cast<int>(SyncCrypto::nonceBytes)) != 1)
        return Error(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
    std::uint8_t* ciphertext = nonce + SyncCrypto::nonceBytes;
    // The version and key id are covered as well, so neither can be changed unseen.
    SyncBytes aad(envelope.begin(), envelope.begin() + 1 + keyIdBytes);
    const SyncBytes bound = additionalData(binding);
    aad.insert(aad.end(), bound.begin(), bound.end());
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::seal, *payloadKey,
                                          std::span<const std::uint8_t>(nonce, SyncCrypto::nonceBytes));
    if (!stream || !stream->authenticate(aad) || !stream->update(plaintext, ciphertext)
        || !stream->finishSealing(
            std::span<std::uint8_t, SyncCrypto::tagBytes>(ciphertext + plaintext.size(), SyncCrypto::tagBytes)))
        return Error(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});
    return envelope;
}

std::optional<SyncBytes> SyncEnvelope::keyIdOf(std::span<const std::uint8_t> envelope)
{
    if (envelope.size() < overhead || envelope[0] != version)
        return std::nullopt;
    return SyncBytes(envelope.begin() + 1, envelope.begin() + 1 + keyIdBytes);
}

SyncResult<SyncBytes, SyncEnvelope::Failure> SyncEnvelope::open(std::span<const std::uint8_t> envelope,
                                                                std::span<const std::uint8_t> syncKey,
                                                                const Binding& binding)
{
    if (syncKey.size() != SyncCrypto::keyBytes)
        return Failure::badKey;
    const auto named = keyIdOf(envelope);
    if (!named)
        return Failure::damaged;
    if (*named != keyId(syncKey))
        return Failure::wrongKey;
    const auto payloadKey = derive(syncKey, "morvel payload", SyncCrypto::keyBytes);
    if (!payloadKey)
        return Failure::damaged;
    const auto nonce = envelope.subspan(1 + keyIdBytes, SyncCrypto::nonceBytes);
    const auto body = envelope.subspan(1 + keyIdBytes + SyncCrypto::nonceBytes);
    const auto ciphertext = body.first(body.size() - SyncCrypto::tagBytes);
    SyncBytes aad(envelope.begin(), envelope.begin() + 1 + keyIdBytes);
    const SyncBytes bound = additionalData(binding);
    aad.insert(aad.end(), bound.begin(), bound.end());
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::open, *payloadKey, nonce);
    SyncBytes plaintext(ciphertext.size());
    if (!stream || !stream->authenticate(aad) || !stream->update(ciphertext, plaintext.data())
        || !stream->finishOpening(body.last<SyncCrypto::tagBytes>())) {
        SyncCryptoStream::takeError();
        std::fill(plaintext.begin(), plaintext.end(), 0);
        return Failure::damaged;
    }
    return plaintext;
}

}
