/*
 * Digests bytes in memory with SHA-256 and spells the result in hex behind a one-letter prefix, so
 * that text and data with equal bytes still get different fingerprints.
 */
#include "core/sync/sealing/SyncHash.h"

#include "core/base/UnicodeText.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace morvel {
namespace {

std::string fingerprint(char prefix, const void* bytes, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes, length, digest, &digestLength, EVP_sha256(), nullptr) != 1)
        std::abort();  // SHA-256 of memory cannot fail short of a broken library
    static constexpr char hex[] = "0123456789abcdef";
    std::string out{prefix, ':'};
    // Prefix and colon, then two digits for each of the 32 digest bytes: 2 + 64 = 66.
    out.reserve(2 + 2 * digestLength);
    for (unsigned i = 0; i < digestLength; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

}

std::string SyncHash::ofText(std::string_view text)
{
    const auto content = UnicodeText::trimmed(text, TrimSet::whiteSpace);
    return fingerprint('t', content.data(), content.size());
}

std::string SyncHash::ofData(std::span<const std::uint8_t> data) { return fingerprint('d', data.data(), data.size()); }

}
