/*
 * Fills a clip history through the fixture, shrinks or changes it, and checks what is left in the
 * list, in the sync ledger, in the journal and on disk. The list runs newest first, so index 0 is
 * the latest capture and the back is the oldest clip. Limit settings are plain fixture variables
 * that a test changes midway, and enforceLimit() or restart() then acts on the new values. Several
 * tests end with restart(), which proves that the result was saved and not just held in memory.
 */
#include "StoreFixture.h"

#include <QThreadPool>
#include <functional>
#include <optional>

namespace morvel::testing {
namespace {

class HistoryTest : public StoreFixture {
protected:
    // The store is already open when a test body starts, so settings changed there affect later
    // calls and restart(), not this first launch.
    void SetUp() override { open(); }
};

TEST_F(HistoryTest, TrimmingDropsTheOldestUnprotectedClipsOnly)
{
    // The high limit keeps all 40 clips while the list is built, so the trimming happens in the
    // enforceLimit() call below.
    limit = 1000;
    for (int i = 0; i < 40; ++i)
        addText("clip " + std::to_string(i));
    // The ten oldest lie on a pinboard, one more has a reminder.
    for (std::size_t i = 30; i < 40; ++i)
        store->setPinboard(std::string("Keep"), store->items()[i].id);
    // Index 29 is "clip 10", the newest clip next to the pinned block at 30 to 39, which holds
    // "clip 9" down to "clip 0".
    store->setReminder(ClipReminder(9000, std::nullopt, 1), store->items()[29].id);

    limit = 25;
    store->enforceLimit();
    // Protected clips do not use up the limit: 11 are protected and 29 are not, so 25 of the 29
    // stay, 4 go, and 25 + 11 = 36 remain.
    EXPECT_EQ(store->items().size(), 36u);
    EXPECT_EQ(store->items().back().content.text(), "clip 0");
    EXPECT_EQ(store->ledger().removalReasons().size(), 4u);
    for (const auto& [id, reason] : store->ledger().removalReasons())
        EXPECT_EQ(reason, SyncDeletionReason::trim);
    EXPECT_EQ(restart().items().size(), 36u);

    // The unlimited setting wins over the number: with a limit of 1 still set, nothing more is
    // removed.
    unlimited = true;
    limit = 1;
    store->enforceLimit();
    EXPECT_EQ(store->items().size(), 36u);
}

TEST_F(HistoryTest, ALimitThatIsNotTheUsersTrimsNothing)
{
    unlimited = true;
    for (int i = 0; i < 300; ++i)
        addText("clip " + std::to_string(i));
    // The next launch cannot read the setting: the limit read is the default 50.
    unlimited = false;
    limit = 50;
    // Marks the 50 as a fallback and not a choice of the user. Without this distinction, one
    // failed read of the setting would delete 250 of the 300 clips at launch.
    limitIsUsers = false;
    EXPECT_EQ(restart().items().size(), 300u);
    addText("one more");
    EXPECT_EQ(store->items().size(), 301u);
    EXPECT_TRUE(store->ledger().removalReasons().empty());

    // Once the user saves a setting, the limit is theirs.
    limitIsUsers = true;
    // The limit of 50 has not changed since the restart; only its origin has, and that alone lets
    // 301 clips shrink to 50.
    store->enforceLimit();
    EXPECT_EQ(store->items().size(), 50u);
}

TEST_F(HistoryTest, ClearingKeepsProtectedClipsUnlessAsked)
{
    for (const char* t : {"c", "b", "a"})
        addText(t);
    // The list reads a, b, c, so index 1 is "b", the only clip that clear(false) has to keep.
    store->setReminder(ClipReminder(9000, std::nullopt, 1), store->items()[1].id);
    store->clear(false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"b"}));
    // The last capture went: the guard refuses it while the clipboard is unchanged.
    addText("a");
    EXPECT_EQ(texts(), (std::vector<std::string>{"b"}));
    // Passing true removes protected clips too, so "b" goes despite its reminder.
    store->clear(true);
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(restart().items().empty());
}

TEST_F(HistoryTest, RemovingDeletesPayloadsAndOnlyAPlainArchiveName)
{
    const QString victim = writeFile(root.path() + "/keep.txt", "outside");
    QDir().mkpath(root.path() + "/src");
    const QString source = writeFile(root.path() + "/src/report.pdf", "%PDF");
    ASSERT_TRUE(store->addFile(source, std::nullopt, std::nullopt));
    // This is a copy, so the archive names set in the loop reach cleanupFiles() but not the stored
    // clip, which is removed by its id at the end.
    ClipItem clip = store->items()[0];
    const QString payload = dataPath("files/" + QString::fromStdString(clip.content.filename()));
    const QString archive = writeFile(dataPath("files/F.fig"), "fig");
    ASSERT_TRUE(QFile::exists(payload));

    struct Case {
        std::string archive;
        QString file;
        bool removed;
    } cases[] = {
        {"../keep.txt", victim, false},
        {"/etc/hostname", "/etc/hostname", false},
        {"F.fig", archive, true},
    };
    // The same clip is cleaned three times. The first pass already deletes the payload, so the
    // later ones also show that a payload that is gone does not stop the archive from being
    // handled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        clip.editDetails().figmaArchive = c.archive;
        ClipboardStoreTestAccess::cleanupFiles(*store, clip);
        EXPECT_EQ(QFile::exists(c.file), !c.removed);
    }
    EXPECT_FALSE(QFile::exists(payload));
    store->remove(clip.id);
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(store->ledger().removalReasons().at(clip.id), SyncDeletionReason::user);
}

TEST_F(HistoryTest, UnknownIdsAreStillRecordedForSync)
{
    const Uuid ghost = Uuid::random();
    // The id was never in the list, yet the removal must reach the ledger, and no message is shown
    // for it.
    store->remove(ghost);
    EXPECT_EQ(store->ledger().removalReasons().at(ghost), SyncDeletionReason::user);
    EXPECT_TRUE(toasts.empty());
}

// Each change of the list is journaled with the places it inserted, removed or changed, so that
// the list before with those edits is the list after; a change of many clips tells none.
TEST_F(HistoryTest, TheJournalTellsThePlacesEachChangeEdited)
{
    limit = 1000;
    for (int i = 0; i < 30; ++i)
        addText("clip " + std::to_string(i));
    store->createPinboard("Work");
    const auto ids = [this] {
        std::vector<Uuid> list;
        for (const ClipItem& item : store->items())
            list.push_back(item.id);
        return list;
    };
    // Looks the id up when it is called, so a case that runs later addresses the list as the
    // earlier cases left it.
    const auto at = [this](std::size_t place) { return store->items()[place].id; };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool placesKnown;
    } cases[] = {
        {"a copy", [&] { addText("new"); }, true},
        {"a copy again", [&] { addText("clip 12"); }, true},
        {"a pin", [&] { store->setPinboard(std::string("Work"), at(7)); }, true},
        {"one deleted", [&] { store->remove(at(4)); }, true},
        {"the oldest deleted", [&] { store->remove(at(store->items().size() - 1)); }, true},
        {"a few deleted",
         [&] {
             // All three places are read before the removal starts, so they refer to the same
             // list. The random id matches no clip and must not disturb the recorded places.
             store->remove(std::vector<Uuid>{at(9), at(2), at(20), Uuid::random()});
         },
         true},
        {"trimmed",
         [&] {
             limit = 25;
             store->enforceLimit();
         },
         true},
        {"many deleted",
         [&] {
             auto all = ids();
             // Takes places 1 to 18, which is 18 clips in one call, and leaves the newest. For a
             // change of this size the journal gives no edits.
             store->remove(std::vector<Uuid>(all.begin() + 1, all.begin() + 19));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uuid> list = ids();
        // The serial is taken before the change, so since() covers just this one case.
        const auto serial = store->journal().serial();
        c.change();
        const auto edits = store->journal().since(serial);
        ASSERT_EQ(edits.has_value(), c.placesKnown);
        if (!edits)
            continue;
        // Changed and inserted places read as the list holds them now.
        std::vector<std::optional<Uuid>> edited(list.begin(), list.end());
        // Edits apply in order, and each place counts in the list as the earlier edits left it. An
        // insert may name the place just past the end, so a place equal to the size is accepted.
        for (const ListJournal::Edit& edit : *edits) {
            ASSERT_LE(edit.place, edited.size());
            const auto place = edited.begin() + edit.place;
            if (edit.kind == ListJournal::Edit::Kind::insert)
                edited.insert(place, std::nullopt);
            else if (edit.kind == ListJournal::Edit::Kind::remove)
                edited.erase(place);
            else
                *place = std::nullopt;
        }
        const std::vector<Uuid> after = ids();
        ASSERT_EQ(edited.size(), after.size());
        // An empty entry takes the value of the new list and so matches by itself. The check
        // therefore bears on untouched clips: after a removal at place 4, the clip from place 5
        // must now stand at 4.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(edited[i].value_or(after[i]), after[i]) << i;
    }
}

TEST_F(HistoryTest, DiskUsageMeasuresStoreAndPictureFolders)
{
    // With the folder gone, its usage must read as 0 rather than fail, and the folder must exist
    // again afterwards.
    QDir(dataPath("")).rmdir("videos");
    writeFile(dataPath("images/a.png"), QByteArray(10000, 'x'));
    std::optional<ClipboardStore::HistoryUsage> usage;
    store->historyDiskUsage([&](ClipboardStore::HistoryUsage u) { usage = u; });
    // The measuring runs on the thread pool and its result comes back through this thread's event
    // loop, so both steps are needed, in this order, before usage is set.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_TRUE(usage);
    EXPECT_GE(usage->images, 10000);
    EXPECT_EQ(usage->videos, 0);
    EXPECT_GT(usage->store, 0);
    EXPECT_TRUE(QFileInfo(dataPath("videos")).isDir());
}

}
}
