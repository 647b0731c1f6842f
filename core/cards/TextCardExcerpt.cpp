/*
 * Cuts and marks a clip's text for a small card. The text is split into grapheme clusters and also
 * folded for matching, and hits in the folded form are mapped back to positions in the original. A
 * search query becomes a phrase and a list of terms; the phrase is tried first, and the terms
 * serve when it is not found. `matchSnippet` finds an anchor, cuts a window around it, tidies the
 * cut and matches again inside it, while `highlight` segments the text as it stands. Word counts
 * take a separate path that mostly avoids splitting into clusters.
 */
#include "core/cards/TextCardExcerpt.h"

#include "core/base/NumberFormat.h"
#include "core/base/SearchFold.h"
#include "core/base/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>

namespace morvel {

namespace {

using Segment = TextCardExcerpt::Segment;

// A text as characters: cluster boundaries and the folded form, computed once per call.
class ClusterText {
public:
    explicit ClusterText(std::string_view utf8) : ClusterText(UnicodeText::toUnicode(utf8)) {}
    explicit ClusterText(icu::UnicodeString text)
        : unicode_(std::move(text))
        , boundaries_(UnicodeText::graphemeBoundaries(unicode_))
        , folded_(SearchFold::foldMapped(unicode_))
    {
    }

    // The boundaries include both the start and the end of the text, so there is one more of them
    // than there are characters. That is also why `slice` may be given `count()` as its end.
    int count() const { return static_cast<int>(boundaries_.size()) - 1; }
    UChar32 firstScalar(int i) const { return unicode_.char32At(boundaries_[static_cast<std::size_t>(i)]); }
    bool isWhiteSpace(int i) const { return UnicodeText::isWhiteSpace(firstScalar(i)); }
    bool isLineBreak(int i) const { return UnicodeText::isLineBreak(firstScalar(i)); }

    std::string slice(int from, int to) const
    {
        return UnicodeText::toUtf8(
            unicode_, {boundaries_[static_cast<std::size_t>(from)], boundaries_[static_cast<std::size_t>(to)]});
    }

    // The first occurrence at or after character `from`, as a range of characters.
    std::optional<std::pair<int, int>> find(std::string_view needle, int from) const
    {
        // `needle` must already be folded, as the callers do with `SearchFold::fold`; `from`
        // counts characters and is turned into a UTF-16 offset here.
        const auto range = SearchFold::find(folded_, boundaries_, needle, boundaries_[static_cast<std::size_t>(from)]);
        if (!range)
            return std::nullopt;
        return std::pair{characterAt(range->start), characterAt(range->end)};
    }

    // The character that starts at a UTF-16 offset (a cluster boundary).
    int characterAt(int32_t utf16) const
    {
        // With boundaries 0, 1, 3, 4 the offset 3 gives character 2. An offset inside a cluster
        // would give the character after it.
        return static_cast<int>(std::lower_bound(boundaries_.begin(), boundaries_.end(), utf16) - boundaries_.begin());
    }

private:
    // The order of these members matters: the other two are computed from `unicode_` in the
    // initialiser list, and members are initialised in the order they are declared.
    icu::UnicodeString unicode_;
    std::vector<int32_t> boundaries_;
    FoldedText folded_;
};

// Pieces of a text between white-space characters.
std::vector<std::string_view> whiteSpaceSeparated(std::string_view text)
{
    // The pieces are views into `text`, so they must not outlive it.
    std::vector<std::string_view> pieces;
    const std::vector<std::size_t> boundaries = UnicodeText::graphemeBoundaries(text);
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        if (!UnicodeText::isWhiteSpace(UnicodeText::firstScalar(text.substr(boundaries[i]))))
            continue;
        // Nothing is added between two white-space characters in a row: "a  b" gives "a" and "b",
        // with no empty piece.
        if (boundaries[i] > start)
            pieces.push_back(text.substr(start, boundaries[i] - start));
        start = boundaries[i + 1];
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

// Drops blank lines and trailing white space, then cuts the result to `limit` characters: "  a  ",
// an empty line and " b" become "  a" and " b".
std::string tidy(std::string_view text, int limit)
{
    const icu::UnicodeString unicode = UnicodeText::toUnicode(text);
    std::string result;
    bool first = true;
    const auto addLine = [&](int32_t start, int32_t end) {
        const icu::UnicodeString line = unicode.tempSubStringBetween(start, end);
        // Trailing white-space characters go; leading ones stay, so indentation survives.
        const std::vector<int32_t> clusters = UnicodeText::graphemeBoundaries(line);
        std::size_t kept = clusters.size() - 1;
        while (kept > 0 && UnicodeText::isWhiteSpace(line.char32At(clusters[kept - 1])))
            --kept;
        const std::string tidied = UnicodeText::toUtf8(line, {0, clusters[kept]});
        if (UnicodeText::trimmed(tidied, TrimSet::spacesAndTabs).empty())
            return;
        if (!first)
            result += '\n';
        result += tidied;
        first = false;
    };
    int32_t lineStart = 0;
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        // A scalar outside the basic plane takes two UTF-16 units and is stepped over whole.
        const int32_t next = i + U16_LENGTH(c);
        // Two line breaks in a row leave an empty line between them, which `addLine` drops.
        if (UnicodeText::isLineBreak(c)) {
            addLine(lineStart, i);
            lineStart = next;
        }
        i = next;
    }
    // The last line has no break after it, so the loop has not added it yet.
    addLine(lineStart, unicode.length());
    // A negative limit must become 0 before the cast, which would otherwise turn it into a huge
    // length.
    return std::string(UnicodeText::graphemePrefix(result, static_cast<std::size_t>(std::max(limit, 0))));
}

// One-character pieces are dropped when the query has several: "a cat" gives "cat", but "a" alone
// gives "a". "a b" leaves no terms, and the callers then return nothing.
std::vector<std::string> searchTerms(std::string_view query)
{
    const std::vector<std::string_view> pieces = whiteSpaceSeparated(query);
    std::vector<std::string> terms;
    for (std::string_view piece : pieces)
        if (pieces.size() == 1 || UnicodeText::graphemeCount(piece) > 1)
            terms.emplace_back(piece);
    return terms;
}

// The nearest sentence start among characters [from, before) of the text.
std::optional<int> sentenceStart(const ClusterText& text, int from, int before)
{
    if (before <= from)
        return std::nullopt;
    std::optional<int> boundary;
    // Later hits overwrite earlier ones, so the boundary closest to `before` wins. A full stop
    // counts only with white space after it, so the one in "3.5" does not. In "One. Two cats" with
    // `before` at the "c" of "cats", the boundary is 4 and skipping the space gives 5, the "T".
    for (int i = from; i < before; ++i) {
        if (text.isLineBreak(i)) {
            boundary = i + 1;
        } else {
            const UChar32 c = text.firstScalar(i);
            if ((c == '.' || c == '!' || c == '?') && i + 1 < before && text.isWhiteSpace(i + 1))
                boundary = i + 1;
        }
    }
    if (!boundary)
        return std::nullopt;
    int position = *boundary;
    while (position < before && text.isWhiteSpace(position))
        ++position;
    return position;
}

std::vector<Segment> segments(const ClusterText& text, std::vector<std::string> terms)
{
    std::vector<Segment> result;
    if (text.count() == 0)
        return result;
    std::vector<std::pair<std::size_t, std::string>> ordered;
    // `std::move` is only a cast here; the string is moved when the pair is built, after its
    // characters have been counted.
    for (std::string& term : terms)
        ordered.emplace_back(UnicodeText::graphemeCount(term), std::move(term));
    // Longer terms claim their place first: with "cat" and "cats", the word "cats" is marked whole
    // and the shorter hit inside it is refused. Terms of equal length stay in query order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::map<int, int> accepted;  // start -> end, never overlapping
    const auto overlaps = [&accepted](int start, int end) {
        // Accepted ranges do not overlap, so among those that start before `end` the last one also
        // reaches furthest. Checking that one is enough.
        auto after = accepted.lower_bound(end);
        if (after == accepted.begin())
            return false;
        return std::prev(after)->second > start;
    };
    for (const auto& [length, term] : ordered) {
        const std::string needle = SearchFold::fold(term);
        for (int from = 0;;) {
            const auto found = text.find(needle, from);
            if (!found)
                break;
            if (!overlaps(found->first, found->second))
                accepted.emplace(found->first, found->second);
            // The search goes on from the end of the hit whether it was accepted or not.
            from = found->second;
            if (from >= text.count())
                break;
        }
    }

    int position = 0;
    // The map is ordered by start, so this walks the text from left to right and fills the gaps
    // with unmarked runs: "a cat ran" with "cat" gives "a ", "cat" and " ran".
    for (const auto& [start, end] : accepted) {
        if (start > position)
            result.push_back({text.slice(position, start), false});
        result.push_back({text.slice(start, end), true});
        position = end;
    }
    if (position < text.count())
        result.push_back({text.slice(position, text.count()), false});
    return result;
}

}

std::string TextCardExcerpt::opening(std::string_view text, int maxCharacters)
{
    const auto limit = static_cast<std::size_t>(std::max(maxCharacters, 0));
    // Reading twice the limit leaves room for what `tidy` removes and keeps the work independent
    // of the text's length. If more than half of it is removed, the opening comes out shorter than
    // the limit.
    return tidy(UnicodeText::graphemePrefix(text, 2 * limit), maxCharacters);
}

// Words are runs of characters that do not start with white space. Read scalar by scalar they are
// the same runs, unless a character joins a white-space scalar to a mark after it (a space and a
// combining accent) or to a prepended mark before it: such texts are split into characters.
int TextCardExcerpt::wordCount(std::string_view text)
{
    int words = 0;
    bool inWord = false;
    bool afterJoinableSpace = false;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        // The cast to `unsigned char` keeps bytes from 0x80 up from turning negative and passing
        // for ASCII.
        UChar32 c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (c < 0x80) {
            // ASCII: white space is U+0009..U+000D and the space, which alone may take a mark.
            ++i;
            const bool space = c == ' ' || (c >= 0x09 && c <= 0x0D);
            afterJoinableSpace = c == ' ';
            if (space) {
                inWord = false;
            } else if (!inWord) {
                inWord = true;
                ++words;
            }
            continue;
        }
        // `i` still points at the lead byte here; the macro moves it past the sequence and makes
        // `c` negative when the bytes are not valid UTF-8.
        U8_NEXT(text.data(), i, length, c);
        const auto kind = static_cast<UGraphemeClusterBreak>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
        const bool joinsBefore = kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ;
        // The count so far is thrown away and the whole text counted again by characters. For "a",
        // a space and a combining accent, the scalars would give 2 words, but the accent belongs
        // to the space and the answer is 1.
        if (c < 0 || kind == U_GCB_PREPEND || (afterJoinableSpace && joinsBefore))
            return static_cast<int>(whiteSpaceSeparated(text).size());
        const bool space = UnicodeText::isWhiteSpace(c);
        // Controls and line breaks end a cluster, so a mark after them does not join them and the
        // fast count stays right.
        afterJoinableSpace = space && kind != U_GCB_CONTROL && kind != U_GCB_CR && kind != U_GCB_LF;
        if (space) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

std::optional<std::string> TextCardExcerpt::lengthLabel(std::string_view text, const std::string& locale)
{
    const std::string_view read = UnicodeText::graphemePrefixWithin(text, readLimit);
    const int words = wordCount(read);
    if (read.size() == text.size())
        return wordsLabel(words, locale);
    // The rest of the text is unread, so the count is a lower bound and gets a "+". Below 40 there
    // is no label, however many words the rest may hold.
    if (words < 40)
        return std::nullopt;
    return NumberFormat::grouped(words, locale) + "+ words";
}

std::optional<std::string> TextCardExcerpt::wordsLabel(int words, const std::string& locale)
{
    if (words < 40)
        return std::nullopt;
    return NumberFormat::grouped(words, locale) + " words";
}

std::optional<std::vector<TextCardExcerpt::Segment>>
TextCardExcerpt::matchSnippet(std::string_view text, std::string_view query, int leadIn, int maxCharacters)
{
    const std::vector<std::string> terms = searchTerms(query);
    if (terms.empty())
        return std::nullopt;
    leadIn = std::max(leadIn, 0);
    maxCharacters = std::max(maxCharacters, 0);
    const std::string_view phrase = UnicodeText::trimmed(query);
    const std::string foldedPhrase = SearchFold::fold(phrase);

    const icu::UnicodeString unicode = UnicodeText::toUnicode(UnicodeText::graphemePrefixWithin(text, readLimit));
    const FoldedText folded = SearchFold::foldMapped(unicode);
    std::optional<int32_t> anchorOffset;
    // The first occurrence of the whole phrase is the anchor, even when a single term occurs
    // earlier. Without it, the earliest hit of any term is taken.
    if (const auto phraseFound = SearchFold::find(folded, unicode, foldedPhrase))
        anchorOffset = phraseFound->start;
    else
        for (const std::string& term : terms)
            if (const auto termFound = SearchFold::find(folded, unicode, SearchFold::fold(term)))
                anchorOffset = std::min(anchorOffset.value_or(termFound->start), termFound->start);
    if (!anchorOffset)
        return std::nullopt;

    // Only the characters near the anchor matter, so only they are split into characters: enough
    // before it for the sentence search and the lead-in, and the cut's length after it. When the
    // window does not reach the start of the text, its own count of characters before the anchor
    // already exceeds every limit below, so the rules give the same answer as over the whole text.
    const int reach = std::max(160, leadIn + 31);
    // With `leadIn` 200 the window reaches back 231 characters, one more than the 230 up to which
    // the excerpt begins at the start of the text.
    const int32_t windowStart =
        UnicodeText::graphemeBoundaryBack(unicode, *anchorOffset, static_cast<std::size_t>(reach));
    const int32_t windowEnd =
        UnicodeText::graphemeBoundaryForward(unicode, *anchorOffset, 2 * static_cast<std::size_t>(maxCharacters));
    const ClusterText window(unicode.tempSubStringBetween(windowStart, windowEnd));
    // The anchor was an offset into the whole text; subtracting the window's start makes it one
    // into the window.
    const int d = window.characterAt(*anchorOffset - windowStart);
    int start = 0;
    // An anchor close to the start shows the text from its beginning: with `leadIn` 20 that holds
    // up to character 50, and from 51 on a starting point is searched for.
    if (leadIn + 30 < d) {
        if (const auto sentence = sentenceStart(window, d - std::min(d, 160), d)) {
            start = *sentence;
        } else {
            // No sentence starts nearby, so the excerpt begins after the first white space of the
            // lead-in: with the anchor at 100, `leadIn` 20 and a space at 83, it starts at 84.
            // Without white space it starts at 80, even inside a word.
            const int p = d - leadIn;
            start = p;
            for (int i = p; i < d; ++i)
                if (window.isWhiteSpace(i)) {
                    start = i + 1;
                    break;
                }
        }
    }
    // The `long long` factor keeps doubling a large `maxCharacters` from overflowing `int`.
    const int end = static_cast<int>(std::min<long long>(window.count(), start + 2LL * maxCharacters));
    std::string excerpt = tidy(window.slice(start, end), maxCharacters);
    // `start` stays 0 only when the beginning of the text is shown, because both searches above
    // give at least 1. The ellipsis is added after the cut, so the excerpt can be one character
    // longer than `maxCharacters`.
    if (start > 0)
        excerpt.insert(0, "\u2026");

    // Tidying may have removed characters, so earlier positions no longer hold and matching runs
    // again on the finished excerpt.
    const ClusterText cut(excerpt);
    if (cut.find(foldedPhrase, 0))
        return segments(cut, {std::string(phrase)});
    return segments(cut, terms);
}

std::optional<std::vector<TextCardExcerpt::Segment>> TextCardExcerpt::highlight(std::string_view text,
                                                                                std::string_view query)
{
    const std::vector<std::string> terms = searchTerms(query);
    if (terms.empty())
        return std::nullopt;
    const std::string_view phrase = UnicodeText::trimmed(query);
    const ClusterText whole(text);
    // When the phrase occurs, its terms are not marked on their own: "red car" in "red car, red
    // bus" leaves the second "red" plain.
    if (whole.find(SearchFold::fold(phrase), 0))
        return segments(whole, {std::string(phrase)});
    return segments(whole, terms);
}

}
