/*
 * Seals a payload under keys derived from one sync key and opens it again, with the record's zone,
 * type and name bound into the tag. Sealing derives a key id and a payload key, pads the plaintext
 * if asked, lays version, id and a random nonce into one buffer, then drives SyncCryptoStream
 * through start, authenticate, update and finish. Opening walks the same layout and compares the
 * key id before it decrypts. Both directions must build the same additional data in the same
 * order, or the tag does not verify. No state is kept between calls.
 */
#include "core/sync/sealing/SyncEnvelope.h"

#include "core/sync/sealing/SyncCryptoStream.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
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
    // OSSL_PARAM takes non-const pointers and does not copy what they point at, so digest and info
    // are local buffers that live until EVP_KDF_derive returns. A size of 0 for the digest name
    // makes OpenSSL measure the string itself.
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

// The NUL before each part keeps the borders visible: type "ab" with name "c" gives other bytes
// than "a" with "bc". This holds for parts that contain no NUL. Any change to the text or the
// order makes existing envelopes fail to open.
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

// Has a purpose string of its own, so the id that travels in the clear is a different HKDF output
// from the payload key. A failed derivation gives an empty result, which seal detects by its size.
SyncBytes SyncEnvelope::keyId(std::span<const std::uint8_t> syncKey)
{
    auto id = derive(syncKey, "morvel key id", keyIdBytes);
    return id ? std::move(*id) : SyncBytes();
}

size_t SyncEnvelope::bucket(size_t length)
{
    const size_t framed = lengthBytes + length;
    if (framed <= smallestBucket)
        return smallestBucket;
    // Keep the highest bits that matter: with 2^e <= framed, round up to a multiple of 2^(e - s),
    // where s is the bit width of e.
    const int e = std::bit_width(framed) - 1;
    // Example: length 5000 gives framed 5004, e = 12, s = 4 and mask 255, so the result is 5120.
    // Length 4092 still fits the smallest bucket, while 4093 gives 4352. The early return
    // guarantees e >= 12 here, so e - s is positive.
    const int s = std::bit_width(static_cast<size_t>(e));
    const size_t mask = (size_t{1} << (e - s)) - 1;
    return (framed + mask) & ~mask;
}

void SyncEnvelope::frameLength(std::uint32_t length, std::span<std::uint8_t, lengthBytes> into)
{
    // The first byte takes the highest bits: 5000 (0x1388) becomes 00 00 13 88, and framedLength
    // shifts the bytes back together in the same order.
    for (size_t i = 0; i < lengthBytes; ++i)
        into[i] = static_cast<std::uint8_t>(length >> (8 * (lengthBytes - 1 - i)));
}

size_t SyncEnvelope::framedLength(std::span<const std::uint8_t, lengthBytes> header)
{
    size_t length = 0;
    for (const std::uint8_t byte : header)
        length = (length << 8) | byte;
    return length;
}

// Deterministic, with no nonce: the same id and key must give the same name each time, or a record
// could not be found again. The return type has no room for a failure, hence the abort.
std::string SyncEnvelope::recordName(std::string_view id, std::span<const std::uint8_t> syncKey)
{
    const auto digest = derive(syncKey, std::string("morvel record name\0").append(id), 16);
    if (!digest)
        std::abort();  // HKDF over memory fails only with a broken library
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    // High half first, so 0xA7 becomes "a7" and the 16 bytes become 32 digits.
    for (const std::uint8_t byte : *digest) {
        name += hex[byte >> 4];
        name += hex[byte & 0x0F];
    }
    return name;
}

SyncResult<SyncBytes, SyncCrypto::SealError> SyncEnvelope::seal(std::span<const std::uint8_t> plaintext,
                                                                std::span<const std::uint8_t> syncKey,
                                                                const Binding& binding, Form form)
{
    using Error = SyncCrypto::SealError;
    if (syncKey.size() != SyncCrypto::keyBytes)
        return Error(SyncCrypto::Failure::badKey);
    const auto payloadKey = derive(syncKey, "morvel payload", SyncCrypto::keyBytes);
    const SyncBytes id = keyId(syncKey);
    if (!payloadKey || id.size() != keyIdBytes)
        return Error(SyncCrypto::PlatformError{SyncCryptoStream::takeError()});

    // The padded form seals the length, the payload and zeros up to its bucket.
    SyncBytes framed;
    if (form == Form::padded) {
        // The length header has four bytes, so a longer payload could not be described.
        if (plaintext.size() > 0xFFFFFFFFu)
            return Error(SyncCrypto::Failure::damaged);
        // The whole bucket is zeroed first, and the header and payload then overwrite its start;
        // what stays zero is the padding. plaintext is pointed at framed afterwards, so framed has
        // to outlive the branch.
        framed.assign(bucket(plaintext.size()), 0);
        frameLength(static_cast<std::uint32_t>(plaintext.size()), std::span(framed).first<lengthBytes>());
        std::copy(plaintext.begin(), plaintext.end(), framed.begin() + lengthBytes);
        plaintext = framed;
    }

    SyncBytes envelope(overhead + plaintext.size());
    envelope[0] = static_cast<std::uint8_t>(form);
    std::copy(id.begin(), id.end(), envelope.begin() + 1);
    std::uint8_t* nonce = envelope.data() + 1 + keyIdBytes;
    // A fresh nonce for every seal, since the payload key is the same for all envelopes of one
    // sync key and a nonce must not repeat under a key.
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
    // The size check also carries the slicing in open: an envelope that passes has room for the
    // version, id, nonce and tag, even if the ciphertext is empty.
    if (envelope.size() < overhead
        || (envelope[0] != static_cast<std::uint8_t>(Form::unpadded)
            && envelope[0] != static_cast<std::uint8_t>(Form::padded)))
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
    // Compared before decrypting, because a failed tag alone could not tell another key from
    // damaged bytes.
    if (*named != keyId(syncKey))
        return Failure::wrongKey;
    const auto payloadKey = derive(syncKey, "morvel payload", SyncCrypto::keyBytes);
    if (!payloadKey)
        return Failure::damaged;
    const auto nonce = envelope.subspan(1 + keyIdBytes, SyncCrypto::nonceBytes);
    const auto body = envelope.subspan(1 + keyIdBytes + SyncCrypto::nonceBytes);
    const auto ciphertext = body.first(body.size() - SyncCrypto::tagBytes);
    // Taken from the received bytes rather than from expected values, so an altered version or id
    // reaches the tag check and fails it.
    SyncBytes aad(envelope.begin(), envelope.begin() + 1 + keyIdBytes);
    const SyncBytes bound = additionalData(binding);
    aad.insert(aad.end(), bound.begin(), bound.end());
    auto stream = SyncCryptoStream::start(SyncCryptoStream::Direction::open, *payloadKey, nonce);
    SyncBytes plaintext(ciphertext.size());
    if (!stream || !stream->authenticate(aad) || !stream->update(ciphertext, plaintext.data())
        || !stream->finishOpening(body.last<SyncCrypto::tagBytes>())) {
        // Failure has no place for an OpenSSL code, so the returned value is dropped.
        SyncCryptoStream::takeError();
        std::fill(plaintext.begin(), plaintext.end(), 0);
        return Failure::damaged;
    }
    if (envelope[0] == static_cast<std::uint8_t>(Form::unpadded))
        return plaintext;
    if (plaintext.size() < lengthBytes)
        return Failure::damaged;
    const size_t length = framedLength(std::span(plaintext).first<lengthBytes>());
    // The size check above keeps the subtraction from wrapping. The bytes after the length are not
    // compared with zero; the tag has already covered them.
    if (length > plaintext.size() - lengthBytes)
        return Failure::damaged;
    return SyncBytes(plaintext.begin() + lengthBytes,
                     plaintext.begin() + static_cast<std::ptrdiff_t>(lengthBytes + length));
}

}
