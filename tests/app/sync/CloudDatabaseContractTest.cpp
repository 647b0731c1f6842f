/*
 * Runs one set of checks against two CloudDatabase implementations, one in memory and one on a
 * PostgreSQL server, then further checks that need the server itself. A Backend hides how a client
 * is made and how a quota is filled, so the shared tests work through the CloudDatabase interface
 * alone. Two clients made for the same user share that user's records, which is how a second
 * computer is played. A test saves the zone first, writes records with the tag it last saw, and
 * reads them back by name or through the change feed.
 */
#include "CloudTestRecords.h"
#include "PostgresCluster.h"
#include "platform/sync/PostgresSchema.h"
#include "platform/testing/MemoryCloudDatabase.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

namespace morvel::testing {
namespace {

// The tests of earlier schemas spell this name out in their SQL, so the two have to change
// together.
const std::string zone = "Morvel";

// The same contract for the in-memory stand-in and the PostgreSQL backend on a real server.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool ready() const = 0;
    // Each call makes a new client; asking twice for one user gives two computers of that user.
    virtual std::shared_ptr<CloudDatabase> client(const std::string& user) = 0;
    virtual void setQuotaFull(const std::string& user) = 0;
};

class MemoryBackend final : public Backend {
public:
    bool ready() const override { return true; }
    std::shared_ptr<CloudDatabase> client(const std::string& user) override
    {
        // All clients share the one server_, which is what lets one see the records another saved.
        return std::make_shared<MemoryCloudDatabase>(server_, user);
    }
    // The user is ignored here: the quota is full for the whole in-memory server, so a shared test
    // cannot count on another user still having room.
    void setQuotaFull(const std::string&) override { server_->setQuotaFull(true); }

private:
    std::shared_ptr<MemoryCloudServer> server_ = std::make_shared<MemoryCloudServer>();
};

class PostgresBackend final : public Backend {
public:
    bool ready() const override { return cluster_.ready(); }
    std::shared_ptr<CloudDatabase> client(const std::string& user) override
    {
        const PostgresSettings settings = cluster_.settings(user);
        // The settings are captured by value, because the client may ask for them after this
        // function has returned.
        return std::make_shared<PostgresCloudDatabase>([settings] { return std::optional(settings); });
    }
    void setQuotaFull(const std::string& user) override
    {
        // With a limit of one byte any ordinary payload is too much. The upsert also covers a user
        // who has a quota row already.
        ASSERT_TRUE(cluster_.psql(PostgresCluster::database, "morvel",
                                  QString("INSERT INTO morvel.quotas (owner, limit_bytes) VALUES ('%1', 1) "
                                          "ON CONFLICT (owner) DO UPDATE SET limit_bytes = 1")
                                      .arg(QString::fromStdString(user))));
    }
    PostgresCluster& cluster() { return cluster_; }

private:
    PostgresCluster cluster_;
};

class CloudDatabaseContractTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Any parameter other than "memory" selects PostgreSQL.
        if (std::string(GetParam()) == "memory")
            backend_ = std::make_unique<MemoryBackend>();
        else
            backend_ = std::make_unique<PostgresBackend>();
        // A fatal failure in SetUp keeps the test body from running, so no test meets an empty
        // alice.
        ASSERT_TRUE(backend_->ready()) << "the test server did not start";
        alice = backend_->client("alice");
    }

    std::unique_ptr<Backend> backend_;
    std::shared_ptr<CloudDatabase> alice;
    // Holds the source files of uploads and receives the files that fetchChanges downloads.
    QTemporaryDir files;
};

TEST_P(CloudDatabaseContractTest, CompareAndSetOnTheChangeTag)
{
    // A save into a zone that does not exist yet.
    const auto missing = ok(alice->modifyRecords(zone, {record("A", "one")}, {}));
    // The call as a whole succeeds and the error stands against the record, so a caller has to
    // look through failed as well.
    ASSERT_EQ(missing.failed.size(), 1u);
    EXPECT_EQ(missing.failed[0].code, CloudErrorCode::zoneNotFound);

    ok(alice->saveZone(zone));
    ok(alice->saveZone(zone));  // saving an existing zone succeeds
    const auto first = ok(alice->modifyRecords(zone, {record("A", "one")}, {}));
    ASSERT_EQ(first.saved.size(), 1u);
    const std::int64_t tag = first.saved[0].tag;
    EXPECT_NE(tag, 0);

    // The order counts: the refused saves come first and expect the server to hold "one" under the
    // first tag still. The last case replaces it.
    struct Case {
        const char* name;
        CloudRecord save;
        int code;  // 0: saved
    } cases[] = {
        {"a new record under a taken name", record("A", "two"), CloudErrorCode::serverRecordChanged},
        {"a stale tag", record("A", "two", tag + 1000), CloudErrorCode::serverRecordChanged},
        {"a tag of a record that is gone", record("B", "two", tag), CloudErrorCode::itemNotFound},
        {"the current tag", record("A", "three", tag), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ok(alice->modifyRecords(zone, {c.save}, {}));
        if (c.code == 0) {
            ASSERT_EQ(result.saved.size(), 1u);
            // Tags grow with each save of a record; being different would not be enough.
            EXPECT_GT(result.saved[0].tag, tag);
            continue;
        }
        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_EQ(result.failed[0].code, c.code);
        if (c.code == CloudErrorCode::serverRecordChanged) {
            // A conflict brings the server's record along, so the caller can compare or merge
            // without another fetch.
            ASSERT_TRUE(result.failed[0].serverCopy);
            EXPECT_EQ(text(result.failed[0].serverCopy->payload), "one");
            EXPECT_EQ(result.failed[0].serverCopy->tag, tag);
        }
    }
    const auto stored = ok(alice->fetchRecord(zone, "A"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(text(stored->payload), "three");
}

TEST_P(CloudDatabaseContractTest, FilesTravelWithTheirRecord)
{
    ok(alice->saveZone(zone));
    const std::string path = files.filePath("source").toStdString();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is uploaded. The "end" after 100000 bytes would be missing if the tail were cut
    // off.
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x') << "end";
    CloudRecord withFile = record("A", "p");
    withFile.fileChange = CloudRecord::FileChange::set;
    withFile.filePath = path;
    auto saved = ok(alice->modifyRecords(zone, {withFile}, {}));
    ASSERT_EQ(saved.saved.size(), 1u);
    EXPECT_TRUE(saved.saved[0].hasFile);

    // A save that leaves the file alone keeps it; one that clears it removes it.
    saved = ok(alice->modifyRecords(zone, {record("A", "q", saved.saved[0].tag)}, {}));
    // The record was saved twice, yet a feed read from the start lists it once, in its latest
    // state.
    auto changes = ok(alice->fetchChanges(zone, std::nullopt, 10, files.path().toStdString()));
    ASSERT_EQ(changes.modified.size(), 1u);
    ASSERT_TRUE(changes.modified[0].hasFile);
    std::ifstream fetched(changes.modified[0].filePath, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(fetched)), {});
    EXPECT_EQ(content, std::string(100000, 'x') + "end");

    // The tag must come from the second save; the first one is stale by now.
    CloudRecord cleared = record("A", "r", saved.saved[0].tag);
    cleared.fileChange = CloudRecord::FileChange::clear;
    ok(alice->modifyRecords(zone, {cleared}, {}));
    EXPECT_FALSE(ok(alice->fetchRecord(zone, "A"))->hasFile);
}

TEST_P(CloudDatabaseContractTest, TheFeedGivesEachChangeOnceAndSeesZoneDeletion)
{
    ok(alice->saveZone(zone));
    std::vector<CloudRecord> five;
    // Saved out of order, so that name order in the feed cannot come from the order of saving.
    for (const char* name : {"E", "A", "D", "B", "C"})
        five.push_back(record(name, name));
    ok(alice->modifyRecords(zone, five, {}));

    // Pages of two over one batch: every record once, in name order.
    std::optional<CloudChangeToken> token;
    std::vector<std::string> seen;
    // Five records in pages of two take three rounds: A B, C D, E. The bound of ten stops the loop
    // if moreComing stayed true.
    for (int page = 0; page < 10; ++page) {
        const auto changes = ok(alice->fetchChanges(zone, token, 2, files.path().toStdString()));
        for (const auto& r : changes.modified)
            seen.push_back(r.name);
        token = changes.token;
        if (!changes.moreComing)
            break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(ok(alice->fetchChanges(zone, token, 2, files.path().toStdString())).modified.empty());

    const auto b = ok(alice->fetchRecord(zone, "B"));
    ok(alice->modifyRecords(zone, {record("B", "b2", b->tag)}, {}));
    const auto after = ok(alice->fetchChanges(zone, token, 10, files.path().toStdString()));
    // The token marks what has been read, so only B, saved after it, comes again.
    ASSERT_EQ(after.modified.size(), 1u);
    EXPECT_EQ(text(after.modified[0].payload), "b2");

    ok(alice->deleteZone(zone));
    EXPECT_TRUE(ok(alice->fetchChanges(zone, after.token, 10, files.path().toStdString())).zoneDeleted);
    ok(alice->saveZone(zone));
    // The old token belongs to the deleted zone. A new zone of the same name must not accept it,
    // or the reader would keep records that no longer exist.
    const auto anew = ok(alice->fetchChanges(zone, after.token, 10, files.path().toStdString()));
    EXPECT_TRUE(anew.zoneDeleted);  // another incarnation
    EXPECT_TRUE(ok(alice->fetchChanges(zone, std::nullopt, 10, files.path().toStdString())).modified.empty());
}

TEST_P(CloudDatabaseContractTest, OtherClientsHearOfChanges)
{
    ok(alice->saveZone(zone));
    auto other = backend_->client("alice");
    // Nothing has changed yet, so this times out.
    ASSERT_FALSE(other->waitForChanges(0.2));  // starts listening
    ok(alice->modifyRecords(zone, {record("A", "a")}, {}));
    // Ten seconds is only the upper limit; the wait ends when the notice arrives.
    EXPECT_TRUE(other->waitForChanges(10));
    // A client woken by its own saves would fetch again after each of them.
    EXPECT_FALSE(alice->waitForChanges(0.3));  // not of its own

    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other->interrupt();
    });
    // An interrupted wait answers false, just as one that timed out does.
    EXPECT_FALSE(other->waitForChanges(30));
    interrupter.join();
}

// What another computer saves between a fetch and the wait that follows is not missed.
TEST_P(CloudDatabaseContractTest, AChangeMadeAfterAFetchIsHeard)
{
    ok(alice->saveZone(zone));
    auto other = backend_->client("alice");
    // This client has not waited yet, so the fetch alone must be enough for the later wait to
    // report a save made in between.
    ok(other->fetchChanges(zone, std::nullopt, 10, files.path().toStdString()));
    ok(alice->modifyRecords(zone, {record("A", "a")}, {}));
    EXPECT_TRUE(other->waitForChanges(10));
}

TEST_P(CloudDatabaseContractTest, RecordNamesAreTheZonesOwn)
{
    // A zone that does not exist has no names; it is not an error.
    EXPECT_TRUE(ok(alice->recordNames(zone)).empty());
    ok(alice->saveZone(zone));
    ok(alice->modifyRecords(zone, {record("A", "a"), record("B", "b")}, {}));
    auto names = ok(alice->recordNames(zone));
    // Sorted first, because the contract sets no order for the names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(ok(alice->recordNames("another zone")).empty());
}

TEST_P(CloudDatabaseContractTest, QuotaRefusesEachSave)
{
    ok(alice->saveZone(zone));
    backend_->setQuotaFull("alice");
    const auto result = ok(alice->modifyRecords(zone, {record("A", "too much"), record("B", "also")}, {}));
    // The batch is not refused as one: each record gets its own failure.
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[0].code, CloudErrorCode::quotaExceeded);
    // A refused save leaves nothing behind under its name.
    EXPECT_FALSE(ok(alice->fetchRecord(zone, "A")));
}

// Writers save at the same time while a reader follows the feed. If a token could move past a save
// that is not committed yet, that save would never be delivered and the final count would fall
// short.
TEST_P(CloudDatabaseContractTest, ManyWritersNoChangeSkipped)
{
    ok(alice->saveZone(zone));
    constexpr int writers = 4, batches = 15;
    std::atomic<bool> writing{true};
    // Neither seen nor token has a lock: the reader thread alone uses them until it is joined, and
    // this thread only after that.
    std::set<std::string> seen;
    std::optional<CloudChangeToken> token;
    auto reader = backend_->client("alice");
    std::thread readerThread([&] {
        while (writing) {
            const auto result = reader->fetchChanges(zone, token, 7, files.path().toStdString());
            // A failed fetch is passed over and tried again from the same token, so no change is
            // lost by it.
            if (const auto* changes = std::get_if<CloudChanges>(&result)) {
                for (const auto& r : changes->modified)
                    seen.insert(r.name);
                token = changes->token;
            }
        }
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // The writer's number is copied, since the loop changes w while the thread runs. The rest
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            auto client = backend_->client("alice");
            for (int b = 0; b < batches; ++b) {
                std::vector<CloudRecord> batch;
                for (int i = 0; i < 3; ++i)
                    batch.push_back(record("W" + std::to_string(w) + "-" + std::to_string(b * 3 + i), "x"));
                const auto result = client->modifyRecords(zone, batch, {});
                EXPECT_TRUE(std::holds_alternative<CloudSaveResults>(result));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Cleared only when all writers are done, so the reader runs alongside them to the end.
    writing = false;
    readerThread.join();
    // One last read after the writers are done: whatever the reader has not seen yet comes now.
    for (;;) {
        const auto changes = ok(reader->fetchChanges(zone, token, 7, files.path().toStdString()));
        for (const auto& r : changes.modified)
            seen.insert(r.name);
        token = changes.token;
        if (!changes.moreComing)
            break;
    }
    // 4 writers with 15 batches of 3 make 180 different names; writer 1's batch 2, for example,
    // saves W1-6 to W1-8. The set drops repeats, so this counts what arrived, not how often.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(writers * batches * 3));
}

// The parameter also serves as the test's name, which then ends in /memory or /postgres.
INSTANTIATE_TEST_SUITE_P(Backends, CloudDatabaseContractTest, ::testing::Values("memory", "postgres"),
                         [](const auto& param) { return std::string(param.param); });

// What only a real server shows: users apart, a schema this user may not install, the server gone.
class PostgresOnlyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(backend.ready()); }
    PostgresBackend backend;
    QTemporaryDir files;
};

TEST_F(PostgresOnlyTest, AUsersOwnSchemaLetsNoOtherUserIn)
{
    // Bob may not create the schema: his calls say so, with the word the transport parks on.
    auto bob = backend.client("bob");
    const auto early = bob->saveZone(zone);
    ASSERT_TRUE(std::holds_alternative<CloudError>(early));
    EXPECT_NE(std::get<CloudError>(early).description.find("schema"), std::string::npos);
    // Not transient: trying again would not give Bob the right to create a schema.
    EXPECT_FALSE(std::get<CloudError>(early).transient);
    const auto parked = ok(bob->modifyRecords(zone, {record("A", "bob")}, {}));
    // saveZone fails as a call, while modifyRecords reports the same refusal against each record.
    ASSERT_EQ(parked.failed.size(), 1u);
    EXPECT_NE(parked.failed[0].description.find("schema"), std::string::npos);

    // Alice, a plain user, installs it as hers alone: Bob is turned away, saying why.
    auto alice = backend.client("alice");
    ok(alice->saveZone(zone));
    ok(alice->modifyRecords(zone, {record("A", "alice's")}, {}));
    // Bob's client has been refused once; it starts afresh to meet the schema Alice has installed
    // since.
    bob->reset();
    const auto refused = bob->saveZone(zone);
    ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
    const std::string why = std::get<CloudError>(refused).description;
    EXPECT_NE(why.find("schema"), std::string::npos) << why;
    EXPECT_NE(why.find("belongs to another user (alice)"), std::string::npos) << why;
    EXPECT_FALSE(std::get<CloudError>(refused).transient);
    // Plain SQL is refused too, so it is the server that keeps Bob out and not just the client's
    // own check.
    EXPECT_FALSE(backend.cluster().psql(PostgresCluster::database, "bob", "SELECT count(*) FROM morvel.records"));
    EXPECT_EQ(text(ok(alice->fetchRecord(zone, "A"))->payload), "alice's");
}

// A second connection that listens on a channel of its choosing, as any role may.
class Eavesdropper {
public:
    Eavesdropper(const PostgresCluster& cluster, const char* user, const std::string& channel)
    {
        const std::string conninfo =
            "host=" + cluster.socketFolder().toStdString() + " dbname=" + PostgresCluster::database + " user=" + user;
        connection_ = PQconnectdb(conninfo.c_str());
        // The channel name holds a colon, so LISTEN takes it only as a quoted identifier. libpq
        // allocates the quoted copy, which has to go back through PQfreemem.
        char* quoted = PQescapeIdentifier(connection_, channel.c_str(), channel.size());
        PQclear(PQexec(connection_, ("LISTEN " + std::string(quoted)).c_str()));
        PQfreemem(quoted);
    }
    ~Eavesdropper() { PQfinish(connection_); }
    // Whether a notice came within the time.
    bool heard(int milliseconds)
    {
        // Polls in steps of 50 ms, so heard(500) makes up to ten rounds. PQconsumeInput has to
        // read the socket before PQnotifies can find a notice.
        pollfd fd{PQsocket(connection_), POLLIN, 0};
        for (int waited = 0; waited < milliseconds; waited += 50) {
            ::poll(&fd, 1, 50);
            PQconsumeInput(connection_);
            if (PGnotify* notice = PQnotifies(connection_)) {
                PQfreemem(notice);
                return true;
            }
        }
        return false;
    }

private:
    PGconn* connection_ = nullptr;
};

TEST_F(PostgresOnlyTest, ASharedSchemaBelongsToARoleNoUserLogsInAs)
{
    // An administrator who may create roles, and is no superuser, installs it for every user.
    auto& cluster = backend.cluster();
    // The first client to arrive installs the schema; here that is the administrator's.
    ok(backend.client("keeper")->saveZone(zone));
    QString owner;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT nspowner::regrole FROM pg_namespace WHERE nspname = 'morvel'", &owner));
    EXPECT_EQ(owner, PostgresSchema::ownerRole);
    QString canLogIn;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT rolcanlogin FROM pg_roles WHERE rolname = 'morvel_owner'", &canLogIn));
    // psql prints a false boolean as "f".
    EXPECT_EQ(canLogIn, "f");
    // Even the role that installed the schema cannot act as its owner afterwards.
    EXPECT_FALSE(cluster.psql(PostgresCluster::database, "keeper", "SET ROLE morvel_owner"));

    auto alice = backend.client("alice");
    auto bob = backend.client("bob");
    ok(alice->saveZone(zone));
    ok(bob->saveZone(zone));
    ok(alice->modifyRecords(zone, {record("A", "alice's")}, {}));
    ok(bob->modifyRecords(zone, {record("A", "bob's")}, {}));  // the same name, his own record
    EXPECT_EQ(text(ok(alice->fetchRecord(zone, "A"))->payload), "alice's");
    EXPECT_EQ(text(ok(bob->fetchRecord(zone, "A"))->payload), "bob's");

    // No user owns a table, so none can turn row-level security off or read the others' rows.
    for (const char* sql : {"ALTER TABLE morvel.records NO FORCE ROW LEVEL SECURITY",
                            "ALTER TABLE morvel.records DISABLE ROW LEVEL SECURITY", "DROP TABLE morvel.files",
                            "DROP POLICY own_rows ON morvel.records", "SELECT nextval('morvel.tags')"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(cluster.psql(PostgresCluster::database, "alice", sql));
    }
    QString rows;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice",
                             "SELECT (SELECT count(*) FROM morvel.records) || ' ' || (SELECT count(*) FROM "
                             "morvel.users) || ' ' || (SELECT count(*) FROM morvel.zones)",
                             &rows));
    // Bob has a zone and a record in the same tables, yet Alice counts only her own rows: one
    // record, one user, one zone.
    EXPECT_EQ(rows, "1 1 1");

    // Bob's channel cannot be told from his name: Alice listening where it used to be hears nothing of
    // his saves, while his own other computer does.
    QString md5;
    // A name made from the user's name alone, which any other user could work out.
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice", "SELECT 'morvel:' || md5('bob')", &md5));
    // Must listen before Bob saves: PostgreSQL delivers a notice only to sessions already
    // listening.
    Eavesdropper alicesEar(cluster, "alice", md5.toStdString());
    auto bobsOther = backend.client("bob");
    ASSERT_FALSE(bobsOther->waitForChanges(0.2));  // starts listening
    const auto b = ok(bob->fetchRecord(zone, "A"));
    ok(bob->modifyRecords(zone, {record("A", "bob's again", b->tag)}, {}));
    // Checked first, as it proves that a notice went out; only then does the silence on Alice's
    // side mean anything.
    EXPECT_TRUE(bobsOther->waitForChanges(10));
    EXPECT_FALSE(alicesEar.heard(500));
}

TEST_F(PostgresOnlyTest, AnEarlierSchemaIsBroughtUpToDateKeepingEveryRecord)
{
    auto& cluster = backend.cluster();
    // The first version, as an earlier Morvel installed it under the first user who came, with a
    // record of Alice's and one of Bob's.
    const QString install = QString("CREATE SCHEMA morvel;") + PostgresSchema::steps().front().sql
                            + "UPDATE morvel.schema_info SET version = 1;";
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice", install));
    // The bytea is hex for "old", the payload expected after the upgrade. Run once as each user,
    // it gives both a record A of their own.
    const QString save = "INSERT INTO morvel.zones (name, seq) VALUES ('Morvel', 1);"
                         "SELECT code FROM morvel.save_record('Morvel', 'A', 'clip', '\\x6f6c64'::bytea, 0, 1, 0, "
                         "NULL)";
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice", save));
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "bob", save));

    // Alice alone cannot make it safe for two: she is told that an administrator must.
    auto alice = backend.client("alice");
    // Even a read is refused until the schema has been upgraded.
    const auto refused = alice->fetchRecord(zone, "A");
    ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
    EXPECT_NE(std::get<CloudError>(refused).description.find("administrator"), std::string::npos)
        << std::get<CloudError>(refused).description;

    // The administrator's client hands it to the owner role; both keep their records and tags.
    ok(backend.client("keeper")->saveZone(zone));
    // Alice's client was refused before the upgrade, so it is reset before it is used again.
    alice->reset();
    auto bob = backend.client("bob");
    for (auto* client : {alice.get(), bob.get()}) {
        const auto kept = ok(client->fetchRecord(zone, "A"));
        ASSERT_TRUE(kept);
        EXPECT_EQ(text(kept->payload), "old");
        // Saving with the tag just fetched shows that compare-and-set goes on working from the
        // earlier tags.
        const auto saved = ok(client->modifyRecords(zone, {record("A", "new", kept->tag)}, {}));
        ASSERT_EQ(saved.saved.size(), 1u);
        EXPECT_GT(saved.saved[0].tag, kept->tag);
    }
    // Despite its name this receives a count: the tables in the schema that the owner role does
    // not own.
    QString owner;
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "morvel",
                             "SELECT count(*) FROM pg_class WHERE relnamespace = 'morvel'::regnamespace "
                             "AND relkind = 'r' AND relowner <> 'morvel_owner'::regrole",
                             &owner));
    EXPECT_EQ(owner, "0");
    // Alice created these tables, so this would succeed if they were still hers.
    EXPECT_FALSE(
        cluster.psql(PostgresCluster::database, "alice", "ALTER TABLE morvel.records NO FORCE ROW LEVEL SECURITY"));
}

TEST_F(PostgresOnlyTest, AnEarlierSchemaOfOneUserStaysHers)
{
    auto& cluster = backend.cluster();
    const QString install = QString("CREATE SCHEMA morvel;") + PostgresSchema::steps().front().sql
                            + "UPDATE morvel.schema_info SET version = 1;"
                              "INSERT INTO morvel.zones (name, seq) VALUES ('Morvel', 1);"
                              "SELECT code FROM morvel.save_record('Morvel', 'A', 'clip', '\\x6f6c64'::bytea, 0, 1, "
                              "0, NULL)";
    ASSERT_TRUE(cluster.psql(PostgresCluster::database, "alice", install));
    auto alice = backend.client("alice");
    // Only Alice has records here, so her own client can bring the schema up to date without an
    // administrator.
    const auto kept = ok(alice->fetchRecord(zone, "A"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(text(kept->payload), "old");
    EXPECT_EQ(ok(alice->modifyRecords(zone, {record("A", "new", kept->tag)}, {})).saved.size(), 1u);
    // std::monostate is what a successful saveZone returns; Bob must get an error instead.
    EXPECT_FALSE(std::holds_alternative<std::monostate>(backend.client("bob")->saveZone(zone)));
}

TEST_F(PostgresOnlyTest, AWrongPasswordIsARefusalThatSaysWhy)
{
    // Each call logs in with a client of its own, so the second attempt carries nothing over from
    // the first.
    const auto login = [&](const char* password) {
        const PostgresSettings settings = backend.cluster().settings("carol", password);
        return PostgresCloudDatabase([settings] { return std::optional(settings); }).accountStatus();
    };
    const auto wrong = login("wrong");
    ASSERT_TRUE(std::holds_alternative<CloudError>(wrong));
    // The same password would fail again, so retrying is pointless.
    EXPECT_FALSE(std::get<CloudError>(wrong).transient);
    EXPECT_NE(std::get<CloudError>(wrong).description.find("password authentication failed"), std::string::npos)
        << std::get<CloudError>(wrong).description;
    // The same user gets in with the right password, so the refusal above was about the password
    // alone.
    const auto right = login("right");
    ASSERT_TRUE(std::holds_alternative<CloudAccountStatus>(right));
    EXPECT_EQ(std::get<CloudAccountStatus>(right), CloudAccountStatus::available);
}

TEST_F(PostgresOnlyTest, AStoppedServerIsATransientFailure)
{
    auto alice = backend.client("alice");
    // Connects the client while the server is up, so that stopping the server breaks a connection
    // in use.
    ok(alice->saveZone(zone));
    ASSERT_TRUE(backend.cluster().stop());
    const auto result = alice->modifyRecords(zone, {record("A", "a")}, {});
    ASSERT_TRUE(std::holds_alternative<CloudError>(result));
    EXPECT_TRUE(std::get<CloudError>(result).transient);
    ASSERT_TRUE(backend.cluster().start());
    // The same client recovers by itself, without reset(). Record A is accepted as new, since the
    // failed attempt stored nothing.
    EXPECT_EQ(ok(alice->modifyRecords(zone, {record("A", "a")}, {})).saved.size(), 1u);
}

TEST_F(PostgresOnlyTest, OnlySocketsGoWithoutTls)
{
    const auto keywords = [](const std::string& host) {
        std::map<std::string, std::string> map;
        for (const auto& [k, v] : PostgresCloudDatabase::connectionKeywords({host, "5432", "sync", "alice", "secret"}))
            map[k] = v;
        return map;
    };
    // Each host of a list is judged on its own: one that is not a socket puts the whole list on TLS.
    struct Case {
        const char* host;
        bool tls;
    } cases[] = {
        {"sync.example.org", true},
        {"/run/postgresql", false},
        {"", false},
        {"@abstract", false},
        {"/x,vm", true},
        {"vm,/x", true},
        {"/x,,/y", false},
        {"localhost", true},
        {"127.0.0.1", true},
        {"::1", true},
        {"/x,127.0.0.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        auto map = keywords(c.host);
        // With verify-full, libpq checks the certificate and also that it was issued for this
        // host.
        EXPECT_EQ(map["sslmode"], c.tls ? "verify-full" : "disable");
        EXPECT_EQ(map.contains("channel_binding"), c.tls);
        EXPECT_EQ(map["password"], "secret");
    }
    // An empty port is written as 5432, and the password stays out of the identity.
    EXPECT_EQ(PostgresSettings({"sync.example.org", "", "sync", "alice", "secret"}).identity(),
              "postgresql://alice@sync.example.org:5432/sync");
}

}
}
