#include "StoreFixture.h"

#include "app/store/ClipDatabase.h"

#include <QFileInfo>
#include <filesystem>
#include <sqlite3.h>

namespace morvel::testing {
namespace {

class StorePersistenceTest : public StoreFixture {};

TEST_F(StorePersistenceTest, FirstStartCreatesAnEmptyStore)
{
    auto& s = open();
    EXPECT_TRUE(s.items().empty());
    EXPECT_TRUE(QFileInfo(dataPath("morvel.store")).isFile());
    const auto mode = std::filesystem::status((root.path() + "/Morvel").toStdString()).permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_all);
    EXPECT_FALSE(defaults->contains(ClipboardStore::pinboardMetaKey));
}

TEST_F(StorePersistenceTest, EveryFieldSurvivesARestart)
{
    auto& s = open();
    s.addText("first text", std::string("{\\rtf1 first}"), "Editor", "org.example.editor");
    s.addText("#00ff00", std::nullopt, std::nullopt, std::nullopt);
    const Uuid id = s.items()[1].id;
    s.setNote("  a note  ", id);
    s.setOwnTags("b, a", id);
    s.setPinboard("Work", id);
    s.setReminder(ClipReminder(9000, std::nullopt, 50), id);
    s.applySourceSite(id, "https://example.com/page", "Example");
    s.renameTag("Mine", id);
    const auto before = s.items();

    const auto& after = restart().items();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[1].note, "a note");
    EXPECT_EQ(after[1].rtfData, "{\\rtf1 first}");
    EXPECT_EQ(after[0].category, ClipCategory::color);
    EXPECT_TRUE(after[0].colorName);
}

TEST_F(StorePersistenceTest, UndecodableRecordsStayStoredButHidden)
{
    auto& s = open();
    s.addText("good", std::nullopt, std::nullopt, std::nullopt);
    store.reset();
    {
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        ClipRecord bad;
        bad.id = Uuid::random().toString();
        bad.contentData = "{broken";
        bad.categoryRaw = "text";
        db->insert(bad);
        ASSERT_FALSE(db->save());
    }
    EXPECT_EQ(open().items().size(), 1u);
    EXPECT_TRUE(hasLine(systemLines, "Morvel: 1 record(s) could not be decoded (kept in store, omitted from view)"));
    EXPECT_EQ(ClipDatabase::open(dataPath("morvel.store").toStdString())->fetchAll()->size(), 2u);
}

TEST_F(StorePersistenceTest, ClipsLoadNewestFirstWhateverTheInsertOrder)
{
    {
        QDir().mkpath(root.path() + "/Morvel");
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        for (const double t : {20.0, 30.0, 10.0}) {
            ClipItem item;
            item.id = Uuid::random();
            item.content = ClipContent::makeText(std::to_string(t));
            item.timestamp = t;
            db->insert(ClipRecord::fromItem(item));
        }
        ASSERT_FALSE(db->save());
    }
    std::vector<Instant> times;
    for (const auto& item : open().items())
        times.push_back(item.timestamp);
    EXPECT_EQ(times, (std::vector<Instant>{30, 20, 10}));
}

TEST_F(StorePersistenceTest, PinboardMetadataIsReconciledOnceAtStart)
{
    defaults->set(ClipboardStore::pinboardsKey, std::vector<std::string>{"A", "B"});
    defaults->set(ClipboardStore::captureRouteKey, "Gone");
    auto& s = open();
    ASSERT_EQ(s.pinboardMeta().size(), 2u);
    EXPECT_NE(s.pinboardMeta().at("A").id, s.pinboardMeta().at("B").id);
    EXPECT_TRUE(Uuid::parse(s.pinboardMeta().at("A").id));
    EXPECT_EQ(s.pinboardMeta().at("A").id, Uuid::parse(s.pinboardMeta().at("A").id)->toString());
    EXPECT_EQ(s.pinboardMeta().at("A").createdAt, scheduler.clock().now());
    EXPECT_FALSE(s.captureRoutePinboard());
    EXPECT_EQ(defaults->string(ClipboardStore::captureRouteKey), "Gone");
    const auto stored = defaults->data(ClipboardStore::pinboardMetaKey);
    ASSERT_TRUE(stored);

    scheduler.manualClock().advance(60);
    EXPECT_EQ(restart().pinboardMeta(), PinboardMeta::decode(stored->toStdString()));

    defaults->set(ClipboardStore::pinboardsKey, std::vector<std::string>{"B"});
    const auto& meta = restart().pinboardMeta();
    ASSERT_EQ(meta.size(), 1u);
    EXPECT_EQ(PinboardMeta::decode(defaults->data(ClipboardStore::pinboardMetaKey)->toStdString()), meta);
}

TEST(ClipDatabaseTest, KeepsEmptyBytesApartFromAbsentAndUpsertsById)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/t.store").toStdString();
    ClipItem item;
    item.id = Uuid::random();
    item.content = ClipContent::makeText("a");
    item.rtfData = std::string();
    {
        auto db = ClipDatabase::open(path);
        db->insert(ClipRecord::fromItem(item));
        item.content = ClipContent::makeText("b");
        db->insert(ClipRecord::fromItem(item));
        ASSERT_FALSE(db->save());
    }
    auto db = ClipDatabase::open(path);
    const auto records = db->fetchAll();
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front().toItem(), item);
    EXPECT_EQ(records->front().rtfData, std::string());
    EXPECT_FALSE(records->front().summary);
    EXPECT_FALSE(db->update(Uuid::random().toString(), {{ClipDatabase::Column::note, std::string("x")}}));
    EXPECT_FALSE(db->hasChanges());
}

TEST_F(StorePersistenceTest, AFailedSaveIsRetriedWithoutLosingClips)
{
    auto& s = open();
    s.addText("one", std::nullopt, std::nullopt, std::nullopt);

    // Another connection holds the write lock: the save fails and keeps its changes.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ClipboardStoreTestAccess::setBusyTimeout(s, 10);
    s.addText("two", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(std::count_if(systemLines.begin(), systemLines.end(),
                            [](const std::string& l) { return l.starts_with("Morvel: context.save() failed — "); }),
              1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s.addText("three", std::nullopt, std::nullopt, std::nullopt);
    std::vector<std::string> texts;
    for (const auto& item : restart().items())
        texts.push_back(item.content.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "two", "one"}));
}

}
}

namespace morvel::testing {
namespace {

TEST_F(StorePersistenceTest, AppIconsComeFromDesktopEntries)
{
    auto& s = open();
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (root.path() + "/share").toUtf8());
    QDir().mkpath(root.path() + "/share/applications");
    const QString icon = writeFile(root.path() + "/icon.png", picture("PNG", 16, 16));
    writeFile(root.path() + "/share/applications/org.example.Editor.desktop",
              ("[Desktop Entry]\nType=Application\nName=Editor\nIcon=" + icon + "\n").toUtf8());
    const auto image = s.appIcon(std::string("org.example.Editor"));
    EXPECT_TRUE(image && !image->isNull());
    EXPECT_FALSE(s.appIcon(std::nullopt));
    EXPECT_FALSE(s.appIcon(std::string("org.example.Missing")));
    EXPECT_FALSE(s.appIcon(std::string("../../etc/passwd")));
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

}
}
