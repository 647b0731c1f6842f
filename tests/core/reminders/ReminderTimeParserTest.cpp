/*
 * Pins down how the text of a note becomes a reminder time, in two stages. components turns
 * phrases into typed pieces with UTF-16 ranges, and firstTime resolves the first usable phrase
 * against a given now and calendar. The describe overloads flatten pieces into short strings, so
 * the phrase table can be compared as plain text. Each test passes its own now and calendar, so
 * results do not depend on when the tests run. The last test feeds seeded random notes to the scan
 * and to its plain counterpart and requires equal answers.
 */
#include "core/reminders/ReminderTimeParser.h"

#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace morvel {
namespace {

using Kind = ReminderTimeParser::Kind;
using Unit = ReminderTimeParser::Unit;
using testing::local;
using testing::wall;

// A piece in a line: "clock 17:00", "relative 2 day", "dayWord next/nextweek", "date 3/5", "part tomorrow/9".
std::string describe(const ReminderTimeParser::Piece& piece)
{
    // Only the fields that belong to the piece's kind are printed, so a wrong value in another
    // field does not show up in the phrase table.
    switch (piece.kind) {
    case Kind::relative: {
        // Indexed by the enumerator's value, so the names must stay in the order of Unit, counted
        // from 0. A new unit needs an entry here, or the lookup runs past the array.
        static const char* units[] = {"minute", "hour", "day", "week"};
        return "relative " + std::to_string(piece.amount) + " " + units[static_cast<int>(piece.unit)];
    }
    // An absent qualifier leaves nothing before the slash: "tmrw" gives "dayWord /tomorrow", while
    // "on Friday" gives "dayWord on/friday".
    case Kind::dayWord:
        return "dayWord " + piece.qualifier + "/" + piece.day;
    case Kind::date:
        return "date " + std::to_string(piece.month) + "/" + std::to_string(piece.dayOfMonth);
    case Kind::clock: {
        char text[16];
        std::snprintf(text, sizeof text, "clock %02d:%02d", piece.hour, piece.minute);
        return text;
    }
    // The hour is not padded here, unlike in a clock piece: "tomorrow morning" gives "part
    // tomorrow/9", and "EOD", which names no day, gives "part /17".
    case Kind::part:
        return "part " + piece.day + "/" + std::to_string(piece.hour);
    }
    // Reached only when kind holds a value without a case above; every case returns.
    return "?";
}

// Joins the pieces in the order they were found, as in "dayWord /friday; clock 09:00". No pieces
// give an empty string, which is how the table writes a phrase that must not be read.
std::string describe(const std::vector<ReminderTimeParser::Piece>& pieces)
{
    std::string result;
    for (const auto& piece : pieces) {
        // An empty result marks the first piece, so the separator goes between pieces and never in
        // front. This works because describe never returns an empty string for a piece.
        result += (result.empty() ? "" : "; ") + describe(piece);
    }
    return result;
}

// Checks the reading of phrases alone, with no now or calendar involved. A piece may therefore
// name a day that does not exist: "Sept 31" is read as 9/31 here and is turned down only by
// firstTime, whereas "feb 32" and "feb 0" give no piece at all.
TEST(ReminderTimeParserTest, PhrasesBecomePieces)
{
    // Rows that look alike mark the edges of a rule. An hour without am or pm may move to the
    // afternoon, so "3:30" is 15:30, but the leading zero in "03:30" keeps it in the morning.
    // "midnight" is 24:00 and "12am" is 00:00, which lets midnight mean the end of the day.
    // "since" and "from" suppress a day word but not a clock time, so "since monday" gives nothing
    // and "since 5pm" gives 17:00.
    struct Case {
        const char* text;
        const char* pieces;
    } cases[] = {
        {"in an hour", "relative 1 hour"},
        {"in a couple of days", "relative 2 day"},
        {"in a few weeks", "relative 3 week"},
        {"in 5 m", "relative 5 minute"},
        {"in half an hour", "relative 30 minute"},
        {"in half an day", "relative 30 minute"},
        {"in 0 minutes", ""},
        {"in ٣ minutes", ""},  // digits of another script do not read
        {"next week", "dayWord next/nextweek"},
        {"this week", ""},
        {"week", ""},
        {"next weekend", "dayWord next/weekend"},
        {"on Friday", "dayWord on/friday"},
        {"tmrw", "dayWord /tomorrow"},
        {"TMR", "dayWord /tomorrow"},
        {"monday's", ""},
        {"monday’s", ""},
        {"sat sun", ""},
        {"thurs", "dayWord /thurs"},
        {"last friday", ""},
        {"since monday", ""},
        {"good morning", ""},
        {"from tomorrow", ""},
        {"last night", ""},
        {"Last, friday", ""},  // punctuation separates words, it does not end the test
        {"lastfriday", ""},    // no word boundary, no piece
        {"blast friday", "dayWord /friday"},
        {"since 5pm", "clock 17:00"},
        {"from 3pm tomorrow", "clock 15:00; dayWord /tomorrow"},
        {"5th of march", "date 3/5"},
        {"march 5th", "date 3/5"},
        {"mar. 5", "date 3/5"},
        {"5 March", "date 3/5"},
        {"Sept 31", "date 9/31"},
        {"september 3", "date 9/3"},
        {"june 2", "date 6/2"},
        {"feb 32", ""},
        {"feb 0", ""},
        {"12am", "clock 00:00"},
        {"12:30 pm", "clock 12:30"},
        {"3 p.m.", "clock 15:00"},
        {"13pm", ""},
        {"0am", ""},
        {"3PMX", ""},
        {"3:30", "clock 15:30"},
        {"03:30", "clock 03:30"},
        {"0:15", "clock 00:15"},
        {"8:00", "clock 08:00"},
        {"19:45", "clock 19:45"},
        {"at 5", "clock 17:00"},
        {"at 8", "clock 08:00"},
        {"at 12", "clock 12:00"},
        {"at 13", ""},
        {"meet at 5.", ""},
        {"at 5%", ""},
        {"noon", "clock 12:00"},
        {"at midday", "clock 12:00"},
        {"midnight", "clock 24:00"},
        {"tomorrow morning", "part tomorrow/9"},
        {"tonight", "dayWord /tonight"},
        {"tomorrow tonight", "part today/20"},
        {"end of the day", "part /17"},
        {"EOD", "part /17"},
        {"at lunch", "part /12"},
        {"in the afternoon", "part /14"},
        {"10:30 pm", "clock 22:30"},
        {"friday 9am", "dayWord /friday; clock 09:00"},
        {"", ""},
        {"nothing to see here", ""},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so one wrong phrase does not hide the others; the phrase is
        // printed because the pieces alone may not tell which row failed.
        EXPECT_EQ(describe(ReminderTimeParser::components(c.text)), c.pieces) << c.text;
    }
}

// Ranges are half-open, start to end. "on" and "@" belong to the match, so "on friday @ 9am" gives
// 0 to 9 and 10 to 15, but the "at" of "at lunch" is left out and the range starts at 3. In "café
// at 5" the é takes two UTF-8 bytes but one UTF-16 unit, so the match starts at 5, not at byte 6.
TEST(ReminderTimeParserTest, RangesAreUtf16PositionsOfTheWholeMatch)
{
    struct Case {
        const char* text;
        std::vector<Utf16Range> ranges;
    } cases[] = {
        {"at lunch", {{3, 8}}},  {"10:30 pm", {{0, 8}}}, {"on friday @ 9am", {{0, 9}, {10, 15}}},
        {"😀 at 5", {{3, 7}}},  // the emoji is two UTF-16 units
        {"café at 5", {{5, 9}}},
    };
    for (const auto& c : cases) {
        std::vector<Utf16Range> ranges;
        for (const auto& piece : ReminderTimeParser::components(c.text)) {
            ranges.push_back(piece.range);
        }
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

// Monday 2 June 2025, 10:00, in a zone without a daylight-saving change near it.
class FirstTimeTest : public ::testing::Test {
protected:
    // Must stay declared before monday, whose initializer uses it; members are initialized in
    // order of declaration.
    const Calendar utc = Calendar::utc();
    const Instant monday = local(utc, 2025, 6, 2, 10, 0);
};

// Each row gives the time, whether it is a wall-clock time, and the text it was read from. Minutes
// and hours count on from now and are not wall-clock times; days and weeks are, and fall at 09:00
// when no time is named. A day and a time are joined only when little stands between them:
// "friday, 3pm" is one phrase, but a line break or "and then" leaves "friday" alone.
TEST_F(FirstTimeTest, ResolvesTheFirstUsablePhrase)
{
    // The shift moves now past a limit. "tonight" means 20:00, so 11 hours later, at 21:00, it
    // gives nothing, while "this evening" said at 19:00 moves on to 18:00 the next day. "at 9"
    // said at 10:00 also moves to the next day, but "at 5" said at 16:59:30 gives no result.
    struct Case {
        const char* note;
        const char* expected;  // local time, or nullptr for no result
        bool wallClock;
        const char* phrase;   // the text the range covers
        double nowShift = 0;  // seconds added to Monday 10:00
    } cases[] = {
        {"tomorrow at 9", "2025-06-03 09:00", true, "tomorrow at 9"},
        {"at 9", "2025-06-03 09:00", true, "at 9"},
        {"at 5", "2025-06-02 17:00", true, "at 5"},
        {"noon", "2025-06-02 12:00", true, "noon"},
        {"midnight", "2025-06-03 00:00", true, "midnight"},
        {"in 2 hours", "2025-06-02 12:00", false, "in 2 hours"},
        {"in a minute", "2025-06-02 10:01", false, "in a minute"},
        {"in 3 days", "2025-06-05 09:00", true, "in 3 days"},
        {"in a week", "2025-06-09 09:00", true, "in a week"},
        {"next week", "2025-06-09 09:00", true, "next week"},
        {"next week", "2025-06-09 09:00", true, "next week", 6 * 86400},  // said on Sunday 8 June
        {"next week", "2025-06-09 09:00", true, "next week", 5 * 86400},  // said on Saturday 7 June
        {"monday", "2025-06-09 09:00", true, "monday"},
        {"monday at 11am", "2025-06-02 11:00", true, "monday at 11am"},
        {"next monday at 11am", "2025-06-09 11:00", true, "next monday at 11am"},
        {"next friday", "2025-06-06 09:00", true, "next friday"},
        {"weekend", "2025-06-07 09:00", true, "weekend"},
        {"weekend", "2025-06-14 09:00", true, "weekend", 5 * 86400},  // said on Saturday 10:00
        {"weekend", "2025-06-14 09:00", true, "weekend", 6 * 86400},  // said on Sunday
        {"today", nullptr, true, ""},
        {"today at 5pm", "2025-06-02 17:00", true, "today at 5pm"},
        {"today at 9am", nullptr, true, ""},  // the joined pair fails and is not retried alone
        {"tonight", "2025-06-02 20:00", true, "tonight"},
        {"tonight", nullptr, true, "", 11 * 3600},
        {"tonight at 9pm", "2025-06-02 21:00", true, "tonight at 9pm"},
        {"tomorrow morning", "2025-06-03 09:00", true, "tomorrow morning"},
        {"this evening", "2025-06-02 18:00", true, "this evening"},
        {"this evening", "2025-06-03 18:00", true, "this evening", 9 * 3600},
        {"5 March", "2026-03-05 09:00", true, "5 March"},
        {"june 2", nullptr, true, ""},
        {"june 2 at 3pm", "2025-06-02 15:00", true, "june 2 at 3pm"},
        {"feb 29", nullptr, true, ""},
        {"sept 31", nullptr, true, ""},
        {"at 5", nullptr, true, "", 6 * 3600 + 59 * 60 + 30},  // 17:00 is 30 s ahead
        {"meeting friday, 3pm", "2025-06-06 15:00", true, "friday, 3pm"},
        {"3pm on friday", "2025-06-06 15:00", true, "3pm on friday"},
        {"friday at 3pm", "2025-06-06 15:00", true, "friday at 3pm"},
        {"friday and then at 3pm", "2025-06-06 09:00", true, "friday"},
        {"friday\nat 3pm", "2025-06-06 09:00", true, "friday"},
        {"friday at, on 3pm", "2025-06-06 09:00", true, "friday"},
        {"in 2 hours tomorrow", "2025-06-02 12:00", false, "in 2 hours"},
        {"last friday at 3pm", "2025-06-02 15:00", true, "at 3pm"},
        {"tomorrow tonight", "2025-06-02 20:00", true, "tomorrow tonight"},
        {"call mum at 9 or tomorrow evening", "2025-06-03 09:00", true, "at 9"},
        {"", nullptr, true, ""},
        {"buy milk", nullptr, true, ""},
    };
    for (const auto& c : cases) {
        // Several rows share the same note and differ only in the shift, so the trace needs both
        // to identify a failing row.
        SCOPED_TRACE(std::string(c.note) + " (now +" + std::to_string(c.nowShift) + " s)");
        const auto match = ReminderTimeParser::firstTime(c.note, monday + c.nowShift, utc);
        // A row without a result ends here, since the checks below dereference the match.
        if (!c.expected) {
            EXPECT_EQ(match, std::nullopt);
            continue;
        }
        // ASSERT leaves the whole test, which skips the remaining rows but avoids dereferencing an
        // empty match.
        ASSERT_TRUE(match);
        EXPECT_EQ(wall(utc, match->date), c.expected);
        EXPECT_EQ(match->wallClock, c.wallClock);
        const std::string note = c.note;  // ASCII notes: UTF-16 offsets are byte offsets
        EXPECT_EQ(note.substr(match->range.start, match->range.length()), c.phrase);
    }
}

// A time of day is built from the calendar day and lands on the full minute, whereas a relative
// time is added to now and keeps its fraction. With now at 10:00:12.75, "at 5" is 17:00:00 exactly
// and "in 5 minutes" is 10:05:12.75.
TEST_F(FirstTimeTest, SecondsOfNowDoNotLeakIntoTimesOfDay)
{
    const auto match = ReminderTimeParser::firstTime("at 5", monday + 12.75, utc);
    ASSERT_TRUE(match);
    // Compares instants instead of wall strings, because wall would not show a leftover fraction
    // of a second.
    EXPECT_EQ(match->date, local(utc, 2025, 6, 2, 17, 0));
    const auto relative = ReminderTimeParser::firstTime("in 5 minutes", monday + 12.75, utc);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->date, monday + 12.75 + 300);
}

TEST(ReminderTimeParserTest, ResolvesInTheCalendarsZoneAcrossDaylightSavingChanges)
{
    const Calendar newYork("America/New_York", "en_US");
    // The clocks go from 02:00 to 03:00 in the following night, so every phrase below resolves to
    // a time on the far side of the gap.
    const Instant saturday = local(newYork, 2025, 3, 8, 10, 0);
    struct Case {
        const char* note;
        const char* expected;
    } cases[] = {
        {"tomorrow at 2:30am", "2025-03-09 03:00"},  // skipped: the first valid time after the gap
        {"in 3 days", "2025-03-11 09:00"},
        {"tomorrow evening", "2025-03-09 18:00"},
    };
    for (const auto& c : cases) {
        const auto match = ReminderTimeParser::firstTime(c.note, saturday, newYork);
        ASSERT_TRUE(match) << c.note;
        EXPECT_EQ(wall(newYork, match->date), c.expected) << c.note;
    }
    // Twelve hours of elapsed time stay twelve hours.
    const auto later = ReminderTimeParser::firstTime("in 24 hours", saturday, newYork);
    ASSERT_TRUE(later);
    // Ten in the morning plus 24 elapsed hours reads 11:00, because the night lost an hour. A
    // wall-clock reading would have given 10:00.
    EXPECT_EQ(wall(newYork, later->date), "2025-03-09 11:00");

    // The Sunday of the autumn change in London: 01:30 happens twice, the first one is taken.
    const Calendar london("Europe/London", "en_GB");
    const auto repeated = ReminderTimeParser::firstTime("sunday at 01:30", local(london, 2025, 10, 25, 12, 0), london);
    ASSERT_TRUE(repeated);
    // This is 00:30 UTC, which is 01:30 while summer time still holds; the second 01:30 comes 3600
    // seconds later. Both have the same wall text, so only the instant can tell them apart.
    EXPECT_EQ(repeated->date, instantFromUnixSeconds(1761438600));
}

// Notes put together from the words the patterns look for, their neighbours, and characters
// that test the scan's shortcuts (case folding, other scripts' digits, marks, line ends).
std::string generatedNote(std::mt19937& random)
{
    static const std::vector<std::string> words = {
        "in", "IN", "at", "At", "@", "on", "next", "this", "the", "of", "half", "an", "a", "couple", "few", "minutes",
        "min", "m", "hours", "hrs", "h", "days", "week", "weeks", "weekend", "today", "tonight", "tomorrow", "Tmrw",
        "tmr", "monday", "Tues", "wed", "thurs", "fri", "friday", "saturday", "sunday", "sat", "jan", "January", "feb",
        "mar.", "march", "may", "june", "jul", "aug", "sept", "sepember", "september", "oct", "dec", "noon", "midday",
        "midnight", "morning", "afternoon", "evening", "night", "lunch", "lunchtime", "eod", "end", "day", "last",
        "since", "good", "ago", "from", "yesterday", "0", "3", "5", "9", "12", "13", "23", "31", "99", "5th", "1st",
        "22nd", "3pm", "12am", "9AM", "3 p.m.", "10:30", "03:30", "7:45", "25:00", "'s", "’s", "%", ".", ":", "x", "_",
        "in_", "monkey", "attic", "tueſday", "ſept", "weeK", "ﬁve", "café", "😀", "٣", "İn", "a\u0301", "\u200b",
        "\u00a0", "\r\n", "\n", "\t", ",",
        // whole phrases, which random words rarely make
        "end of day", "end of the day", "in the morning", "in half an hour", "in a couple of days", "in a few weeks",
        "in 2 hours", "in 5 m", "5th of march", "march 5th", "mar. 5", "12 sept", "next week", "this weekend",
        "on friday", "at 5", "at 9:30", "at noon", "@ 9am", "@5pm", "tomorrow morning", "tomorrow tonight",
        "this evening", "monday's", "at 5.", "at 5%", "ſept 3", "Kelvin", "٣:05pm", "ſunday", "in\u00a02\u00a0hours"};
    // A plain space is listed three times, so it is drawn in three of eight cases and many words
    // still form phrases. The empty gap glues words together, and the line break and hyphen test
    // what may stand between a day and a time.
    static const std::vector<std::string> gaps = {" ", " ", " ", "", "  ", ", ", "\n", "-"};
    // Both ends are included, so a note can be empty or hold up to 24 entries. The same rule is
    // why the index distributions below stop at size() - 1.
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<std::size_t> gap(0, gaps.size() - 1);
    std::string note;
    for (std::size_t i = length(random); i > 0; --i) {
        note += words[word(random)] + gaps[gap(random)];
    }
    return note;
}

// No expected values are written down: the two implementations only have to agree. A mistake made
// by both would pass here, so a new phrase also needs a row in the tables above.
TEST(ReminderTimeParserTest, TheScanGivesThePlainAnswers)
{
    // One generator runs through all the notes, so a note depends on all the draws before it.
    // Changing the word list, the gaps or the loop changes the whole sequence.
    std::mt19937 random(20250602);
    const Calendar london("Europe/London", "en_GB");
    // The second moment is half a minute before midnight on 5 March, a date that "march 5th" and
    // "mar. 5" in the word list can name, so notes also meet a now that is about to change its
    // day.
    const Instant mornings[] = {local(london, 2025, 6, 2, 10, 0), local(london, 2025, 3, 5, 23, 59, 30)};
    for (int i = 0; i < 4000; ++i) {
        const std::string note = generatedNote(random);
        SCOPED_TRACE(note);
        // The first difference ends the test, and the trace prints the note that caused it. Pieces
        // are compared before times, so a fault in reading shows up as such and not as a wrong
        // time.
        ASSERT_EQ(ReminderTimeParser::components(note), ReminderTimeParser::plainComponents(note));
        for (const Instant now : mornings) {
            ASSERT_EQ(ReminderTimeParser::firstTime(note, now, london),
                      ReminderTimeParser::plainFirstTime(note, now, london));
        }
    }
}

}
}
