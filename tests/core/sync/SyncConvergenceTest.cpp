/*
 * Replicas that edit the same records apart are made to exchange them through a simulated cloud,
 * and the tests check that they end up equal to each other and to the cloud. The randomized test
 * drives Exchange, whose steps edit, send or receive on one of three replicas and then check that
 * this replica left no duplicate or pinboard unresolved. Its finish must run before the
 * comparison, because random batches leave replicas behind. The other two tests script two
 * replicas by hand, where the times given to apply decide the outcome.
 */
#include "core/sync/SimulatedCloud.h"
#include "core/sync/SyncDuplicates.h"
#include "core/sync/SyncPinboards.h"
#include "core/sync/SyncReplica.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace morvel;
using namespace morvel::test;

namespace {

// Three devices edit clips and pinboards from small pools of ids, fingerprints and names (so that
// duplicates and same-named pinboards keep arising) and exchange through the cloud in random batches.
class Exchange {
public:
    explicit Exchange(unsigned seed) : rng_(seed) {}

    // Of the eight equally likely draws, two add a clip, one each edits a clip, deletes a clip,
    // adds a pinboard, deletes a pinboard and sends, and the last receives. With sending and
    // receiving at one in eight each, edits pile up on the devices and meet late.
    void randomStep(double now)
    {
        SyncReplica& replica = replicas_[pick(3)];
        switch (pick(8)) {
        case 0:
        case 1:
            replica.apply({newClip()}, now);
            break;
        case 2:
            replica.apply({editClip()}, now);
            break;
        case 3:
            replica.apply({SyncOperation::remove(clipIds[pick(clipIds.size())],
                                                 std::array{SyncDeletionReason::user, SyncDeletionReason::trim,
                                                            SyncDeletionReason::leftScope}[pick(3)])},
                          now);
            break;
        case 4:
            replica.apply({newPinboard()}, now);
            break;
        case 5:
            replica.apply({SyncOperation::remove(boardIds[pick(boardIds.size())], SyncDeletionReason::user)}, now);
            break;
        case 6:
            // takeOutgoing hands over what is waiting, and the shuffle keeps the cloud from
            // relying on the order in which the edits were made.
            cloud_.push(shuffled(replica.takeOutgoing()));
            break;
        default:
            // The batch is drawn from everything the cloud holds, so a replica can get a record
            // again, or a clip before the pinboard it names.
            replica.receive(batchOf(cloud_.all()));
            break;
        }
        expectSettled(replica);
    }

    // Push and pull until no device has anything to send.
    void finish()
    {
        // Receiving can itself give a replica something to send, as when it merges same-named
        // pinboards, so one round may not be enough. The bound turns an exchange that keeps
        // producing changes into a failure instead of an endless loop.
        for (int round = 0; round < 50; ++round) {
            for (auto& replica : replicas_)
                cloud_.push(replica.takeOutgoing());
            // Here each replica gets the whole cloud, which makes up for what the random batches
            // left out.
            for (auto& replica : replicas_)
                replica.receive(cloud_.all());
            // This is checked after the pulls: nothing pending now means that every replica has
            // seen all that was pushed and that seeing it caused no new change.
            if (std::all_of(replicas_.begin(), replicas_.end(), [](const auto& r) { return r.pending().empty(); }))
                return;
        }
        FAIL() << "the exchange never came to rest";
    }

    const SimulatedCloud& cloud() const { return cloud_; }
    const std::array<SyncReplica, 3>& replicas() const { return replicas_; }

private:
    // Every new clip has one of three fingerprints, so among any four live clips made by newClip
    // at least two share one.
    static constexpr std::array<const char*, 8> clipIds{"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"};
    static constexpr std::array<const char*, 4> boardIds{"P0", "P1", "P2", "P3"};

    // Both bounds of the distribution are inclusive, so pick(3) gives 0, 1 or 2. n must be at
    // least 1, since n - 1 would wrap around for 0.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    SyncOperation newClip()
    {
        // The few possible dates make ties common: capturedAt is one of 0 to 3. An empty optional
        // still puts the key in the map, which is a field set to no value and not a field left
        // out.
        SyncFieldMap fields{
            {"kind", str("text")},
            {"contentHash", str(std::array{"t:a", "t:b", "t:c"}[pick(3)])},
            {"capturedAt", date(static_cast<double>(pick(4)))},
            {"lastUsedAt", date(static_cast<double>(pick(10)))},
            {"origin", str(pick(4) ? "local" : "universalClipboard")},
            {"note", pick(2) ? std::optional(str("note")) : std::nullopt},
            {"isSensitive", flag(pick(5) == 0)},
            {"pinboardID", pick(2) ? std::optional(str(boardIds[pick(boardIds.size())])) : std::nullopt}};
        return SyncOperation::set(clipIds[pick(clipIds.size())], SyncRecordType::clip, std::move(fields));
    }

    SyncOperation editClip()
    {
        // Only one field is set, so edits of different fields of a clip on different devices have
        // to be combined. The id is drawn whether or not the replica has such a clip, so an edit
        // can also meet an unknown or deleted one.
        SyncFieldMap fields;
        switch (pick(4)) {
        case 0:
            fields.emplace("lastUsedAt", date(static_cast<double>(pick(10))));
            break;
        case 1:
            fields.emplace("note", pick(2) ? std::optional(str(std::to_string(pick(3)))) : std::nullopt);
            break;
        case 2:
            fields.emplace("isSensitive", flag(pick(2) == 0));
            break;
        default:
            fields.emplace("pinboardID", pick(3) ? std::optional(str(boardIds[pick(boardIds.size())])) : std::nullopt);
        }
        return SyncOperation::set(clipIds[pick(clipIds.size())], SyncRecordType::clip, std::move(fields));
    }

    SyncOperation newPinboard()
    {
        // Three of the four names differ only in case and surrounding white space, which
        // SameNamedPinboardsFromTwoDevices shows to count as the same name.
        SyncFieldMap fields{{"name", str(std::array{"Work", " work", "WORK\n", "Home"}[pick(4)])},
                            {"order", SyncValue::fromInt(static_cast<std::int64_t>(pick(3)))}};
        // One pinboard in three comes without a creation date, so choosing between same-named ones
        // has to work without it too.
        if (pick(3))
            fields.emplace("createdAt", date(static_cast<double>(pick(3))));
        return SyncOperation::set(boardIds[pick(boardIds.size())], SyncRecordType::pinboard, std::move(fields));
    }

    std::vector<SyncRecord> shuffled(std::vector<SyncRecord> records)
    {
        std::shuffle(records.begin(), records.end(), rng_);
        return records;
    }

    // A random part of the records, in random order.
    std::vector<SyncRecord> batchOf(std::vector<SyncRecord> records)
    {
        // Shuffling before the cut makes the part that is kept a random one. The size runs from 0
        // to all records, and the + 1 also keeps pick's argument above zero while the cloud is
        // empty.
        records = shuffled(std::move(records));
        records.resize(pick(records.size() + 1));
        return records;
    }

    // The replica's indexed settle must leave nothing that the resolvers find over all records.
    static void expectSettled(const SyncReplica& replica)
    {
        // The resolvers are given a plain list of all records, independent of any index the
        // replica keeps.
        std::vector<SyncRecord> all;
        for (const auto& entry : replica.records())
            all.push_back(entry.second);
        EXPECT_TRUE(SyncPinboards::resolve(all).empty());
        EXPECT_TRUE(SyncDuplicates::resolve(all).empty());
    }

    // A seed repeats its run only with the same standard library: the engine's numbers are fixed
    // by the standard, but those of the distribution and of shuffle are not.
    std::mt19937 rng_;
    SimulatedCloud cloud_;
    std::array<SyncReplica, 3> replicas_{SyncReplica("DEV-A"), SyncReplica("DEV-B"), SyncReplica("DEV-C")};
};

}

TEST(SyncConvergenceTest, ThreeReplicasAgreeWhateverTheOrder)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Exchange exchange(seed);
        // The division is of integers: steps 0 to 3 run at 1000 and step 299 at 1074. Equal times
        // on different devices force ties, which all replicas must break alike.
        for (int step = 0; step < 300; ++step)
            exchange.randomStep(1000.0 + step / 4);  // several steps share one time, as within one capture
        exchange.finish();
        for (const auto& replica : exchange.replicas())
            EXPECT_EQ(replica.records(), exchange.cloud().records()) << replica.device();
        // Stops at the first seed that fails, so that its trace is not buried under those of later
        // seeds.
        if (HasFailure())
            return;
    }
}

TEST(SyncConvergenceTest, SameNamedPinboardsFromTwoDevices)
{
    SimulatedCloud cloud;
    SyncReplica a("DEV-A"), b("DEV-B");
    // PA is applied earlier (10 against 20) but PB has the earlier creation date (5 against 10),
    // so the checks below tell which of the two decides.
    a.apply({SyncOperation::set("PA", SyncRecordType::pinboard, {{"name", str("Work")}, {"createdAt", date(10)}}),
             SyncOperation::set("CA", SyncRecordType::clip, {{"pinboardID", str("PA")}})},
            10);
    b.apply({SyncOperation::set("PB", SyncRecordType::pinboard, {{"name", str(" work ")}, {"createdAt", date(5)}}),
             SyncOperation::set("CB", SyncRecordType::clip, {{"pinboardID", str("PB")}})},
            20);
    cloud.push(a.takeOutgoing());
    cloud.push(b.takeOutgoing());
    a.receive(cloud.all());
    b.receive(cloud.all());
    // In the first round both devices received both pinboards and merged them on their own. The
    // second round carries the results of that merge across.
    cloud.push(a.takeOutgoing());
    cloud.push(b.takeOutgoing());
    a.receive(cloud.all());
    b.receive(cloud.all());
    EXPECT_EQ(a.records(), b.records());
    EXPECT_EQ(a.records(), cloud.records());
    // PB, created at 5, survives PA, created at 10, and the clip that was pinned to PA has moved
    // to PB.
    EXPECT_TRUE(a.records().at("PA").isDeleted());
    EXPECT_EQ(a.records().at("CA").value("pinboardID")->string(), "PB");
    EXPECT_EQ(a.live(SyncRecordType::pinboard).size(), 1u);
}

// A clip withdrawn by one device (it left that device's scope) comes back when it is sent again, and
// a later deletion by the user reaches every device even though the withdrawal came first.
TEST(SyncConvergenceTest, AWithdrawalCanBeUndone)
{
    SimulatedCloud cloud;
    SyncReplica a("DEV-A"), b("DEV-B");
    const SyncFieldMap fields{{"kind", str("text")},
                              {"text", str("hello")},
                              {"contentHash", str("t:h")},
                              {"capturedAt", date(1)},
                              {"pinboardID", str("P")}};
    // Three rounds leave room for changes that a replica makes on receiving to reach the other one
    // as well.
    const auto exchange = [&] {
        for (int round = 0; round < 3; ++round) {
            cloud.push(a.takeOutgoing());
            cloud.push(b.takeOutgoing());
            a.receive(cloud.all());
            b.receive(cloud.all());
        }
    };
    a.apply({SyncOperation::set("C", SyncRecordType::clip, fields)}, 10);
    exchange();
    a.apply({SyncOperation::remove("C", SyncDeletionReason::leftScope)}, 20);
    exchange();
    ASSERT_TRUE(b.records().at("C").isDeleted());

    // All fields are sent again, at a time later than the withdrawal (30 against 20), and the text
    // is back on the other device too.
    a.apply({SyncOperation::set("C", SyncRecordType::clip, fields)}, 30);
    exchange();
    EXPECT_FALSE(b.records().at("C").isDeleted());
    EXPECT_EQ(b.records().at("C").value("text")->string(), "hello");

    // No exchange takes place between these two calls, so b still holds the live clip when its
    // user deletes it. Both deletions then meet in the cloud, and the later one, at 50, has to
    // supply the reason.
    a.apply({SyncOperation::remove("C", SyncDeletionReason::leftScope)}, 40);
    b.apply({SyncOperation::remove("C", SyncDeletionReason::user)}, 50);
    exchange();
    for (const auto* replica : {&a, &b}) {
        ASSERT_TRUE(replica->records().at("C").isDeleted());
        EXPECT_EQ(replica->records().at("C").deletion->reason, SyncDeletionReason::user);
        EXPECT_EQ(replica->records().at("C"), cloud.records().at("C"));
    }
}
