/*
 * Drives a sync replica through local operations, received records, settling and its JSON form.
 * Local changes go in through apply or change with a clock time and are stamped with that time and
 * the device name, while receive merges records that already carry stamps. Both can leave ids in
 * the pending set, which takeOutgoing drains in id order, so the order of these calls matters to
 * the later assertions in a test. Settling folds same-named pinboards and clips of equal hash into
 * one survivor. The last test covers the simulated cloud, which merges what it is pushed.
 */
#include "core/sync/SyncReplica.h"

#include "core/sync/SimulatedCloud.h"
#include "core/sync/SyncMerge.h"
#include "core/sync/SyncSettle.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

using namespace morvel;
using namespace morvel::test;

namespace {

using R = SyncDeletionReason;

// Keeps the order of the input, so comparisons against the result check the order of the records
// as well as their ids.
std::vector<std::string> idsOf(const std::vector<SyncRecord>& records)
{
    std::vector<std::string> ids;
    for (const auto& r : records)
        ids.push_back(r.id);
    return ids;
}

// Every field has a value except pinboardID, which is an explicit clear. The tombstone test
// searches the encoded record for the word held in text, so that search proves nothing if the word
// here changes without it.
SyncFieldMap clipFields()
{
    return {{"kind", str("text")},       {"text", str("secret")},
            {"contentHash", str("t:1")}, {"capturedAt", date(1)},
            {"note", str("n")},          {"sourceApp", str("org.app")},
            {"fileName", str("f.png")},  {"payloadKey", SyncValue::fromData(SyncBytes(32, 1))},
            {"pinboardID", std::nullopt}};
}

}

TEST(SyncReplicaTest, ApplyStampsAndSettles)
{
    SyncReplica replica("DEV");
    // A write of nullopt is not the same as leaving the field out: it stores a cleared field with
    // its own stamp, which can then win a merge against an older value.
    replica.apply({setClip("C", {{"kind", str("text")}, {"note", std::nullopt}})}, 50);
    const SyncRecord& stored = replica.records().at("C");
    EXPECT_EQ(stored.fields.at("kind"), (SyncField{str("text"), 50, "DEV"}));
    EXPECT_EQ(stored.fields.at("note"), (SyncField{std::nullopt, 50, "DEV"}));
    // In JSON a clear is the field's entry without a "value" key, so the entry must stay even
    // though it holds no value.
    EXPECT_FALSE(SyncRecordJson::encode(stored)["fields"]["note"].contains("value"));
    EXPECT_EQ(replica.pending(), std::set<std::string>{"C"});

    // A change with no writes still creates the record; direct edits of the record stay.
    replica.change("E", SyncRecordType::pinboard, 60, [](SyncRecord& r, const SyncReplica::SetField&) {
        r.set("name", str("direct"), 1, "X");
        r.type = SyncRecordType::clip;  // the type of a record never changes through an edit
    });
    EXPECT_EQ(replica.records().at("E").type, SyncRecordType::pinboard);
    EXPECT_EQ(replica.records().at("E").fields.at("name"), (SyncField{str("direct"), 1, "X"}));

    // Deleting a missing record does nothing; an existing one is tombstoned again, without settling.
    replica.takeOutgoing();
    // The pending set was drained just before, so finding it empty afterwards shows that removing
    // an unknown id queues nothing.
    replica.apply({SyncOperation::remove("missing", R::user)}, 70);
    EXPECT_FALSE(replica.records().contains("missing"));
    EXPECT_TRUE(replica.pending().empty());
    // Both removals carry time 80, and the later one in the batch decides the reason, so the
    // tombstone ends with trim and not user.
    replica.apply({SyncOperation::remove("E", R::user), SyncOperation::remove("E", R::trim)}, 80);
    EXPECT_EQ(replica.records().at("E").deletion, tomb(80, "DEV", R::trim));
    EXPECT_EQ(replica.records().at("E").fields.at("name"),
              (SyncField{str("direct"), 1, "X"}));  // pinboards keep fields
    EXPECT_EQ(replica.pending(), std::set<std::string>{"E"});
    // The tombstoned pinboard is still in records(), because its deletion has to be sent, but
    // live() leaves it out.
    EXPECT_EQ(idsOf(replica.live(SyncRecordType::pinboard)), std::vector<std::string>{});
}

TEST(SyncReplicaTest, ALocalWriteComesAfterWhatTheReplicaHasSeen)
{
    // Another device's clock runs a day ahead: its note is stamped in this device's future.
    constexpr double day = 86400;
    // The received note is stamped 200 + 86400 = 86600, far beyond the 300 and 400 that this
    // device passes for its own later operations.
    SyncReplica replica("DEV");
    replica.apply({setClip("C", {{"kind", str("text")}, {"note", str("first")}})}, 100);
    replica.receive({record("C", SyncRecordType::clip, {{"note", str("from the fast clock"), 200 + day, "FAST"}})});

    // A later edit here, at 300 by this clock, still wins the merge everywhere.
    replica.apply({setClip("C", {{"note", str("later here")}})}, 300);
    // Storing the plain time 300 would lose to 86600. The stamp is moved to just past the one
    // already seen, and the upper bound checks that it moves by less than a thousandth of a
    // second, so the local clock does not run further ahead than needed.
    const SyncField& note = replica.records().at("C").fields.at("note");
    EXPECT_GT(note.modifiedAt, 200 + day);
    EXPECT_LT(note.modifiedAt, 200 + day + 0.001);
    // The other side carries the fast clock's own stamp of 86600. The local stamp is strictly
    // later, so the result does not depend on how ties are broken.
    const SyncRecord merged = SyncMerge::merge(
        replica.records().at("C"), record("C", SyncRecordType::clip, {{"note", str("x"), 200 + day, "FAST"}}));
    EXPECT_EQ(merged.value("note")->string(), "later here");
    // Fields nobody else wrote keep this clock's time.
    EXPECT_EQ(replica.records().at("C").fields.at("kind").modifiedAt, 100);

    // A withdrawal after the fast write is not undone by it.
    replica.apply({SyncOperation::remove("C", R::leftScope)}, 400);
    EXPECT_TRUE(replica.records().at("C").isDeleted());
    // The deletion time is raised in the same way: 400 was passed in, but a tombstone at 400 would
    // be older than the note at 86600.
    EXPECT_GT(replica.records().at("C").deletion->at, 200 + day);
}

TEST(SyncReplicaTest, TombstonesOfClipsKeepNoContent)
{
    SyncReplica replica("DEV");
    // The set and the removal share one batch and one time, so the clears left by the removal
    // carry the same stamp, 10 and "DEV", as the values they replace.
    replica.apply({setClip("C", clipFields()), SyncOperation::remove("C", R::user)}, 10);
    const SyncRecord& deleted = replica.records().at("C");
    for (const char* key : {"text", "note", "sourceApp", "fileName", "payloadKey"})
        EXPECT_EQ(deleted.fields.at(key), (SyncField{std::nullopt, 10, "DEV"})) << key;
    // The hash outlives the content because UniversalClipboardSync::recentlyDeletedHashes reads it
    // from tombstones to recognise a copy of something just deleted.
    EXPECT_EQ(deleted.value("contentHash")->string(), "t:1");
    EXPECT_EQ(SyncRecordJson::toText(deleted).find("secret"), std::string::npos);

    // Later writes to the tombstone keep it empty of content but change other fields.
    replica.apply({setClip("C", {{"note", str("again")}, {"text", str("secret")}, {"lastUsedAt", date(30)}})}, 20);
    // A write at 20 is later than the deletion at 10 but does not bring the clip back, and the
    // tombstone keeps its first time.
    EXPECT_EQ(replica.records().at("C").deletion, tomb(10, "DEV"));
    EXPECT_EQ(replica.records().at("C").value("note"), nullptr);
    EXPECT_EQ(replica.records().at("C").value("text"), nullptr);
    EXPECT_EQ(replica.records().at("C").value("lastUsedAt")->date(), 30);
    EXPECT_TRUE(replica.live(SyncRecordType::clip).empty());

    // The clears travel like any change: a peer holding the live copy loses the text.
    SyncReplica peer("PEER");
    // The peer's text is stamped 1 and the clip was deleted at 10, so the clear is the newer write
    // and replaces the text in the merge.
    peer.receive({record("C", SyncRecordType::clip, {{"text", str("secret"), 1, "DEV"}})});
    peer.receive(replica.takeOutgoing());
    EXPECT_EQ(peer.records().at("C").value("text"), nullptr);
}

TEST(SyncReplicaTest, Receive)
{
    SyncReplica replica("DEV");
    // The two versions overlap in note, where the stamp 20 beats 10, and the older one also has a
    // kind that the newer one lacks. This tells a merge field by field from one that picks a whole
    // record.
    const auto newer = record("C", SyncRecordType::clip, {{"note", str("new"), 20, "DEV"}});
    const auto older =
        record("C", SyncRecordType::clip, {{"note", str("old"), 10, "OTHER"}, {"kind", str("text"), 10, "OTHER"}});

    replica.receive({newer});
    EXPECT_EQ(replica.records().at("C"), newer);
    EXPECT_TRUE(replica.pending().empty());  // the cloud has it

    // Receiving the same record twice must change nothing and queue nothing, or devices would keep
    // sending each other equal records.
    replica.receive({newer});
    EXPECT_TRUE(replica.pending().empty());

    // The stored record does not change, yet its id is queued: the incoming copy shows that the
    // sender lacks the note stamped 20.
    replica.receive({record("C", SyncRecordType::clip, {{"note", str("old"), 10, "OTHER"}})});
    EXPECT_EQ(replica.records().at("C"), newer);
    EXPECT_EQ(replica.pending(), std::set<std::string>{"C"});  // the cloud holds an older version

    replica.takeOutgoing();
    // The merged record takes kind from the incoming version and keeps its own note. It then
    // differs from what arrived, so it has to go out again.
    replica.receive({older});
    EXPECT_EQ(replica.records().at("C").fields.at("note"), (SyncField{str("new"), 20, "DEV"}));
    EXPECT_TRUE(replica.records().at("C").fields.contains("kind"));
    EXPECT_EQ(replica.pending(), std::set<std::string>{"C"});

    const SyncRecord before = replica.records().at("C");
    // The stamp 99 is later than anything stored, so the record is turned away for its type and
    // not because it lost a merge.
    replica.receive({record("C", SyncRecordType::pinboard, {{"name", str("x"), 99, "Z"}})});
    EXPECT_EQ(replica.records().at("C"), before);  // another type under a known id is dropped
}

TEST(SyncReplicaTest, SettleResolvesPinboardsAndDuplicates)
{
    SyncReplica replica("DEV");
    // Pinboard names match after trimming spaces and ignoring case, so " work " and "Work" are one
    // board, and P1 survives with the earlier creation date, 100 against 200. D1 and D2 share the
    // hash "h", and D1 survives with capture date 1 against 2.
    replica.receive({pinboard("P2", " work ", 200), pinboard("P1", "Work", 100),
                     record("C1", SyncRecordType::clip, {{"pinboardID", str("P2"), 5, "X"}}), clip("D1", "h", 1),
                     clip("D2", "h", 2)});
    // The tombstone takes its time from the loser's creation date and names "merge" instead of
    // "DEV". Nothing in it depends on which device settled the records or when.
    EXPECT_EQ(replica.records().at("P2").deletion, (SyncDeletion{200, "merge", R::merge}));
    // The clip moves from the folded board to the survivor but keeps its stamp (5, "X"), so the
    // move does not outrank an edit that someone made after 5.
    EXPECT_EQ(replica.records().at("C1").fields.at("pinboardID"), (SyncField{str("P1"), 5, "X"}));
    EXPECT_EQ(replica.records().at("D2").deletion, (SyncDeletion{2, "merge", R::merge}));
    EXPECT_FALSE(replica.records().at("D1").isDeleted());
    // The survivors P1 and D1 were not altered by settling and match what was received, so they
    // are not queued.
    EXPECT_EQ(replica.pending(), (std::set<std::string>{"C1", "D2", "P2"}));

    // takeOutgoing: id order, then nothing.
    EXPECT_EQ(idsOf(replica.takeOutgoing()), (std::vector<std::string>{"C1", "D2", "P2"}));
    EXPECT_TRUE(replica.takeOutgoing().empty());
    EXPECT_EQ(idsOf(replica.live(SyncRecordType::pinboard)), std::vector<std::string>{"P1"});
    EXPECT_EQ(idsOf(replica.live(SyncRecordType::clip)), (std::vector<std::string>{"C1", "D1"}));
}

TEST(SyncReplicaTest, SettleStopsAfterEightPasses)
{
    int asked = 0, folded = 0;
    // The first callback reports a change on every pass, so this run would have no end without the
    // limit. One record per pass makes all three counters come to eight.
    const int passes = SyncSettle::run(
        [&] {
            ++asked;
            return std::vector<SyncRecord>{record("X", SyncRecordType::clip, {})};
        },
        [&](const SyncRecord&) { ++folded; });
    EXPECT_EQ(passes, 8);
    EXPECT_EQ(asked, 8);
    EXPECT_EQ(folded, 8);
    // With nothing to fold in the first pass the result is 0, not 1, and the second callback is
    // not reached.
    EXPECT_EQ(SyncSettle::run([] { return std::vector<SyncRecord>{}; }, [](const SyncRecord&) { FAIL(); }), 0);
}

TEST(SyncReplicaTest, JsonForm)
{
    SyncReplica replica("DEV");
    const std::string id = "0F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B";
    // The time has a fraction that a double holds exactly, so the comparison after the round trip
    // also catches a form that rounds times to whole seconds.
    replica.apply({setClip(id, clipFields()), SyncOperation::set("1F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B",
                                                                 SyncRecordType::pinboard, {{"name", str("Work")}})},
                  734000000.125);
    // This board has the same name as the local one apart from case, so settling tombstones it and
    // the saved state contains a deletion too.
    replica.receive(
        {record("2F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B", SyncRecordType::pinboard, {{"name", str("work")}})});
    const auto json = replica.toJson();
    // Going through dump and parse tests the text form, where numbers and strings are written out
    // and read again, and not just the object in memory.
    const auto back = SyncReplica::fromJson(nlohmann::json::parse(json.dump()));
    ASSERT_TRUE(back.ok()) << back.error().description;
    EXPECT_EQ(back.value(), replica);
    EXPECT_TRUE(replica.records().at("2F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B").isDeleted());

    // Decoding rebuilds what settle needs: a same-named pinboard written into the state is found.
    const std::string late = "3F8E3C7A-1B2D-4E5F-8A9B-0C1D2E3F4A5B";
    auto unsettled = json;
    // Writing into the JSON goes around receive, so this record has not been settled against the
    // board of the same name.
    unsettled["records"][late] =
        SyncRecordJson::encode(record(late, SyncRecordType::pinboard, {{"name", str("WORK")}}));
    SyncReplica decoded = SyncReplica::fromJson(unsettled).value();
    EXPECT_FALSE(decoded.records().at(late).isDeleted());
    // Decoding leaves the duplicate alone. Even an empty receive runs settling over the whole
    // state, which then finds it.
    decoded.receive({});
    EXPECT_TRUE(decoded.records().at(late).isDeleted());

    // None of the three top-level keys has a default. Each turn erases one key from a new copy, so
    // a failure belongs to that key alone.
    for (const char* key : {"device", "records", "pending"}) {
        auto broken = json;
        broken.erase(key);
        EXPECT_EQ(SyncReplica::fromJson(broken).error().kind, SyncDecodingError::Kind::keyNotFound) << key;
    }
    auto misfiled = json;
    // The record itself is valid, but its key differs from the id inside it, and the decoder
    // refuses such a state.
    misfiled["records"]["elsewhere"] = misfiled["records"][id];
    EXPECT_FALSE(SyncReplica::fromJson(misfiled).ok());
    auto wrongPending = json;
    wrongPending["pending"] = "all";
    EXPECT_EQ(SyncReplica::fromJson(wrongPending).error().kind, SyncDecodingError::Kind::typeMismatch);
}

TEST(SimulatedCloudTest, MergesWhatIsPushed)
{
    SimulatedCloud cloud;
    cloud.push({record("C", SyncRecordType::clip, {{"note", str("a"), 1, "A"}})});
    // Both notes carry the same stamp, (1, "A"), so only the order of arrival can decide between
    // them. D has no fields and must still be stored.
    cloud.push(
        {record("C", SyncRecordType::clip, {{"note", str("b"), 1, "A"}}), record("D", SyncRecordType::clip, {})});
    EXPECT_EQ(cloud.records().at("C").fields.at("note").value, str("b"));  // ties go to the arrival
    EXPECT_EQ(cloud.all().size(), 2u);
}
