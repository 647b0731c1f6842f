/*
 * Two states of a device's clips or pinboards are compared, and the tests check the exact
 * operations that come out. For clips, eligibility is judged first, by scope, sensitivity and
 * size: coming in sends all fields, going out sends a deletion, and staying in sends only the
 * fields that changed. Most cases are rows of a table built from small variations of one snapshot.
 * Results are compared as whole lists, so the order of the operations is checked too. The last
 * test covers a separate step that limits dates in operations already made.
 */
#include "core/sync/SyncDiff.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

using namespace morvel;
using namespace morvel::test;

namespace {

using R = SyncDeletionReason;

// Works on a copy, so one base snapshot can serve many variants that each differ in a known way.
template <class Change>
SyncClipSnapshot changed(SyncClipSnapshot s, Change change)
{
    change(s);
    return s;
}

// The operation expected for a clip the other devices don't have yet: every field, not just a
// difference.
SyncOperation setAll(const SyncClipSnapshot& s) { return SyncOperation::set(s.id, SyncRecordType::clip, s.all()); }

}

TEST(SyncDiffTest, Clips)
{
    const auto plain = clipSnapshot("C");
    // A pinboard is what makes a clip eligible under pinboardsOnly; plain has none and is eligible
    // only under everything.
    const auto pinned = changed(plain, [](auto& s) { s.pinboardID = "P"; });
    const auto otherPinned = changed(pinned, [](auto& s) { s.id = "D"; });
    const auto secret = changed(plain, [](auto& s) { s.isSensitive = true; });
    // The limit is inclusive: 52428800 bytes still sync and one byte more does not.
    const auto atLimit = changed(plain, [](auto& s) { s.byteCount = 52428800; });
    const auto overLimit = changed(plain, [](auto& s) { s.byteCount = 52428801; });
    const auto used = changed(plain, [](auto& s) { s.lastUsedAt = 99; });
    const auto noted = changed(plain, [](auto& s) { s.note = "n"; });
    // Text and fingerprint change together while the id stays, to show that neither is compared
    // for a clip already known.
    const auto retexted = changed(plain, [](auto& s) {
        s.text = std::make_shared<const OwnedText>("other");
        s.contentHash = "t:2";
    });
    const auto everything = SyncScope::everything;
    const auto pinboardsOnly = SyncScope::pinboardsOnly;
    using List = std::vector<SyncClipSnapshot>;
    using Ops = std::vector<SyncOperation>;
    // In the case with a repeated id, the first old entry has a last use of 99; if it counted, the
    // result would set lastUsedAt. A clip that was ineligible before its removal was not sent, so
    // its removal yields nothing.
    struct Case {
        const char* name;
        List before, after;
        SyncScope scope;
        bool syncSensitive;
        Ops expected;
        // Empty in most rows; a removed clip without an entry here counts as deleted by the user.
        std::map<std::string, SyncDeletionReason> removedBecause = {};
    } cases[] = {
        {"nothing", {}, {}, everything, false, {}},
        {"unchanged", {plain, otherPinned}, {plain, otherPinned}, pinboardsOnly, false, {}},
        {"first call sends eligible clips in order",
         {},
         {changed(plain, [](auto& s) { s.id = "B"; }), secret, changed(plain, [](auto& s) { s.id = "A"; })},
         everything,
         false,
         {setAll(changed(plain, [](auto& s) { s.id = "B"; })), setAll(changed(plain, [](auto& s) { s.id = "A"; }))}},
        {"size at the limit syncs", {}, {atLimit}, everything, false, {setAll(atLimit)}},
        {"size over the limit does not", {}, {overLimit}, everything, false, {}},
        {"unpinned clip under pinboards only", {}, {plain}, pinboardsOnly, false, {}},
        {"pinned: comes into scope", {plain}, {pinned}, pinboardsOnly, false, {setAll(pinned)}},
        {"unpinned: leaves scope", {pinned}, {plain}, pinboardsOnly, false, {SyncOperation::remove("C", R::leftScope)}},
        {"becomes sensitive: leaves scope",
         {plain},
         {secret},
         everything,
         false,
         {SyncOperation::remove("C", R::leftScope)}},
        {"sensitivity is a plain change when synced",
         {plain},
         {secret},
         everything,
         true,
         {setClip("C", {{"isSensitive", flag(true)}})}},
        {"last use only", {plain}, {used}, everything, false, {setClip("C", {{"lastUsedAt", date(99)}})}},
        {"note cleared", {noted}, {plain}, everything, false, {setClip("C", {{"note", std::nullopt}})}},
        {"pin moved",
         {pinned},
         {changed(pinned, [](auto& s) { s.pinboardID = "Q"; })},
         pinboardsOnly,
         false,
         {setClip("C", {{"pinboardID", str("Q")}})}},
        {"immutable fields are not compared", {plain}, {retexted}, everything, false, {}},
        {"removed: reason given",
         {plain},
         {},
         everything,
         false,
         {SyncOperation::remove("C", R::trim)},
         {{"C", R::trim}}},
        {"removed: user by default", {plain}, {}, everything, false, {SyncOperation::remove("C", R::user)}},
        {"removed while ineligible", {secret}, {}, everything, false, {}},
        {"out of scope and unchanged", {plain}, {plain}, pinboardsOnly, false, {}},
        {"repeated old id: the later entry counts", {used, plain}, {plain}, everything, false, {}},
        {"sets before deletions",
         {changed(plain, [](auto& s) { s.id = "A"; })},
         {used},
         everything,
         false,
         {setAll(used), SyncOperation::remove("A", R::user)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings for the old snapshots are not given here, and the expectations treat them
        // as the same as the new ones.
        EXPECT_EQ(SyncDiff::clips(c.before, c.after, c.removedBecause, c.scope, c.syncSensitive), c.expected);
    }
}

// The old snapshots count as eligible by the settings they were taken under.
TEST(SyncDiffTest, SettingsChangesSendAndWithdraw)
{
    const auto plain = clipSnapshot("C");
    const auto secret = changed(plain, [](auto& s) { s.isSensitive = true; });
    const auto everything = SyncScope::everything;
    const auto pinboardsOnly = SyncScope::pinboardsOnly;
    using Ops = std::vector<SyncOperation>;
    // The same clip stands before and after, so comparing fields would find nothing; whatever
    // comes out is due to the settings alone.
    struct Case {
        const char* name;
        SyncClipSnapshot clip;
        SyncScope oldScope, scope;
        bool oldSensitive, sensitive;
        Ops expected;
    } cases[] = {
        {"to everything sends the unpinned clip", plain, pinboardsOnly, everything, false, false, {setAll(plain)}},
        {"to pinboards only withdraws it",
         plain,
         everything,
         pinboardsOnly,
         false,
         false,
         {SyncOperation::remove("C", R::leftScope)}},
        {"sensitive on sends a secret", secret, everything, everything, false, true, {setAll(secret)}},
        {"sensitive off withdraws it",
         secret,
         everything,
         everything,
         true,
         false,
         {SyncOperation::remove("C", R::leftScope)}},
        {"no change of settings", plain, everything, everything, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new scope and sensitivity come before the old ones in this call, the reverse of
        // their order in Case.
        EXPECT_EQ(SyncDiff::clips({c.clip}, {c.clip}, {}, c.scope, c.sensitive, c.oldScope, c.oldSensitive),
                  c.expected);
    }
    // A clip removed after a scope change was eligible under the old settings: it is deleted.
    EXPECT_EQ(SyncDiff::clips({plain}, {}, {}, pinboardsOnly, false, everything, false),
              Ops{SyncOperation::remove("C", R::user)});
}

TEST(SyncDiffTest, Pinboards)
{
    const SyncPinboardSnapshot work{"P", "Work", 0, 5};
    const SyncPinboardSnapshot home{"Q", "Home", 1, 6};
    // A new pinboard sends all its fields. Pinboards take no scope or sensitivity, so all of them
    // are sent.
    EXPECT_EQ(SyncDiff::pinboards({}, {work}),
              std::vector<SyncOperation>{SyncOperation::set("P", SyncRecordType::pinboard, work.fields())});
    EXPECT_EQ(SyncDiff::pinboards({work, home}, {work, home}), std::vector<SyncOperation>{});
    // Only the name differs, so the order and the creation date stay out of the operation.
    EXPECT_EQ(SyncDiff::pinboards({work}, {SyncPinboardSnapshot{"P", "Jobs", 0, 5}}),
              std::vector<SyncOperation>{SyncOperation::set("P", SyncRecordType::pinboard, {{"name", str("Jobs")}})});
    // Removing the first pinboard moves the second from order 1 to 0. The set comes before the
    // deletion, although the deleted pinboard stood first in the old list.
    EXPECT_EQ(SyncDiff::pinboards({work, home}, {SyncPinboardSnapshot{"Q", "Home", 0, 6}}),
              (std::vector<SyncOperation>{
                  SyncOperation::set("Q", SyncRecordType::pinboard, {{"order", SyncValue::fromInt(0)}}),
                  SyncOperation::remove("P", R::user)}));
}

// A clip's capture and last use, dated by this computer's clock, go no later than the server's now;
// other dates, and pinboards, are as they were.
TEST(SyncDiffTest, DatesOfThisComputersClockGoNoLaterThanTheServers)
{
    const double now = 1000;
    // C is dated a day (86400 seconds) ahead and has to come back to 1000. D is 5 seconds behind
    // and stays at 995, and its cleared date must stay cleared and not turn into a date.
    std::vector<SyncOperation> operations{
        SyncOperation::set("C", SyncRecordType::clip,
                           {{"capturedAt", date(now + 86400)}, {"lastUsedAt", date(now + 86400)}, {"note", str("n")}}),
        SyncOperation::set("D", SyncRecordType::clip, {{"lastUsedAt", date(now - 5)}, {"capturedAt", std::nullopt}}),
        SyncOperation::set("P", SyncRecordType::pinboard, {{"createdAt", date(now + 86400)}}),
        SyncOperation::remove("E", R::user),
    };
    // Built before boundDates runs, because that changes the operations in place; the copies of
    // the last three keep their earlier state to compare with.
    const auto expected = std::vector<SyncOperation>{
        SyncOperation::set("C", SyncRecordType::clip,
                           {{"capturedAt", date(now)}, {"lastUsedAt", date(now)}, {"note", str("n")}}),
        operations[1],
        operations[2],
        operations[3],
    };
    SyncDiff::boundDates(operations, now);
    EXPECT_EQ(operations, expected);
}
