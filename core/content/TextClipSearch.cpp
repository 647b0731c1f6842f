#include "core/content/TextClipSearch.h"

#include <algorithm>

namespace morvel {

std::optional<TextClipSearch::MatchQuality> TextClipSearch::matchQualityFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<MatchQuality>(raw);
}

TextClipSearch::PreparedFields TextClipSearch::prepare(const std::vector<std::optional<std::string>>& fields)
{
    PreparedFields prepared;
    for (const auto& field : fields) {
        if (!field || field->empty())
            continue;
        prepared.folded.push_back(SearchFold::fold(*field));
        prepared.totalFieldLength += static_cast<int>(UnicodeText::graphemeCount(*field));
    }
    return prepared;
}

TextClipSearch::MatchQuality TextClipSearch::quality(std::string_view query,
                                                     const std::vector<std::optional<std::string>>& fields)
{
    return quality(SearchQuery(query), prepare(fields));
}

TextClipSearch::MatchQuality TextClipSearch::quality(const SearchQuery& query, const PreparedFields& fields)
{
    if (query.phrase.empty())
        return MatchQuality::exactPhrase;
    const auto holds = [&fields](const std::u16string& needle) {
        return std::any_of(fields.folded.begin(), fields.folded.end(),
                           [&needle](const std::u16string& field) { return SearchFold::contains(field, needle); });
    };
    if (holds(query.foldedPhrase))
        return MatchQuality::exactPhrase;
    // A word holds no white space, so finding it in one field is finding it in the fields
    // joined by line feeds.
    if (query.foldedWords.size() < 2)
        return MatchQuality::none;
    return std::all_of(query.foldedWords.begin(), query.foldedWords.end(), holds) ? MatchQuality::allWords
                                                                                 : MatchQuality::none;
}

TextClipSearch::MatchQuality TextClipSearch::quality(
    std::string_view query, const std::string& rawText, const std::optional<std::string>& tag,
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
    return totalFieldLength < 2000 ? 1 : 2;
}

}
