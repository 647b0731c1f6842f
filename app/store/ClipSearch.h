#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Which texts of a clip a search looks at, the ranked search over a list of clips, and the short
// age text of a time. `now` and the calendar (zone and locale) come from the caller.
struct ClipSearch {
    static std::vector<std::optional<std::string>> searchFields(const ClipItem& item, Instant now,
                                                                const Calendar& calendar);
    // The same from what a clip's fields are read from. A text clip's text is the field at
    // `textField`.
    static constexpr std::size_t textField = 6;
    static std::vector<std::optional<std::string>> searchFields(const ClipContent& content, const ClipDetails& details,
                                                                Instant timestamp, Instant now,
                                                                const Calendar& calendar);
    // The same as views (empty where a field is not there), into `fields`, whose room serves one
    // clip after another; the texts made for the search are kept there too.
    struct Fields {
        std::vector<std::string_view> views;
        std::string recognized;  // a picture's recognised text
        std::string age;
    };
    static void searchFields(const ClipContent& content, const ClipDetails& details, Instant timestamp, Instant now,
                             const Calendar& calendar, Fields& fields);
    // Phrase matches in list order, then all-word matches by spread bucket (stable).
    static std::vector<ClipItem> matchingSearch(const ClipList& items, std::string_view query, Instant now,
                                                const Calendar& calendar);
    // "just now", "7m ago", "3h ago", else the short date and time in the calendar's locale and zone
    // (without the time of day when `withTime` is false, for a row too narrow for the whole).
    static std::string relativeDescription(Instant date, Instant now, const Calendar& calendar, bool withTime = true);
    // When the clip's search fields next change by the clock alone (its age text), after `now`;
    // nothing when they never do.
    static std::optional<Instant> fieldsChangeAt(const ClipItem& item, Instant now);
    static std::optional<Instant> fieldsChangeAt(ClipContent::Kind kind, Instant timestamp, Instant now);
};

}
