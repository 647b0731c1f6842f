#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace morvel {

// A 128-bit identifier, written upper-case and hyphenated
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    auto operator<=>(const Uuid&) const = default;

    std::string toString() const;

    // Accepts exactly the canonical 36-character form, hex digits in either case.
    static std::optional<Uuid> parse(std::string_view text);

    // A version 4 (random) UUID from 16 random bytes; the version and variant bits are set here.
    static Uuid fromRandomBytes(std::array<std::uint8_t, 16> random);
    // A version 4 UUID from the given generator (tests pass a seeded engine).
    static Uuid random(std::mt19937_64& generator);
    // A version 4 UUID from std::random_device.
    static Uuid random();
};

// For unordered containers: the first eight bytes, random in a version 4 UUID.
struct UuidHash {
    std::size_t operator()(const Uuid& id) const
    {
        std::size_t hash = 0;
        std::memcpy(&hash, id.bytes.data(), sizeof hash);
        return hash;
    }
};

}
