#include "tests/app/store/StoreFixture.h"

#include "platform/testing/ProcessMappings.h"

namespace morvel::testing {
namespace {

class HistoryLoadingTest : public StoreFixture {
protected:
    // More clips than the first page and two batches: "clip 0" the newest, ten seconds apart, all
    // copied from "Editor"; every hundredth on the "Kept" pinboard; the records at `undecodable`
    // damaged (as JSON, as a deflated text, as a plain one, in turn).
    static constexpr int kClips = static_cast<int>(ClipboardStore::firstPage + 2 * ClipHistoryLoader::batchRecords) + 7;

    void seed(const std::set<int>& undecodable = {})
    {
        QDir().mkpath(dataPath(""));
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        const std::string damaged[] = {"{\"text\":", std::string("\x02\xC8\x01not deflate"), "\x01\xFF not UTF-8"};
        std::size_t damagedSoFar = 0;
        for (int i = 0; i < kClips; ++i) {
            ClipItem item;
            item.id = Uuid::random();
            item.timestamp = 900000 - i * 10.0;
            item.content = ClipContent::makeText("clip " + std::to_string(i));
            item.editDetails().sourceApp = "Editor";
            if (i % 100 == 0) {
                item.editDetails().pinboardName = "Kept";
                item.isPinned = true;
            }
            ClipRecord record = ClipRecord::fromItem(item);
            if (undecodable.contains(i))
                record.contentData = damaged[damagedSoFar++ % std::size(damaged)];
            db->insert(std::move(record));
        }
        ASSERT_FALSE(db->save());
        defaults->set(ClipboardStore::pinboardsKey, std::vector<std::string>{"Kept"});
        unlimited = true;
    }

    void handOff()
    {
        offMainThread = [this](std::function<void()> work, std::function<void()> then) {
            handed.emplace_back(std::move(work), std::move(then));
        };
    }
    // Runs what was handed off, and what that hands off, until nothing is left.
    void runHanded()
    {
        while (!handed.empty()) {
            auto [work, then] = std::move(handed.front());
            handed.erase(handed.begin());
            work();
            then();
        }
    }

    // Every clip is found where it is in the list; the ids of clips gone are not found.
    void expectFoundWhereTheyAre(const std::set<Uuid>& gone = {})
    {
        const ClipList& items = store->items();
        for (std::size_t place = 0; place < items.size(); ++place) {
            std::size_t found = 0;
            ASSERT_EQ(store->clip(items[place].id, &found), &items[place]) << place;
            ASSERT_EQ(found, place);
        }
        for (const Uuid& id : gone)
            ASSERT_EQ(store->clip(id), nullptr);
    }

    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
};

// The newest clips are there as the store opens; the rest is read on another thread, a batch at a
// time, and comes in behind them: every clip once, newest first. Damaged records are counted once.
TEST_F(HistoryLoadingTest, TheNewestClipsAreThereAtOnceAndTheRestFollows)
{
    seed({3, static_cast<int>(ClipboardStore::firstPage) + 5, kClips - 2});
    handOff();
    auto& s = open();
    int loaded = 0;
    int changed = 0;
    QObject::connect(&s, &ClipboardStore::historyLoaded, [&loaded] { ++loaded; });
    QObject::connect(&s, &ClipboardStore::itemsChanged, [&changed] { ++changed; });
    EXPECT_TRUE(s.loading());
    ASSERT_EQ(s.items().size(), ClipboardStore::firstPage - 1);
    EXPECT_EQ(texts().front(), "clip 0");
    const ClipItem* newest = &s.items().front();

    runHanded();
    EXPECT_FALSE(s.loading());
    EXPECT_EQ(loaded, 1);
    EXPECT_GE(changed, 1);
    ASSERT_EQ(s.items().size(), static_cast<std::size_t>(kClips - 3));
    EXPECT_EQ(newest, &s.items().front());  // the clips already in stay where they are
    for (std::size_t i = 1; i < s.items().size(); ++i)
        ASSERT_GT(s.items()[i - 1].timestamp, s.items()[i].timestamp) << i;
    EXPECT_EQ(texts().back(), "clip " + std::to_string(kClips - 1));
    // Every text, of the first page and of the batches, in the store's mapped pages.
    for (const ClipItem& item : s.items())
        ASSERT_TRUE(inUnnamedFile(item.content.text().data())) << item.content.text();
    EXPECT_EQ(std::count_if(systemLines.begin(), systemLines.end(),
                            [](const std::string& line) { return line.find("could not be decoded") != line.npos; }),
              1);
    EXPECT_TRUE(hasLine(systemLines, "Morvel: 3 record(s) could not be decoded (kept in store, omitted from view)"));

    // Nothing to read it elsewhere: all of it as the store opens.
    offMainThread = {};
    EXPECT_EQ(restart().items().size(), static_cast<std::size_t>(kClips - 3));
    EXPECT_FALSE(store->loading());
}

// Clips read a batch at a time are the same to the store as clips read at once: equal details are
// one copy, whichever batch brought them, and a copy of an older clip's text is that clip again
// (white space around it or not), while a clip cleared as it came is no clip to match.
TEST_F(HistoryLoadingTest, ClipsReadInBatchesShareDetailsAndAreFoundAsDuplicates)
{
    seed();
    handOff();
    open();
    runHanded();  // the first start tags every clip, each its own copy then
    auto& s = restart();
    ASSERT_TRUE(s.loading());
    s.clear(false);  // takes every clip off the pinboard as it comes
    addText("clip 1");
    runHanded();
    std::set<const ClipDetails*> copies;
    for (const ClipItem& item : s.items())
        if (item.details().pinboardName)
            copies.insert(&item.details());
    EXPECT_EQ(copies.size(), 1u);
    const std::size_t clips = s.items().size();
    ASSERT_EQ(clips, static_cast<std::size_t>((kClips + 99) / 100 + 1));

    const std::string old = "clip " + std::to_string(kClips - 1 - (kClips - 1) % 100);
    const auto at = std::find_if(s.items().begin(), s.items().end(),
                                 [&old](const ClipItem& item) { return item.content.text() == old; });
    ASSERT_NE(at, s.items().end());
    const Uuid id = at->id;
    for (const std::string& copy : {old, "  " + old + "\n"}) {
        SCOPED_TRACE(copy);
        addText(copy);
        EXPECT_EQ(s.items().size(), clips);
        EXPECT_EQ(s.items().front().id, id);
    }
    addText("clip " + std::to_string(ClipboardStore::firstPage + 1));
    EXPECT_EQ(s.items().size(), clips + 1);
}

// What the user does while the older clips are read happens to them too as they come in, and to
// their records: a copy goes on top, a clearing takes them (pinboard clips stay unless pinned
// ones go too), a pinboard renamed or deleted takes its clips along.
TEST_F(HistoryLoadingTest, WhatHappensMeanwhileHappensToTheClipsStillToCome)
{
    struct Case {
        const char* name;
        std::function<void(ClipboardStore&)> meanwhile;
        std::size_t clips;    // after
        std::size_t onKept;   // of them on "Kept"
        std::size_t onSaved;  // of them on "Saved"
        const char* newest;
    };
    const std::size_t kept = (kClips + 99) / 100;
    const std::size_t all = kClips;
    const Case cases[] = {
        {"a copy", [this](ClipboardStore&) { addText("fresh"); }, all + 1, kept, 0, "fresh"},
        {"cleared", [](ClipboardStore& s) { s.clear(false); }, kept, kept, 0, "clip 0"},
        {"cleared with pinned clips", [](ClipboardStore& s) { s.clear(true); }, 0, 0, 0, nullptr},
        {"pinboard renamed", [](ClipboardStore& s) { s.renamePinboard("Kept", "Saved"); }, all, 0, kept, "clip 0"},
        {"pinboard and its clips deleted", [](ClipboardStore& s) { s.deletePinboard("Kept", true); }, all - kept, 0, 0,
         "clip 1"},
        {"pinboard deleted", [](ClipboardStore& s) { s.deletePinboard("Kept", false); }, all, 0, 0, "clip 0"},
        {"renamed, then deleted",
         [](ClipboardStore& s) {
             s.renamePinboard("Kept", "Saved");
             s.deletePinboard("Saved", true);
         },
         all - kept, 0, 0, "clip 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        root.remove();
        ASSERT_TRUE(QDir().mkpath(root.path()));
        handed.clear();
        seed();
        handOff();
        auto& s = open();
        ASSERT_TRUE(s.loading());
        c.meanwhile(s);
        runHanded();
        const auto count = [this](const char* board) {
            return static_cast<std::size_t>(
                std::count_if(store->items().begin(), store->items().end(),
                              [board](const ClipItem& item) { return item.details().pinboardName == board; }));
        };
        const auto check = [&] {
            ASSERT_EQ(store->items().size(), c.clips);
            EXPECT_EQ(count("Kept"), c.onKept);
            EXPECT_EQ(count("Saved"), c.onSaved);
            if (c.newest) {
                EXPECT_EQ(texts().front(), c.newest);
            }
            for (const ClipItem& item : store->items())
                ASSERT_EQ(item.isPinned, item.details().pinboardName.has_value());
            expectFoundWhereTheyAre();
        };
        check();
        // The records say the same.
        offMainThread = {};
        restart();
        check();
    }
}

// Every clip is found by its id where it is in the list, and a clip gone is not, after each change
// the store makes to the list: clips read in batches, a copy, an old clip copied again, a clip
// moved up, removals, a peer's clip put between two and another moved down by a peer, a clearing,
// the store opened again.
TEST_F(HistoryLoadingTest, EveryClipIsFoundWhereItIs)
{
    seed();
    handOff();
    open();
    const auto idAt = [this](std::size_t place) { return store->items().at(place).id; };
    const auto synced = [this](const std::string& id, Instant lastUsed) {
        SyncClipSnapshot snapshot;
        snapshot.id = id;
        snapshot.kind = snapshot.category = "text";
        snapshot.text = std::make_shared<const OwnedText>("from a peer");
        snapshot.capturedAt = snapshot.lastUsedAt = lastUsed;
        store->applySyncedClip(snapshot);
    };
    const struct Case {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"read in batches", [this] { runHanded(); }},
        {"a copy", [this] { addText("fresh"); }},
        {"an old clip copied again", [this] { addText(std::string(store->items().at(1500).content.text())); }},
        {"moved to the front", [&] { store->moveToFront(idAt(2000)); }},
        {"removed from the middle", [&] { store->remove(idAt(1200)); }},
        {"several removed",
         [&] {
             store->remove({idAt(3), idAt(900), idAt(store->items().size() - 1)});
         }},
        {"a peer's clip between two", [&] { synced(Uuid::random().toString(), store->items().at(700).timestamp - 1); }},
        {"moved down by a peer", [&] { synced(idAt(5).toString(), store->items().at(1800).timestamp - 1); }},
        {"cleared", [this] { store->clear(false); }},
        {"opened again",
         [this] {
             offMainThread = {};
             restart();
         }},
    };
    std::set<Uuid> gone;
    for (const Case& each : changes) {
        SCOPED_TRACE(each.change);
        std::set<Uuid> before;
        for (const ClipItem& item : store->items())
            before.insert(item.id);
        each.apply();
        for (const ClipItem& item : store->items())
            before.erase(item.id);
        gone.insert(before.begin(), before.end());
        expectFoundWhereTheyAre(gone);
    }
    EXPECT_GT(gone.size(), 2000u);
}

}
}
