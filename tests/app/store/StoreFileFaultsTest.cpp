#include "StoreFixture.h"

#include "app/store/ClipDatabase.h"
#include "app/store/StoreOpenError.h"
#include "platform/testing/FileSizeLimit.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <random>
#include <sqlite3.h>

namespace morvel::testing {
namespace {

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

// A picture keeps the size it was copied at. A store from before sizes were kept opens with its
// pictures unsized (they are measured from their files) and gains the column.
TEST_F(StoreFileFaultsTest, AStoreFromBeforePictureSizesOpensAndGainsThem)
{
    open();
    ASSERT_TRUE(store->addImageData(picture("JPEG", 40, 30), std::nullopt, std::nullopt));
    EXPECT_EQ(store->items()[0].details().pixelSize, "40x30");
    EXPECT_EQ(restart().items()[0].details().pixelSize, "40x30");
    const Uuid before = store->items()[0].id;
    store.reset();
    sql(dataPath("morvel.store"), "ALTER TABLE ClipRecord DROP COLUMN pixelSize;");

    open();
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items()[0].id, before);
    EXPECT_FALSE(store->items()[0].details().pixelSize);
    EXPECT_EQ(store->items()[0].details().imageFormat, "JPEG");
    ASSERT_TRUE(store->addImageData(picture("PNG", 8, 20), std::nullopt, std::nullopt));
    const auto& after = restart().items();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].details().pixelSize, "8x20");
    EXPECT_FALSE(after[1].details().pixelSize);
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

// A full disk loses no copy: a picture waits in memory with its clip, both are written when space
// returns, the user is told once, and until then the store says which clips are not on disk.
TEST_F(StoreFileFaultsTest, APictureCopiedOntoAFullDiskIsKeptUntilItCanBeWritten)
{
    open();
    addText("saved before");
    const QByteArray png = picture("PNG", 20, 10, Qt::blue);
    std::set<Uuid> unsaved;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));
        ASSERT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));  // the same picture again
        ASSERT_TRUE(store->addImageData(picture("PNG", 8, 8), std::nullopt, std::nullopt));
        addText("copied while full");
        ASSERT_EQ(store->items().size(), 4u);
        for (std::size_t i = 0; i < 3; ++i)
            unsaved.insert(store->items()[i].id);
        EXPECT_EQ(store->unsavedClips(), unsaved);
        EXPECT_EQ(QDir(store->imageDirectory()).entryList(QDir::Files).size(), 0);
        // A waiting picture still pastes.
        EXPECT_TRUE(store->writeToClipboard(store->items()[1], false, false));
        scheduler.advance(5);  // tried again: still full
        EXPECT_EQ(store->unsavedClips(), unsaved);
    }
    EXPECT_EQ(toasts.size(), 1u);
    scheduler.advance(5);
    EXPECT_TRUE(store->unsavedClips().empty());
    EXPECT_EQ(toasts.back(), "Clips are saved again");
    EXPECT_EQ(QDir(store->imageDirectory()).entryList(QDir::Files).size(), 2);

    std::vector<ClipContent::Kind> kinds;
    for (const auto& item : restart().items())
        kinds.push_back(item.content.kind());
    using Kind = ClipContent::Kind;
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::text, Kind::image, Kind::image, Kind::text}));
    EXPECT_TRUE(store->cachedImage(store->items()[2].content.filename()));
}

// A file or a video copied onto a full disk is kept too: its clip waits, named among the unsaved, and
// its file is copied in from where it was once there is room (it was lost, with a line on stderr).
TEST_F(StoreFileFaultsTest, FilesCopiedOntoAFullDiskWaitForRoom)
{
    open();
    const QString report = writeFile(root.path() + "/report.pdf", "%PDF-1.4 report");
    const QString video = writeFile(root.path() + "/clip.mp4", "not really a video");
    const auto payloads = [this](const QString& folder) { return QDir(folder).entryList(QDir::Files); };
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(store->addFile(report, std::nullopt, std::nullopt));
        ASSERT_TRUE(store->addFile(report, std::nullopt, std::nullopt));  // the same file while it waits
        ASSERT_TRUE(store->addVideo(video, std::nullopt, std::nullopt));
        ASSERT_EQ(store->items().size(), 2u);
        const std::set<Uuid> both = {store->items()[0].id, store->items()[1].id};
        EXPECT_EQ(store->unsavedClips(), both);
        EXPECT_EQ(store->saveFailure(), "File too large");
        scheduler.advance(ClipboardStore::saveRetrySeconds);  // tried again: still no room
        EXPECT_EQ(store->unsavedClips(), both);
        EXPECT_TRUE(payloads(store->fileDirectory()).isEmpty());
    }
    scheduler.advance(ClipboardStore::saveRetrySeconds);
    EXPECT_TRUE(store->unsavedClips().empty());
    EXPECT_EQ(toasts.back(), "Clips are saved again");
    ASSERT_EQ(payloads(store->fileDirectory()).size(), 1);
    EXPECT_EQ(payloads(store->videoDirectory()).size(), 1);
    std::vector<std::string> names;
    for (const auto& item : restart().items())
        names.push_back(item.content.kind() == ClipContent::Kind::file ? item.content.originalName() : "video");
    EXPECT_EQ(names, (std::vector<std::string>{"video", "report.pdf"}));
    QFile copied(store->fileDirectory() + "/" + payloads(store->fileDirectory()).front());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "%PDF-1.4 report");
}

// A picture the disk takes only part of says why it was not saved, as one that finds no room at all
// does (Qt's short write alone said "Unknown error").
TEST_F(StoreFileFaultsTest, APictureCutShortSaysWhy)
{
    open();
    QImage noise(256, 256, QImage::Format_ARGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random());
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(png.size(), 100000);
    {
        FileSizeLimit partly(50000);
        ASSERT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));
        EXPECT_EQ(store->saveFailure(), "File too large");
        EXPECT_EQ(store->unsavedClips().size(), 1u);
    }
    scheduler.advance(ClipboardStore::saveRetrySeconds);
    EXPECT_TRUE(store->unsavedClips().empty());
}

// Clips still unsaved when the store closes are lost, and the log says how many and why.
TEST_F(StoreFileFaultsTest, ClipsUnsavedAtTheEndAreNamedInTheLog)
{
    open();
    FileSizeLimit full(0);
    ASSERT_TRUE(store->addImageData(picture("PNG"), std::nullopt, std::nullopt));
    addText("never saved");
    EXPECT_EQ(store->saveUnsavedNow().size(), 2u);
    store.reset();
    ASSERT_FALSE(systemLines.empty());
    EXPECT_TRUE(systemLines.back().starts_with("Morvel: 2 clip(s) could not be saved and are lost — "))
        << systemLines.back();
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
