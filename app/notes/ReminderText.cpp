/*
 * Puts a clip into short phrases without keeping any state. title() prefers the note and otherwise
 * mostly relies on excerpt(), which chooses its words by the kind of content and shortens long
 * text. origin() says where the clip came from and how long ago it was copied.
 */
#include "app/notes/ReminderText.h"

#include "core/base/DateFormat.h"
#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"
#include "core/links/LinkDisplay.h"

#include <algorithm>

namespace morvel {

namespace {
// Whether the opening of `text` cut to `limit` characters leaves some of it out: trailing white
// space and blank lines, which the opening drops, are not taken for more text.
bool leavesOut(std::string_view text, const std::string& opening, int limit)
{
    const auto end = text.find_last_not_of(" \t\r\n\f\v");
    // Text of nothing but white space has no last character to find and gives an empty body.
    const std::string_view body = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    const auto shown = UnicodeText::graphemeCount(opening);
    // The opening reads twice the limit; what lies past that is left out.
    const auto window = 2 * static_cast<std::size_t>(std::max(limit, 0));
    // With a limit of 60, the body is opened again at 61: if that holds more characters than are
    // shown, something was cut. The second test catches text longer than the 120 characters the
    // opening reads.
    return UnicodeText::graphemeCount(TextCardExcerpt::opening(body, limit + 1)) > shown
           || UnicodeText::graphemeCount(body, window + 1) > window;
}

// "Image" copied from Firefox becomes "Image from Firefox"; without a known program the word
// stands alone.
std::string fromSource(std::string what, const ClipItem& item)
{
    if (const auto& app = item.details().sourceApp; app && !app->empty())
        what += " from " + *app;
    return what;
}
}

std::string ReminderText::title(const ClipItem& item)
{
    if (const auto& note = item.details().note; note && !note->empty())
        return *note;
    if (item.category != ClipCategory::link)
        return excerpt(item, titleLimit);
    return fromSource("Link", item);
}

std::string ReminderText::excerpt(const ClipItem& item, int limit)
{
    // Tested before the content is looked at, so it holds for every kind of clip.
    if (item.isSensitive)
        return "Clip hidden";
    switch (item.content.kind()) {
    case ClipContent::Kind::text: {
        const std::string_view text = item.content.text();
        if (item.category == ClipCategory::link) {
            // The limit is not applied to a link's title and address. Link text that cannot be
            // read as an address falls through to the plain opening below.
            if (const auto address = LinkDisplay::address(text)) {
                const auto& linkTitle = item.details().linkTitle;
                return linkTitle && !linkTitle->empty() ? *linkTitle + " \u00B7 " + address->full() : address->full();
            }
        }
        std::string opening = TextCardExcerpt::opening(text, limit);
        std::replace(opening.begin(), opening.end(), '\n', ' ');
        // The ellipsis comes on top of the limit, so a cut text can be one character longer than
        // asked for.
        if (leavesOut(text, opening, limit))
            opening += "\u2026";
        return opening;
    }
    case ClipContent::Kind::image:
        return fromSource("Image", item);
    case ClipContent::Kind::svg:
        return fromSource("SVG", item);
    case ClipContent::Kind::video:
        return fromSource("Video", item);
    case ClipContent::Kind::file:
        return item.content.originalName();
    }
    return {};
}

std::string ReminderText::origin(const ClipItem& item, Instant now, const Calendar& calendar)
{
    const std::string when = DateFormat::relative(item.timestamp, now, calendar, calendar.locale());
    if (const auto& app = item.details().sourceApp; app && !app->empty())
        return "copied from " + *app + ", " + when;
    return "copied " + when;
}

}
