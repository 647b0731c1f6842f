#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// A text's folding (SearchFold::fold) told as where it differs from the text with its ASCII letters
// made small: an ASCII character folds to itself made small, and most texts hold few others (an
// accented letter here and there), so the difference takes a few bytes where a folded copy takes
// as many as the text. Each run of non-ASCII characters that folds to other bytes is kept as its
// place, its length and what it folds to.
struct FoldDelta {
    // The difference, or nothing when it would take more than `limit` bytes.
    static std::optional<std::string> of(std::string_view text, std::size_t limit);
    // Writes `text`'s folding, given its difference, at `out`, which has room for
    // text.size() + delta.size() bytes; returns the end of what it wrote.
    static char* writeFolded(std::string_view text, std::string_view delta, char* out);
    // The folding's length.
    static std::size_t foldedSize(std::string_view text, std::string_view delta);
    // Where the folding's bytes [at, at + length) are read from, when all from one stretch of the
    // text that folds to itself made small: their offset in the text; nothing when they are not.
    static std::optional<std::size_t> plainAt(std::string_view text, std::string_view delta, std::size_t at,
                                              std::size_t length);
};

}
