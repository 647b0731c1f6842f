#pragma once

#include "core/base/Calendar.h"
#include "core/base/Instant.h"
#include "core/base/UnicodeText.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Finds an English time phrase in a note ("tomorrow at 9", "in 2 hours", "5 March 3pm",
// "friday evening") and turns it into a future reminder time. Ranges are UTF-16 offsets into
// the note. Pure and safe from any thread; the patterns are compiled once. Linear in the length
// of the note.
struct ReminderTimeParser {
    enum class Kind { relative, dayWord, date, clock, part };
    enum class Unit { minute, hour, day, week };

    // A typed fragment of a time phrase; the builder fills the fields its kind uses.
    struct Piece {
        Kind kind = Kind::relative;
        Utf16Range range;
        long long amount = 0;  // relative: how many units
        Unit unit = Unit::minute;
        std::string day;        // dayWord: normalised day word; part: "tomorrow", "today" or empty
        std::string qualifier;  // dayWord: "next", "this", "on" or empty
        int month = 0;          // date: 1-12
        int dayOfMonth = 0;     // date: 1-31
        int hour = 0;           // clock and part: 0-23, or 24 for the midnight that ends the day
        int minute = 0;         // clock

        bool operator==(const Piece&) const = default;
    };

    struct Match {
        Instant date = 0;
        bool wallClock = true;  // false only for a lone "in N minutes/hours"
        Utf16Range range;       // the whole phrase, words between joined pieces included

        bool operator==(const Match&) const = default;
    };

    // The accepted pieces of the text in text order: no two overlap, none follows a
    // backward-looking word ("last friday", "good morning").
    static std::vector<Piece> components(std::string_view text);
    // The same pieces one at a time, until `take` answers false: the patterns are tried no further.
    static void eachComponent(std::string_view text, const std::function<bool(Piece)>& take);

    // The first phrase of the note that resolves to a time at least a minute after `now`.
    static std::optional<Match> firstTime(std::string_view text, Instant now, const Calendar& calendar);

    // The same answers the plain way: every pattern searched for over the whole text, every
    // phrase resolved on its own. Slow on long notes, which the jot panel parses on every
    // keystroke; kept as the reference the two above are checked against.
    static std::vector<Piece> plainComponents(std::string_view text);
    static std::optional<Match> plainFirstTime(std::string_view text, Instant now, const Calendar& calendar);
};

}
