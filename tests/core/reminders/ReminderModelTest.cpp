/*
 * Pins the stored JSON form of a reminder and the values a new one starts with. ClipReminder::at
 * builds a reminder, encode turns it into text and decode reads it back, both returning an
 * optional so that failure is a value and not an exception. Saved reminders depend on this format:
 * key names, the spelling of states and the treatment of absent fields must stay readable.
 */
#include "core/reminders/ClipReminder.h"

#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ReminderModelTest, WritesKeysInOrderAndLeavesAbsentOptionalsOut)
{
    // Created 60.5 s after the epoch, firing at 120 s, as a wall-clock time.
    const ClipReminder reminder = ClipReminder::at(120, true, 60.5, Calendar::utc());
    // Instants count seconds from 2001-01-01 00:00 UTC, so 120 becomes 00:02 on that day. The
    // whole text is compared, which fixes the key order and the trailing .0 of whole seconds.
    EXPECT_EQ(reminder.encode(), R"({"fireAt":120.0,"wallClock":{"year":2001,"month":1,"day":1,"hour":0,"minute":2},)"
                                 R"("state":"scheduled","shownCount":0,"createdAt":60.5,"updatedAt":60.5})");

    const ClipReminder plain = ClipReminder::at(120, false, 60.5, Calendar::utc());
    EXPECT_EQ(plain.encode(),
              R"({"fireAt":120.0,"state":"scheduled","shownCount":0,"createdAt":60.5,"updatedAt":60.5})");
}

TEST(ReminderModelTest, RoundTripsEveryField)
{
    // These values use the full precision of a double. The text must carry enough digits to
    // restore the same double, or the equality check below fails.
    ClipReminder reminder = ClipReminder::at(771234567.123456789, true, 771200000.000001, Calendar::utc());
    reminder.state = ClipReminder::State::due;
    reminder.shownCount = 2;
    reminder.lastShownAt = 771234999.987654321;
    // A negative instant lies before the epoch and is valid.
    reminder.notifiedAt = -0.1;
    reminder.updatedAt = 771235000.5;
    reminder.wallClock->hour.reset();  // a partial wall clock keeps only what is set
    const auto text = reminder.encode();
    ASSERT_TRUE(text);
    EXPECT_EQ(ClipReminder::decode(*text), reminder);

    // JSON has no number for infinity, so encoding the whole reminder fails instead of writing
    // text that could not be read back.
    reminder.fireAt = std::numeric_limits<double>::infinity();
    EXPECT_EQ(reminder.encode(), std::nullopt);
}

// Unknown keys are ignored whatever their type, here "snooze" and the wall clock's "second", and
// null in an optional field means absent. A known field with a wrong type or range makes the whole
// reminder unreadable: 2.0 is no integer count, 1e400 overflows a double and 99999999999 does not
// fit a 32-bit year.
TEST(ReminderModelTest, DecodingIsStrict)
{
    // The members without the braces, so that each row can append fields or leave the object
    // malformed.
    const std::string base = R"("fireAt":120,"state":"scheduled","shownCount":0,"createdAt":60.5,"updatedAt":60.5)";
    struct Case {
        std::string json;
        bool readable;
    } cases[] = {
        {"{" + base + "}", true},
        {"{" + base + R"(,"lastShownAt":null,"notifiedAt":null,"wallClock":null})", true},
        {"{" + base + R"(,"snooze":"x","wallClock":{"hour":9,"second":"x"}})", true},
        {R"({"fireAt":120,"state":"Due","shownCount":0,"createdAt":1,"updatedAt":1})", false},
        {R"({"fireAt":120,"state":"done","shownCount":0,"createdAt":1,"updatedAt":1})", false},
        {R"({"fireAt":120,"state":"scheduled","createdAt":1,"updatedAt":1})", false},
        {R"({"fireAt":120,"state":"scheduled","shownCount":2.0,"createdAt":1,"updatedAt":1})", false},
        {R"({"fireAt":"120","state":"scheduled","shownCount":0,"createdAt":1,"updatedAt":1})", false},
        {R"({"fireAt":1e400,"state":"scheduled","shownCount":0,"createdAt":1,"updatedAt":1})", false},
        {"{" + base + R"(,"lastShownAt":"yesterday"})", false},
        {"{" + base + R"(,"wallClock":{"hour":9.5}})", false},
        {"{" + base + R"(,"wallClock":{"year":99999999999}})", false},
        {"{" + base + R"(,"wallClock":[2025,6,2]})", false},
        {"[" + base + "]", false},
        {"{" + base, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipReminder::decode(c.json).has_value(), c.readable) << c.json;
    }
    // The table only shows whether the text can be read; this checks that null and unknown keys
    // leave nothing behind in the result.
    const auto read = ClipReminder::decode("{" + base + R"(,"lastShownAt":null,"wallClock":{"hour":9,"extra":1}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastShownAt, std::nullopt);
    EXPECT_EQ(read->wallClock, DateComponents{.hour = 9});
    EXPECT_EQ(read->fireAt, 120);
}

TEST(ReminderModelTest, AtKeepsWallClockFieldsWithoutSeconds)
{
    const Calendar london("Europe/London", "en_GB");
    // The 45 seconds tell the two times apart: fireAt keeps them, while the wall clock stops at
    // the minute.
    const Instant chosen = testing::local(london, 2025, 6, 2, 9, 30, 45);
    const ClipReminder reminder = ClipReminder::at(chosen, true, 1000, london);
    EXPECT_EQ(reminder.wallClock, (DateComponents{.year = 2025, .month = 6, .day = 2, .hour = 9, .minute = 30}));
    EXPECT_EQ(reminder.fireAt, chosen);
    EXPECT_EQ(reminder.state, ClipReminder::State::scheduled);
    EXPECT_EQ(reminder.shownCount, 0);
    EXPECT_EQ(reminder.createdAt, 1000);
    EXPECT_EQ(reminder.updatedAt, 1000);
    EXPECT_FALSE(reminder.lastShownAt || reminder.notifiedAt);
    // Without the wall-clock flag the reminder is bound to the instant alone.
    EXPECT_EQ(ClipReminder::at(chosen, false, 1000, london).wallClock, std::nullopt);
}

TEST(ReminderModelTest, StateRawValues)
{
    // These strings are the stored form, and matching is case-sensitive.
    EXPECT_EQ(ClipReminder::stateFromString("scheduled"), ClipReminder::State::scheduled);
    EXPECT_EQ(ClipReminder::stateFromString("due"), ClipReminder::State::due);
    EXPECT_EQ(ClipReminder::stateFromString("Due"), std::nullopt);
    EXPECT_EQ(ClipReminder::toString(ClipReminder::State::due), "due");
}

}
}
