#include "core/base/SearchFold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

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

// Folds one composition segment: decompose, case fold, decompose again (canonical caseless
// matching), drop Mn, then recompose what is left, so a Hangul syllable stays one unit and "가"
// does not match inside "각".
void foldSegment(const icu::UnicodeString& segment, std::u16string& out)
{
    const Normalizers& n = normalizers();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = n.nfd->normalize(segment, status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString decomposed = n.nfd->normalize(folded, status);
    if (U_FAILURE(status))
        return;
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = n.nfc->normalize(kept, status);
    const icu::UnicodeString& result = U_SUCCESS(status) ? composed : kept;
    out.append(result.getBuffer(), static_cast<std::size_t>(result.length()));
}

// Folds `text`, calling mark(source) once per output unit with the offset of its source segment.
template <typename Mark>
void foldInto(const icu::UnicodeString& text, std::u16string& out, Mark mark)
{
    const icu::Normalizer2* nfc = normalizers().nfc;
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    out.reserve(out.size() + static_cast<std::size_t>(length));
    int32_t i = 0;
    while (i < length) {
        const char16_t u = units[i];
        if (u < 0x80) {
            out.push_back(u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 0x20) : u);
            mark(i);
            ++i;
            continue;
        }
        // A segment runs up to the next character that nothing before it can compose with.
        int32_t end = i + U16_LENGTH(text.char32At(i));
        while (end < length) {
            const UChar32 c = text.char32At(end);
            if (c < 0x80 || nfc->hasBoundaryBefore(c))
                break;
            end += U16_LENGTH(c);
        }
        const std::size_t before = out.size();
        foldSegment(text.tempSubStringBetween(i, end), out);
        for (std::size_t k = before; k < out.size(); ++k)
            mark(i);
        i = end;
    }
}

}

std::u16string SearchFold::fold(std::string_view utf8) { return fold(UnicodeText::toUnicode(utf8)); }

std::u16string SearchFold::fold(const icu::UnicodeString& text)
{
    std::u16string out;
    foldInto(text, out, [](int32_t) {});
    return out;
}

FoldedText SearchFold::foldMapped(const icu::UnicodeString& text)
{
    FoldedText result;
    result.originalLength = text.length();
    result.sources.reserve(static_cast<std::size_t>(text.length()));
    foldInto(text, result.units, [&result](int32_t source) { result.sources.push_back(source); });
    return result;
}

bool SearchFold::contains(std::u16string_view haystack, std::u16string_view needle)
{
    return !needle.empty() && haystack.find(needle) != std::u16string_view::npos;
}

namespace {

// The original range of the first occurrence, before widening to clusters.
std::optional<Utf16Range> findUnits(const FoldedText& haystack, std::u16string_view needle, int32_t from)
{
    if (needle.empty())
        return std::nullopt;
    const auto first = std::lower_bound(haystack.sources.begin(), haystack.sources.end(), from);
    const auto start = static_cast<std::size_t>(first - haystack.sources.begin());
    const std::size_t at = std::u16string_view(haystack.units).find(needle, start);
    if (at == std::u16string_view::npos)
        return std::nullopt;
    const std::size_t last = at + needle.size() - 1;
    // The original end is where the next source segment starts, so dropped marks and the rest of
    // a segment folded into several units stay inside the hit.
    const auto next = std::upper_bound(haystack.sources.begin() + static_cast<std::ptrdiff_t>(last),
                                       haystack.sources.end(), haystack.sources[last]);
    return Utf16Range{haystack.sources[at], next == haystack.sources.end() ? haystack.originalLength : *next};
}

}

std::optional<Utf16Range> SearchFold::find(const FoldedText& haystack, const icu::UnicodeString& original,
                                           std::u16string_view needle, int32_t from)
{
    const auto range = findUnits(haystack, needle, from);
    if (!range)
        return std::nullopt;
    return Utf16Range{UnicodeText::graphemeBoundaryAtOrBefore(original, range->start),
                      UnicodeText::graphemeBoundaryAtOrAfter(original, range->end)};
}

std::optional<Utf16Range> SearchFold::find(const FoldedText& haystack, const std::vector<int32_t>& boundaries,
                                           std::u16string_view needle, int32_t from)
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
    : phrase(UnicodeText::trimmed(query, TrimSet::whiteSpace)), foldedPhrase(SearchFold::fold(phrase))
{
    std::string word;
    for (std::string_view cluster : UnicodeText::graphemes(phrase)) {
        if (UnicodeText::isWhiteSpace(UnicodeText::firstScalar(cluster))) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.append(cluster);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    foldedWords.reserve(words.size());
    for (const std::string& w : words)
        foldedWords.push_back(SearchFold::fold(w));
}

}
