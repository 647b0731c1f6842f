#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Number reading and writing that never follows the process locale (the app sets one).
struct CNumber {
    struct Prefix {
        double value = 0;
        std::size_t consumed = 0;  // 0 when no number was read
    };
    // strtod in the "C" locale over the start of the text (leading white space skipped, "+5",
    // "0x1A", "inf", "nan" accepted as strtod accepts them).
    static Prefix strtod(std::string_view text);

    // The whole text is one number for strtod in the "C" locale, the text does not start with
    // white space and the value is finite. Nothing otherwise.
    static std::optional<double> parseWhole(std::string_view text);

    // Fixed-point text with `decimals` digits after a full stop ("2.3"); rounding as to_chars does
    // (round to nearest of the exact binary value).
    static std::string fixed(double value, int decimals);
    // The shortest text with at most `digits` significant digits, as printf's "%.<digits>g" in the
    // "C" locale: 1.25 -> "1.2", 3.0 -> "3".
    static std::string significant(double value, int digits);

    // The value of an ASCII hexadecimal digit (either case), or -1.
    static constexpr int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }
};

}
