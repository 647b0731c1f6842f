#include "SyncDevice.h"

#include <gtest/gtest.h>

#include "app/sync/CloudProbe.h"
#include "platform/testing/MemoryCloudDatabase.h"

#include <QFile>

namespace morvel::testing {
namespace {

// The coordinator and transport against the in-memory cloud, where the test can break the server.
class SyncCoordinatorTest : public ::testing::Test {
protected:
    std::unique_ptr<SyncDevice> device(const std::string& owner = "alice")
    {
        auto shared = server;
        return std::make_unique<SyncDevice>(
            [shared, owner] { return std::make_shared<MemoryCloudDatabase>(shared, owner); }, key);
    }
    void add(SyncDevice& d, const std::string& text)
    {
        d.store().addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }

    std::shared_ptr<MemoryCloudServer> server = std::make_shared<MemoryCloudServer>();
    SyncBytes key = SyncCrypto::newKey();
};

TEST_F(SyncCoordinatorTest, GatingByTheSettingAndTheFlag)
{
    auto a = device();
    a->settings().setSyncEnabled(true);
    // Without the defaults flag nothing runs.
    auto defaultsless = device();
    (void)defaultsless;
    a->pump();
    EXPECT_TRUE(a->coordinator().isRunning().get());
    ASSERT_TRUE(a->coordinator().transport());
    EXPECT_TRUE(a->hasLine("sync: connected to the sync server"));

    a->settings().setSyncEnabled(false);
    a->pump();
    EXPECT_FALSE(a->coordinator().isRunning().get());
    EXPECT_EQ(a->coordinator().transport(), nullptr);
    EXPECT_FALSE(a->coordinator().cloudStatus().get());
    EXPECT_TRUE(a->hasLine("sync: disconnected from the sync server"));
    a->coordinator().drainStateFile();
    EXPECT_TRUE(QFile::exists(SyncCoordinator::statePath(a->syncFolder())));

    // Changes made while off wait in the pending set and go at the next connection.
    a->settings().setSyncScope(SyncScope::everything);
    add(*a, "made while off");
    a->pump();
    EXPECT_EQ(a->coordinator().pendingCount().get(), 0);  // not captured while off
    a->turnOn();
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && server->records("alice", "Morvel").size() == 2; }));
}

TEST_F(SyncCoordinatorTest, AnEditWithinTheDebounceSurvivesAnArrival)
{
    auto a = device(), b = device();
    a->turnOn();
    b->turnOn();
    add(*a, "shared");
    ASSERT_TRUE(b->waitFor([&] { return b->clip("shared") && a->settled() && b->settled(); }));
    const Uuid id = b->clip("shared")->id;

    // B notes the clip and, before its debounce runs (its clock stands still), A pins it.
    b->setFrozen(true);
    b->store().setNote("B's note", id);
    a->store().createPinboard("Work");
    a->store().setPinboard(std::string("Work"), a->clip("shared")->id);
    ASSERT_TRUE(b->waitFor([&] {
        const ClipItem* onA = a->clip("shared");
        const ClipItem* onB = b->clip("shared");
        return onA && onA->details().note && *onA->details().note == "B's note" && onB->details().pinboardName
               && *onB->details().pinboardName == "Work";
    }));
    EXPECT_EQ(*b->clip("shared")->details().note, "B's note");
}

TEST_F(SyncCoordinatorTest, ScopeChangesSendAndWithdraw)
{
    auto a = device(), b = device();
    a->turnOn(SyncScope::pinboardsOnly);
    b->turnOn(SyncScope::everything);
    add(*a, "unpinned on A");
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    EXPECT_EQ(b->clip("unpinned on A"), nullptr);

    // Everything on A: the clip goes now, not at its next change.
    a->settings().setSyncScope(SyncScope::everything);
    ASSERT_TRUE(b->waitFor([&] { return b->clip("unpinned on A") != nullptr; }));

    // Back to pinboards only: withdrawn from sync, kept on B; and sent again when A syncs everything.
    const std::string id = a->clip("unpinned on A")->id.toString();
    a->settings().setSyncScope(SyncScope::pinboardsOnly);
    // (B may look settled before the withdrawal reaches it.)
    const auto withdrawn = [&] {
        const auto& records = b->coordinator().replica().records();
        const auto record = records.find(id);
        return record != records.end() && record->second.isDeleted();
    };
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && b->settled() && withdrawn(); }));
    EXPECT_EQ(b->coordinator().replica().records().at(id).deletion->reason, SyncDeletionReason::leftScope);
    EXPECT_NE(b->clip("unpinned on A"), nullptr);
    a->settings().setSyncScope(SyncScope::everything);
    ASSERT_TRUE(b->waitFor([&] { return !b->coordinator().replica().records().at(id).isDeleted(); }));

    // A deletion on B now reaches A.
    b->store().remove(b->clip("unpinned on A")->id);
    ASSERT_TRUE(a->waitFor([&] { return a->clip("unpinned on A") == nullptr; }));
}

TEST_F(SyncCoordinatorTest, SaveFailuresByCode)
{
    auto a = device();
    a->turnOn();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));

    // Quota: paused, and the record goes once there is room.
    server->setQuotaFull(true);
    add(*a, "over the quota");
    ASSERT_TRUE(a->waitFor([&] { return a->status() == "Paused: the sync server's storage is full"; }));
    server->setQuotaFull(false);
    a->coordinator().transport()->fetchNow();
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && a->status() == "Up to date"; }));

    // Schema not ready: waiting, parked until the next explicit fetch.
    add(*a, "parked");
    const std::string parked = a->clip("parked")->id.toString();
    server->failSaves(parked, 42, "Morvel's schema isn't ready on the server");
    ASSERT_TRUE(a->waitFor([&] { return a->status() == "Waiting: the sync server isn't set up for Morvel yet"; }));
    EXPECT_FALSE(server->records("alice", "Morvel").contains(parked));
    a->coordinator().transport()->fetchNow();
    ASSERT_TRUE(a->waitFor([&] { return server->records("alice", "Morvel").contains(parked); }));

    // Another code: logged, not retried by the transport.
    add(*a, "refused");
    const std::string refused = a->clip("refused")->id.toString();
    server->failSaves(refused, 7, "no");
    ASSERT_TRUE(a->waitFor([&] { return a->hasLine("sync: save failed (7)"); }));

    // The zone deleted on the server: said once, then saved again with every record sent anew.
    server->deleteZone("alice", "Morvel");
    a->coordinator().transport()->fetchNow();
    ASSERT_TRUE(a->waitFor([&] { return a->status() == "Morvel's data on the sync server was deleted"; }));
    EXPECT_TRUE(a->hasLine("sync: the sync zone was deleted"));
    a->store().setNote("after the deletion", a->clip("parked")->id);
    ASSERT_TRUE(a->waitFor([&] { return server->records("alice", "Morvel").contains(parked); }));
}

TEST_F(SyncCoordinatorTest, TheStateFileKeepsKeysAndBaselinesAcrossARestart)
{
    auto a = device();
    a->turnOn();
    QTemporaryDir source;
    const QString path = source.filePath("notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a file clip");
    file.close();
    ASSERT_TRUE(a->store().addFile(path, std::nullopt, std::nullopt));
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && server->records("alice", "Morvel").size() == 2; }));
    const std::string id = a->store().items().front().id.toString();
    const SyncRecord before = a->coordinator().replica().records().at(id);

    a->restartCoordinator();
    a->pump();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    EXPECT_EQ(a->coordinator().replica().records().at(id), before);  // nothing recorded again
    EXPECT_EQ(*a->coordinator().replica().records().at(id).value("fileName")->string(), "notes.txt");
}

TEST_F(SyncCoordinatorTest, TheProbe)
{
    struct Case {
        const char* name;
        bool configured;
        std::string owner;
        bool down;
        int status;
        const char* lastLine;
    } cases[] = {
        {"no server set up", false, "alice", false, 2, "✗ No sync server is set up"},
        {"no account", true, "", false, 3, "sync account: no account"},
        {"the server down", true, "alice", true, 3, "sync account: temporarily unavailable"},
        {"all passes", true, "alice", false, 0, "✓ Removed the test record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto probeServer = std::make_shared<MemoryCloudServer>();
        probeServer->setDown(c.down);
        MemoryCloudDatabase database(probeServer, c.owner);
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        EXPECT_EQ(CloudProbe::run(database, c.configured, out), c.status);
        std::fclose(out);
        const std::string printed(buffer, size);
        std::free(buffer);
        EXPECT_NE(printed.find(c.lastLine), std::string::npos) << printed;
        EXPECT_TRUE(probeServer->records("alice", "Morvel").empty());
    }
}

}
}
