#pragma once
#include <cstdint>
#include <string_view>

namespace morvel {

// Which bytes a text holds, in 64 bits: each small ASCII letter and each digit has a bit of its
// own, every other byte shares one of the rest. Such a bit is set exactly when the text holds its
// byte, so a search for that one byte (as a folded text has them) is answered without reading it.
struct ByteMask {
    static std::uint64_t of(std::string_view text);
    static std::uint64_t bit(unsigned char byte);
    // Whether `byte`'s bit is its own.
    static bool isOwn(unsigned char byte);
};

}
