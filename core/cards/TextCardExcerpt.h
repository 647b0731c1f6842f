#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// What a small card shows of a clip's text: a tidy opening, word counts and, while searching, an
// excerpt around the first match or the whole text with every match marked. Counts and positions
// are in characters (grapheme clusters); matching ignores case and diacritics. Of a longer text
// than `readLimit` bytes the excerpts and the length label read only the characters in its first
// `readLimit` bytes, so a card of a text of megabytes costs no more than one of 64 KiB.
struct TextCardExcerpt {
    static constexpr std::size_t readLimit = 64 * 1024;

    // One run of an excerpt; the runs of a result, joined, give back the segmented text.
    struct Segment {
        std::string text;
        bool isMatch = false;
        bool operator==(const Segment&) const = default;
    };

    // The first 2 × maxCharacters characters with trailing white space and blank lines removed,
    // cut to maxCharacters.
    static std::string opening(std::string_view text, int maxCharacters);
    // Maximal runs of characters that are neither white space nor line breaks.
    static int wordCount(std::string_view text);
    // "<count> words", the count grouped for `locale`; nothing below 40 words. Of a text longer
    // than `readLimit` bytes the words in what is read, as "<count>+ words" (its whole count is
    // for a worker thread: `countsOnlyPart`, then `wordsLabel`).
    static std::optional<std::string> lengthLabel(std::string_view text, const std::string& locale);
    static bool countsOnlyPart(std::string_view text) { return text.size() > readLimit; }
    static std::optional<std::string> wordsLabel(int words, const std::string& locale);
    // An excerpt around the first match; nothing when the query has no terms or nothing matches
    // (within the first `readLimit` bytes).
    static std::optional<std::vector<Segment>> matchSnippet(std::string_view text, std::string_view query, int leadIn,
                                                            int maxCharacters);
    // The whole text segmented by every match; nothing when the query has no terms.
    static std::optional<std::vector<Segment>> highlight(std::string_view text, std::string_view query);
};

}
