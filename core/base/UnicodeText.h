#pragma once

#include <unicode/umachine.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// A range of UTF-16 code units, [start, end).
struct Utf16Range {
    int32_t start = 0;
    int32_t end = 0;
    int32_t length() const { return end - start; }
    bool operator==(const Utf16Range&) const = default;
};

// The characters a trim removes.
enum class TrimSet {
    whiteSpace,     // White_Space: category Z, U+0009..U+000D, U+0085 (line breaks included)
    spacesAndTabs,  // category Zs and U+0009
    lineBreaks,     // U+000A..U+000D, U+0085, U+2028, U+2029
};

// Unicode text services over UTF-8 strings. "Character" means an extended grapheme cluster
// (root locale). All functions are pure and safe from any thread; none uses the process locale.
// Functions that take UTF-8 or a converted icu::UnicodeString also take a C string as UTF-8.
struct UnicodeText {
    // Conversion. Ill-formed UTF-8 becomes U+FFFD.
    static icu::UnicodeString toUnicode(std::string_view utf8);
    static std::string toUtf8(const icu::UnicodeString& text);
    static std::string toUtf8(const icu::UnicodeString& text, Utf16Range range);
    static bool isValidUtf8(std::string_view utf8);

    // UTF-16 lengths and positions of UTF-8 text. Offsets are clamped to the text; an offset
    // inside a sequence (or a surrogate pair) moves back to the start of that character.
    static int32_t utf16Length(std::string_view utf8);
    static std::size_t utf8Offset(std::string_view utf8, int32_t utf16Offset);
    static int32_t utf16Offset(std::string_view utf8, std::size_t utf8Offset);
    static std::string utf16Substring(std::string_view utf8, Utf16Range range);

    // Grapheme clusters. The UTF-8 forms walk the bytes without converting the whole text,
    // and the prefix stops after `count` clusters, so they suit multi-megabyte input.
    static std::size_t graphemeCount(std::string_view utf8);
    static std::size_t graphemeCount(const icu::UnicodeString& text);
    static std::size_t graphemeCount(const char* utf8) { return graphemeCount(std::string_view(utf8)); }
    // The count, but no further than `limit` (a megabyte text whose length only matters up to it).
    static std::size_t graphemeCount(std::string_view utf8, std::size_t limit);
    // The first / last `count` clusters (the whole text when it has fewer); views into `utf8`.
    static std::string_view graphemePrefix(std::string_view utf8, std::size_t count);
    static std::string_view graphemeSuffix(std::string_view utf8, std::size_t count);
    // The longest prefix of whole clusters within the first `maxBytes` bytes (the whole text
    // when it fits); reads only the clusters at the cut.
    static std::string_view graphemePrefixWithin(std::string_view utf8, std::size_t maxBytes);
    // The text when it has at most `maxCount` clusters; else its first `maxCount` - 1 and an
    // ellipsis (U+2026), `maxCount` in all.
    static std::string truncated(std::string_view utf8, std::size_t maxCount);
    // Each cluster as a view into `utf8`, in order.
    static std::vector<std::string_view> graphemes(std::string_view utf8);
    // Cluster boundaries including 0 and the end: byte offsets / UTF-16 offsets.
    static std::vector<std::size_t> graphemeBoundaries(std::string_view utf8);
    static std::vector<int32_t> graphemeBoundaries(const icu::UnicodeString& text);
    static std::vector<std::size_t> graphemeBoundaries(const char* utf8)
    {
        return graphemeBoundaries(std::string_view(utf8));
    }
    // The nearest cluster boundary at or before / at or after a UTF-16 offset (clamped).
    static int32_t graphemeBoundaryAtOrBefore(const icu::UnicodeString& text, int32_t utf16Offset);
    static int32_t graphemeBoundaryAtOrAfter(const icu::UnicodeString& text, int32_t utf16Offset);
    // The boundary `count` clusters before / after the boundary at `utf16Offset`, stopping at the
    // start / end of the text. Reads only those clusters.
    static int32_t graphemeBoundaryBack(const icu::UnicodeString& text, int32_t utf16Offset, std::size_t count);
    static int32_t graphemeBoundaryForward(const icu::UnicodeString& text, int32_t utf16Offset, std::size_t count);

    // Character sets, tested on one scalar (for a cluster: its first scalar).
    static bool isWhiteSpace(UChar32 c);  // TrimSet::whiteSpace
    static bool isSpaceOrTab(UChar32 c);  // TrimSet::spacesAndTabs
    static bool isLineBreak(UChar32 c);   // TrimSet::lineBreaks
    static bool isIn(UChar32 c, TrimSet set);
    // The first scalar of the text; U_SENTINEL (-1) when it is empty.
    static UChar32 firstScalar(std::string_view utf8);

    // Trimming per scalar at both ends (or one end). Views into `utf8`.
    static std::string_view trimmed(std::string_view utf8, TrimSet set = TrimSet::whiteSpace);
    static std::string_view trimmedStart(std::string_view utf8, TrimSet set = TrimSet::whiteSpace);
    static std::string_view trimmedEnd(std::string_view utf8, TrimSet set = TrimSet::whiteSpace);

    // Full case mapping and case folding, locale-free (root locale): "ß" upper-cases to "SS".
    static std::string lowercased(std::string_view utf8);
    static std::string uppercased(std::string_view utf8);
    static std::string caseFolded(std::string_view utf8);

    // Normalisation; canonical equivalence compares NFC forms.
    static std::string nfc(std::string_view utf8);
    static std::string nfd(std::string_view utf8);
    static bool canonicallyEqual(std::string_view a, std::string_view b);

    // Character properties.
    static bool isAlphabetic(UChar32 c);    // Alphabetic property
    static bool hasNumericType(UChar32 c);  // Numeric_Type is not None
    static bool isLetter(UChar32 c);        // general category L
    static bool isMark(UChar32 c);          // general category M
    static bool isNumber(UChar32 c);        // general category N
};

}
