/*
 * Checks LegacyRename::run, which carries a data folder and stored defaults from the pellory names
 * over to the morvel names. Each test fills a Fixture with a temporary home and in-memory
 * defaults, calls run once, and then compares folders and keys. The key morvel.migratedFromPellory
 * ties the tests together: a run leaves it behind, and a run that finds it changes nothing.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/LegacyRename.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

// Stores the path as the file's content, so a test can tell later which file a renamed one came
// from. It must return void for ASSERT_TRUE to compile, and a failed open ends this helper but not
// the calling test.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(path.toUtf8());
}

// Sorted by name, so a test can compare the whole list; a folder that does not exist also gives an
// empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

struct Fixture {
    explicit Fixture(json stored = json::object()) : file(std::move(stored)), defaults(file, scheduler) {}
    QString path(const QString& name) const { return home.filePath(name); }

    QTemporaryDir home;
    // file and scheduler must stay above defaults, which is constructed from them.
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults;
};

TEST(LegacyRenameTest, MovesTheEarlierFolderAndRenamesItsStoreFiles)
{
    Fixture f;
    QDir().mkpath(f.path("Pellory/images"));
    for (const char* name : {"pellory.store", "pellory.store-shm", "pellory.store-wal", "notes.txt"})
        touch(f.path("Pellory/") + name);

    LegacyRename::run(f.defaults, f.home.path());

    EXPECT_FALSE(QFileInfo::exists(f.path("Pellory")));
    EXPECT_EQ(entries(f.path("Morvel")),
              (QStringList{"images", "morvel.store", "morvel.store-shm", "morvel.store-wal", "notes.txt"}));
    QFile moved(f.path("Morvel/morvel.store-wal"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    // The content is a full path whose beginning differs with the temporary folder, so the test
    // compares its end.
    EXPECT_TRUE(moved.readAll().endsWith("Pellory/pellory.store-wal"));  // the same file, renamed
    EXPECT_EQ(f.defaults.value("morvel.migratedFromPellory"), json(true));
}

TEST(LegacyRenameTest, BothFoldersPresentMovesNothing)
{
    Fixture f;
    QDir().mkpath(f.path("Pellory"));
    QDir().mkpath(f.path("Morvel"));
    touch(f.path("Pellory/pellory.store"));

    LegacyRename::run(f.defaults, f.home.path());

    EXPECT_EQ(entries(f.path("Pellory")), QStringList{"pellory.store"});
    EXPECT_TRUE(entries(f.path("Morvel")).isEmpty());
    // The run counts as done even when it moved nothing.
    EXPECT_TRUE(f.defaults.contains("morvel.migratedFromPellory"));
}

TEST(LegacyRenameTest, CopiesEarlierKeysWithTheirTypesUnlessSetAlready)
{
    // pelloryish has no dot after the old name, so it must not be taken for one of the earlier
    // keys.
    Fixture f(json{{"pellory.pinboards", {"Work", "Home"}},
                   {"pellory.pinboardMeta", {{"$data", "e30="}}},
                   {"pellory.settings.historyLimit", 300},
                   {"morvel.settings.historyLimit", 100},
                   {"pelloryish", 1}});

    LegacyRename::run(f.defaults, std::nullopt);  // no data home: keys only

    EXPECT_EQ(f.defaults.value("morvel.pinboards"), (json{"Work", "Home"}));
    EXPECT_EQ(f.defaults.data("morvel.pinboardMeta"), QByteArray("{}"));
    EXPECT_EQ(f.defaults.value("morvel.settings.historyLimit"), json(100));  // the current key wins
    EXPECT_TRUE(f.defaults.contains("pellory.pinboards"));                   // old keys stay
    EXPECT_FALSE(f.defaults.contains("morvel.ish"));
}

TEST(LegacyRenameTest, RunsOncePerInstallation)
{
    // The marker holds a text here instead of true: its presence alone stops the run.
    Fixture f(json{{"morvel.migratedFromPellory", "any value"}, {"pellory.pinboards", {"Work"}}});
    QDir().mkpath(f.path("Pellory"));

    LegacyRename::run(f.defaults, f.home.path());

    EXPECT_TRUE(QFileInfo::exists(f.path("Pellory")));
    EXPECT_FALSE(f.defaults.contains("morvel.pinboards"));
}

}
}
