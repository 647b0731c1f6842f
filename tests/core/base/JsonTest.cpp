/*
 * Checks strict JSON parsing, reading typed fields from an object, and writing. Field readers do
 * not stop at a bad member: they return a fallback and record the failure, so callers read every
 * field first and ask ok() once before using the results. The parser and the validity check must
 * agree on what counts as JSON.
 */
#include "core/base/Json.h"

#include <cmath>

#include <gtest/gtest.h>

namespace morvel {
namespace {

struct Record {
    std::string name;
    std::int64_t count = 0;
    std::optional<double> at;
    std::optional<bool> flag;
    bool operator==(const Record&) const = default;
};

// Shows the intended order of use: parse, read all fields, then ask ok(). The record is built even
// when a read failed, so it must not leave the function before that check.
std::optional<Record> readRecord(std::string_view text)
{
    const auto json = Json::parse(text);
    if (!json) {
        return std::nullopt;
    }
    JsonFields f(*json);
    Record r{f.requiredString("name"), f.requiredInt("count", 0, 1000), f.optionalDouble("at"), f.optionalBool("flag")};
    if (!f.ok()) {
        return std::nullopt;
    }
    return r;
}

TEST(JsonTest, RecordReadingRules)
{
    // A null or missing optional field is simply absent, but one of the wrong type fails the whole
    // record. Unknown members are ignored. The count 2.0 is refused because it is written as a
    // floating-point number, though its value is whole.
    struct Case {
        const char* text;
        std::optional<Record> expected;
    } cases[] = {
        {R"({"name":"a","count":3,"at":120,"flag":true})", Record{"a", 3, 120.0, true}},
        {R"({"name":"a","count":3,"at":1.5})", Record{"a", 3, 1.5, std::nullopt}},
        {R"({"name":"a","count":3,"at":null,"flag":null})", Record{"a", 3, std::nullopt, std::nullopt}},
        {R"({"name":"a","count":3,"unknown":[1,{}]})", Record{"a", 3, std::nullopt, std::nullopt}},
        {R"({"name":"a"})", std::nullopt},                     // required missing
        {R"({"name":"a","count":null})", std::nullopt},        // required null
        {R"({"name":"a","count":2.0})", std::nullopt},         // not a JSON integer
        {R"({"name":"a","count":"3"})", std::nullopt},         // wrong type
        {R"({"name":"a","count":1001})", std::nullopt},        // out of range
        {R"({"name":"a","count":-1})", std::nullopt},          // out of range
        {R"({"name":"a","count":3,"flag":1})", std::nullopt},  // optional of the wrong type
        {R"({"name":"a","count":3,"at":"now"})", std::nullopt},
        {R"(["name","a"])", std::nullopt},             // not an object
        {R"({"name":"a","count":3,})", std::nullopt},  // not JSON
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readRecord(c.text), c.expected);
    }
}

TEST(JsonTest, IntegerRangesCoverBothSignedAndUnsignedStorage)
{
    // The value of big is the largest unsigned 64-bit integer and max the largest signed one, so
    // each fits just the storage it is read as.
    const auto json = *Json::parse(R"({"big":18446744073709551615,"max":9223372036854775807,"neg":-5})");
    JsonFields f(json);
    EXPECT_EQ(f.requiredUnsigned("big"), 18446744073709551615ULL);
    EXPECT_EQ(f.requiredInt("max"), INT64_MAX);
    EXPECT_TRUE(f.ok());
    // The member is present but negative, so the empty result comes with a recorded failure,
    // unlike that of an absent member.
    EXPECT_EQ(f.optionalUnsigned("neg"), std::nullopt);
    EXPECT_FALSE(f.ok());
    // A failure sticks to its reader, so the next check needs a fresh one to show that big
    // overflows a signed integer.
    JsonFields g(json);
    g.requiredInt("big");
    EXPECT_FALSE(g.ok());
}

TEST(JsonTest, NestedMembersAndFlatPairs)
{
    const auto json = *Json::parse(R"({"map":[1,"one",2,"two"],"odd":[1],"obj":{}})");
    JsonFields f(json);
    const auto* map = f.requiredArray("map");
    ASSERT_NE(map, nullptr);
    // The flat array alternates keys and values: [1,"one",2,"two"] becomes (1, one) and (2, two).
    // An odd length leaves a key without a value and gives nothing.
    const auto pairs = Json::pairs(*map);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 2u);
    EXPECT_EQ((*pairs)[1].first, 2);
    EXPECT_EQ((*pairs)[1].second, "two");
    EXPECT_EQ(Json::pairs(json["odd"]), std::nullopt);
    EXPECT_NE(f.requiredObject("obj"), nullptr);
    EXPECT_EQ(f.optionalObject("absent"), nullptr);
    EXPECT_TRUE(f.ok());
    // An absent optional member gives null and leaves ok() true, while one of the wrong type also
    // gives null but makes ok() false.
    EXPECT_EQ(f.optionalArray("obj"), nullptr);
    EXPECT_FALSE(f.ok());
}

TEST(JsonTest, WritingRefusesNonFiniteNumbersAndReplacesBadUtf8)
{
    // The bad number sits one level down, so looking at top-level members alone would miss it.
    Json::Value value = {{"a", 1}, {"nested", {{"x", std::nan("")}}}};
    EXPECT_EQ(Json::write(value), std::nullopt);
    Json::Ordered ordered = {{"z", 1}, {"a", std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(Json::write(ordered), std::nullopt);

    Json::Ordered keepsOrder = {{"red", 0.5}, {"green", 1}, {"blue", "b"}};
    EXPECT_EQ(Json::write(keepsOrder), R"({"red":0.5,"green":1,"blue":"b"})");
    // The byte FF cannot occur in UTF-8 and is written as U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(Json::write(Json::Value{{"s", "a\xFF"}}), "{\"s\":\"a\xEF\xBF\xBD\"}");
}

TEST(JsonTest, StrictValidity)
{
    // Duplicate keys and a bare top-level string are valid. Trailing commas, comments, single
    // quotes and a lone surrogate escape are not.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {R"({"a":[1,2,{"b":null}]})", true},
        {"  \"text\"  ", true},
        {R"({"a":1,"a":2})", true},
        {"[1,2,]", false},
        {"{\"a\":1} // note", false},
        {"/* c */ 1", false},
        {R"("\ud800")", false},
        {"{'a':1}", false},
        {"", false},
        {"NaN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Json::isValid(c.text), c.valid);
        EXPECT_EQ(Json::parse(c.text).has_value(), c.valid);
    }
}

TEST(JsonTest, NestingDepthCountsOutsideStrings)
{
    // The outer object, the array in b and the object inside it make 3. Brackets in strings do not
    // count, and the escaped quote in c must not end its string early.
    EXPECT_EQ(Json::nestingDepth(R"({"a":"[[[{{","b":[{}],"c":"\"["})"), 3);
    EXPECT_EQ(Json::nestingDepth("1"), 0);
    EXPECT_EQ(Json::nestingDepth(std::string(512, '[') + std::string(512, ']')), 512);
    EXPECT_EQ(Json::nestingDepth(std::string(1000000, '[')), 1000000);  // unclosed: still counted, not parsed
}

}
}
