#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Finds which of a fixed set of byte strings occur in a text, in one pass over the text
// (an Aho-Corasick automaton built once).
class KeywordSet {
public:
    KeywordSet() = default;
    explicit KeywordSet(std::vector<std::string> keywords);

    const std::vector<std::string>& keywords() const { return keywords_; }

    // found[i] tells whether keywords()[i] occurs in `text` as a byte substring.
    std::vector<bool> occurring(std::string_view text) const;

private:
    struct State {
        std::array<int32_t, 256> next{};
        int32_t fail = 0;
        std::vector<int32_t> ends;  // keywords ending here, including those reached through `fail`
    };
    std::vector<std::string> keywords_;
    std::vector<State> states_;
};

}
