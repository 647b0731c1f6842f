#pragma once
#include "app/cards/faces/StyledRuns.h"

#include <string_view>

namespace morvel {

// The texts of a text clip's faces: the short excerpt (an opening with a medium first line, or
// the part around the first search match with the matches marked) and the expanded text (the
// first 20,000 characters with every match marked). A query counts when it has a character.
struct CardExcerpt {
    static constexpr int leadIn = 50;
    static constexpr int matchCharacters = 400;
    static constexpr int openingCharacters = 600;
    static constexpr int expandedCharacters = 20000;

    static StyledRuns textExcerpt(std::string_view text, std::string_view query);
    static StyledRuns fullText(std::string_view text, std::string_view query);
};

}
