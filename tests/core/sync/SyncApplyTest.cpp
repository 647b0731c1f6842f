/*
 * Checks how incoming sync records become changes to the local clips and pinboards.
 * SyncApply::changes() compares the records with the local snapshots by id and returns a list of
 * inserts, updates and removals. The helpers wrap a snapshot as a record with its fields, marked
 * as deleted if a deletion is given.
 */
#include "core/sync/SyncApply.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

using namespace morvel;
using namespace morvel::test;

namespace {

using R = SyncDeletionReason;
using Change = SyncLocalChange;

SyncRecord clipRecord(const SyncClipSnapshot& s, std::optional<SyncDeletion> deletion = std::nullopt)
{
    return recordFrom(s.id, SyncRecordType::clip, s.all(), deletion);
}

SyncRecord pinboardRecord(const SyncPinboardSnapshot& p, std::optional<SyncDeletion> deletion = std::nullopt)
{
    return recordFrom(p.id, SyncRecordType::pinboard, p.fields(), deletion);
}

}

TEST(SyncApplyTest, Changes)
{
    const auto a = clipSnapshot("A");
    const SyncPinboardSnapshot board{"P", "Work", 0, 5};
    const std::vector<SyncClipSnapshot> local{a, clipSnapshot("B", 50)};
    const std::vector<SyncPinboardSnapshot> boards{board};
    // A deletion for leaving scope keeps a clip but removes a pinboard. User and trim deletions
    // remove a clip that exists locally; a deleted clip that is unknown here is not inserted from
    // its snapshot either. Records of other types are ignored even when their id matches a local
    // clip, and a record without a snapshot does not stop the ones after it.
    struct Case {
        const char* name;
        std::vector<SyncRecord> records;
        std::vector<Change> expected;
    } cases[] = {
        {"no records", {}, {}},
        {"other types never change anything",
         {record("A", SyncRecordType::preferences, {}), record("B", SyncRecordType::device, {}, tomb(1, "A"))},
         {}},
        {"equal clip", {clipRecord(a)}, {}},
        {"clip differs in last use",
         {clipRecord(clipSnapshot("A", 70))},
         {{Change::UpdateClip{clipSnapshot("A", 70)}}}},
        {"new clip", {clipRecord(clipSnapshot("N"))}, {{Change::InsertClip{clipSnapshot("N")}}}},
        {"record without a snapshot",
         {record("A", SyncRecordType::clip, {{"kind", str("text")}}), clipRecord(clipSnapshot("N"))},
         {{Change::InsertClip{clipSnapshot("N")}}}},
        {"left scope keeps the clip", {clipRecord(a, tomb(1, "A", R::leftScope))}, {}},
        {"user deletion", {clipRecord(a, tomb(1, "A", R::user))}, {{Change::RemoveClip{"A"}}}},
        {"trim deletion", {clipRecord(a, tomb(1, "A", R::trim))}, {{Change::RemoveClip{"A"}}}},
        {"merge deletion of an unknown clip", {clipRecord(clipSnapshot("N"), tomb(1, "A", R::merge))}, {}},
        {"pinboard left scope", {pinboardRecord(board, tomb(1, "A", R::leftScope))}, {{Change::RemovePinboard{"P"}}}},
        {"pinboard renamed", {pinboardRecord({"P", "Jobs", 0, 5})}, {{Change::UpsertPinboard{{"P", "Jobs", 0, 5}}}}},
        {"pinboard equal", {pinboardRecord(board)}, {}},
        {"new pinboard", {pinboardRecord({"Q", "Home", 1, 2})}, {{Change::UpsertPinboard{{"Q", "Home", 1, 2}}}}},
        {"id order across types",
         {clipRecord(clipSnapshot("B", 60)), clipRecord(clipSnapshot("A", 70)), pinboardRecord({"C", "x", 0, 0})},
         {{Change::UpdateClip{clipSnapshot("A", 70)}},
          {Change::UpdateClip{clipSnapshot("B", 60)}},
          {Change::UpsertPinboard{{"C", "x", 0, 0}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is compared too: in the last case the records come in as B, A, C and the
        // changes must come out by id as A, B, C, clips and pinboards together.
        EXPECT_EQ(SyncApply::changes(c.records, local, boards), c.expected);
    }
}
