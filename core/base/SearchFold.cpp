#include "core/base/SearchFold.h"

#include "core/base/Ascii.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvel {

namespace {

struct Normalizers {
    const icu::Normalizer2* nfc = nullptr;
    const icu::Normalizer2* nfd = nullptr;
};

const Normalizers& normalizers()
{
    static const Normalizers instances = [] {
        UErrorCode status = U_ZERO_ERROR;
        Normalizers n;
        n.nfc = icu::Normalizer2::getNFCInstance(status);
        n.nfd = icu::Normalizer2::getNFDInstance(status);
        return n;
    }();
    return instances;
}

char16_t asciiFolded(char16_t u) { return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 0x20) : u; }

// Folds one composition segment: decompose, case fold, decompose again (canonical caseless
// matching), drop Mn, then recompose what is left, so a Hangul syllable stays one unit and "가"
// does not match inside "각".
icu::UnicodeString foldedSegment(const icu::UnicodeString& segment)
{
    const Normalizers& n = normalizers();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = n.nfd->normalize(segment, status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString decomposed = n.nfd->normalize(folded, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = n.nfc->normalize(kept, status);
    return U_SUCCESS(status) ? composed : kept;
}

// Folded forms of the single characters below U+0530 (Latin, Greek, Cyrillic), which make up
// most segments of European text; built once.
constexpr UChar32 tabledBelow = 0x530;

const icu::UnicodeString& foldedCharacter(UChar32 c)
{
    static const std::vector<icu::UnicodeString> table = [] {
        std::vector<icu::UnicodeString> folded;
        folded.reserve(tabledBelow);
        for (UChar32 u = 0; u < tabledBelow; ++u)
            folded.push_back(foldedSegment(icu::UnicodeString(u)));
        return folded;
    }();
    return table[static_cast<std::size_t>(c)];
}

// The same in UTF-8.
const std::string& foldedCharacterUtf8(UChar32 c)
{
    static const std::vector<std::string> table = [] {
        std::vector<std::string> folded(tabledBelow);
        for (UChar32 u = 0; u < tabledBelow; ++u)
            foldedCharacter(u).toUTF8String(folded[static_cast<std::size_t>(u)]);
        return folded;
    }();
    return table[static_cast<std::size_t>(c)];
}

// Whether a segment ends before `c`: nothing before it can compose with it.
bool endsSegmentBefore(UChar32 c) { return c < 0x80 || normalizers().nfc->hasBoundaryBefore(c); }

// Folds `text` segment by segment, giving each folded ASCII character or segment with the UTF-16
// offset where it starts.
template <typename EmitAscii, typename EmitSegment>
void foldSegments(const icu::UnicodeString& text, EmitAscii emitAscii, EmitSegment emitSegment)
{
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    int32_t i = 0;
    while (i < length) {
        if (units[i] < 0x80) {
            emitAscii(asciiFolded(units[i]), i);
            ++i;
            continue;
        }
        int32_t end = i + U16_LENGTH(text.char32At(i));
        while (end < length) {
            const UChar32 c = text.char32At(end);
            if (endsSegmentBefore(c))
                break;
            end += U16_LENGTH(c);
        }
        const UChar32 c = units[i];
        if (end == i + 1 && c < tabledBelow)
            emitSegment(foldedCharacter(c), i);
        else
            emitSegment(foldedSegment(text.tempSubStringBetween(i, end)), i);
        i = end;
    }
}

}

std::string SearchFold::fold(std::string_view utf8)
{
    std::string out;
    foldInto(utf8, out);
    return out;
}

bool SearchFold::writeSmall(std::string_view text, char* to)
{
    const char* from = text.data();
    std::size_t i = 0;
    unsigned char seen = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i bit = _mm_set1_epi8(0x20);
    __m128i any = _mm_setzero_si128();
    // (Bytes from 0x80 compare as negative: never letters.)
    const auto small16 = [&](std::size_t at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(c, beforeA), _mm_cmplt_epi8(c, afterZ));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_or_si128(c, _mm_and_si128(letter, bit)));
        any = _mm_or_si128(any, c);
    };
    for (; i + 16 <= text.size(); i += 16)
        small16(i);
    // The rest as the sixteen bytes ending where the text does, some of them again.
    if (i < text.size() && text.size() >= 16) {
        small16(text.size() - 16);
        i = text.size();
    }
    if (_mm_movemask_epi8(any) != 0)
        seen = 0x80;
#endif
    for (; i < text.size(); ++i) {
        seen |= static_cast<unsigned char>(from[i]);
        to[i] = Ascii::lower(from[i]);
    }
    return seen < 0x80;
}

// As fold(UnicodeString) does, reading the UTF-8 itself: ASCII is folded byte by byte and only
// the other segments are converted, so a long, mostly ASCII text is not converted whole (an ASCII
// text is made small and checked in one pass).
void SearchFold::foldInto(std::string_view utf8, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    if (writeSmall(utf8, out.data() + start))
        return;
    out.resize(start);
    out.reserve(start + utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int64_t>(utf8.size());
    // The code point at `at`, with `at` moved past it (ill-formed bytes read as U+FFFD, as the
    // conversion to UTF-16 reads them).
    const auto next = [bytes, length](int64_t& at) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        return c < 0 ? UChar32(0xFFFD) : c;
    };
    int64_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            out += Ascii::lower(static_cast<char>(bytes[i]));
            ++i;
            continue;
        }
        int64_t end = i;
        const UChar32 first = next(end);
        bool single = true;
        for (int64_t after = end; after < length; single = false, end = after) {
            if (endsSegmentBefore(next(after)))
                break;
        }
        if (single && first < tabledBelow)
            out += foldedCharacterUtf8(first);
        else
            foldedSegment(
                UnicodeText::toUnicode(utf8.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i))))
                .toUTF8String(out);
        i = end;
    }
}

std::string SearchFold::fold(const icu::UnicodeString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.length()));
    foldSegments(
        text, [&out](char16_t folded, int32_t) { out += static_cast<char>(folded); },
        [&out](const icu::UnicodeString& folded, int32_t) { folded.toUTF8String(out); });
    return out;
}

FoldedText SearchFold::foldMapped(const icu::UnicodeString& text)
{
    FoldedText result;
    result.originalLength = text.length();
    result.units.reserve(static_cast<std::size_t>(text.length()));
    result.sources.reserve(static_cast<std::size_t>(text.length()));
    foldSegments(
        text,
        [&result](char16_t folded, int32_t source) {
            result.units.push_back(folded);
            result.sources.push_back(source);
        },
        [&result](const icu::UnicodeString& folded, int32_t source) {
            result.units.append(folded.getBuffer(), static_cast<std::size_t>(folded.length()));
            result.sources.resize(result.units.size(), source);
        });
    return result;
}

bool SearchFold::contains(std::string_view haystack, std::string_view needle)
{
    return position(haystack, needle) != std::string_view::npos;
}

namespace {

#if defined(__SSE2__)
// Sixteen candidate starts at a time: only where the needle's first and last bytes both match is
// the rest compared. Reads folded fields several times faster than a byte-by-byte find.
std::size_t blockFind(std::string_view haystack, std::string_view needle, std::size_t from)
{
    const std::size_t k = needle.size();
    const char* p = haystack.data();
    const std::size_t end = haystack.size() - k + 1;  // candidate starts lie below this
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    std::size_t i = from;
    for (; i + 16 <= end; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k - 1));
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(p + i + bit + 1, needle.data() + 1, k - 2) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
    return haystack.find(needle, i);
}
#endif

}

std::size_t SearchFold::position(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (needle.empty() || from > haystack.size() || needle.size() > haystack.size() - from)
        return std::string_view::npos;
#if defined(__SSE2__)
    if (needle.size() >= 2)
        return blockFind(haystack, needle, from);
#endif
    return haystack.find(needle, from);
}

namespace {

// The original range of the first occurrence, before widening to clusters.
std::optional<Utf16Range> findUnits(const FoldedText& haystack, std::string_view needle, int32_t from)
{
    if (needle.empty())
        return std::nullopt;
    const icu::UnicodeString needle16 = UnicodeText::toUnicode(needle);
    const std::u16string_view units(needle16.getBuffer(), static_cast<std::size_t>(needle16.length()));
    const auto first = std::lower_bound(haystack.sources.begin(), haystack.sources.end(), from);
    const auto start = static_cast<std::size_t>(first - haystack.sources.begin());
    const std::size_t at = std::u16string_view(haystack.units).find(units, start);
    if (at == std::u16string_view::npos)
        return std::nullopt;
    const std::size_t last = at + units.size() - 1;
    // The original end is where the next source segment starts, so dropped marks and the rest of
    // a segment folded into several units stay inside the hit.
    const auto next = std::upper_bound(haystack.sources.begin() + static_cast<std::ptrdiff_t>(last),
                                       haystack.sources.end(), haystack.sources[last]);
    return Utf16Range{haystack.sources[at], next == haystack.sources.end() ? haystack.originalLength : *next};
}

}

std::optional<Utf16Range> SearchFold::find(const FoldedText& haystack, const icu::UnicodeString& original,
                                           std::string_view needle, int32_t from)
{
    const auto range = findUnits(haystack, needle, from);
    if (!range)
        return std::nullopt;
    return Utf16Range{UnicodeText::graphemeBoundaryAtOrBefore(original, range->start),
                      UnicodeText::graphemeBoundaryAtOrAfter(original, range->end)};
}

std::optional<Utf16Range> SearchFold::find(const FoldedText& haystack, const std::vector<int32_t>& boundaries,
                                           std::string_view needle, int32_t from)
{
    const auto range = findUnits(haystack, needle, from);
    if (!range || boundaries.empty())
        return range;
    const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), range->start);
    const auto atOrAfter = std::lower_bound(boundaries.begin(), boundaries.end(), range->end);
    return Utf16Range{after == boundaries.begin() ? boundaries.front() : *(after - 1),
                      atOrAfter == boundaries.end() ? boundaries.back() : *atOrAfter};
}

SearchQuery::SearchQuery(std::string_view query)
    : phrase(UnicodeText::trimmed(query, TrimSet::whiteSpace))
    , foldedPhrase(SearchFold::fold(phrase))
{
    std::size_t wordStart = 0;
    const auto endWord = [&](std::size_t end) {
        if (end == wordStart)
            return;
        words.push_back(phrase.substr(wordStart, end - wordStart));
        foldedWords.push_back(SearchFold::fold(words.back()));
        const std::size_t offset = SearchFold::fold(std::string_view(phrase).substr(0, wordStart)).size();
        const bool placed = offset <= foldedPhrase.size()
                            && foldedPhrase.compare(offset, foldedWords.back().size(), foldedWords.back()) == 0;
        foldedWordOffsets.push_back(placed ? offset : std::string::npos);
    };
    for (std::string_view cluster : UnicodeText::graphemes(phrase)) {
        if (!UnicodeText::isWhiteSpace(UnicodeText::firstScalar(cluster)))
            continue;
        const auto at = static_cast<std::size_t>(cluster.data() - phrase.data());
        endWord(at);
        wordStart = at + cluster.size();
    }
    endWord(phrase.size());
}

}
