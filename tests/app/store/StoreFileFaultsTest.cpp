#include "StoreFixture.h"

#include "app/store/ClipDatabase.h"
#include "app/store/StoreOpenError.h"

#include <QCryptographicHash>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

namespace morvel::testing {
namespace {

// Files may grow no further than `bytes` while it lives: writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void sql(const QString& path, const char* statement)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class StoreFileFaultsTest : public StoreFixture {
protected:
    // A store of `count` clips, closed (its log folded into the file).
    void storeOf(int count)
    {
        open();
        for (int i = 0; i < count; ++i)
            addText("clip " + std::to_string(i) + " " + std::string(200, 'x'));
        store.reset();
    }
};

TEST_F(StoreFileFaultsTest, AStoreThatCannotBeReadIsRefusedAndLeftAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    } cases[] = {
        {"not a database", [this] { writeFile(dataPath("morvel.store"), QByteArray(8192, 'n')); },
         "file is not a database"},
        {"a damaged table",
         [this] {
             storeOf(300);
             QFile file(dataPath("morvel.store"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 8 * 4096);
             file.seek(4 * 4096);  // past the first page with the schema
             file.write(QByteArray(3 * 4096, '\xA5'));
         },
         "malformed"},
        {"written by a newer version",
         [this] {
             storeOf(3);
             sql(dataPath("morvel.store"),
                 "ALTER TABLE ClipRecord ADD COLUMN later TEXT NOT NULL DEFAULT ''; PRAGMA user_version = 7;");
         },
         "newer version of Morvel (store version 7"},
        {"a folder in its place", [this] { QDir().mkpath(dataPath("morvel.store")); }, "unable to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root.path() + "/Morvel").removeRecursively();
        QDir().mkpath(root.path() + "/Morvel");
        c.damage();
        const QByteArray before = digest(dataPath("morvel.store"));
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const StoreOpenError& error) {
            EXPECT_EQ(error.path(), dataPath("morvel.store"));
            EXPECT_TRUE(error.reason().contains(QLatin1String(c.reason))) << error.reason().toStdString();
        }
        EXPECT_EQ(digest(dataPath("morvel.store")), before);
    }
    // The newer store kept its version.
    sqlite3* db = nullptr;
    QDir(root.path() + "/Morvel").removeRecursively();
    QDir().mkpath(root.path() + "/Morvel");
    cases[2].damage();
    EXPECT_THROW(open(), StoreOpenError);
    ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), 7);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

TEST_F(StoreFileFaultsTest, AFullDiskRefusesANewStore)
{
    FileSizeLimit full(0);
    try {
        open();
        ADD_FAILURE() << "opened";
    } catch (const StoreOpenError& error) {
        EXPECT_TRUE(error.reason().contains(QLatin1String("disk"))) << error.reason().toStdString();
    }
}

TEST_F(StoreFileFaultsTest, StartingEmptyKeepsTheOldStoreAsideWhole)
{
    storeOf(3);
    sql(dataPath("morvel.store"), "PRAGMA user_version = 7;");
    const QByteArray before = digest(dataPath("morvel.store"));
    EXPECT_THROW(open(), StoreOpenError);

    const auto aside = ClipboardStore::setStoreFileAside(root.path());
    ASSERT_TRUE(aside);
    EXPECT_TRUE(QFileInfo(*aside).fileName().startsWith(QStringLiteral("morvel.store.unreadable-")));
    EXPECT_EQ(digest(*aside), before);
    EXPECT_TRUE(open().items().empty());
    addText("new");
    EXPECT_EQ(restart().items().size(), 1u);
    // The old file still opens as it was, for a newer Morvel.
    sql(*aside, "PRAGMA user_version = 1;");
    EXPECT_EQ(ClipDatabase::open(aside->toStdString())->fetchAll()->size(), 3u);
}

}
}
