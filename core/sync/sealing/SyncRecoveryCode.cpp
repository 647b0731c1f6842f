/*
 * Turns a sync key into text a person can copy down, and turns that text back into the key. format
 * appends two check bytes and cuts the 34 bytes into 5-bit digits. parse drops separators,
 * rebuilds the bytes and recomputes the check through the same helper, so both directions have to
 * agree on the alphabet, the bit order and the check.
 */
#include "core/sync/sealing/SyncRecoveryCode.h"

#include "core/sync/sealing/SyncCrypto.h"

#include <openssl/evp.h>

namespace morvel {
namespace {

constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t checkBytes = 2;
// Rounds up to whole digits: 34 bytes are 272 bits, and (272 + 4) / 5 gives 55 digits with 3
// padding bits.
constexpr size_t codeLength = ((SyncCrypto::keyBytes + checkBytes) * 8 + 4) / 5;

SyncBytes check(const SyncBytes& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
    return SyncBytes(digest, digest + checkBytes);
}

int valueOf(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O')
        c = '0';
    if (c == 'I' || c == 'L')
        c = '1';
    // The index in the alphabet is the digit's value, so reordering the alphabet would make codes
    // already written down unreadable. U has no place in it and gives -1.
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}

std::string SyncRecoveryCode::format(const SyncBytes& key)
{
    SyncBytes bytes = key;
    const SyncBytes sum = check(key);
    bytes.insert(bytes.end(), sum.begin(), sum.end());
    std::string code;
    unsigned buffer = 0;
    int bits = 0;
    size_t written = 0;
    const auto put = [&](unsigned value) {
        if (written > 0 && written % 5 == 0)
            code.push_back('-');
        code.push_back(alphabet[value & 31]);
        ++written;
    };
    for (const std::uint8_t byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        // At most 4 bits wait from the byte before, so the wanted bits stay low in the buffer;
        // older ones shift off the top or are masked by put.
        while (bits >= 5) {
            bits -= 5;
            put(buffer >> bits);
        }
    }
    if (bits > 0)
        put(buffer << (5 - bits));
    return code;
}

std::optional<SyncBytes> SyncRecoveryCode::parse(std::string_view code)
{
    std::string digits;
    for (const char c : code) {
        if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        digits.push_back(c);
    }
    if (digits.size() != codeLength)
        return std::nullopt;
    SyncBytes bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : digits) {
        const int value = valueOf(c);
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    // The 3 padding bits must be zero, or several last digits would read as the same key.
    if (bytes.size() != SyncCrypto::keyBytes + checkBytes || (buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    SyncBytes key(bytes.begin(), bytes.begin() + SyncCrypto::keyBytes);
    if (check(key) != SyncBytes(bytes.begin() + SyncCrypto::keyBytes, bytes.end()))
        return std::nullopt;
    return key;
}

}
