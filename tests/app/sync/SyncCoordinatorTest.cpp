/*
 * Runs whole devices against a cloud server held in memory and checks what reaches the other
 * device, the server, the log and the files on disk. The devices of a test share the fixture's
 * server and key, so what one saves another can fetch and open. Changes go in through a device's
 * store or settings; waitFor then pumps the event loop and every device's clock until the expected
 * state appears, because the sync engine works on a thread of its own. The server object can be
 * told to fail, which is how full storage, refused saves and a deleted zone are reached. The
 * probe's test uses the database directly, without a device.
 */
#include "SyncDevice.h"

#include <gtest/gtest.h>

#include "app/sync/CloudProbe.h"
#include "app/sync/SyncFiles.h"
#include "core/sync/records/SyncRecordJson.h"
#include "core/sync/sealing/SyncEnvelope.h"
#include "core/sync/sealing/SyncHash.h"
#include "platform/testing/MemoryCloudDatabase.h"

#include <nlohmann/json.hpp>

#include <QFile>

#include <chrono>
#include <cmath>

namespace morvel::testing {
namespace {

// The coordinator and transport against the in-memory cloud, where the test can break the server.
class SyncCoordinatorTest : public ::testing::Test {
protected:
    std::unique_ptr<SyncDevice> device(const std::string& owner = "alice")
    {
        // The factory holds its own copy of the pointer instead of the fixture, so it can be
        // called again after a coordinator restart and still reach the same server. Each call
        // makes a new database object; the records live in the server.
        auto shared = server;
        return std::make_unique<SyncDevice>(
            [shared, owner] { return std::make_shared<MemoryCloudDatabase>(shared, owner); }, key);
    }
    void add(SyncDevice& d, const std::string& text)
    {
        d.store().addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    // The name a clip's record goes under on the server.
    std::string nameOf(const std::string& id) const { return SyncEnvelope::recordName(id, key); }
    // The clip and pinboard records on the server.
    std::size_t records() const
    {
        // Counted by type, so that a record of another type on the server does not upset the exact
        // numbers the tests expect. The owner is fixed: devices made for anyone but alice are not
        // counted.
        const auto all = server->records("alice", "Morvel");
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& entry) {
            return entry.second.type == "clip" || entry.second.type == "pinboard";
        }));
    }

    // A fixture is built anew for each test, so the server starts without records and the key
    // opens nothing from another test.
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
    EXPECT_TRUE(a->hasLine("sync: connecting to the sync server"));
    // The line about connecting must be there after a single pump. The connection itself is made
    // on the engine's thread, so its line is waited for.
    EXPECT_TRUE(a->waitFor([&] { return a->hasLine("sync: connected to the sync server"); }));

    a->settings().setSyncEnabled(false);
    a->pump();
    EXPECT_FALSE(a->coordinator().isRunning().get());
    // Turning sync off drops the transport itself, not just its connection. Code that calls
    // transport() must therefore expect null, as SyncDevice::settled() does.
    EXPECT_EQ(a->coordinator().transport(), nullptr);
    EXPECT_FALSE(a->coordinator().cloudStatus().get());
    EXPECT_TRUE(a->hasLine("sync: disconnected from the sync server"));
    // The state is sealed under the sync key, which is read off the main thread.
    EXPECT_TRUE(a->waitFor([&] {
        // Drained again on every try: an early drain can come before the key has been read, and
        // then there is no file yet to find.
        a->coordinator().drainStateFile();
        return QFile::exists(SyncCoordinator::statePath(a->syncFolder()));
    }));

    // Changes made while off wait in the pending set and go at the next connection.
    a->settings().setSyncScope(SyncScope::everything);
    add(*a, "made while off");
    a->pump();
    EXPECT_EQ(a->coordinator().pendingCount().get(), 0);  // not captured while off
    a->turnOn();
    // The clip was not counted as pending while sync was off, yet its record arrives. The
    // coordinator therefore has to find it in the store when it starts, not in a list of noted
    // changes.
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 1; }));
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
    // B's clock never moves again in this test, so its debounce cannot send the note. The note
    // reaches A only if the arrival of A's change makes B take up its own edit first. Both edits
    // then stand, because the note and the pinboard are separate fields of the record. A's clock
    // still runs, although the wait is called on B.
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
        // A withdrawn clip stays in the replica as a record marked deleted, so the test looks for
        // that mark and not for a lost entry. The lookup guards against an id that B does not
        // hold.
        const auto& records = b->coordinator().replica().records();
        const auto record = records.find(id);
        return record != records.end() && record->second.isDeleted();
    };
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && b->settled() && withdrawn(); }));
    // The reason decides what B does with its copy: a record that left the scope leaves the clip
    // in B's history, whereas the deletion by the user further down removes it on the other side.
    EXPECT_EQ(b->coordinator().replica().records().at(id).deletion->reason, SyncDeletionReason::leftScope);
    EXPECT_NE(b->clip("unpinned on A"), nullptr);
    a->settings().setSyncScope(SyncScope::everything);
    // The same id comes back to life. The new sending has to overrule the earlier deletion in B's
    // replica, or the clip would stay out of sync for good.
    ASSERT_TRUE(b->waitFor([&] { return !b->coordinator().replica().records().at(id).isDeleted(); }));

    // A deletion on B now reaches A.
    b->store().remove(b->clip("unpinned on A")->id);
    ASSERT_TRUE(a->waitFor([&] { return a->clip("unpinned on A") == nullptr; }));
}

// Clips deleted together on one computer leave the other's history in one change of its store (each
// went on its own: a change told, and a save, per clip).
TEST_F(SyncCoordinatorTest, ClipsDeletedTogetherLeaveTheOtherHistoryInOneChange)
{
    auto a = device(), b = device();
    a->turnOn();
    b->turnOn();
    const std::vector<std::string> texts = {"one", "two", "three", "four", "five", "kept"};
    for (const auto& text : texts)
        add(*a, text);
    ASSERT_TRUE(b->waitFor([&] { return b->clip("kept") && b->clip("one") && a->settled() && b->settled(); }));
    // All six must be in before the counter below is connected; a clip that arrived later would
    // raise the count and hide what the deletion did.
    ASSERT_EQ(b->store().items().size(), texts.size());

    int changes = 0;
    QObject::connect(&b->store(), &ClipboardStore::itemsChanged, [&changes] { ++changes; });
    std::vector<Uuid> gone;
    // Stops one short of the end: with six texts, i runs from 0 to 4 and "kept" at index 5 stays.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        gone.push_back(a->clip(texts[i])->id);
    a->store().remove(gone);
    ASSERT_TRUE(b->waitFor([&] { return b->store().items().size() == 1u && a->settled() && b->settled(); }));
    EXPECT_EQ(b->store().items().front().id, a->clip("kept")->id);
    // Five deletions, one signal. Had B removed the clips one at a time, the counter would read 5.
    EXPECT_EQ(changes, 1);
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
    // The status alone would not prove that the record went: settled() also asks that nothing is
    // pending or outgoing.
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && a->status() == "Up to date"; }));

    // Schema not ready: waiting, parked until the next explicit fetch.
    add(*a, "parked");
    // Saves are refused by the name on the server, which is derived from the id and the key, not
    // by the id itself. The refusal is set up before the next pump, while the clip still waits for
    // the debounce, so the first save already meets it.
    const std::string parked = nameOf(a->clip("parked")->id.toString());
    server->failSaves(parked, 42, "Morvel's schema isn't ready on the server");
    ASSERT_TRUE(a->waitFor([&] {
        return a->status()
               == "Waiting: the sync server isn't set up for Morvel yet (Morvel's schema isn't ready on the server)";
    }));
    EXPECT_FALSE(server->records("alice", "Morvel").contains(parked));
    a->coordinator().transport()->fetchNow();
    // No new edit is made and nothing lifts the refusal, so the parked record must go out by the
    // fetch alone. The test also relies on failSaves not refusing a name for ever.
    ASSERT_TRUE(a->waitFor([&] { return server->records("alice", "Morvel").contains(parked); }));

    // Another code: logged, not retried by the transport.
    add(*a, "refused");
    const std::string refused = nameOf(a->clip("refused")->id.toString());
    server->failSaves(refused, 7, "no");
    // hasLine compares only the beginning of a line, so whatever follows the code in the log does
    // not matter here.
    ASSERT_TRUE(a->waitFor([&] { return a->hasLine("sync: save failed (7)"); }));

    // The zone deleted on the server: said once, then saved again with every record sent anew.
    server->deleteZone("alice", "Morvel");
    a->coordinator().transport()->fetchNow();
    ASSERT_TRUE(a->waitFor([&] { return a->status() == "Morvel's data on the sync server was deleted"; }));
    EXPECT_TRUE(a->hasLine("sync: the sync zone was deleted"));
    // Only the note of one clip changes, and its record had been on the server before the zone was
    // deleted. That it is there again shows that the coordinator no longer counts the old save as
    // done.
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
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 1; }));
    const std::string id = a->store().items().front().id.toString();
    // A copy, not a reference: the restart destroys the coordinator and its replica with it.
    const SyncRecord before = a->coordinator().replica().records().at(id);

    a->restartCoordinator();
    a->pump();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    // The comparison covers the fields with their stamps and the file's key. A coordinator that
    // had lost its baseline would take the clip for new and stamp it again, or give the file
    // another key.
    EXPECT_EQ(a->coordinator().replica().records().at(id), before);  // nothing recorded again
    EXPECT_EQ(*a->coordinator().replica().records().at(id).value("fileName")->string(), "notes.txt");
}

TEST_F(SyncCoordinatorTest, TheBaselineKeepsNoTextOfTheClips)
{
    // A clip that does not sync (not on a pinboard) is compared by its fingerprint; its text stays in
    // the store alone. The state is written when something syncs: here a new pinboard, in the same capture.
    auto a = device();
    a->turnOn(SyncScope::pinboardsOnly);
    add(*a, "a text that stays on this computer");
    a->store().createPinboard("Work");
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 1; }));
    // The restart makes the baseline come from the file, so the checks below see what was stored
    // and not what was left in memory.
    a->restartCoordinator();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    a->coordinator().drainStateFile();
    const auto sealed = SyncFiles::read(SyncCoordinator::statePath(a->syncFolder()));
    ASSERT_TRUE(sealed);
    const auto saved = SyncFiles::open(*sealed, key, "state.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(nlohmann::json::parse(*saved)["clips"].size(), 1u);
    // The search runs over the opened JSON. In the sealed bytes the text could not be found either
    // way, and the check would prove nothing. The single entry in "clips" shows that the clip is
    // tracked all the same.
    EXPECT_EQ(saved->find("a text that stays on this computer"), std::string::npos);

    // Taken into sync later, the clip goes with its text, read from the store.
    a->settings().setSyncScope(SyncScope::everything);
    // Two records: the pinboard from before and now the clip.
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 2; }));
    // A reference into the replica, good only until the replica changes; nothing is pumped after
    // this.
    const auto& sent =
        a->coordinator().replica().records().at(a->clip("a text that stays on this computer")->id.toString());
    ASSERT_TRUE(sent.value("text"));
    EXPECT_EQ(*sent.value("text")->string(), "a text that stays on this computer");
}

TEST_F(SyncCoordinatorTest, EditsAreOrderedByTheServersClock)
{
    // B's clock runs a day fast. Its note comes first; A notes the clip after it: A's note stands.
    auto a = device(), b = device();
    // 86400 seconds are one day. Stamped by B's own clock, its first note would be a day later
    // than A's and would win although it was written earlier.
    b->setClockAhead(86400);
    a->turnOn();
    b->turnOn();
    add(*a, "shared");
    ASSERT_TRUE(b->waitFor([&] { return b->clip("shared") && a->settled() && b->settled(); }));
    const Uuid id = a->clip("shared")->id;
    b->store().setNote("B's earlier note", id);
    // A must have B's note before writing its own; otherwise the two edits would be concurrent and
    // their order would not be settled by the test.
    ASSERT_TRUE(a->waitFor([&] {
        const ClipItem* onA = a->clip("shared");
        return onA->details().note && *onA->details().note == "B's earlier note";
    }));
    a->store().setNote("A's later note", id);
    ASSERT_TRUE(a->waitFor([&] {
        const ClipItem* onB = b->clip("shared");
        return a->settled() && b->settled() && onB->details().note && *onB->details().note == "A's later note";
    }));
    EXPECT_EQ(*a->clip("shared")->details().note, "A's later note");

    // B stamps its edits by the server's clock, not by its own.
    const double systemNow = instantFromUnixSeconds(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    b->store().setNote("B again", id);
    ASSERT_TRUE(b->waitFor([&] { return b->settled() && a->settled(); }));
    const double stamped = b->coordinator().replica().records().at(id.toString()).fields.at("note").modifiedAt;
    // An hour leaves room for a slow run and is still far below the day by which B's clock is
    // ahead.
    EXPECT_LT(std::abs(stamped - systemNow), 3600) << stamped - systemNow;
}

TEST_F(SyncCoordinatorTest, AClockRunningFastWinsNoLastUse)
{
    // Both clocks read the server's time, B's a day ahead. B uses the clip; a minute later A does.
    auto a = device(), b = device();
    const double serverNow = instantFromUnixSeconds(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The distance from the manual clock to the system's time, which may be negative. It is
    // measured on A but holds for B too: both start at the same instant and no pump has run yet.
    // After the two calls A reads serverNow and B reads serverNow + 86400.
    const double behind = serverNow - a->timers().clock().now();
    a->setClockAhead(behind);
    b->setClockAhead(behind + 86400);
    a->turnOn();
    b->turnOn();
    add(*a, "shared");
    ASSERT_TRUE(b->waitFor([&] { return b->clip("shared") && a->settled() && b->settled(); }));
    const Uuid id = a->clip("shared")->id;
    const auto lastUse = [&id](SyncDevice& d) {
        // Dereferenced without a check, so the record must already be in that device's replica;
        // the wait above sees to it.
        return *d.coordinator().replica().records().at(id.toString()).dateValue("lastUsedAt");
    };
    const double before = lastUse(*a);
    add(*b, "B's newest");  // so that the clip moves
    b->store().moveToFront(id);
    ASSERT_TRUE(a->waitFor([&] { return lastUse(*a) != before && a->settled() && b->settled(); }));
    // setClockAhead adds to the clock and does not set it. These calls let a minute pass on both
    // devices, and B remains a day ahead.
    a->setClockAhead(60);
    b->setClockAhead(60);
    add(*a, "A's newest");
    a->store().moveToFront(id);
    const double used = a->clip("shared")->timestamp;
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && b->settled() && lastUse(*b) == lastUse(*a); }));
    // If B's use went out by its own clock, at about T + 86400, it would beat A's at T + 60, and
    // the value here would be off by nearly a day. The limit of 60 seconds tells the two cases
    // apart.
    EXPECT_NEAR(lastUse(*a), used, 60) << lastUse(*a) - used;
}

TEST_F(SyncCoordinatorTest, RecordsOfTheEarlierFormStillArrive)
{
    // A clip saved by an earlier Morvel: named by its id, its payload sealed without padding.
    const std::string id = "7D1E0C52-8A4B-4F3C-9D2E-5B6A7C8D9E0F";
    SyncRecord clip{id, SyncRecordType::clip, {}, std::nullopt};
    // The fields carry the stamp 1 and the device name "OLD", so any later edit would be newer
    // than them.
    clip.set("kind", SyncValue::fromString("text"), 1, "OLD");
    clip.set("text", SyncValue::fromString("from an earlier version"), 1, "OLD");
    clip.set("contentHash", SyncValue::fromString(SyncHash::ofText("from an earlier version")), 1, "OLD");
    clip.set("capturedAt", SyncValue::fromDate(800000000), 1, "OLD");
    const std::string json = SyncRecordJson::toText(clip);
    CloudRecord earlier;
    // Today's records go under nameOf(id); this one goes under the bare id. The zone, type and
    // name given to seal() are the ones it is saved with, since a payload is bound to its place
    // and does not open under another.
    earlier.name = id;
    earlier.type = "clip";
    earlier.payload = SyncEnvelope::seal(SyncBytes(json.begin(), json.end()), key, {"Morvel", "clip", id},
                                         SyncEnvelope::Form::unpadded)
                          .value();
    // Written straight to the database, past any device, because a coordinator would save the clip
    // in the present form. The zone must exist before records can go into it.
    MemoryCloudDatabase writer(server, "alice");
    ASSERT_TRUE(std::holds_alternative<std::monostate>(writer.saveZone("Morvel")));
    ASSERT_TRUE(std::holds_alternative<CloudSaveResults>(writer.modifyRecords("Morvel", {earlier}, {})));

    auto b = device();
    b->turnOn();
    ASSERT_TRUE(b->waitFor([&] { return b->clip("from an earlier version") != nullptr; }));
    // Arriving is not enough: the record must not be counted among those that failed to open
    // either.
    EXPECT_TRUE(b->coordinator().transport()->unopened().empty());
}

TEST_F(SyncCoordinatorTest, AClipTooLargeToSendIsLoggedInThisPlatformsWords)
{
    auto a = device();
    a->turnOn();
    add(*a, std::string(950000, 'x'));
    ASSERT_TRUE(a->waitFor([&] { return a->hasLine("sync: a clip is too big for the sync server ("); }));
    for (const auto& line : a->lines())
        EXPECT_EQ(line.find("Mac"), std::string::npos) << line;
    // Kept in a variable because lines() returns a new copy at each call; begin() and end() of two
    // calls would belong to different vectors.
    const auto lines = a->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // Searched for anywhere in the line, since the size stands between the beginning checked
        // above and this part.
        return line.find("bytes), kept on this computer") != std::string::npos;
    }));
}

TEST_F(SyncCoordinatorTest, TheFilesOfSyncKeepNoKeyOrTextInTheClear)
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
    add(*a, "a text clip 51d2");
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 2; }));
    a->coordinator().drainStateFile();
    // The file went in first and newer clips stand in front, so the last item is the file's clip,
    // the one whose record has a payloadKey.
    const std::string id = a->store().items().back().id.toString();
    const SyncValue* fileKey = a->coordinator().replica().records().at(id).value("payloadKey");
    ASSERT_TRUE(fileKey && fileKey->dataIf());
    const SyncBytes& keyBytes = *fileKey->dataIf();
    const QByteArray keyText =
        QByteArray(reinterpret_cast<const char*>(keyBytes.data()), static_cast<qsizetype>(keyBytes.size())).toBase64();
    for (const QString& name :
         {SyncCoordinator::statePath(a->syncFolder()), CloudTransport::cachePath(a->syncFolder())}) {
        SCOPED_TRACE(name.toStdString());
        QFile saved(name);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // Guards the checks below: an empty or barely started file would pass them without having
        // kept anything back.
        ASSERT_GT(bytes.size(), 100);
        EXPECT_FALSE(bytes.contains(keyText));
        EXPECT_FALSE(bytes.contains("a text clip 51d2"));
        // Not secret in itself, but the name of a field would show up in any part of a record
        // written as readable JSON.
        EXPECT_FALSE(bytes.contains("payloadKey"));
    }
}

TEST_F(SyncCoordinatorTest, AStateFileOfTheEarlierFormIsReadAndSealed)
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
    ASSERT_TRUE(a->waitFor([&] { return a->settled() && records() == 1; }));
    // Copied because the coordinator that owns the replica is closed next.
    const SyncReplica before = a->coordinator().replica();
    // Closed before the file is replaced, so that no running coordinator writes over it. The store
    // stays open, and the reopened coordinator meets the same clips.
    a->closeCoordinator();

    // The file as an earlier version wrote it: the same JSON, in the clear, file keys and all.
    const QString statePath = SyncCoordinator::statePath(a->syncFolder());
    const auto plain = SyncFiles::open(*SyncFiles::read(statePath), key, "state.json");
    ASSERT_TRUE(plain);
    const auto fileKeys = nlohmann::json::parse(*plain)["fileKeys"];
    ASSERT_EQ(fileKeys.size(), 1u);
    // The key as it stands in the JSON text, kept to search the file for it at the end. One file
    // clip gives exactly one key.
    const std::string fileKey = fileKeys.begin()->get<std::string>();
    ASSERT_TRUE(SyncFiles::writePrivately(statePath, *plain));

    a->openCoordinator();
    ASSERT_TRUE(a->waitFor([&] { return a->settled(); }));
    // Equal records show that the plain file was understood: nothing was recorded again and the
    // file kept its key.
    EXPECT_EQ(a->coordinator().replica().records(), before.records());
    a->coordinator().drainStateFile();
    const auto sealed = SyncFiles::read(statePath);
    ASSERT_TRUE(sealed);
    EXPECT_FALSE(SyncFiles::isPlain(*sealed));
    EXPECT_EQ(sealed->find(fileKey), std::string::npos);
}

TEST_F(SyncCoordinatorTest, TheProbe)
{
    // One row for each way a run can end. The status is what run() returns: 0 when all passes, 2
    // with no server set up, 3 when the account cannot be used. lastLine is looked for anywhere in
    // the output.
    struct Case {
        const char* name;
        bool configured;
        std::string owner;
        bool down;
        int status;
        const char* lastLine;
    } cases[] = {
        {"no server set up", false, "alice", false, 2, "✗ No sync server is set up"},
        {"no account", true, "", false, 3, "Sync account: no account"},
        {"the server down", true, "alice", true, 3, "Sync account: temporarily unavailable"},
        {"all passes", true, "alice", false, 0, "✓ Removed the test record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so that a record left behind by one run cannot show up in the
        // check of another.
        auto probeServer = std::make_shared<MemoryCloudServer>();
        probeServer->setDown(c.down);
        MemoryCloudDatabase database(probeServer, c.owner);
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        // EXPECT and not ASSERT, so that a wrong status still reaches the fclose and the free
        // below.
        EXPECT_EQ(CloudProbe::run(database, c.configured, out), c.status);
        // The stream must be closed before buffer and size are read; until a flush or close they
        // need not be up to date. The buffer is allocated by open_memstream and belongs to the
        // caller, hence the free.
        std::fclose(out);
        const std::string printed(buffer, size);
        std::free(buffer);
        EXPECT_NE(printed.find(c.lastLine), std::string::npos) << printed;
        // Holds for every row: the runs that stop early save nothing, and the one that passes
        // takes its test record away again.
        EXPECT_TRUE(probeServer->records("alice", "Morvel").empty());
    }
}

}
}
