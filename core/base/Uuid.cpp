/*
 * Formats, parses and generates 16-byte UUIDs. Both random() forms fill the bytes from their
 * source and finish through fromRandomBytes, which sets the fixed bits.
 */
#include "core/base/Uuid.h"

#include "core/base/CNumber.h"

namespace morvel {

namespace {

constexpr char upperHex[] = "0123456789ABCDEF";

// Indexes into the 36-character text; toString tests byte indexes instead.
bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}

std::string Uuid::toString() const
{
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += upperHex[bytes[i] >> 4];
        text += upperHex[bytes[i] & 0xF];
    }
    return text;
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid uuid;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int hi = CNumber::hexDigit(text[i]);
        // The digit groups have 8, 4, 4, 4 and 12 characters, all even, so a pair never straddles
        // a hyphen and i + 1 stays within the text.
        const int lo = CNumber::hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        uuid.bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return uuid;
}

Uuid Uuid::fromRandomBytes(std::array<std::uint8_t, 16> random)
{
    // Puts version 4 in the high half of byte 6 and the variant in the top two bits of byte 8:
    // 0xFF becomes 0x4F and 0xBF.
    random[6] = static_cast<std::uint8_t>((random[6] & 0x0F) | 0x40);
    random[8] = static_cast<std::uint8_t>((random[8] & 0x3F) | 0x80);
    return Uuid{random};
}

// Takes two words, lowest byte first, so the same generator state gives the same UUID.
Uuid Uuid::random(std::mt19937_64& generator)
{
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t word = generator();
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[half * 8 + i] = static_cast<std::uint8_t>(word & 0xFF);
            word >>= 8;
        }
    }
    return fromRandomBytes(bytes);
}

Uuid Uuid::random()
{
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Each call of the device supplies four bytes.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<std::uint8_t>(word & 0xFF);
            word >>= 8;
        }
    }
    return fromRandomBytes(bytes);
}

}
