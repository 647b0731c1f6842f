/*
 * Checks how clip and pinboard snapshots turn into record field maps and JSON, and how they are
 * read back. The two forms differ in strictness: reading a record fills in defaults for many
 * missing or odd fields, while reading JSON reports an error with a kind. One sparse and one
 * filled clip run through both forms, so absent and present optional values are covered. An empty
 * note and an empty pinboard id are treated differently, and several checks depend on that.
 */
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncPinboardSnapshot.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

using namespace morvel;
using namespace morvel::test;

namespace {

// The category differs from the kind and the two dates differ from each other, so a round trip
// that swaps them or falls back to a default does not compare equal. The fractions are exact in
// binary.
SyncClipSnapshot bareClip()
{
    SyncClipSnapshot s = clipSnapshot("C1", 200.25);
    s.category = "link";
    s.capturedAt = 100.5;
    return s;
}

// Builds on the bare clip and fills in the optional values. The pinboard id is empty on purpose,
// as that still means pinned.
SyncClipSnapshot fullClip()
{
    SyncClipSnapshot s = bareClip();
    s.kind = "image";
    s.text = std::make_shared<const OwnedText>("caption");
    s.fileName = "A.png";
    s.byteCount = 52428800;
    s.payloadKey = SyncBytes(32, 7);
    s.pinboardID = "";
    s.note = "a note";
    s.isSensitive = true;
    s.origin = SyncOrigin::universalClipboard;
    s.sourceApp = "org.gnome.TextEditor";
    return s;
}

// Drops the values, so a key whose value is a clear counts as present.
std::set<std::string> keysOf(const SyncFieldMap& map)
{
    std::set<std::string> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}

}

TEST(SyncSnapshotTest, FieldMaps)
{
    const auto bare = bareClip();
    // The missing pinboard id and note are still listed, while a missing text, file name, byte
    // count, payload key or source app is left out.
    EXPECT_EQ(keysOf(bare.all()),
              (std::set<std::string>{"lastUsedAt", "pinboardID", "note", "isSensitive", "kind", "category",
                                     "capturedAt", "contentHash", "origin", "schemaVersion"}));
    EXPECT_EQ(bare.all().at("schemaVersion"), SyncValue::fromInt(1));
    EXPECT_EQ(bare.all().at("origin"), str("local"));
    // The clear has to be written out: a key left out of a set operation leaves the old value in
    // the record, so unpinning a clip would not reach other devices.
    EXPECT_EQ(bare.mutableFields().at("pinboardID"), std::nullopt);
    // The ten keys of the bare clip plus text, fileName, byteCount, payloadKey and sourceApp make
    // 15.
    EXPECT_EQ(fullClip().all().size(), 15u);

    auto clip = fullClip();
    clip.note = "";
    const auto mutableMap = clip.mutableFields();
    EXPECT_EQ(mutableMap.size(), 4u);
    EXPECT_EQ(mutableMap.at("note"), std::nullopt);   // an empty note is no note
    EXPECT_EQ(mutableMap.at("pinboardID"), str(""));  // an empty pinboard id is still one
    EXPECT_EQ(clip.all().at("origin"), str("universalClipboard"));

    const SyncPinboardSnapshot pinboard{"P", "Work", 3, 50};
    // The id is not among the fields, since a record carries it separately.
    EXPECT_EQ(pinboard.fields(),
              (SyncFieldMap{{"name", str("Work")}, {"order", SyncValue::fromInt(3)}, {"createdAt", date(50)}}));
}

TEST(SyncSnapshotTest, RecordRoundTripAndDefaults)
{
    for (const auto& snapshot : {bareClip(), fullClip()})
        EXPECT_EQ(SyncClipSnapshot::fromRecord(recordFrom(snapshot.id, SyncRecordType::clip, snapshot.all())),
                  snapshot);
    auto noted = fullClip();
    noted.note = "";
    auto read = SyncClipSnapshot::fromRecord(recordFrom("C1", SyncRecordType::clip, noted.all()));
    // The empty note went out as a clear, so the expected value has to lose it before the
    // comparison.
    noted.note.reset();  // an empty note comes back absent
    EXPECT_EQ(read, noted);

    // Only the three required fields: everything else takes its default.
    const auto minimal = SyncClipSnapshot::fromRecord(record("C1", SyncRecordType::clip,
                                                             {{"kind", str("text")},
                                                              {"contentHash", str("h")},
                                                              {"capturedAt", date(9)},
                                                              {"lastUsedAt", str("soon")},
                                                              {"origin", str("elsewhere")},
                                                              {"note", str("")}}));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->category, "text");
    // The stored value is a string and not a date, so the capture date 9 stands in for it.
    EXPECT_EQ(minimal->lastUsedAt, 9);
    // An unknown origin in a record falls back to local, while the same mistake in the JSON form
    // is an error.
    EXPECT_EQ(minimal->origin, SyncOrigin::local);
    // Turning an empty note into an absent one happens on writing. A record that already holds an
    // empty note is read as it is.
    EXPECT_EQ(minimal->note, "");
    EXPECT_FALSE(minimal->isSensitive);

    const SyncRecord complete = recordFrom("C1", SyncRecordType::clip, bareClip().all());
    // Each record is a copy of the complete one with a single thing wrong, so a refusal can be
    // traced to that change alone.
    struct Case {
        const char* name;
        SyncRecord record;
    } none[] = {
        {"no kind",
         [&] {
             auto r = complete;
             r.fields.erase("kind");
             return r;
         }()},
        {"no hash",
         [&] {
             auto r = complete;
             r.fields.erase("contentHash");
             return r;
         }()},
        {"capture not a date",
         [&] {
             auto r = complete;
             // An integer is not accepted as a date, even though both are numbers.
             r.set("capturedAt", SyncValue::fromInt(5), 1, "A");
             return r;
         }()},
        {"deleted",
         [&] {
             auto r = complete;
             // All fields stay in place, so the tombstone alone must make the read fail.
             r.deletion = tomb(1, "A");
             return r;
         }()},
        {"pinboard",
         [&] {
             auto r = complete;
             r.type = SyncRecordType::pinboard;
             return r;
         }()},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncClipSnapshot::fromRecord(c.record), std::nullopt);
    }

    // An empty name is a valid name, and the missing order and creation date become 0 and the
    // distant past. A name that is not a string makes the whole read fail.
    EXPECT_EQ(SyncPinboardSnapshot::fromRecord(record("P", SyncRecordType::pinboard, {{"name", str("")}})),
              (SyncPinboardSnapshot{"P", "", 0, SyncDates::distantPast}));
    EXPECT_EQ(
        SyncPinboardSnapshot::fromRecord(record("P", SyncRecordType::pinboard, {{"name", SyncValue::fromInt(1)}})),
        std::nullopt);
    EXPECT_EQ(
        SyncPinboardSnapshot::fromRecord(record("P", SyncRecordType::pinboard, {{"name", str("W")}}, tomb(1, "A"))),
        std::nullopt);
}

TEST(SyncSnapshotTest, JsonForm)
{
    const auto bareJson = bareClip().toJson();
    // The field map of this same clip has ten keys. The two forms follow different rules, so their
    // counts need not move together.
    EXPECT_EQ(bareJson.size(), 8u);
    for (const auto& snapshot : {bareClip(), fullClip()}) {
        const auto back = SyncClipSnapshot::fromJson(nlohmann::json::parse(snapshot.toJson().dump()));
        ASSERT_TRUE(back.ok()) << back.error().description;
        EXPECT_EQ(back.value(), snapshot);
    }
    // A null is accepted for an optional value, and an unknown key is ignored instead of failing
    // the read.
    auto withNulls = bareJson;
    withNulls["note"] = nullptr;
    withNulls["unknown"] = 1;
    EXPECT_TRUE(SyncClipSnapshot::fromJson(withNulls).ok());

    using Kind = SyncDecodingError::Kind;
    // The kinds separate three faults: a required key is absent, a value has the wrong JSON type,
    // or the type is right but the content can't be used. A byte count of 1.5 is the wrong type
    // because it has to be a whole number.
    struct Case {
        const char* key;
        nlohmann::json value;  // null removes the key
        Kind kind;
    } failures[] = {
        {"lastUsedAt", nullptr, Kind::keyNotFound},
        {"isSensitive", 1, Kind::typeMismatch},
        {"origin", "remote", Kind::dataCorrupted},
        {"byteCount", 1.5, Kind::typeMismatch},
        {"note", 5, Kind::typeMismatch},
        {"payloadKey", "not base64", Kind::dataCorrupted},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.key);
        auto json = bareJson;
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        const auto decoded = SyncClipSnapshot::fromJson(json);
        // Stops here on an unexpected success, because the error is read next and there would be
        // none.
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().kind, c.kind);
    }

    const SyncPinboardSnapshot pinboard{"P", "Work", -2, 1.5};
    EXPECT_EQ(SyncPinboardSnapshot::fromJson(pinboard.toJson()).value(), pinboard);
    auto noOrder = pinboard.toJson();
    // The order is required in JSON, although a record without one is read with order 0.
    noOrder.erase("order");
    EXPECT_FALSE(SyncPinboardSnapshot::fromJson(noOrder).ok());
}
