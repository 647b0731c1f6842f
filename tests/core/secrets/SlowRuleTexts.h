#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace morvel::testing {

// `piece` written over and over up to `size` bytes, the last copy cut.
inline std::string repeatedTo(const std::string& piece, std::size_t size)
{
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.resize(size);
    return text;
}

// Texts of `size` bytes on which a backtracking engine ran the secret rule set for seconds to
// minutes, by name: prose on one line that mentions curl in every sentence, "curl " repeated, a Kubernetes-looking
// "kind: secret data:" repeated and a configuration file's password entry repeated on one line.
inline std::vector<std::pair<std::string, std::string>> slowRuleTexts(std::size_t size)
{
    return {
        {"prose mentioning curl",
         repeatedTo("Fetch it with curl if the browser fails; the quarterly report is attached and revenue grew. ",
                    size)},
        {"curl repeated", repeatedTo("curl ", size)},
        {"kind: secret data: repeated", repeatedTo("kind: secret data: ", size)},
        {"XML password entry repeated", repeatedTo("<add key=\"Password\" value=\"hunter2hunter2\" ", size)},
    };
}

}
