// A note's text as the reminder time parser reads it, at a moment and in a time zone the first
// bytes pick: pieces in order without overlap, and a found time at least a minute ahead.
#include "core/base/Calendar.h"
#include "core/base/UnicodeText.h"
#include "core/reminders/ReminderTimeParser.h"
#include "fuzz/FuzzInput.h"

#include <array>

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    static const std::array<Calendar, 4> calendars = {Calendar::utc(), Calendar("Europe/Berlin", "en_GB"),
                                                      Calendar("America/New_York", "en_US"),
                                                      Calendar("Australia/Lord_Howe", "en_AU")};
    const Calendar& calendar = calendars[input.byte() % calendars.size()];
    // Up to about two years from 2024-01-01, in quarter hours.
    const Instant now = 725846400.0 + 900.0 * (input.byte() << 8 | input.byte());
    const std::string_view text = input.rest();

    const auto length = static_cast<std::int32_t>(UnicodeText::toUnicode(text).length());
    std::int32_t end = 0;
    for (const auto& piece : ReminderTimeParser::components(text)) {
        fuzzCheck(piece.range.start >= end && piece.range.end >= piece.range.start,
                  "pieces overlap or are out of order");
        end = piece.range.end;
        fuzzCheck(end <= length, "a piece ends after the text");
    }
    if (const auto match = ReminderTimeParser::firstTime(text, now, calendar)) {
        fuzzCheck(match->date >= now + 60, "a reminder time less than a minute ahead");
        fuzzCheck(match->range.end <= length, "a phrase ends after the text");
    }
    return 0;
}
