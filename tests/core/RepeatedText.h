/*
 * Builds long test strings from a short piece, reserving the full length first; zero `times` gives
 * an empty string.
 */
#pragma once

#include <cstddef>
#include <string>

namespace morvel::testing {

// `piece` written `times` times over.
inline std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

}
