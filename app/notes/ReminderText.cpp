#include "app/notes/ReminderText.h"

#include "core/base/DateFormat.h"
#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"
#include "core/links/LinkDisplay.h"

#include <algorithm>

namespace morvel {

namespace {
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
    if (item.isSensitive)
        return "Clip hidden";
    switch (item.content.kind()) {
    case ClipContent::Kind::text: {
        const std::string& text = item.content.text();
        if (item.category == ClipCategory::link) {
            if (const auto address = LinkDisplay::address(text)) {
                const auto& linkTitle = item.details().linkTitle;
                return linkTitle && !linkTitle->empty() ? *linkTitle + " \u00B7 " + address->full() : address->full();
            }
        }
        std::string opening = TextCardExcerpt::opening(text, limit);
        std::replace(opening.begin(), opening.end(), '\n', ' ');
        if (UnicodeText::graphemeCount(opening) < UnicodeText::graphemeCount(text))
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
