#include "core/secrets/GoPattern.h"

namespace morvel {

namespace {

constexpr std::string_view kWord = "0-9A-Za-z_";
constexpr std::string_view kSpace = "\\t\\n\\f\\r ";

// "[" or "[^" with the set and "]". Appended, not built with operator+: GCC 12 at -O3 warns falsely
// on "literal" + std::string.
std::string bracketed(std::string_view opening, std::string_view set)
{
    std::string out(opening);
    out.append(set).append("]");
    return out;
}

// The class an escape stands for, as an ICU set; nothing for other escapes.
std::string classFor(char escape)
{
    switch (escape) {
    case 'w':
        return bracketed("[", kWord);
    case 'W':
        return bracketed("[^", kWord);
    case 'd':
        return "[0-9]";
    case 'D':
        return "[^0-9]";
    case 's':
        return bracketed("[", kSpace);
    case 'S':
        return bracketed("[^", kSpace);
    default:
        return {};
    }
}

// Go's word boundary compares ASCII word characters whatever the case flag.
std::string boundary(bool at)
{
    const std::string word = bracketed("[", kWord);
    return at ? "(?-i:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))"
              : "(?-i:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
}

}

std::string GoPattern::asIcu(std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char escape = pattern[++i];
            if (escape == 'Q') {  // quoted text stays as it is, up to \E
                const std::size_t end = pattern.find("\\E", i + 1);
                const std::size_t stop = end == std::string_view::npos ? pattern.size() : end + 2;
                out.append(pattern.substr(i - 1, stop - (i - 1)));
                i = stop - 1;
            } else if (const std::string set = classFor(escape); !set.empty()) {
                // Within a class the set nests; a "-" after it is a plain hyphen in Go.
                out += set;
                if (inClass && i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
                    out += "\\-";
                    ++i;
                }
            } else if (!inClass && (escape == 'b' || escape == 'B')) {
                out += boundary(escape == 'b');
            } else {
                out += c;
                out += escape;
            }
            continue;
        }
        if (!inClass && c == '[') {
            inClass = true;
            out += c;
            // "^" and a first "]" belong to the class.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^')
                out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']')
                out += pattern[++i];
            continue;
        }
        if (inClass && c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {  // [:alpha:]
            const std::size_t end = pattern.find(":]", i + 2);
            if (end != std::string_view::npos) {
                out.append(pattern.substr(i, end + 2 - i));
                i = end + 1;
                continue;
            }
        }
        if (inClass && c == ']')
            inClass = false;
        out += c;
    }
    return out;
}

}
