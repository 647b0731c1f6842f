/*
 * Turns bytes into padded base64 text and back. Encoding takes three bytes at a time and pads the
 * last group. The strict decoder rejects foreign characters and the lenient one drops them; both
 * then share one routine that checks length and padding. Bad input gives nothing, while empty
 * input gives an empty string.
 */
#include "core/base/Base64.h"

#include <array>

namespace morvel {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of the alphabet, built at compile time. Entries start at -1 because 0 is a real
// value, that of A.
constexpr std::array<signed char, 256> decodingTable()
{
    std::array<signed char, 256> table{};
    for (auto& entry : table) {
        entry = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}

constexpr auto sextets = decodingTable();

// Without the cast, bytes from 0x80 up could become negative indexes.
int sextet(char c) { return sextets[static_cast<unsigned char>(c)]; }

// Decodes alphabet characters and "=" only (the caller has filtered the rest).
std::optional<std::string> decodeFiltered(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    if (padding > 2 || (padding > 0 && text.size() < 4)) {
        return std::nullopt;
    }
    const std::size_t data = text.size() - padding;
    std::string out;
    out.reserve(data / 4 * 3 + 2);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < data; ++i) {
        const int value = sextet(text[i]);
        if (value < 0) {
            return std::nullopt;  // "=" before the end
        }
        // Old bits may run off the top, since at most 12 are ever pending. For TQ== the values 19
        // and 16 make 1232 in 12 bits; shifting by 4 gives 77, the letter M, and the 4 bits left
        // over are dropped.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}

std::string Base64::encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Widened through unsigned char, or a byte from 0x80 up could spread sign bits over its
    // neighbours.
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left gives two characters and two pads, two bytes give three characters and one
    // pad.
    if (rest > 0) {
        std::uint32_t n = at(i) << 16;
        if (rest == 2) {
            n |= at(i + 1) << 8;
        }
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text)
{
    for (const char c : text) {
        if (c != '=' && sextet(c) < 0) {
            return std::nullopt;
        }
    }
    return decodeFiltered(text);
}

std::optional<std::string> Base64::decodeLenient(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c == '=' || sextet(c) >= 0) {
            kept += c;
        }
    }
    return decodeFiltered(kept);
}

}
