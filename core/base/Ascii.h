#pragma once

#include <algorithm>
#include <string_view>

namespace morvel {

// ASCII letters and digits, whatever the process locale (unlike <cctype>).
struct Ascii {
    static constexpr bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static constexpr bool isAlphanumeric(char c) { return isAlpha(c) || isDigit(c); }
    // A-Z to a-z; every other byte as it is.
    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    // Whether every byte is below 0x80 (true for the empty text).
    static constexpr bool isAscii(std::string_view text)
    {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
};

}
