/*
 * Feeds snapshots of clips, as sync would deliver them, into the store and checks the item list,
 * the pinboard details and the data folder afterwards. The fixture opens the store, gives it an
 * incoming folder and creates one pinboard; each test then fills in a snapshot and passes it to
 * applySyncedClip. A clip's file has to lie in the incoming folder, named by the clip's id, before
 * that call.
 */
#include "StoreFixture.h"

namespace morvel::testing {
namespace {

class SyncSideTest : public StoreFixture {
protected:
    void SetUp() override
    {
        open();
        QDir().mkpath(incoming());
        store->setIncomingFolder(incoming());
        store->createPinboard("Work");
    }
    QString incoming() const { return root.path() + "/incoming"; }

    // The id is random, so the clip is new to the store unless a test overwrites it; kind doubles
    // as category until a test sets another.
    SyncClipSnapshot snapshot(const std::string& kind, Instant lastUsedAt)
    {
        SyncClipSnapshot s;
        s.id = Uuid::random().toString();
        s.kind = kind;
        s.category = kind;
        s.lastUsedAt = lastUsedAt;
        return s;
    }
};

TEST_F(SyncSideTest, AnUpdateChangesOnlyTheSyncedFields)
{
    addText("local text");
    // The second text gets a later time, which puts "local text" at index 1.
    scheduler.manualClock().advance(100);
    addText("newer");
    const ClipItem local = store->items()[1];

    SyncClipSnapshot s = snapshot("text", scheduler.clock().now() + 50);
    // The id goes out in lower case and must still find the local clip; a miss would add a third
    // item.
    s.id = QString::fromStdString(local.id.toString()).toLower().toStdString();
    s.text = std::make_shared<const OwnedText>("remote text");
    s.note = "from elsewhere";
    s.pinboardID = store->pinboardMeta().at("Work").id;
    s.isSensitive = true;
    store->applySyncedClip(s);

    ASSERT_EQ(store->items().size(), 2u);
    const ClipItem& updated = store->items()[0];
    EXPECT_EQ(updated.id, local.id);
    EXPECT_EQ(updated.content.text(), "local text");
    EXPECT_EQ(updated.details().note, "from elsewhere");
    EXPECT_EQ(updated.details().pinboardName, "Work");
    EXPECT_TRUE(updated.isPinned && updated.isSensitive);

    // An unknown pinboard takes it off; an earlier time moves it down.
    s.pinboardID = "NO-SUCH-BOARD";
    // Time 0 is earlier than the other clip's, so this one drops back to index 1.
    s.lastUsedAt = 0;
    store->applySyncedClip(s);
    EXPECT_EQ(store->items()[1].id, local.id);
    EXPECT_FALSE(store->items()[1].details().pinboardName);
    EXPECT_FALSE(store->items()[1].isPinned);
    // The note must survive a restart, so it cannot live in memory alone.
    EXPECT_EQ(restart().items()[1].details().note, "from elsewhere");
}

TEST_F(SyncSideTest, NewClipsArePlacedWithTheirFiles)
{
    SyncClipSnapshot colour = snapshot("text", 50);
    colour.text = std::make_shared<const OwnedText>("#00ff00");
    colour.category = "Colour";
    store->applySyncedClip(colour);
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items()[0].category, ClipCategory::color);
    // The snapshot sets neither of these two; the store works them out itself.
    EXPECT_TRUE(store->items()[0].details().colorName);
    EXPECT_TRUE(store->items()[0].details().smartTag);

    struct Case {
        std::string kind;
        std::optional<std::string> fileName;
        const char* folder;
        std::string suffix;
        std::optional<std::string> originalName;  // for files; "" = the new name
    } cases[] = {
        {"image", std::nullopt, "images", ".png", std::nullopt}, {"svg", std::nullopt, "images", ".svg", std::nullopt},
        {"video", std::nullopt, "videos", "", std::nullopt},     {"file", std::nullopt, "files", "", ""},
        {"file", "../../evil.sh", "files", ".sh", ""},           {"file", "Report.pdf", "files", ".pdf", "Report.pdf"},
    };
    // Starting above the colour clip's 50 and rising by one, each new clip lands at index 0.
    Instant time = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.fileName.value_or("-"));
        SyncClipSnapshot s = snapshot(c.kind, ++time);
        s.fileName = c.fileName;
        writeFile(incoming() + "/" + QString::fromStdString(s.id), "payload");
        store->applySyncedClip(s);
        const ClipItem& placed = store->items()[0];
        ASSERT_EQ(placed.id.toString(), s.id);
        const std::string& name = placed.content.filename();
        EXPECT_TRUE(name.ends_with(c.suffix));
        // A hyphenated UUID has 36 characters, so "../../evil.sh" becomes a name of 39: only its
        // extension is kept.
        EXPECT_EQ(name.size(), 36 + c.suffix.size());
        EXPECT_TRUE(QFile::exists(dataPath(QString(c.folder) + "/" + QString::fromStdString(name))));
        EXPECT_FALSE(QFile::exists(incoming() + "/" + QString::fromStdString(s.id)));
        if (c.originalName) {
            EXPECT_EQ(placed.content.originalName(), c.originalName->empty() ? name : *c.originalName);
        }
    }

    // Not a UUID, or no file yet: nothing is inserted.
    const auto count = store->items().size();
    SyncClipSnapshot bad = snapshot("text", 1);
    bad.id = "not-a-uuid";
    bad.text = std::make_shared<const OwnedText>("x");
    store->applySyncedClip(bad);
    // This id is valid, but no payload was written for it.
    store->applySyncedClip(snapshot("image", 1));
    EXPECT_EQ(store->items().size(), count);
}

}
}
