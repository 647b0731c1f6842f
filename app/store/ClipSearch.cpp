/*
 * Gathers the texts of a clip that a search reads, grades a list of clips against a query and
 * words a clip's age. The view-filling searchFields does the gathering; the other overloads copy
 * its result, and matchingSearch grades those copies clip by clip. Pictures and videos have their
 * age among the fields, so their fields go out of date by the clock alone, and fieldsChangeAt
 * gives that moment from the same limits as relativeDescription. Change the limits in both
 * together.
 */
#include "app/store/ClipSearch.h"

#include "core/base/DateFormat.h"
#include "core/base/UnicodeText.h"
#include "core/images/OCRTextLayout.h"
#include "core/search/TextClipSearch.h"

#include <algorithm>

namespace morvel {

std::vector<std::optional<std::string>> ClipSearch::searchFields(const ClipItem& item, Instant now,
                                                                 const Calendar& calendar)
{
    return searchFields(item.content, item.details(), item.timestamp, now, calendar);
}

std::vector<std::optional<std::string>> ClipSearch::searchFields(const ClipContent& content, const ClipDetails& details,
                                                                 Instant timestamp, Instant now,
                                                                 const Calendar& calendar)
{
    Fields fields;
    searchFields(content, details, timestamp, now, calendar, fields);
    std::vector<std::optional<std::string>> copies;
    copies.reserve(fields.views.size());
    // An empty field becomes nullopt but keeps its position, so textField also holds for the
    // copies.
    for (const std::string_view field : fields.views)
        copies.push_back(field.empty() ? std::nullopt : std::optional<std::string>(field));
    return copies;
}

// The views point into content, details and the strings of `fields` itself. They hold while those
// live unchanged and until the next call with the same `fields`; a copied or moved Fields may have
// views into the old one's strings.
void ClipSearch::searchFields(const ClipContent& content, const ClipDetails& details, Instant timestamp, Instant now,
                              const Calendar& calendar, Fields& fields)
{
    const auto view = [](const HeapOptional<std::string>& field) {
        return field ? std::string_view(*field) : std::string_view();
    };
    // (`textField` counts these six.)
    fields.views.assign({view(details.note), view(details.ownTags), view(details.smartTag), view(details.sourceApp),
                         view(details.pinboardName), view(details.sourceSiteName)});
    switch (content.kind()) {
    case ClipContent::Kind::text:
        // The text comes first of these, at position 6, right after the six shared fields.
        fields.views.insert(fields.views.end(),
                            {content.text(), view(details.summary), view(details.linkTitle),
                             view(details.linkDescription), view(details.colorName), view(details.colorFamily)});
        break;
    case ClipContent::Kind::file:
        fields.views.push_back(content.originalName());
        break;
    case ClipContent::Kind::image:
    case ClipContent::Kind::svg:
    case ClipContent::Kind::video:
        fields.views.push_back(view(details.imageTags));
        if (details.imageOCRText) {
            // The view needs a string that outlives this call, so the plain text is kept in
            // `fields` before it is viewed. Without recognised text the old string may remain, but
            // no view refers to it.
            fields.recognized = OCRTextLayout::plainText(*details.imageOCRText);
            fields.views.push_back(fields.recognized);
        }
        fields.age = relativeDescription(timestamp, now, calendar);
        fields.views.push_back(fields.age);
        break;
    }
}

std::vector<ClipItem> ClipSearch::matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                 const Calendar& calendar)
{
    // A blank query keeps the whole list in its order.
    if (UnicodeText::trimmed(query).empty())
        return {items.begin(), items.end()};
    const SearchQuery prepared(query);
    // Pointers into `items`, with ranks[i] belonging to matches[i]; clips are copied once the
    // order is known, and those that do not match are not copied.
    std::vector<const ClipItem*> matches;
    std::vector<int> ranks;
    for (const auto& item : items) {
        const auto fields = TextClipSearch::prepare(searchFields(item, now, calendar));
        const auto quality = TextClipSearch::quality(prepared, fields);
        if (quality == TextClipSearch::MatchQuality::none)
            continue;
        matches.push_back(&item);
        ranks.push_back(TextClipSearch::resultRank(quality == TextClipSearch::MatchQuality::exactPhrase,
                                                   TextClipSearch::spreadBucket(fields.totalFieldLength)));
    }
    std::vector<ClipItem> result;
    result.reserve(matches.size());
    // resultOrder gives positions in `matches`, not places in `items`.
    for (const auto position : TextClipSearch::resultOrder(static_cast<std::uint32_t>(matches.size()),
                                                           [&](std::uint32_t i) { return ranks[i]; }))
        result.push_back(*matches[position]);
    return result;
}

// Units are cut, not rounded: an age of 479 seconds gives "7m ago", 3599 gives "59m ago" and 3600
// gives "1h ago". From 86400 seconds on, the date is written.
std::string ClipSearch::relativeDescription(Instant date, Instant now, const Calendar& calendar, bool withTime)
{
    // Negative for a date after `now`, which then reads "just now".
    const double age = now - date;
    if (age < 60)
        return "just now";
    if (age < 3600)
        return std::to_string(static_cast<long long>(age / 60)) + "m ago";
    if (age < 86400)
        return std::to_string(static_cast<long long>(age / 3600)) + "h ago";
    return DateFormat::styled(date, DateFormat::Style::shortStyle,
                              withTime ? DateFormat::Style::shortStyle : DateFormat::Style::none, calendar,
                              calendar.locale());
}

std::optional<Instant> ClipSearch::fieldsChangeAt(const ClipItem& item, Instant now)
{
    return fieldsChangeAt(item.content.kind(), item.timestamp, now);
}

// Must name the same kinds as the searchFields case that adds the age text; a kind left out here
// would keep an outdated age in whatever relies on this moment.
std::optional<Instant> ClipSearch::fieldsChangeAt(ClipContent::Kind kind, Instant timestamp, Instant now)
{
    switch (kind) {
    case ClipContent::Kind::image:
    case ClipContent::Kind::svg:
    case ClipContent::Kind::video:
        break;
    case ClipContent::Kind::text:
    case ClipContent::Kind::file:
        return std::nullopt;
    }
    // The age text steps as relativeDescription counts: each minute for an hour, each hour for a
    // day, then never.
    const Instant date = timestamp;
    const double age = now - date;
    if (age < 60)
        return date + 60;
    // The next whole minute after the age: at 479 seconds, 7 + 1 gives date + 480, when the text
    // turns to "8m ago". Adding one also keeps the result after `now` when the age is exactly on a
    // step, as 120 follows 60.
    if (age < 3600)
        return date + 60 * static_cast<double>(static_cast<long long>(age / 60) + 1);
    // The last step, from 23 hours, falls on date + 86400, where the written date takes over.
    if (age < 86400)
        return date + 3600 * static_cast<double>(static_cast<long long>(age / 3600) + 1);
    return std::nullopt;
}

}
