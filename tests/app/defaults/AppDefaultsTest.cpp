/*
 * Checks how AppDefaults reads loosely typed JSON values and when it writes its own back. Tests
 * build an AppDefaults over an in-memory file and a scheduler moved by hand, so neither disk nor
 * real time is involved. Reads go through the typed readers. Writes gather in memory until the
 * scheduler advances or flush() is called, and only then show in file.stored. Where a test needs a
 * relaunch, it builds another AppDefaults over the same file object, which therefore has to
 * outlive each of them.
 */
#include "app/defaults/AppDefaults.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace morvel {
namespace {

using nlohmann::json;

TEST(AppDefaultsTest, ReadersFollowTheStoredType)
{
    struct Case {
        const char* stored;  // JSON text, or nullptr for an absent key
        bool plain;
        // Differs from `plain` in just the first two rows: absent and null give true here and
        // false there.
        bool presentElseTrue;
        // Has a value only for a JSON boolean or a number equal to 0 or 1, so 1.0 counts while 2,
        // 0.5 and the string "1.0" do not.
        std::optional<bool> strict;
        // Cut towards zero and clamped to the type's range: -3.9 gives -3, and 1e300 gives the
        // largest long long.
        long long integer;
        double number;
        // Says whether the stored value suits the reading, which the value alone can't tell: 0 and
        // "abc" both read as false, but only 0 is readable. Likewise " 42abc" yields 42 and still
        // isn't readable as a number.
        bool readableAsBoolean;
        bool readableAsNumber;
    } cases[] = {
        {nullptr, false, true, std::nullopt, 0, 0, true, true},
        {"null", false, true, std::nullopt, 0, 0, false, false},  // the readers take it for absent; no value
        {"true", true, true, true, 1, 1, true, false},
        {"false", false, false, false, 0, 0, true, false},
        {"0", false, false, false, 0, 0, true, true},
        {"1", true, true, true, 1, 1, true, true},
        {"2", true, true, std::nullopt, 2, 2, true, true},
        {"1.0", true, true, true, 1, 1, true, true},
        {"0.5", true, true, std::nullopt, 0, 0.5, true, true},
        {"-3.9", true, true, std::nullopt, -3, -3.9, true, true},
        {"1e300", true, true, std::nullopt, std::numeric_limits<long long>::max(), 1e300, true, true},
        {"-1e300", true, true, std::nullopt, std::numeric_limits<long long>::min(), -1e300, true, true},
        {"\"YES\"", true, true, std::nullopt, 0, 0, true, false},
        {"\"True\"", true, true, std::nullopt, 0, 0, true, false},
        {"\"no\"", false, false, std::nullopt, 0, 0, true, false},
        {"\"1.0\"", true, true, std::nullopt, 1, 1, true, true},
        {"\"0.7\"", false, false, std::nullopt, 0, 0.7, true, true},
        {"\" 42abc\"", true, true, std::nullopt, 42, 42, false, false},
        {"\"abc\"", false, false, std::nullopt, 0, 0, false, false},
        {"\"on\"", false, false, std::nullopt, 0, 0, false, false},
        {"\"\"", false, false, std::nullopt, 0, 0, false, false},
        {"[1]", false, false, std::nullopt, 0, 0, false, false},
        {"{\"a\":1}", false, false, std::nullopt, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // An absent key starts from an empty object, while the "null" row stores the key with a
        // JSON null. The two read alike but differ in readable().
        MemoryDefaultsFile file(c.stored ? json{{"k", json::parse(c.stored)}} : json::object());
        ManualScheduler scheduler;
        AppDefaults defaults(file, scheduler);
        EXPECT_EQ(defaults.boolValue("k"), c.plain);
        EXPECT_EQ(defaults.boolPresentElseTrue("k"), c.presentElseTrue);
        EXPECT_EQ(defaults.strictBool("k"), c.strict);
        EXPECT_EQ(defaults.integer("k"), c.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleValue("k"), c.number);
        EXPECT_EQ(defaults.readable("k", AppDefaults::Reading::boolean), c.readableAsBoolean);
        EXPECT_EQ(defaults.readable("k", AppDefaults::Reading::number), c.readableAsNumber);
        // Needs no column of its own: a strict boolean is readable when the key is absent or
        // strictBool() has a value. The null row has text in `stored`, so it expects false.
        EXPECT_EQ(defaults.readable("k", AppDefaults::Reading::strictBoolean), !c.stored || c.strict.has_value());
    }
}

TEST(AppDefaultsTest, TypedReadersTakeOnlyTheirType)
{
    // nlohmann makes a braced list an object when each element is a pair starting with a string,
    // otherwise an array. So {{"x", "y"}} is an object and {"a", "b"} a list. Binary data is an
    // object with the key $data holding base64: "aGk=" is "hi", and "a$==" has a character outside
    // that alphabet.
    MemoryDefaultsFile file(json{{"list", {"a", "b"}},
                                 {"mixed", {"a", 1}},
                                 {"object", {{"x", "y"}}},
                                 {"data", {{"$data", "aGk="}}},
                                 {"badData", {{"$data", "a$=="}}},
                                 {"text", "hi"}});
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    EXPECT_EQ(defaults.stringList("list"), (std::vector<std::string>{"a", "b"}));
    // One element of another type refuses the whole list; it isn't skipped.
    EXPECT_FALSE(defaults.stringList("mixed"));
    EXPECT_FALSE(defaults.stringList("text"));
    EXPECT_TRUE(defaults.object("object"));
    EXPECT_FALSE(defaults.object("data"));  // a data value is not a dictionary
    EXPECT_EQ(defaults.data("data"), QByteArray("hi"));
    EXPECT_FALSE(defaults.data("badData"));
    EXPECT_FALSE(defaults.data("object"));
    EXPECT_EQ(defaults.string("text"), "hi");
    EXPECT_FALSE(defaults.string("list"));
}

TEST(AppDefaultsTest, WritesAreCoalescedIntoOneFlush)
{
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    defaults.set("a", 1);
    defaults.set("b", 2.0);
    // The length is given because the first byte is zero and would end a C string. The bytes 00 ff
    // become "AP8=" in base64.
    defaults.setData("c", QByteArray("\x00\xff", 2));
    EXPECT_EQ(file.saveCount, 0);
    // Three changes have been made by now, yet they share one pending save.
    scheduler.advance(1);
    EXPECT_EQ(file.saveCount, 1);
    EXPECT_EQ(file.stored, (json{{"a", 1}, {"b", 2.0}, {"c", {{"$data", "AP8="}}}}));
    // Needed beside the comparison above, since nlohmann holds 2 and 2.0 equal and would not
    // notice a float saved as an integer.
    EXPECT_TRUE(file.stored["b"].is_number_float());

    defaults.remove("a");
    defaults.flush();  // forced, as at quit
    EXPECT_EQ(file.saveCount, 2);
    EXPECT_FALSE(file.stored.contains("a"));
    scheduler.advance(1);
    EXPECT_EQ(file.saveCount, 2);  // nothing left to write
}

TEST(AppDefaultsTest, NonFiniteNumbersAreRefused)
{
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    // JSON has no NaN or infinity. set() returns false and leaves the key absent, and it finds
    // such a number inside an array too.
    EXPECT_FALSE(defaults.set("nan", std::nan("")));
    EXPECT_FALSE(defaults.set("nested", json::array({1.0, std::numeric_limits<double>::infinity()})));
    EXPECT_FALSE(defaults.contains("nan"));
    EXPECT_FALSE(defaults.contains("nested"));
}

TEST(AppDefaultsTest, DefaultsStandInForAnUnreadableFileUntilASettingIsSaved)
{
    MemoryDefaultsFile file;
    file.unreadable = "/home/u/.config/Morvel/defaults.json.unreadable-20250602T100000Z";
    ManualScheduler scheduler;
    {
        // The first launch finds the unreadable file. The block ends it before the next one
        // starts.
        AppDefaults defaults(file, scheduler);
        EXPECT_TRUE(defaults.foundUnreadable());
        EXPECT_EQ(defaults.standingInFor(), file.unreadable);
        scheduler.advance(1);  // written at once, so the next launch stands in too
        EXPECT_EQ(file.stored[AppDefaults::standInKey], *file.unreadable);
    }
    // From here the file loads normally, so the second launch can know of the kept file only
    // through the saved key.
    file.unreadable.reset();
    AppDefaults next(file, scheduler);
    EXPECT_FALSE(next.foundUnreadable());
    EXPECT_EQ(next.standingInFor(), "/home/u/.config/Morvel/defaults.json.unreadable-20250602T100000Z");
    EXPECT_TRUE(next.endStandIn());
    EXPECT_FALSE(next.endStandIn());
    next.flush();
    EXPECT_FALSE(file.stored.contains(AppDefaults::standInKey));
    EXPECT_EQ(AppDefaults(file, scheduler).standingInFor(), std::nullopt);
}

TEST(AppDefaultsTest, OnlyAKeptFileIsStoodInFor)
{
    // Compare the path accepted in the test above: these lack its directory, its suffix or a full
    // time stamp, or aren't strings at all.
    for (const json& stored : {json("yes"), json(""), json("defaults.json.unreadable-20250602T100000Z"),
                               json("/home/u/.config/Morvel/defaults.json"),
                               json("/home/u/.config/Morvel/defaults.json.unreadable-2025"), json(true), json(1)}) {
        SCOPED_TRACE(stored.dump());
        MemoryDefaultsFile file(json{{AppDefaults::standInKey, stored}});
        ManualScheduler scheduler;
        EXPECT_EQ(AppDefaults(file, scheduler).standingInFor(), std::nullopt);
    }
}

}
}
