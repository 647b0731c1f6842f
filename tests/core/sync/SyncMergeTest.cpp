/*
 * Checks the rules by which two versions of one record become one. `merge` decides field by field:
 * by the time of the write, then the greater device, then the second argument, with lastUsedAt
 * going by its date first. Deletions follow rules of their own. The table pins single decisions
 * with written-out results, and the random test checks the algebra that lets devices merge in
 * different orders and still agree.
 */
#include "core/sync/SyncMerge.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

#include <random>

using namespace morvel;
using namespace morvel::test;

namespace {

const SyncField& fieldOf(const SyncRecord& r, const char* name) { return r.fields.at(name); }

// A random record of one id whose stamps never tie exactly (distinct times per side and field).
// "lastUsedAt" always holds a date, as the diff writes it: a date against a clear would mix the
// date order with the stamp order, and the merge is not associative there.
SyncRecord randomVersion(std::mt19937& rng, int side)
{
    SyncRecord r{"R", SyncRecordType::clip, {}, std::nullopt};
    for (const char* name : {"note", "lastUsedAt", "pinboardID", "text"}) {
        if (rng() % 3 == 0)
            continue;
        // The remainder of the time by 4 is the side, so versions never share a stamp: a draw of
        // 10 gives 40, 41 and 42 for sides 0, 1 and 2. Sides 0 and 2 can therefore both write as
        // device A. A side 4 would collide with side 0.
        const double at = static_cast<double>(rng() % 1000) * 4 + side;
        std::optional<SyncValue> value;
        // The dates come from just 50 values, so two versions can hold equal ones and the stamp
        // has to decide. The name is wrapped in a std::string because comparing two char pointers
        // would compare addresses.
        if (std::string(name) == "lastUsedAt")
            value = date(static_cast<double>(rng() % 50));
        else if (rng() % 4 != 0)
            value = str(std::to_string(rng() % 5));
        r.set(name, value, at, side % 2 ? "B" : "A");
    }
    // Deletion times follow the same scheme and do not tie either. The reason is user throughout,
    // so the revival of a withdrawn record by a later write plays no part in the random test.
    if (rng() % 3 == 0)
        r.deletion = tomb(static_cast<double>(rng() % 1000) * 4 + side, "D", SyncDeletionReason::user);
    return r;
}

}

// Deletions turn the field rules round: the earlier one wins and, at equal times, the smaller
// device, so F0 beats the resolver's merge. The reason leftScope is the exception, a withdrawal
// that can be undone: it loses to a deletion for good even when that comes later, the later of two
// withdrawals stands, and a write after it drops the tombstone. A write after a trim deletion
// updates the fields but leaves the record deleted.
TEST(SyncMergeTest, TieBreakTable)
{
    using R = SyncDeletionReason;
    const double t1 = 100, t2 = 200;
    // For lastUsedAt the date 200 stamped 100 beats the date 100 stamped 200 and keeps its stamp
    // of 100. Against a clear there is no second date to compare, so the stamp decides. capturedAt
    // with the same numbers goes by stamp alone.
    struct Case {
        const char* name;
        SyncRecord a, b, expected;
        bool symmetric;  // the same result with the arguments swapped
    } cases[] = {
        {"later write wins", record("R", SyncRecordType::clip, {{"note", str("x"), t1, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "A"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "A"}}), true},
        {"equal times: greater device", record("R", SyncRecordType::clip, {{"note", str("x"), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "B"}}), true},
        {"full tie: second argument", record("R", SyncRecordType::clip, {{"note", str("x"), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "A"}}), false},
        {"later clear beats value", record("R", SyncRecordType::clip, {{"note", std::nullopt, t2, "A"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "B"}}),
         record("R", SyncRecordType::clip, {{"note", std::nullopt, t2, "A"}}), true},
        {"later value beats clear", record("R", SyncRecordType::clip, {{"note", str("x"), t2, "A"}}),
         record("R", SyncRecordType::clip, {{"note", std::nullopt, t1, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("x"), t2, "A"}}), true},
        {"one-sided cleared field kept", record("R", SyncRecordType::clip, {{"note", std::nullopt, t1, "A"}}),
         record("R", SyncRecordType::clip, {}), record("R", SyncRecordType::clip, {{"note", std::nullopt, t1, "A"}}),
         true},
        {"lastUsedAt: later date with its old stamp",
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t2), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t1), t2, "B"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t2), t1, "A"}}), true},
        {"lastUsedAt: equal dates fall back to stamp",
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t1), t2, "A"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t1), t1, "B"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", date(t1), t2, "A"}}), true},
        {"lastUsedAt: cleared side by stamp", record("R", SyncRecordType::clip, {{"lastUsedAt", date(t2), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", std::nullopt, t2, "A"}}),
         record("R", SyncRecordType::clip, {{"lastUsedAt", std::nullopt, t2, "A"}}), true},
        {"other keys ignore dates", record("R", SyncRecordType::clip, {{"capturedAt", date(t2), t1, "A"}}),
         record("R", SyncRecordType::clip, {{"capturedAt", date(t1), t2, "A"}}),
         record("R", SyncRecordType::clip, {{"capturedAt", date(t1), t2, "A"}}), true},
        {"earlier deletion wins", record("R", SyncRecordType::clip, {}, tomb(t1, "B")),
         record("R", SyncRecordType::clip, {}, tomb(t2, "A")), record("R", SyncRecordType::clip, {}, tomb(t1, "B")),
         true},
        {"equal deletion times: smaller device", record("R", SyncRecordType::clip, {}, tomb(t1, "B")),
         record("R", SyncRecordType::clip, {}, tomb(t1, "A")), record("R", SyncRecordType::clip, {}, tomb(t1, "A")),
         true},
        {"a device beats the resolver at equal times",
         record("R", SyncRecordType::clip, {}, tomb(t1, "merge", R::merge)),
         record("R", SyncRecordType::clip, {}, tomb(t1, "F0", R::user)),
         record("R", SyncRecordType::clip, {}, tomb(t1, "F0", R::user)), true},
        {"deletion full tie: second argument", record("R", SyncRecordType::clip, {}, tomb(t1, "A", R::trim)),
         record("R", SyncRecordType::clip, {}, tomb(t1, "A", R::user)),
         record("R", SyncRecordType::clip, {}, tomb(t1, "A", R::user)), false},
        {"a deletion for good beats an earlier withdrawal",
         record("R", SyncRecordType::clip, {}, tomb(t1, "A", R::leftScope)),
         record("R", SyncRecordType::clip, {}, tomb(t2, "A", R::user)),
         record("R", SyncRecordType::clip, {}, tomb(t2, "A", R::user)), true},
        {"of two withdrawals the later", record("R", SyncRecordType::clip, {}, tomb(t1, "A", R::leftScope)),
         record("R", SyncRecordType::clip, {}, tomb(t2, "B", R::leftScope)),
         record("R", SyncRecordType::clip, {}, tomb(t2, "B", R::leftScope)), true},
        {"a write after the withdrawal revives",
         record("R", SyncRecordType::clip, {{"note", str("x"), t1, "A"}}, tomb(t1, "A", R::leftScope)),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}}), true},
        {"a write after a user deletion does not revive",
         record("R", SyncRecordType::clip, {{"note", str("x"), t1, "A"}}, tomb(t1, "A", R::trim)),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}}, tomb(t1, "A", R::trim)), true},
        {"deleted side and newer live fields",
         record("R", SyncRecordType::clip, {{"note", str("x"), t1, "A"}}, tomb(t1, "A")),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}, {"text", str("t"), t1, "B"}}),
         record("R", SyncRecordType::clip, {{"note", str("y"), t2, "B"}, {"text", str("t"), t1, "B"}}, tomb(t1, "A")),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncMerge::merge(c.a, c.b), c.expected);
        if (c.symmetric) {
            EXPECT_EQ(SyncMerge::merge(c.b, c.a), c.expected);
        } else {
            // These cases tie on time and device, so the second argument wins: swapped, that is
            // `c.a`, whereas `c.expected` equals `c.b`.
            EXPECT_EQ(SyncMerge::merge(c.b, c.a), c.a);
        }
    }
    // A whole field moves: value and stamp from one side.
    const auto merged = SyncMerge::merge(record("R", SyncRecordType::clip, {{"note", str("x"), t2, "A"}}),
                                         record("R", SyncRecordType::clip, {{"note", str("y"), t1, "Z"}}));
    // Z is the greater device but wrote earlier; the device counts only when the times are equal.
    EXPECT_EQ(fieldOf(merged, "note"), (SyncField{str("x"), t2, "A"}));
}

// Idempotent, commutative and associative together mean that a device may receive versions twice
// or in another order and still end up with the same record. The seed is fixed, so a failure can
// be repeated; an added or removed draw in randomVersion shifts the records drawn after it.
TEST(SyncMergeTest, IsASemilatticeWithoutExactTies)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 500; ++i) {
        const SyncRecord a = randomVersion(rng, 0), b = randomVersion(rng, 1), c = randomVersion(rng, 2);
        // lastUsedAt can settle on the older stamp: the date 40 stamped 8 beats 30 stamped 2001,
        // and 2001 is gone from that field. The bound on latestEdit below has to hold in that case
        // too.
        EXPECT_EQ(SyncMerge::merge(a, a), a);
        EXPECT_EQ(SyncMerge::merge(a, b), SyncMerge::merge(b, a));
        EXPECT_EQ(SyncMerge::merge(SyncMerge::merge(a, b), c), SyncMerge::merge(a, SyncMerge::merge(b, c)));
        // What a merge carries never goes below what went into it, whatever wins the last use.
        EXPECT_GE(SyncMerge::latestEdit(SyncMerge::merge(a, b)),
                  std::max(SyncMerge::latestEdit(a), SyncMerge::latestEdit(b)));
    }
}
