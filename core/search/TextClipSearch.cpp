#include "core/search/TextClipSearch.h"

#include <algorithm>

namespace morvel {

namespace {

constexpr char fieldEnd = '\xFF';

}

std::optional<TextClipSearch::MatchQuality> TextClipSearch::matchQualityFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<MatchQuality>(raw);
}

TextClipSearch::PreparedFields TextClipSearch::prepare(const std::vector<std::optional<std::string>>& fields)
{
    std::vector<std::string_view> views;
    views.reserve(fields.size());
    for (const auto& field : fields)
        views.push_back(field ? std::string_view(*field) : std::string_view());
    PreparedFields prepared;
    append(prepared, views);
    return prepared;
}

void TextClipSearch::append(PreparedFields& prepared, std::span<const std::string_view> fields)
{
    for (const std::string_view field : fields) {
        if (field.empty())
            continue;
        SearchFold::foldInto(field, prepared.folded);
        prepared.folded += fieldEnd;
        if (const auto counted = static_cast<std::size_t>(std::max(0, longFields - prepared.totalFieldLength)))
            prepared.totalFieldLength += static_cast<int>(UnicodeText::graphemeCount(field, counted));
    }
}

TextClipSearch::MatchQuality TextClipSearch::quality(std::string_view query,
                                                     const std::vector<std::optional<std::string>>& fields)
{
    return quality(SearchQuery(query), prepare(fields));
}

namespace {

// Where a field first holds the folded phrase from `from` on, looking only where its anchor word
// occurs; `anchorFound` tells whether the anchor word occurs there at all.
std::size_t phraseAtAnchor(std::string_view fields, std::string_view phrase, std::string_view anchor,
                           std::size_t anchorOffset, std::size_t from, bool& anchorFound)
{
    // (From the start, anchors before the offset count as found too.)
    for (std::size_t at = SearchFold::position(fields, anchor, from == 0 ? 0 : from + anchorOffset);
         at != std::string_view::npos; at = SearchFold::position(fields, anchor, at + 1)) {
        anchorFound = true;
        if (at >= anchorOffset && fields.substr(at - anchorOffset, phrase.size()) == phrase)
            return at - anchorOffset;
    }
    return std::string_view::npos;
}

}

// Same answers as the plain reading (phrase in any field, else every word somewhere), with less
// reading: a word that is part of the phrase and missing everywhere rules out both grades, and the
// phrase is only looked for where its longest word occurs.
TextClipSearch::MatchQuality TextClipSearch::quality(const SearchQuery& query, const PreparedFields& fields)
{
    return quality(query, std::string_view(fields.folded));
}

TextClipSearch::MatchQuality TextClipSearch::quality(const SearchQuery& query, std::string_view folded)
{
    std::size_t phraseAt = 0;
    return quality(query, folded, 0, phraseAt);
}

bool TextClipSearch::holds(std::string_view folded, std::string_view needle, const TrigramFilter* filter)
{
    return (!filter || filter->mayContain(needle)) && SearchFold::contains(folded, needle);
}

TextClipSearch::Possible TextClipSearch::possible(const SearchQuery& query, const TrigramFilter& filter)
{
    if (query.phrase.empty() || filter.mayContain(query.foldedPhrase))
        return Possible::any;
    const auto& words = query.foldedWords;
    const bool everyWord = words.size() >= 2 && std::all_of(words.begin(), words.end(), [&filter](const auto& word) {
                               return filter.mayContain(word);
                           });
    return everyWord ? Possible::wordsOnly : Possible::none;
}

TextClipSearch::MatchQuality TextClipSearch::quality(const SearchQuery& query, std::string_view folded,
                                                     std::size_t phraseFrom, std::size_t& phraseAt,
                                                     const TrigramFilter* filter)
{
    constexpr std::size_t nowhere = std::string_view::npos;
    phraseAt = nowhere;
    if (query.phrase.empty())
        return MatchQuality::exactPhrase;
    if (folded.empty())
        return MatchQuality::none;

    const auto holds = [folded, filter](std::string_view needle) {
        return TextClipSearch::holds(folded, needle, filter);
    };
    if (filter && !filter->mayContain(query.foldedPhrase))
        phraseFrom = nowhere;
    const std::size_t count = query.foldedWords.size();
    const auto inPhrase = [&query](std::size_t i) {
        return !query.foldedWords[i].empty() && query.foldedWordOffsets[i] != std::string::npos;
    };
    std::optional<std::size_t> anchor;
    for (std::size_t i = 0; i < count; ++i)
        if (inPhrase(i) && (!anchor || query.foldedWords[i].size() > query.foldedWords[*anchor].size()))
            anchor = i;
    for (std::size_t i = 0; i < count; ++i)
        if (inPhrase(i) && i != anchor && !holds(query.foldedWords[i]))
            return MatchQuality::none;

    bool anchorFound = false;
    if (phraseFrom != nowhere) {
        phraseAt = anchor ? phraseAtAnchor(folded, query.foldedPhrase, query.foldedWords[*anchor],
                                           query.foldedWordOffsets[*anchor], phraseFrom, anchorFound)
                          : SearchFold::position(folded, query.foldedPhrase, phraseFrom);
        if (phraseAt != nowhere)
            return MatchQuality::exactPhrase;
    }

    // A word holds no white space, so finding it among the fields is finding it in the fields
    // joined by line feeds.
    if (count < 2)
        return MatchQuality::none;
    // (Where the phrase was looked for from the start, the anchor was looked for everywhere.)
    if (anchor && !anchorFound && (phraseFrom == 0 || !holds(query.foldedWords[*anchor])))
        return MatchQuality::none;
    for (std::size_t i = 0; i < count; ++i)
        if (!inPhrase(i) && !holds(query.foldedWords[i]))
            return MatchQuality::none;
    return MatchQuality::allWords;
}

namespace {

// Whether a clip whose folded fields hold every one of `known` surely matches `query`: a folded
// text that holds a string holds each of its substrings.
bool followsFrom(const SearchQuery& query, const std::vector<std::string_view>& known)
{
    const auto implied = [&known](std::string_view needle) {
        return !needle.empty() && std::any_of(known.begin(), known.end(), [needle](std::string_view text) {
            return text.find(needle) != std::string_view::npos;
        });
    };
    if (implied(query.foldedPhrase))
        return true;
    return query.foldedWords.size() >= 2 && std::all_of(query.foldedWords.begin(), query.foldedWords.end(), implied);
}

}

// A clip matches a query with a non-empty trimmed phrase exactly when its folded fields hold the
// folded phrase (found nowhere when it folds to nothing), or the query has two or more words and
// the fields hold every folded word.
bool TextClipSearch::narrows(const SearchQuery& earlier, const SearchQuery& later)
{
    if (earlier.phrase.empty())
        return true;
    if (later.phrase.empty())
        return false;
    if (!followsFrom(earlier, {later.foldedPhrase}))
        return false;
    if (later.foldedWords.size() < 2)
        return true;
    return followsFrom(earlier, {later.foldedWords.begin(), later.foldedWords.end()});
}

TextClipSearch::MatchQuality
TextClipSearch::quality(std::string_view query, const std::string& rawText, const std::optional<std::string>& tag,
                        const std::optional<std::string>& summary, const std::optional<std::string>& sourceApp,
                        const std::optional<std::string>& pinboardName, const std::optional<std::string>& linkTitle,
                        const std::optional<std::string>& linkDescription, const std::optional<std::string>& colorName,
                        const std::optional<std::string>& colorFamily, const std::optional<std::string>& linkSiteName,
                        const std::optional<std::string>& note, const std::optional<std::string>& extra)
{
    return quality(query, {rawText, tag, summary, sourceApp, pinboardName, linkTitle, linkDescription, colorName,
                           colorFamily, linkSiteName, note, extra});
}

int TextClipSearch::spreadBucket(int totalFieldLength)
{
    if (totalFieldLength < 200)
        return 0;
    return totalFieldLength < longFields ? 1 : 2;
}

}
