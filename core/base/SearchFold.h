#pragma once

#include "core/base/UnicodeText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Text folded for matching, with a map back to the original: sources[i] is the UTF-16 offset in
// the original of the unit that produced units[i] (non-decreasing).
struct FoldedText {
    std::u16string units;
    std::vector<int32_t> sources;
    int32_t originalLength = 0;
    bool operator==(const FoldedText&) const = default;
};

// Case- and diacritic-insensitive matching without locale: a text is folded by canonical
// decomposition and full case folding, nonspacing marks (Mn) are dropped and what is left is
// recomposed. Canonically equivalent texts fold alike. Fold a text once and match it many times;
// this one matcher serves search grades and highlights alike.
struct SearchFold {
    // The folded text as UTF-8: the prepared form of search fields and needles.
    static std::string fold(std::string_view utf8);
    // The same, appended to `out`.
    static void foldInto(std::string_view utf8, std::string& out);
    // Copies `text` with its ASCII letters made small to `to` (room for text.size() bytes);
    // whether every byte was ASCII.
    static bool writeSmall(std::string_view text, char* to);
    static std::string fold(const icu::UnicodeString& text);
    static std::string fold(const char* utf8) { return fold(std::string_view(utf8)); }
    // The folded text as UTF-16 with its map back to `text`.
    static FoldedText foldMapped(const icu::UnicodeString& text);

    // Whether a folded needle occurs in a folded haystack. An empty needle (a query of nothing
    // but marks folds to one) occurs nowhere, as with find.
    static bool contains(std::string_view haystack, std::string_view needle);
    // The byte offset of the first occurrence at or after `from`; npos when there is none.
    static std::size_t position(std::string_view haystack, std::string_view needle, std::size_t from = 0);

    // The first occurrence of a folded needle in a folded text whose original unit lies at or
    // after `from` (a UTF-16 offset in the original), as a UTF-16 range of the original widened
    // to grapheme-cluster boundaries. Nothing for an empty needle or no occurrence.
    static std::optional<Utf16Range> find(const FoldedText& haystack, const icu::UnicodeString& original,
                                          std::string_view needle, int32_t from = 0);
    // The same, with the original's cluster boundaries (UnicodeText::graphemeBoundaries) computed
    // once by a caller that searches one text many times.
    static std::optional<Utf16Range> find(const FoldedText& haystack, const std::vector<int32_t>& boundaries,
                                          std::string_view needle, int32_t from = 0);
};

// A search query prepared once: the query trimmed of white space and line breaks, and its words
// (split at every character whose first scalar is White_Space), each as typed and folded.
struct SearchQuery {
    explicit SearchQuery(std::string_view query);

    std::string phrase;
    std::string foldedPhrase;
    std::vector<std::string> words;
    std::vector<std::string> foldedWords;
    // Where each folded word sits in the folded phrase (npos where it cannot be told), so a
    // matcher can look for the phrase only where one of its words occurs.
    std::vector<std::size_t> foldedWordOffsets;
};

}
