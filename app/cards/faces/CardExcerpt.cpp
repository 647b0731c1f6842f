/*
 * Turns a clip's text into styled runs for its short and expanded faces. Both paths try the query
 * first and go on to unmarked text when it is empty or the helper returns no segments.
 */
#include "app/cards/faces/CardExcerpt.h"

#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"

namespace morvel {

namespace {
StyledRuns highlighted(const std::vector<TextCardExcerpt::Segment>& segments)
{
    std::vector<StyledRun> runs;
    runs.reserve(segments.size());
    for (const auto& segment : segments)
        runs.push_back({QString::fromStdString(segment.text),
                        segment.isMatch ? StyledRun::Weight::semibold : StyledRun::Weight::regular, segment.isMatch});
    return StyledRuns(std::move(runs));
}
}

QString StyledRuns::text() const
{
    QString joined;
    for (const auto& run : runs_)
        joined += run.text;
    return joined;
}

StyledRuns CardExcerpt::textExcerpt(std::string_view text, std::string_view query)
{
    if (!query.empty())
        if (const auto segments = TextCardExcerpt::matchSnippet(text, query, leadIn, matchCharacters))
            return highlighted(*segments);
    const std::string opening = TextCardExcerpt::opening(text, openingCharacters);
    // The line feed stays at the head of the second run, so the joined runs give the opening back
    // unchanged: "Title\nbody" becomes "Title" and "\nbody". Without a feed, npos makes the first
    // run the whole opening.
    const std::size_t lineFeed = opening.find('\n');
    std::vector<StyledRun> runs;
    runs.push_back({QString::fromStdString(opening.substr(0, lineFeed)), StyledRun::Weight::medium, false});
    if (lineFeed != std::string::npos)
        runs.push_back({QString::fromStdString(opening.substr(lineFeed)), StyledRun::Weight::regular, false});
    return StyledRuns(std::move(runs));
}

StyledRuns CardExcerpt::fullText(std::string_view text, std::string_view query)
{
    // The cut comes before the search, so matches past the limit are neither sought nor marked.
    const std::string_view shown = UnicodeText::graphemePrefix(text, expandedCharacters);
    if (!query.empty())
        if (const auto segments = TextCardExcerpt::highlight(shown, query))
            return highlighted(*segments);
    // A string_view need not end in a null character, so the length goes with the pointer.
    return StyledRuns(
        {{QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())), StyledRun::Weight::regular, false}});
}

}
