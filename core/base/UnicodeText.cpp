/*
 * Converts, measures, cuts, trims, case-maps and normalises text through ICU. The offset and trim
 * code decodes scalar by scalar with U8_NEXT, where a negative scalar marks ill-formed bytes. The
 * grapheme code takes a fresh break iterator from characterBreaks, set over UTF-8 bytes by
 * Utf8Breaks or over UTF-16 by breaksOver, and has a fallback for a null one. Case mapping goes
 * through toUnicode and back through toUtf8, except when ASCII is lower-cased. An iterator borrows
 * its text, so the text must stay alive and unchanged while the iterator is in use.
 */
#include "core/base/UnicodeText.h"

#include "core/base/Ascii.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace morvel {

namespace {

// A fresh character break iterator, cloned from one built once (building from rules is slow).
std::unique_ptr<icu::BreakIterator> characterBreaks()
{
    // Initialised on the first call, and just once even when several threads arrive together. If
    // ICU cannot build it, it stays null and each later call returns null too.
    static const std::unique_ptr<const icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return std::unique_ptr<const icu::BreakIterator>(U_SUCCESS(status) ? made.release() : nullptr);
    }();
    // A break iterator carries its text and its current position, so callers cannot share one;
    // each gets its own clone.
    return std::unique_ptr<icu::BreakIterator>(prototype ? prototype->clone() : nullptr);
}

// A break iterator over UTF-8 bytes; its offsets are byte offsets.
struct Utf8Breaks {
    explicit Utf8Breaks(std::string_view utf8) : iterator(characterBreaks())
    {
        UErrorCode status = U_ZERO_ERROR;
        // The UText refers to the caller's bytes and does not copy them, so the view must outlive
        // this object.
        text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (iterator && U_SUCCESS(status))
            iterator->setText(text, status);
        // Catches a failure of either call above. Users then need to test just the iterator, not a
        // status as well.
        if (U_FAILURE(status))
            iterator.reset();
    }
    ~Utf8Breaks() { utext_close(text); }
    // A copy would close the same UText a second time.
    Utf8Breaks(const Utf8Breaks&) = delete;
    Utf8Breaks& operator=(const Utf8Breaks&) = delete;

    std::unique_ptr<icu::BreakIterator> iterator;
    UText* text = nullptr;
};

// The iterator keeps a reference to the string, so never pass a temporary. Its offsets are UTF-16
// code units, unlike those of Utf8Breaks.
std::unique_ptr<icu::BreakIterator> breaksOver(const icu::UnicodeString& text)
{
    auto iterator = characterBreaks();
    if (iterator)
        iterator->setText(text);
    return iterator;
}

// Clusters of ASCII text: one per byte, except that CR LF is one.
std::size_t asciiGraphemeCount(std::string_view utf8)
{
    // Starts from one cluster per byte and takes one off for each CR LF: "a\r\nb" has 4 bytes and
    // gives 3. Starting at index 1 keeps i - 1 in range and leaves an empty text at 0.
    std::size_t count = utf8.size();
    for (std::size_t i = 1; i < utf8.size(); ++i)
        if (utf8[i] == '\n' && utf8[i - 1] == '\r')
            --count;
    return count;
}

const uint8_t* bytes(std::string_view utf8) { return reinterpret_cast<const uint8_t*>(utf8.data()); }

// ICU indexes with int32_t, so the size has to fit that type.
int32_t length32(std::string_view utf8) { return static_cast<int32_t>(utf8.size()); }

// ICU owns the returned instance; it must not be deleted.
const icu::Normalizer2* nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

const icu::Normalizer2* nfdNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFDInstance(status);
}

std::string normalized(const icu::Normalizer2* normalizer, std::string_view utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    // Most texts are in the form already: well-formed UTF-8 is checked where it stands, with no copy
    // in UTF-16. Ill-formed bytes go the long way, which makes each a U+FFFD.
    if (UnicodeText::isValidUtf8(utf8)
        && normalizer->isNormalizedUTF8(icu::StringPiece(utf8.data(), length32(utf8)), status) && U_SUCCESS(status))
        return std::string(utf8);
    // ICU functions do nothing when they are handed a failed status, so an error from the quick
    // check must be cleared first.
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(UnicodeText::toUnicode(utf8), status);
    // If normalising fails, the text comes back as it was.
    return U_SUCCESS(status) ? UnicodeText::toUtf8(result) : std::string(utf8);
}

}

icu::UnicodeString UnicodeText::toUnicode(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), length32(utf8)));
}

std::string UnicodeText::toUtf8(const icu::UnicodeString& text)
{
    std::string result;
    return text.toUTF8String(result);
}

std::string UnicodeText::toUtf8(const icu::UnicodeString& text, Utf16Range range)
{
    // Clamping the end to at least the start makes a reversed range give an empty string. The
    // order matters: the end's lower bound is the start already clamped.
    const int32_t start = std::clamp(range.start, 0, text.length());
    const int32_t end = std::clamp(range.end, start, text.length());
    std::string result;
    // The temporary substring is a read-only alias of the text's buffer, so the units are not
    // copied before conversion.
    return text.tempSubStringBetween(start, end).toUTF8String(result);
}

bool UnicodeText::isValidUtf8(std::string_view utf8)
{
    const int32_t length = length32(utf8);
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes(utf8), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Counts 1 for each scalar up to U+FFFF, 2 for each one above, and 1 for each ill-formed sequence,
// the length of the U+FFFD that toUnicode puts there.
int32_t UnicodeText::utf16Length(std::string_view utf8)
{
    const int32_t length = length32(utf8);
    int32_t units = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes(utf8), i, length, c);
        units += c < 0 ? 1 : U16_LENGTH(c);
    }
    return units;
}

// Moves on only past scalars that end at or before the offset. In "a😀b" the emoji covers units 1
// and 2 and bytes 1 to 4: offset 3 gives byte 5, while offset 2, inside the pair, gives byte 1.
std::size_t UnicodeText::utf8Offset(std::string_view utf8, int32_t utf16Offset)
{
    const int32_t length = length32(utf8);
    int32_t units = 0;
    int32_t i = 0;
    while (i < length) {
        int32_t next = i;
        UChar32 c;
        U8_NEXT(bytes(utf8), next, length, c);
        units += c < 0 ? 1 : U16_LENGTH(c);
        if (units > utf16Offset)
            break;
        i = next;
    }
    return static_cast<std::size_t>(i);
}

// The reverse walk: a scalar counts only if it ends at or before the target byte. In "a😀b" byte 5
// gives 3, and byte 3, inside the emoji, gives 1.
int32_t UnicodeText::utf16Offset(std::string_view utf8, std::size_t utf8Offset)
{
    const int32_t length = length32(utf8);
    const int32_t target = static_cast<int32_t>(std::min(utf8Offset, utf8.size()));
    int32_t units = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes(utf8), i, length, c);
        if (i > target)
            break;
        units += c < 0 ? 1 : U16_LENGTH(c);
    }
    return units;
}

// Both ends round down to the start of a scalar, so a pair is never split: on "a😀b" the range [1,
// 3) gives the emoji and [1, 2) an empty string. An end before the start also gives an empty
// string.
std::string UnicodeText::utf16Substring(std::string_view utf8, Utf16Range range)
{
    const std::size_t start = utf8Offset(utf8, std::max(range.start, 0));
    const std::size_t end = std::max(start, utf8Offset(utf8, std::max(range.end, 0)));
    return std::string(utf8.substr(start, end - start));
}

std::size_t UnicodeText::graphemeCount(std::string_view utf8)
{
    return graphemeCount(utf8, std::numeric_limits<std::size_t>::max());
}

// ASCII needs no iterator: 2000 bytes with a limit of 500 answer 500 at once, because there must
// be at least 1000 clusters. Other text is walked until the limit or the end, whichever comes
// first.
std::size_t UnicodeText::graphemeCount(std::string_view utf8, std::size_t limit)
{
    if (Ascii::isAscii(utf8))
        // (A CR LF pair is the only two-byte cluster: at least every other byte starts one.)
        return utf8.size() / 2 >= limit ? limit : std::min(asciiGraphemeCount(utf8), limit);
    Utf8Breaks breaks(utf8);
    if (!breaks.iterator)
        return 0;
    std::size_t count = 0;
    breaks.iterator->first();
    while (count < limit && breaks.iterator->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::size_t UnicodeText::graphemeCount(const icu::UnicodeString& text)
{
    auto iterator = breaksOver(text);
    if (!iterator)
        return 0;
    std::size_t count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

// Steps over `count` boundaries and cuts at the last one. "e" + U+0301 + "x" with a count of 1
// gives the first 3 bytes. Without an iterator the whole text is returned.
std::string_view UnicodeText::graphemePrefix(std::string_view utf8, std::size_t count)
{
    if (count == 0)
        return utf8.substr(0, 0);
    Utf8Breaks breaks(utf8);
    if (!breaks.iterator)
        return utf8;
    breaks.iterator->first();
    int32_t end = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const int32_t next = breaks.iterator->next();
        if (next == icu::BreakIterator::DONE)
            return utf8;
        end = next;
    }
    return utf8.substr(0, static_cast<std::size_t>(end));
}

std::string_view UnicodeText::graphemePrefixWithin(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    Utf8Breaks breaks(utf8);
    // With no iterator an empty view is the answer that still respects the byte limit.
    if (!breaks.iterator)
        return utf8.substr(0, 0);
    // ICU offsets are int32_t, so a larger limit is cut down before the cast.
    const auto limit = static_cast<int32_t>(std::min<std::size_t>(maxBytes, INT32_MAX));
    if (breaks.iterator->isBoundary(limit))
        return utf8.substr(0, static_cast<std::size_t>(limit));
    // Through following() as in nearestBoundary: preceding() would first move an offset inside a
    // UTF-8 sequence back to the sequence's start.
    breaks.iterator->following(limit);
    // The limit is not a boundary, so the one before following()'s result is the last before the
    // limit. For "ae" + U+0301 and 2 bytes, the boundaries are 0, 1 and 4: following gives 4,
    // previous gives 1, and "a" remains.
    const int32_t before = breaks.iterator->previous();
    return utf8.substr(0, before == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(std::max(before, 0)));
}

// The ellipsis takes the place of one cluster: "abcde" with a maximum of 3 becomes "ab…". With a
// maximum of 0 there is no room even for that, and a non-empty text gives an empty string.
std::string UnicodeText::truncated(std::string_view utf8, std::size_t maxCount)
{
    if (graphemeCount(utf8) <= maxCount)
        return std::string(utf8);
    if (maxCount == 0)
        return {};
    return std::string(graphemePrefix(utf8, maxCount - 1)) + "\u2026";
}

// Walks back from the end, so just the last clusters are visited. Running out of boundaries means
// the text has fewer than `count`, and all of it is returned.
std::string_view UnicodeText::graphemeSuffix(std::string_view utf8, std::size_t count)
{
    if (count == 0)
        return utf8.substr(utf8.size());
    Utf8Breaks breaks(utf8);
    if (!breaks.iterator)
        return utf8;
    breaks.iterator->last();
    int32_t start = length32(utf8);
    for (std::size_t n = 0; n < count; ++n) {
        const int32_t previous = breaks.iterator->previous();
        if (previous == icu::BreakIterator::DONE)
            return utf8;
        start = previous;
    }
    return utf8.substr(static_cast<std::size_t>(start));
}

std::vector<std::string_view> UnicodeText::graphemes(std::string_view utf8)
{
    const std::vector<std::size_t> boundaries = graphemeBoundaries(utf8);
    std::vector<std::string_view> clusters;
    // There is always at least the boundary 0, so the subtraction cannot wrap. An empty text has
    // only that one and yields no clusters.
    clusters.reserve(boundaries.size() - 1);
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        clusters.push_back(utf8.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    return clusters;
}

// "e" + U+0301 + "x" gives 0, 3, 4 here and 0, 2, 3 in the UTF-16 form. The empty text gives a
// single 0, not a pair, and without an iterator the whole text counts as one cluster.
std::vector<std::size_t> UnicodeText::graphemeBoundaries(std::string_view utf8)
{
    std::vector<std::size_t> boundaries{0};
    if (utf8.empty())
        return boundaries;
    Utf8Breaks breaks(utf8);
    if (!breaks.iterator)
        return {0, utf8.size()};
    breaks.iterator->first();
    for (int32_t b = breaks.iterator->next(); b != icu::BreakIterator::DONE; b = breaks.iterator->next())
        boundaries.push_back(static_cast<std::size_t>(b));
    return boundaries;
}

std::vector<int32_t> UnicodeText::graphemeBoundaries(const icu::UnicodeString& text)
{
    std::vector<int32_t> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    auto iterator = breaksOver(text);
    if (!iterator)
        return {0, text.length()};
    iterator->first();
    for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next())
        boundaries.push_back(b);
    return boundaries;
}

namespace {

// The boundary at `offset`, or else the nearest one before or after it.
int32_t nearestBoundary(const icu::UnicodeString& text, int32_t offset, bool after)
{
    // The two ends are answered without cloning an iterator, which also clamps offsets outside the
    // text.
    if (offset <= 0)
        return 0;
    if (offset >= text.length())
        return text.length();
    auto iterator = breaksOver(text);
    if (!iterator || iterator->isBoundary(offset))
        return offset;
    // Going through following() also for the boundary before: preceding() would first move an
    // offset inside a surrogate pair back to the pair's start.
    const int32_t next = iterator->following(offset);
    if (after)
        return next == icu::BreakIterator::DONE ? text.length() : next;
    // The offset lies inside a cluster, so one step back from the boundary after it is the
    // cluster's start. In "a\r\nb" offset 2 gives 3 from following() and then 1 from here.
    const int32_t before = iterator->previous();
    return before == icu::BreakIterator::DONE ? 0 : before;
}

}

int32_t UnicodeText::graphemeBoundaryAtOrBefore(const icu::UnicodeString& text, int32_t utf16Offset)
{
    return nearestBoundary(text, utf16Offset, false);
}

int32_t UnicodeText::graphemeBoundaryAtOrAfter(const icu::UnicodeString& text, int32_t utf16Offset)
{
    return nearestBoundary(text, utf16Offset, true);
}

// Each step goes to the nearest boundary before the position: in "a\r\nb" two steps back from 4 go
// to 3 and then 1. From inside a cluster, the first step is spent on reaching its start.
int32_t UnicodeText::graphemeBoundaryBack(const icu::UnicodeString& text, int32_t utf16Offset, std::size_t count)
{
    auto iterator = breaksOver(text);
    int32_t position = std::clamp(utf16Offset, 0, text.length());
    if (!iterator)
        return position;
    for (std::size_t n = 0; n < count && position > 0; ++n)
        position = iterator->preceding(position);
    // DONE is -1, which becomes the start of the text.
    return std::max(position, 0);
}

// The mirror of graphemeBoundaryBack: in "a\r\nb" two steps from 0 go to 1 and then 3. From inside
// a cluster, the first step ends at that cluster's end.
int32_t UnicodeText::graphemeBoundaryForward(const icu::UnicodeString& text, int32_t utf16Offset, std::size_t count)
{
    auto iterator = breaksOver(text);
    int32_t position = std::clamp(utf16Offset, 0, text.length());
    if (!iterator)
        return position;
    for (std::size_t n = 0; n < count && position < text.length(); ++n)
        position = iterator->following(position);
    return position == icu::BreakIterator::DONE ? text.length() : position;
}

bool UnicodeText::isWhiteSpace(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

// A tab is a control character, not a space separator, so it needs its own test.
bool UnicodeText::isSpaceOrTab(UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; }

bool UnicodeText::isLineBreak(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool UnicodeText::isIn(UChar32 c, TrimSet set)
{
    switch (set) {
    case TrimSet::whiteSpace:
        return isWhiteSpace(c);
    case TrimSet::spacesAndTabs:
        return isSpaceOrTab(c);
    case TrimSet::lineBreaks:
        return isLineBreak(c);
    }
    // Reached only for a value that is none of the enumerators.
    return false;
}

UChar32 UnicodeText::firstScalar(std::string_view utf8)
{
    if (utf8.empty())
        return U_SENTINEL;
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(bytes(utf8), i, length32(utf8), c);
    // Ill-formed bytes give U+FFFD, so a negative result means an empty text and nothing else.
    return c < 0 ? 0xFFFD : c;
}

std::string_view UnicodeText::trimmed(std::string_view utf8, TrimSet set)
{
    return trimmedEnd(trimmedStart(utf8, set), set);
}

// The position moves only once a scalar is known to be in the set. Ill-formed bytes stop the trim
// and are kept.
std::string_view UnicodeText::trimmedStart(std::string_view utf8, TrimSet set)
{
    const int32_t length = length32(utf8);
    int32_t i = 0;
    while (i < length) {
        int32_t next = i;
        UChar32 c;
        U8_NEXT(bytes(utf8), next, length, c);
        if (c < 0 || !isIn(c, set))
            break;
        i = next;
    }
    return utf8.substr(static_cast<std::size_t>(i));
}

std::string_view UnicodeText::trimmedEnd(std::string_view utf8, TrimSet set)
{
    int32_t i = length32(utf8);
    while (i > 0) {
        // Step back over continuation bytes, then decode forward (U8_PREV casts the old way).
        int32_t previous = i - 1;
        // A sequence has at most four bytes, so the search for its lead byte goes back no further.
        // For "a" + U+3000 (61 E3 80 80) it goes from index 3 to 1.
        while (previous > 0 && i - previous < 4 && (bytes(utf8)[previous] & 0xC0) == 0x80)
            --previous;
        int32_t next = previous;
        UChar32 c;
        U8_NEXT(bytes(utf8), next, i, c);
        // The decoded scalar must end exactly at i. A space followed by a stray 0x80 decodes as
        // the space but ends one byte early, so both bytes stay.
        if (c < 0 || next != i || !isIn(c, set))
            break;
        i = previous;
    }
    return utf8.substr(0, static_cast<std::size_t>(i));
}

std::string UnicodeText::lowercased(std::string_view utf8)
{
    // ASCII lower-cases byte by byte; the round trip through UTF-16 is for the rest.
    if (Ascii::isAscii(utf8)) {
        std::string lower(utf8);
        std::transform(lower.begin(), lower.end(), lower.begin(), Ascii::lower);
        return lower;
    }
    // Maps the string as a whole, as the result can depend on the neighbours: a capital sigma at
    // the end of a word becomes the final form.
    return toUtf8(toUnicode(utf8).toLower(icu::Locale::getRoot()));
}

std::string UnicodeText::uppercased(std::string_view utf8)
{
    return toUtf8(toUnicode(utf8).toUpper(icu::Locale::getRoot()));
}

// For comparing without regard to case: "STRASSE" and "straße" both give "strasse". It does not
// normalise, so composed and decomposed accents stay different.
std::string UnicodeText::caseFolded(std::string_view utf8)
{
    return toUtf8(toUnicode(utf8).foldCase(U_FOLD_CASE_DEFAULT));
}

std::string UnicodeText::nfc(std::string_view utf8) { return normalized(nfcNormalizer(), utf8); }

std::string UnicodeText::nfd(std::string_view utf8) { return normalized(nfdNormalizer(), utf8); }

// Identical bytes are equal without normalising. Otherwise U+00E9 and "e" + U+0301 match, because
// both have the same NFC form.
bool UnicodeText::canonicallyEqual(std::string_view a, std::string_view b) { return a == b || nfc(a) == nfc(b); }

// Wider than isLetter: it also takes letter numbers such as the Roman numeral U+2160.
bool UnicodeText::isAlphabetic(UChar32 c) { return u_isUAlphabetic(c); }

// Not the same as isNumber: the ideograph U+4E00 has a numeric type, but its category is a letter.
bool UnicodeText::hasNumericType(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

// The macro turns the category into a single bit, so one AND tests all the letter categories
// together.
bool UnicodeText::isLetter(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

bool UnicodeText::isMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

bool UnicodeText::isNumber(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0; }

}
