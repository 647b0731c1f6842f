/*
 * Checks the JSON form of sync records in both directions, and the record and value types it is
 * built on. Random records go out as text and come back equal, fixed examples pin the written
 * shape, and broken texts must fail with a given kind and, for some, a given message. A value is
 * an object with one case key whose content sits under _0, a cleared field is one without a value,
 * and a live record has no deletion.
 */
#include "core/sync/records/SyncRecordJson.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

#include <random>

using namespace morvel;
using namespace morvel::test;

namespace {

// Clip ids are checked while decoding, and the same id in lower case is refused further down. The
// clip tests therefore share this one instead of a short made-up id.
constexpr const char* clipId = "0F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B";

// `fields` is the inside of the fields object, and `extra` is pasted behind its closing brace, so
// it has to begin with a comma.
std::string recordText(const std::string& fields, const std::string& extra = "")
{
    return std::string(R"({"id":")") + clipId + R"(","type":"clip","fields":{)" + fields + "}" + extra + "}";
}

SyncValue randomValue(std::mt19937& rng)
{
    std::uniform_int_distribution<int> pick(0, 4);
    switch (pick(rng)) {
    case 0:
        return str(std::string(rng() % 4, 'x') + "\u00e9");
    case 1:
        // The draw is widened to 64 bits before 2^31 is taken off; the result runs from
        // -2147483648 to 2147483647, so negative numbers are covered too.
        return SyncValue::fromInt(static_cast<std::int64_t>(rng()) - (1LL << 31));
    case 2:
        return flag(rng() % 2 == 0);
    case 3:
        // Dividing by 1024 is exact in binary and gives fractions on both sides of zero. The text
        // has to bring back the very same double, as dates compare without tolerance.
        return date((static_cast<double>(rng()) - 2e9) / 1024.0);
    default:
        // Lengths of 0 to 4 cover each Base64 remainder. C++ leaves the order of the two draws
        // open, so the bytes may differ between compilers; that does no harm, as a record is
        // compared only with its own decoded copy.
        return SyncValue::fromData(SyncBytes(rng() % 5, static_cast<std::uint8_t>(rng())));
    }
}

}

TEST(SyncRecordJsonTest, RandomRecordsRoundTrip)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        SyncRecord r{clipId, SyncRecordType::clip, {}, std::nullopt};
        const int fieldCount = static_cast<int>(rng() % 5);
        for (int k = 0; k < fieldCount; ++k) {
            std::optional<SyncValue> value;
            // About a quarter of the fields stay cleared, since these are written without a value
            // and must still come back with their stamps.
            if (rng() % 4 != 0)
                value = randomValue(rng);
            r.set(std::string("f") + std::to_string(k), value, 734000000.25 + k,
                  std::string("DEV") + std::to_string(rng() % 3));
        }
        if (rng() % 2)
            r.deletion = tomb(734000100.5, "B", SyncDeletionReason::leftScope);
        const auto decoded = SyncRecordJson::fromText(SyncRecordJson::toText(r));
        ASSERT_TRUE(decoded.ok()) << decoded.error().description;
        EXPECT_EQ(decoded.value(), r) << SyncRecordJson::toText(r);
    }
}

TEST(SyncRecordJsonTest, WrittenForm)
{
    SyncRecord r = record(clipId, SyncRecordType::clip,
                          {{"text", str("abc"), 734000000.25, "A1"},
                           {"note", std::nullopt, 734000000.25, "A1"},
                           {"payloadKey", SyncValue::fromData({'f', 'o', 'o', 'b'}), 2, "A1"}});
    auto json = SyncRecordJson::encode(r);
    EXPECT_EQ(json["fields"]["text"]["value"], nlohmann::json::parse(R"({"string":{"_0":"abc"}})"));
    // `contains` is used for what must be absent, since `[]` on a mutable json object would insert
    // a null entry for the missing key.
    EXPECT_FALSE(json["fields"]["note"].contains("value"));
    EXPECT_EQ(json["fields"]["payloadKey"]["value"]["data"]["_0"], "Zm9vYg==");
    EXPECT_FALSE(json.contains("deletion"));

    r.deletion = tomb(734000100, "A1", SyncDeletionReason::merge);
    json = SyncRecordJson::encode(r);
    EXPECT_EQ(json["deletion"], nlohmann::json::parse(R"({"at":734000100.0,"device":"A1","reason":"merge"})"));
}

TEST(SyncRecordJsonTest, DecodingRules)
{
    // Cleared field stays in the map; null deletion and null value mean absent; unknown keys are ignored.
    const auto decoded = SyncRecordJson::fromText(recordText(
        R"("note":{"modifiedAt":5,"device":"A","value":null},"n":{"modifiedAt":5,"device":"A","value":{"int":{"_0":5},"extra":1}})",
        R"(,"deletion":null,"other":true)"));
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    const SyncRecord& r = decoded.value();
    EXPECT_FALSE(r.isDeleted());
    // `value` returns null for a cleared field and for a missing one; just the map tells them
    // apart. The difference matters because a cleared field has a stamp with which it can beat an
    // older value in a merge.
    ASSERT_TRUE(r.fields.contains("note"));
    EXPECT_EQ(r.value("note"), nullptr);
    EXPECT_EQ(r.value("missing"), nullptr);
    // The unknown key beside int does not count as a second case, so the value still has one case
    // key.
    EXPECT_EQ(r.value("n")->intValue(), 5);
}

TEST(SyncRecordJsonTest, DecodingFailures)
{
    using Kind = SyncDecodingError::Kind;
    // Left open after the value key, so each case adds the value and one more brace that closes
    // the field.
    const std::string field = R"("f":{"modifiedAt":1,"device":"A","value":)";
    // Known case keys are the ones counted: none and two are refused with the same message.
    // 9223372036854775808 is 2^63, one above the largest int64, and must fail instead of wrapping
    // or being rounded. Clip and pinboard ids are held to a form because they name files, so
    // ../../x is refused while decoding.
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        const char* description;  // checked only when set
    } cases[] = {
        {"two case keys", recordText(field + R"({"string":{"_0":"a"},"int":{"_0":1}}})"), Kind::typeMismatch,
         "Invalid number of keys found, expected one."},
        {"empty value", recordText(field + R"({}})"), Kind::typeMismatch,
         "Invalid number of keys found, expected one."},
        {"only unknown keys", recordText(field + R"({"other":{"_0":1}}})"), Kind::typeMismatch,
         "Invalid number of keys found, expected one."},
        {"int 1.5", recordText(field + R"({"int":{"_0":1.5}}})"), Kind::typeMismatch,
         R"(Expected to decode an integer for key "_0".)"},
        {"int above int64", recordText(field + R"({"int":{"_0":9223372036854775808}}})"), Kind::typeMismatch,
         R"(Expected to decode a 64-bit integer for key "_0".)"},
        {"bool as number", recordText(field + R"({"bool":{"_0":1}}})"), Kind::typeMismatch,
         R"(Expected to decode a boolean for key "_0".)"},
        {"date as string", recordText(field + R"({"date":{"_0":"2020"}}})"), Kind::typeMismatch,
         R"(Expected to decode a number for key "_0".)"},
        {"payload without _0", recordText(field + R"({"string":{"0":"a"}}})"), Kind::keyNotFound, nullptr},
        {"data not base64", recordText(field + R"({"data":{"_0":"Zg="}}})"), Kind::dataCorrupted,
         R"(The value for key "_0" is not valid Base64-encoded data.)"},
        {"unknown type", R"({"id":"x","type":"note","fields":{}})", Kind::dataCorrupted,
         R"("note" is not a valid record type.)"},
        {"unknown reason", recordText("", R"(,"deletion":{"at":1,"device":"A","reason":"gone"})"), Kind::dataCorrupted,
         R"("gone" is not a valid deletion reason.)"},
        {"deletion without device", recordText("", R"(,"deletion":{"at":1,"reason":"user"})"), Kind::keyNotFound,
         nullptr},
        {"no fields", R"({"id":"x","type":"device"})", Kind::keyNotFound, R"(No value associated with key "fields".)"},
        {"null id", R"({"id":null,"type":"device","fields":{}})", Kind::typeMismatch,
         R"(Expected a value for key "id" but found null.)"},
        {"field without stamp", recordText(R"("f":{"device":"A"})"), Kind::keyNotFound, nullptr},
        {"lower-case clip id", R"({"id":"0f8e3c7a-1b2d-4e5f-8a9b-0c1d2e3f4a5b","type":"clip","fields":{}})",
         Kind::dataCorrupted, nullptr},
        {"pinboard id as a path", R"({"id":"../../x","type":"pinboard","fields":{}})", Kind::dataCorrupted, nullptr},
        {"not JSON", "{", Kind::dataCorrupted, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = SyncRecordJson::fromText(c.text);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().kind, c.kind) << decoded.error().description;
        if (c.description) {
            EXPECT_EQ(decoded.error().description, c.description);
        }
    }
    // Any id will do for the record types that name no file.
    EXPECT_TRUE(SyncRecordJson::fromText(R"({"id":"settings","type":"preferences","fields":{}})").ok());
}

TEST(SyncRecordJsonTest, DataFollowsBase64Examples)
{
    // RFC 4648 section 10 through the "data" payload.
    const std::pair<const char*, const char*> examples[] = {{"", ""},
                                                            {"f", "Zg=="},
                                                            {"fo", "Zm8="},
                                                            {"foo", "Zm9v"},
                                                            {"foob", "Zm9vYg=="},
                                                            {"fooba", "Zm9vYmE="},
                                                            {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : examples) {
        SCOPED_TRACE(plain);
        const std::string text(plain);
        SyncRecord r =
            record(clipId, SyncRecordType::clip, {{"d", SyncValue::fromData(SyncBytes(text.begin(), text.end()))}});
        const auto json = SyncRecordJson::encode(r);
        EXPECT_EQ(json["fields"]["d"]["value"]["data"]["_0"], encoded);
        EXPECT_EQ(SyncRecordJson::decode(json).value(), r);
    }
    auto json = SyncRecordJson::encode(record(clipId, SyncRecordType::clip, {{"d", SyncValue::fromData({})}}));
    for (const char* bad : {"Zg", "Zm9v\n", " Zg==", "Z===", "Zm=v", "Zg==Zg=="}) {
        SCOPED_TRACE(bad);
        // The rest of the json comes from `encode`, so a failure can only be due to this string.
        // The list has missing padding, white space around the digits, padding in the middle and
        // two joined encodings.
        json["fields"]["d"]["value"]["data"]["_0"] = bad;
        EXPECT_FALSE(SyncRecordJson::decode(json).ok());
    }
}

TEST(SyncRecordTest, ValuesFieldsAndSet)
{
    // No conversion between cases; strings compare under canonical equivalence.
    EXPECT_EQ(str("2020-01-01").date(), std::nullopt);
    EXPECT_EQ(SyncValue::fromInt(5).date(), std::nullopt);
    EXPECT_EQ(date(5).intValue(), std::nullopt);
    EXPECT_EQ(str("caf\u00e9"), str("cafe\u0301"));
    EXPECT_NE(str("1"), SyncValue::fromInt(1));
    EXPECT_NE(date(1), date(1.0000001));

    SyncRecord r = record(clipId, SyncRecordType::clip, {{"note", str("new"), 10, "B"}});
    r.set("note", str("old"), 5, "A");  // set never consults the stamp
    EXPECT_EQ(r.fields.at("note"), (SyncField{str("old"), 5, "A"}));
    r.set("note", std::nullopt, 6, "A");
    EXPECT_TRUE(r.fields.contains("note"));
    EXPECT_EQ(r.value("note"), nullptr);

    for (auto reason : {SyncDeletionReason::user, SyncDeletionReason::trim, SyncDeletionReason::merge,
                        SyncDeletionReason::leftScope}) {
        // leftScope counts as deleted like the others here; that a later write can undo it is a
        // matter for the merge.
        r.deletion = tomb(1, "A", reason);
        EXPECT_TRUE(r.isDeleted());
        EXPECT_EQ(SyncDeletionReasons::fromString(SyncDeletionReasons::toString(reason)), reason);
    }
    EXPECT_EQ(SyncRecordTypes::fromString("Clip"), std::nullopt);
    // Adding or removing an immutable key has to change this count as well.
    EXPECT_EQ(SyncKey::immutable().size(), 8u);
    // A record set without a version is readable, as are versions 0 and 1. Version 2 is refused,
    // so data marked with a newer schema is not read by rules that may not fit it.
    EXPECT_TRUE(SyncSchema::canRead(std::nullopt));
    EXPECT_TRUE(SyncSchema::canRead(0));
    EXPECT_TRUE(SyncSchema::canRead(1));
    EXPECT_FALSE(SyncSchema::canRead(2));
}
