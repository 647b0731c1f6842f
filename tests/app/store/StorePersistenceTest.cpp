/*
 * Drives the clip store and its database against real SQLite files in a temporary folder. A test
 * usually changes the history through the store, closes it with store.reset() or restart(), and
 * then looks at the file through a connection of its own or at the clips a new store loads. Failed
 * saves are provoked by a second connection that holds SQLite's write lock. Work meant for another
 * thread is caught by replacing offMainThread, which receives the work and its follow-up as a
 * pair, so a test decides when and in which order they run. The database tests leave the store out
 * and compare raw records, columns and version numbers.
 */
#include "StoreFixture.h"

#include "app/store/ClipDatabase.h"
#include "app/store/StoreOpenError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <thread>

namespace morvel::testing {
namespace {

// Adds nothing to the fixture. gtest takes a suite's name from the class, so these tests get a
// name of their own while using StoreFixture's store, defaults and scheduler.
class StorePersistenceTest : public StoreFixture {};

// Runs one or more statements, separated by semicolons, over a connection of its own. Callers
// close the store first, so nothing else has the file open. A failed ASSERT_ leaves only this
// helper: the calling test carries on with the failure noted.
void sql(const QString& path, const char* statement)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The one number a statement answers.
std::int64_t intOf(const std::string& path, const char* statement)
{
    // ASSERT_ macros need a function returning void, so nothing is checked here. A statement that
    // fails to prepare stays null, stepping it gives no row, and the caller sees -1, which none of
    // the expected values equal.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &s, nullptr);
    const std::int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// With no pinboards in the defaults, starting must not write pinboard metadata either, so the key
// is expected to be absent and not merely empty.
TEST_F(StorePersistenceTest, FirstStartCreatesAnEmptyStore)
{
    auto& s = open();
    EXPECT_TRUE(s.items().empty());
    EXPECT_TRUE(QFileInfo(dataPath("morvel.store")).isFile());
    // The comparison is for equality, so read, write and search for the owner must be set and
    // every bit for group and others must be clear (mode 0700).
    const auto mode = std::filesystem::status((root.path() + "/Morvel").toStdString()).permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_all);
    EXPECT_FALSE(defaults->contains(ClipboardStore::pinboardMetaKey));
}

// Fills as many fields as the store's own methods reach, then compares whole items across a
// restart. The single checks after that pin down values which a loss on both sides of the
// comparison would hide.
TEST_F(StorePersistenceTest, EveryFieldSurvivesARestart)
{
    auto& s = open();
    s.addText("first text", std::string("{\\rtf1 first}"), std::string("<b>first</b> text"), "Editor",
              "org.example.editor");
    s.addText("#00ff00", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The newest clip comes first, so after the colour was added the first text sits at index 1.
    // The id is kept because it names the clip whatever its position.
    const Uuid id = s.items()[1].id;
    // The blanks around the note are dropped when it is set: "  a note  " is held, stored and read
    // back as "a note".
    s.setNote("  a note  ", id);
    s.setOwnTags("b, a", id);
    s.setPinboard("Work", id);
    s.setReminder(ClipReminder(9000, std::nullopt, 50), id);
    s.applySourceSite(id, "https://example.com/page", "Example");
    s.renameTag("Mine", id);
    // A copy, not a reference: the list must outlive the store that restart() replaces.
    const auto before = s.items();

    const auto& after = restart().items();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[1].details().note, "a note");
    EXPECT_EQ(after[1].details().rtfData, "{\\rtf1 first}");
    EXPECT_EQ(after[1].details().htmlData, "<b>first</b> text");
    // The colour was added as plain text. Its category and colour name were worked out from
    // "#00ff00", and both must come back with the record.
    EXPECT_EQ(after[0].category, ClipCategory::color);
    EXPECT_TRUE(after[0].details().colorName);
}

TEST_F(StorePersistenceTest, UndecodableRecordsStayStoredButHidden)
{
    auto& s = open();
    s.addText("good", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Closes the store before the file is changed behind its back, so that the next open() has to
    // read the new record from disk.
    store.reset();
    {
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        ClipRecord bad;
        bad.id = Uuid::random().toString();
        // Not valid JSON, so decoding the content fails while the row itself is well formed and
        // can still be fetched.
        bad.contentData = "{broken";
        bad.categoryRaw = "text";
        db->insert(bad);
        // insert() only queues the record; save() writes it. save() answers with something that
        // tests true on failure, so false here means the record is in the file.
        ASSERT_FALSE(db->save());
    }
    EXPECT_EQ(open().items().size(), 1u);
    EXPECT_TRUE(hasLine(systemLines, "Morvel: 1 record(s) could not be decoded (kept in store, omitted from view)"));
    // fetchAll() hands out records without decoding their content, so it counts both rows where
    // the store shows one clip.
    EXPECT_EQ(ClipDatabase::open(dataPath("morvel.store").toStdString())->fetchAll()->size(), 2u);
}

// What a capture killed between writing a payload file and saving its clip leaves behind goes at the
// next start; the clips' files, and files made since the store opened, stay.
TEST_F(StorePersistenceTest, PayloadFilesNoClipNamesGoAtStart)
{
    // Lets the cleanup finish, which runs in the thread pool and reports through the event loop.
    // Each round first waits for the pool and then delivers what was posted back; that may start
    // more pool work, hence several rounds instead of one.
    const auto settle = [] {
        for (int hop = 0; hop < 3; ++hop) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    };
    auto& s = open();
    ASSERT_TRUE(s.addImageData(picture("PNG"), std::nullopt, std::nullopt));
    const QString kept = dataPath("images/" + QString::fromStdString(s.items()[0].content.filename()));
    s.addText("words", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    QDir().mkpath(dataPath("texts"));
    // A text this short is kept in its row, so its file is written by hand. The cleanup must spare
    // it because its name is the id of a clip, whether or not the record uses the file.
    const QString keptText =
        writeFile(dataPath("texts/" + QString::fromStdString(s.items()[0].id.toString()) + ".txt"), "words");
    // One path for each payload folder, with ids that belong to no clip. The entry under files is
    // a folder with content, to see that it goes as a whole.
    const QStringList leftovers{dataPath("images/0B3C5D6E-0000-4000-8000-000000000001.png"),
                                dataPath("videos/0B3C5D6E-0000-4000-8000-000000000002.mov"),
                                dataPath("files/0B3C5D6E-0000-4000-8000-000000000003"),
                                dataPath("texts/0B3C5D6E-0000-4000-8000-000000000005.txt")};
    // Called twice, since the first start removes what it made. The times are set back only after
    // everything is written, because making something inside a folder renews that folder's own
    // time. Without the minute's distance the files could pass for ones made since the store
    // opened, which are spared.
    const auto leave = [&] {
        writeFile(leftovers[3], "half a long text");
        writeFile(leftovers[0], "half a picture");
        writeFile(leftovers[1], "a video");
        QDir().mkpath(leftovers[2] + "/inside");
        writeFile(leftovers[2] + "/inside/notes.txt", "a copied folder");
        // Left by an earlier run.
        for (const QString& path : leftovers)
            std::filesystem::last_write_time(path.toStdString(),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    };
    leave();
    restart();
    // Written after the store has opened but before the cleanup is known to be done. No clip names
    // it, so only its time can save it.
    const QString madeSince = writeFile(dataPath("images/0B3C5D6E-0000-4000-8000-000000000004.png"), "new");
    settle();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(keptText));
    EXPECT_TRUE(QFile::exists(madeSince));
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // The copied folder counts as one entry however much it holds: a picture, a video, a folder
    // and a text make 4.
    EXPECT_TRUE(hasLine(systemLines, "Morvel: removing 4 payload file(s) that no clip names"));

    // Records that cannot be read may name files: everything stays.
    leave();
    store.reset();
    {
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        ClipRecord bad;
        bad.id = Uuid::random().toString();
        bad.contentData = "{broken";
        bad.categoryRaw = "image";
        db->insert(bad);
        ASSERT_FALSE(db->save());
    }
    open();
    // The wait matters as much here: without it the files might still exist merely because the
    // cleanup had not run yet.
    settle();
    for (const QString& path : leftovers)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// Rows go in as 20, 30, 10 and must load as 30, 20, 10, so the order has to come from the
// timestamp and not from the order of the rows.
TEST_F(StorePersistenceTest, ClipsLoadNewestFirstWhateverTheInsertOrder)
{
    {
        // No store has been opened yet, so the folder the database file goes into is made by hand.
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

// Follows the metadata over three starts: it is made for the names in the defaults, kept unchanged
// while those names stay, and dropped for a name that has gone.
TEST_F(StorePersistenceTest, PinboardMetadataIsReconciledOnceAtStart)
{
    defaults->set(ClipboardStore::pinboardsKey, std::vector<std::string>{"A", "B"});
    // Names a pinboard that is not in the list. The store then reports no route, yet leaves the
    // setting in the defaults as it found it.
    defaults->set(ClipboardStore::captureRouteKey, "Gone");
    auto& s = open();
    ASSERT_EQ(s.pinboardMeta().size(), 2u);
    EXPECT_NE(s.pinboardMeta().at("A").id, s.pinboardMeta().at("B").id);
    EXPECT_TRUE(Uuid::parse(s.pinboardMeta().at("A").id));
    // Parsing the id and writing it out again must give the same string, so the stored id is
    // already in the form Uuid::toString() produces.
    EXPECT_EQ(s.pinboardMeta().at("A").id, Uuid::parse(s.pinboardMeta().at("A").id)->toString());
    EXPECT_EQ(s.pinboardMeta().at("A").createdAt, scheduler.clock().now());
    EXPECT_FALSE(s.captureRoutePinboard());
    EXPECT_EQ(defaults->string(ClipboardStore::captureRouteKey), "Gone");
    const auto stored = defaults->data(ClipboardStore::pinboardMetaKey);
    ASSERT_TRUE(stored);

    // Moves the clock so that metadata made afresh would carry a later createdAt (and another id).
    // Equality with the bytes stored at the first start then shows that the second one reused
    // them.
    scheduler.manualClock().advance(60);
    EXPECT_EQ(restart().pinboardMeta(), PinboardMeta::decode(stored->toStdString()));

    defaults->set(ClipboardStore::pinboardsKey, std::vector<std::string>{"B"});
    const auto& meta = restart().pinboardMeta();
    ASSERT_EQ(meta.size(), 1u);
    // The entry for A must leave the defaults as well as memory, otherwise the next start would
    // read it again.
    EXPECT_EQ(PinboardMeta::decode(defaults->data(ClipboardStore::pinboardMetaKey)->toStdString()), meta);
}

// Works on the database alone. The first half covers what a row keeps, the second which ids
// update() accepts while changes are still queued.
TEST(ClipDatabaseTest, KeepsEmptyBytesApartFromAbsentAndUpsertsById)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/t.store").toStdString();
    ClipItem item;
    item.id = Uuid::random();
    item.content = ClipContent::makeText("a");
    // Present but empty. It must come back as an empty string, while summary, which was never set,
    // must come back absent.
    item.editDetails().rtfData = std::string();
    {
        auto db = ClipDatabase::open(path);
        db->insert(ClipRecord::fromItem(item));
        item.content = ClipContent::makeText("b");
        // Same id, new content, within one save: the second insert replaces the first, so one
        // record with "b" is left, not two records and not an error.
        db->insert(ClipRecord::fromItem(item));
        ASSERT_FALSE(db->save());
    }
    auto db = ClipDatabase::open(path);
    const auto records = db->fetchAll();
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front().toItem(), item);
    EXPECT_EQ(records->front().rtfData, std::string());
    EXPECT_FALSE(records->front().summary);
    // Updating an id that does not exist answers false and must queue nothing, which is why
    // hasChanges() is still false afterwards.
    EXPECT_FALSE(db->update(Uuid::random().toString(), {{ClipDatabase::Column::note, std::string("x")}}));
    EXPECT_FALSE(db->hasChanges());

    // A record counts from its queued insert to its queued removal, saved or not.
    const std::string fresh = Uuid::random().toString();
    ClipRecord queued = records->front();
    queued.id = fresh;
    db->insert(queued);
    // Traced through the queue: fresh is only queued, so its update is accepted; the first record
    // is still in the file but queued for removal, so its update is refused. After save() fresh is
    // a stored row and accepted again, until removeAll() refuses it without waiting for a save.
    EXPECT_TRUE(db->update(fresh, {{ClipDatabase::Column::note, std::string("x")}}));
    db->remove(records->front().id);
    EXPECT_FALSE(db->update(records->front().id, {{ClipDatabase::Column::note, std::string("x")}}));
    ASSERT_FALSE(db->save());
    EXPECT_TRUE(db->update(fresh, {{ClipDatabase::Column::note, std::string("y")}}));
    db->removeAll();
    EXPECT_FALSE(db->update(fresh, {{ClipDatabase::Column::note, std::string("z")}}));
}

// The clip table as the first files were written. Opened, such a file gains the columns added
// since and then has the columns of a file made by the column table (name, type, NOT NULL,
// default, order); rows written either way read alike.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE ClipRecord (
  id                TEXT    NOT NULL UNIQUE,
  contentData       BLOB    NOT NULL,
  categoryRaw       TEXT    NOT NULL,
  timestamp         REAL    NOT NULL,
  sourceApp TEXT, sourceBundleID TEXT,
  isPinned          INTEGER NOT NULL,
  pinboardName TEXT,
  rtfData           BLOB,
  smartTag TEXT, summary TEXT, linkTitle TEXT, linkDescription TEXT, linkSiteName TEXT,
  linkImageFilename TEXT, linkIconFilename TEXT, imageTags TEXT, imageOCRText TEXT,
  imageFormat TEXT, colorName TEXT, colorFamily TEXT, sourceURL TEXT, sourceSiteName TEXT,
  isSensitive       INTEGER NOT NULL DEFAULT 0,
  note TEXT, figmaArchive TEXT,
  reminderData      BLOB,
  ownTags TEXT
) STRICT;
CREATE INDEX ClipRecordByTime ON ClipRecord (timestamp);
INSERT INTO ClipRecord (id, contentData, categoryRaw, timestamp, sourceApp, isPinned, pinboardName, rtfData,
                        smartTag, note, reminderData, ownTags)
VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', CAST('{"text":{"_0":"kept"}}' AS BLOB), 'text', 12.5, 'Editor', 1,
        'Work', X'', 'Note', 'n', NULL, 'a, b');
)sql";

// Describes the table as text, one line a column, so that comparing two strings compares columns
// and their order at once. In the first schema, id gives "id TEXT 1 null 0" and isSensitive gives
// "isSensitive INTEGER 1 0 0".
std::string columnsOf(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_xinfo(ClipRecord)", -1, &s, nullptr);
    std::string columns;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 1; i <= 5; ++i) {  // name, type, notnull, default, pk
            const auto* text = sqlite3_column_text(s, i);
            columns += text ? reinterpret_cast<const char*>(text) : "null";
            columns += i < 5 ? " " : "\n";
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return columns;
}

// Builds one file with the old statements and one through ClipDatabase, then checks that opening
// brings the old one to the same columns and that rows can be read, replaced and updated there.
TEST(ClipDatabaseTest, FilesOfTheFirstSchemaReadAndWriteAsBefore)
{
    QTemporaryDir dir;
    const std::string first = (dir.path() + "/first.store").toStdString();
    const std::string fresh = (dir.path() + "/fresh.store").toStdString();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(first.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(ClipDatabase::open(fresh));
    // Checked before the old file is opened: if both had the same columns already, the equality
    // expected below would prove nothing.
    EXPECT_NE(columnsOf(fresh), columnsOf(first));

    auto db = ClipDatabase::open(first);
    ASSERT_TRUE(db);
    // No save() comes in between, so the missing columns must have been added by open() itself.
    EXPECT_EQ(columnsOf(fresh), columnsOf(first));
    auto records = db->fetchAll();
    ASSERT_EQ(records->size(), 1u);
    // A reference into records, which is assigned anew further down. It must not be used after
    // that, hence the copy in changed.
    const ClipRecord& kept = records->front();
    EXPECT_EQ(kept.id, "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(kept.contentData, R"({"text":{"_0":"kept"}})");
    EXPECT_EQ(kept.timestamp, 12.5);
    EXPECT_EQ(kept.sourceApp, "Editor");
    EXPECT_FALSE(kept.sourceAppID);
    EXPECT_TRUE(kept.isPinned);
    // The row was written with X'', an empty blob, which must read as an empty string. The
    // reminder written as NULL, and the HTML column that was only just added, must read as absent.
    EXPECT_EQ(kept.rtfData, std::string());
    EXPECT_FALSE(kept.isSensitive);
    EXPECT_EQ(kept.ownTags, "a, b");
    EXPECT_FALSE(kept.reminderData);
    EXPECT_FALSE(kept.htmlData);

    // Every column written and read back through the statements the table makes.
    ClipRecord changed = kept;
    changed.summary = "s";
    changed.isSensitive = true;
    changed.reminderData = std::string("\0r", 2);
    // The length is given because a plain literal would end at the zero byte: three characters,
    // the zero and four more make 8. Both byte columns must therefore be written and read by
    // length.
    changed.htmlData = std::string("<p>\0</p>", 8);
    db->insert(changed);
    // Queued behind the insert of the same record, so it has to be applied on top of it. The
    // monostate sets the column to NULL; the other values are a number and a text.
    ASSERT_TRUE(db->update(kept.id, {{ClipDatabase::Column::note, std::monostate()},
                                     {ClipDatabase::Column::timestamp, 20.0},
                                     {ClipDatabase::Column::imageFormat, std::string("PNG")}}));
    ASSERT_FALSE(db->save());
    // Builds the expected row by laying the three updates over what was inserted: note "n" becomes
    // absent, 12.5 becomes 20, and the image format becomes "PNG". Applied in the other order, the
    // insert would bring the old note and time back.
    changed.note.reset();
    changed.timestamp = 20;
    changed.imageFormat = "PNG";
    records = ClipDatabase::open(first)->fetchAll();
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front(), changed);
}

// A store of the first version holds each text as JSON. Opened, it is marked as this version's at
// once, without rewriting its history: every clip reads as it did, in the same order, and each
// record stays byte for byte.
TEST_F(StorePersistenceTest, AStoreOfTheFirstVersionOpensWithEveryClipAsItWas)
{
    auto& s = open();
    // The quotes, the line break and the characters beyond ASCII have to pass through JSON
    // escaping unharmed. The padding varies the lengths: clip 6 gets 480 extra characters, clip 7
    // none.
    for (int i = 0; i < 300; ++i)
        s.addText("clip " + std::to_string(i) + " of the history, a line\nand \"quoted\" caf\xC3\xA9 \xF0\x9F\x8E\x89 "
                      + std::string(std::size_t(i % 7) * 80, 'x'),
                  std::nullopt, std::nullopt, "Editor", "org.example.editor");
    ASSERT_TRUE(s.addImageData(picture("PNG", 4, 3), std::nullopt, std::nullopt));
    const auto before = s.items();
    store.reset();
    const std::string path = dataPath("morvel.store").toStdString();
    const std::string unreadable = Uuid::random().toString();
    std::map<std::string, std::string> firstForms;
    {
        auto db = ClipDatabase::open(path);
        const auto records = db->fetchAll();
        ASSERT_TRUE(records);
        for (auto record : *records) {
            // Only texts are put into the first version's form. The image, and anything that does
            // not decode, keeps its bytes, and firstForms notes for each id what the file must
            // still hold at the end.
            if (const auto content = ClipContent::decode(record.contentData); content && content->isText())
                record.contentData = nlohmann::json{{"text", {{"_0", content->text()}}}}.dump();
            firstForms[record.id] = record.contentData;
            db->insert(record);
        }
        ClipRecord bad;
        bad.id = unreadable;
        // Valid JSON of the right shape but with a number where the text belongs, so it cannot be
        // decoded. It must not stop the store from opening, and must stay in the file unchanged.
        bad.contentData = R"({"text":{"_0":5}})";
        bad.categoryRaw = "text";
        db->insert(bad);
        firstForms[unreadable] = bad.contentData;
        ASSERT_FALSE(db->save());
    }
    // Must come after the last ClipDatabase::open() of the preparation, since opening marks the
    // file with the current version again.
    sql(dataPath("morvel.store"), "PRAGMA user_version = 1; VACUUM;");

    EXPECT_EQ(open().items(), before);
    store.reset();
    const auto records = ClipDatabase::open(path)->fetchAll();
    ASSERT_TRUE(records);
    // firstForms includes the unreadable record, so this also fails if opening dropped what it
    // could not decode.
    ASSERT_EQ(records->size(), firstForms.size());
    for (const auto& record : *records)
        EXPECT_EQ(record.contentData, firstForms.at(record.id)) << record.id;
    EXPECT_EQ(intOf(path, "PRAGMA user_version"), ClipDatabase::kVersion);
}

// When the file cannot be marked (here another program holds its write lock), the store is refused
// with the reason and left as it was: still of the first version, each text as it was.
TEST_F(StorePersistenceTest, AStoreThatCannotBeUpgradedIsRefusedAndLeftAsItWas)
{
    open();
    addText("one text");
    addText("another text " + std::string(300, 'y'));
    store.reset();
    const std::string path = dataPath("morvel.store").toStdString();
    {
        auto db = ClipDatabase::open(path);
        const auto records = db->fetchAll();
        ASSERT_TRUE(records);
        for (auto record : *records) {
            record.contentData =
                nlohmann::json{{"text", {{"_0", ClipContent::decode(record.contentData)->text()}}}}.dump();
            db->insert(record);
        }
        ASSERT_FALSE(db->save());
    }
    sql(dataPath("morvel.store"), "PRAGMA user_version = 1;");
    // Read through openReader(), which leaves the version mark alone. open() would mark the file
    // as current, and nothing would be left for the store to be refused over.
    const auto firstForms = ClipDatabase::openReader(path)->fetchAll().value();

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, not at the first write. Another connection can then
    // still open and read the file but cannot change it, which is the state the store has to cope
    // with.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        open();
        // Reached only if open() did not throw. An exception of another type is not caught here
        // and fails the test through gtest.
        ADD_FAILURE() << "opened";
    } catch (const StoreOpenError& error) {
        EXPECT_TRUE(error.reason().contains(QLatin1String("could not be brought to this version's form")))
            << error.reason().toStdString();
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Checked only after the lock is released, and before anything else opens the file for
    // writing, so the values are those the refused opening left behind.
    EXPECT_EQ(intOf(path, "PRAGMA user_version"), 1);
    EXPECT_EQ(ClipDatabase::openReader(path)->fetchAll().value(), firstForms);

    // Once the file is free, it opens with both texts.
    EXPECT_EQ(open().items().size(), 2u);
}

// Files made before kept HTML where RTF goes; opened, it moves to its own column.
TEST(ClipDatabaseTest, HtmlKeptAsRichTextInFilesOfTheFirstSchemaMovesToItsOwnColumn)
{
    QTemporaryDir dir;
    const std::string first = (dir.path() + "/first.store").toStdString();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(first.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        // Row A holds HTML in the RTF column and must move. Row B is RTF in spite of the blank
        // before its brace and must stay. The row from the schema has an empty value there, which
        // must stay an empty RTF and not turn into HTML.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO ClipRecord (id, contentData, categoryRaw, timestamp, isPinned, rtfData) "
                               "VALUES ('A', CAST('{}' AS BLOB), 'text', 1, 0, CAST('<b>x</b>' AS BLOB)), "
                               "('B', CAST('{}' AS BLOB), 'text', 2, 0, CAST(' {\\rtf1 y}' AS BLOB));",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The first pass moves the HTML; the second opens a file where that is already done and must
    // find the same values, so the move does no harm when repeated.
    for (int opening = 0; opening < 2; ++opening) {
        auto records = ClipDatabase::open(first)->fetchAll();
        ASSERT_EQ(records->size(), 3u);
        std::map<std::string, std::pair<std::optional<std::string>, std::optional<std::string>>> rich;
        for (const auto& r : *records)
            rich[r.id] = {r.rtfData, r.htmlData};
        EXPECT_EQ(rich["A"], std::make_pair(std::optional<std::string>(), std::optional<std::string>("<b>x</b>")));
        EXPECT_EQ(rich["B"], std::make_pair(std::optional<std::string>(" {\\rtf1 y}"), std::optional<std::string>()));
        EXPECT_EQ(rich["6F9619FF-8B86-D011-B42D-00C04FC964FF"],
                  std::make_pair(std::optional<std::string>(""), std::optional<std::string>()));
    }
}

// A long text is written on another thread into a file of its own, then its record. What is changed
// meanwhile waits for it; closing the store waits for both; a failed write is tried again with the
// rest (the text in the row when its file could not be written). The clip comes back whole, and its
// file goes with it.
TEST_F(StorePersistenceTest, ALongTextIsWrittenApartAndWhatFollowsWaitsForIt)
{
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
    // Only collects the pairs. Until the test calls them, the store is in the state it has while
    // the other thread is still busy. The first function is the work, the second what follows on
    // the store's own thread.
    offMainThread = [&handed](std::function<void()> work, std::function<void()> then) {
        handed.emplace_back(std::move(work), std::move(then));
    };
    // Well past the size from which a text gets a file of its own, with multi-byte characters,
    // backslashes, tabs and a control character, so that escaping or decoding on the way would
    // show.
    std::string lines;
    while (lines.size() < 3 * ClipDatabase::apartBytes)
        lines += "caf\xC3\xA9 \\ a line with\ttabs and escapes \x01\n";
    // Opens the file anew on each call, so it sees only what has been saved and nothing the store
    // still has queued.
    const auto stored = [this](const Uuid& id) -> std::optional<ClipRecord> {
        auto records = ClipDatabase::open(dataPath("morvel.store").toStdString())->fetchAll().value();
        for (auto& record : records)
            if (record.id == id.toString())
                return std::move(record);
        return std::nullopt;
    };
    const auto textFile = [this](const Uuid& id) {
        return dataPath("texts/" + QString::fromStdString(id.toString()) + ".txt");
    };
    enum class Failing { nothing, record, file };

    for (const Failing failing : {Failing::nothing, Failing::record, Failing::file}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const std::string text = std::to_string(static_cast<int>(failing)) + " long text, \"quoted\"\n" + lines;
        handed.clear();
        auto& s = restart();
        PreparedText prepared = PreparedText::prepare(text);
        s.addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt, &prepared);
        ASSERT_EQ(handed.size(), 1u);
        const Uuid id = s.items().at(0).id;
        s.setNote("kept too", id);
        // The note was set while the text was unwritten. Neither may be in the file yet: the
        // note's change belongs to a record that does not exist there.
        EXPECT_FALSE(stored(id));

        if (failing == Failing::record) {  // another connection holds the write lock until the write has given up
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            // The lock does not touch the text's file, so that part succeeds and only the record
            // fails. The follow-up, run once the lock is gone, learns of the failure, and the
            // record must be saved with textApart set by the time the store is closed.
            handed[0].first();
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            handed[0].second();
        } else if (failing == Failing::file) {  // no folder for the texts can be made
            QDir(dataPath("texts")).removeRecursively();
            // A plain file takes the name of the texts folder, so the folder cannot be made. The
            // text must then end up in the row itself, with textApart false.
            QFile blocker(dataPath("texts"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            handed[0].first();
            handed[0].second();
        } else {
            // The work runs on a real thread here while this one closes the store. The follow-up
            // is never called, so closing alone has to see the write through and save the note
            // after it.
            std::thread writer(handed[0].first);
            store.reset();  // waits for the write, then saves the note
            writer.join();
        }
        store.reset();
        const auto record = stored(id);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->note, "kept too");
        EXPECT_EQ(record->textApart, failing != Failing::file);
        if (failing == Failing::file) {
            EXPECT_EQ(ClipContent::decode(record->contentData).value().text(), text);
            QFile::remove(dataPath("texts"));
            continue;
        }
        QFile file(textFile(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
        EXPECT_TRUE(file.readAll().toStdString() == text);

        handed.clear();
        auto& reopened = restart();
        ASSERT_EQ(handed.size(), 1u);  // its text is read elsewhere
        handed[0].first();
        handed[0].second();
        ASSERT_TRUE(reopened.items().at(0).content.text() == text);
        EXPECT_EQ(reopened.items().at(0).id, id);
        // The file is looked for straight after the removal, without running any handed-off work,
        // so remove() has to take it along by itself.
        reopened.remove(id);
        EXPECT_FALSE(QFileInfo::exists(textFile(id)));
    }
}

// Long texts copied one after another, each while the one before is still being written, and one
// behind a save that failed: every one goes apart, and their records keep the order of the queue.
TEST_F(StorePersistenceTest, EveryLongTextGoesApartWhateverIsQueued)
{
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
    offMainThread = [&handed](std::function<void()> work, std::function<void()> then) {
        handed.emplace_back(std::move(work), std::move(then));
    };
    auto& s = open();
    s.addText("short", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Another connection holds the write lock: the next save fails and keeps its changes queued.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Makes saves give up soon on the lock instead of holding up the test.
    ClipboardStoreTestAccess::setBusyTimeout(s, 10);
    s.setNote("queued", s.items()[0].id);
    std::vector<Uuid> ids;
    for (int i = 0; i < 3; ++i) {
        const std::string text = std::to_string(i) + " long text " + std::string(ClipDatabase::apartBytes, 'x');
        PreparedText prepared = PreparedText::prepare(text);
        s.addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt, &prepared);
        ids.push_back(s.items()[0].id);
    }
    // The queued note and its failed save must not push a long text into the row: each of the
    // three is handed off as soon as it is added.
    ASSERT_EQ(handed.size(), 3u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The last file is written first: nothing after the first unwritten one is saved before it.
    handed[2].first();
    handed[2].second();
    handed[0].first();
    handed[0].second();
    handed[1].first();
    handed[1].second();
    store.reset();

    auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
    auto fetched = db->fetchAll();
    ASSERT_TRUE(fetched);
    std::map<std::string, ClipRecord> records;
    for (auto& record : *fetched)
        records.emplace(record.id, std::move(record));
    for (const Uuid& id : ids) {
        SCOPED_TRACE(id.toString());
        ASSERT_TRUE(records.contains(id.toString()));
        EXPECT_TRUE(records.at(id.toString()).textApart);
        // The text is longer than apartBytes, so a record this small shows that the row does not
        // hold it a second time.
        EXPECT_LT(records.at(id.toString()).contentData.size(), std::size_t(1024));
        EXPECT_TRUE(QFileInfo::exists(dataPath("texts/" + QString::fromStdString(id.toString()) + ".txt")));
    }
    EXPECT_EQ(records.size(), 4u);
}

// A removal of many clips is saved on another thread while the history in memory changes on: what
// follows waits for it, a failed save is tried again later, and a quit before the work has run
// saves it all (the work handed off then does nothing). Each time the file holds the history whole.
TEST_F(StorePersistenceTest, ALargeRemovalIsSavedApartAndTheFileFollowsWhole)
{
    // Set before the store opens, so that the history limit does not trim the clips the rounds
    // below count on.
    unlimited = true;
    auto& first = open();
    // Enough for three removals of more than a save apart's worth.
    const std::size_t clips = 3 * (ClipboardStore::saveApartChanges + 1) + 10;
    for (std::size_t i = 0; i < clips; ++i)
        first.addText("clip " + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
    offMainThread = [&handed](std::function<void()> work, std::function<void()> then) {
        handed.emplace_back(std::move(work), std::move(then));
    };
    // Takes one pair at a time and moves it out before running it, since a follow-up may hand off
    // more work and so change the vector. That new work is run too, until nothing is left.
    const auto runHanded = [&handed] {
        while (!handed.empty()) {
            auto [work, then] = std::move(handed.front());
            handed.erase(handed.begin());
            work();
            then();
        }
    };
    // Each clip's id and note, in the file and in memory.
    using Clips = std::map<std::string, std::optional<std::string>>;
    const auto stored = [this] {
        Clips found;
        const auto records = ClipDatabase::open(dataPath("morvel.store").toStdString())->fetchAll();
        for (const auto& record : records.value())
            found[record.id] = record.note;
        return found;
    };
    const auto held = [this] {
        Clips found;
        for (const auto& item : store->items())
            found[item.id.toString()] = item.details().note;
        return found;
    };
    enum class Then { saved, failedFirst, quit };
    for (const Then then : {Then::saved, Then::failedFirst, Then::quit}) {
        SCOPED_TRACE(static_cast<int>(then));
        auto& s = restart();
        runHanded();
        ASSERT_FALSE(s.loading());
        const Clips before = stored();
        ASSERT_GT(s.items().size(), ClipboardStore::saveApartChanges + 1);
        std::vector<Uuid> gone;
        // Starts at 1, so the newest clip stays, and stops at one more than saveApartChanges, the
        // first size that is sure to be saved apart.
        for (std::size_t i = 1; gone.size() <= ClipboardStore::saveApartChanges; ++i)
            gone.push_back(s.items()[i].id);
        s.remove(gone);
        ASSERT_TRUE(s.savingApart());
        ASSERT_EQ(handed.size(), 1u);
        s.addText("copied meanwhile " + std::to_string(static_cast<int>(then)), std::nullopt, std::nullopt,
                  std::nullopt, std::nullopt);
        // The last clip is the oldest and was saved long ago, so this is a change to an existing
        // row, next to the new row of the clip just copied. Both have to wait behind the removal.
        s.setNote("noted meanwhile", s.items().back().id);
        EXPECT_EQ(stored(), before) << "nothing written before the work";
        // Changes that are merely on their way do not count as unsaved; the list fills only once a
        // save has failed, as the failing round shows.
        EXPECT_TRUE(s.unsavedClips().empty());
        if (then == Then::failedFirst) {
            // Another connection holds the write lock: the save fails, and is tried again later.
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            ClipboardStoreTestAccess::setBusyTimeout(s, 10);
            runHanded();
            EXPECT_FALSE(s.savingApart());
            EXPECT_FALSE(s.unsavedClips().empty());
            EXPECT_EQ(stored(), before);
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            // The retry hangs on the scheduler, so moving its clock starts it. It is as large as
            // before and is handed off again, which leaves the second run to runHanded() below.
            scheduler.advance(ClipboardStore::saveRetrySeconds);
            ASSERT_TRUE(s.savingApart());
        }
        const Clips expected = held();
        // One clip was copied meanwhile and the removed ones are gone; the note changes no count.
        EXPECT_EQ(expected.size(), before.size() + 1 - gone.size());
        if (then == Then::quit) {
            // Closes the store while its work still waits in handed, so closing must save
            // everything itself. The work is run only after the check, when the store no longer
            // exists, and so must not reach into it.
            store.reset();
            EXPECT_EQ(stored(), expected);
            runHanded();
        } else {
            runHanded();
            EXPECT_FALSE(s.savingApart());
            EXPECT_TRUE(s.unsavedClips().empty());
            EXPECT_EQ(stored(), expected);
        }
    }
}

// At start a long text is read on another thread: its clip is shown once the text is in, in its
// place by time. A clearing of the history meanwhile takes it too, unless it is kept from clearing
// (on a pinboard) or pinned clips go as well.
TEST_F(StorePersistenceTest, ALongTextIsReadAfterTheStoreOpens)
{
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
    offMainThread = [&handed](std::function<void()> work, std::function<void()> then) {
        handed.emplace_back(std::move(work), std::move(then));
    };
    const auto runHanded = [&handed] {
        // Empties the vector first and runs only what was in it. Work handed off during the run
        // waits for the next call.
        for (auto& [work, then] : std::exchange(handed, {})) {
            work();
            then();
        }
    };
    const auto texts = [this] {
        std::vector<std::string> all;
        for (const auto& item : store->items())
            all.push_back(std::string(item.content.text().substr(0, 10)));
        // Ten characters are enough to tell the clips apart; for the long one they are "long text
        // " with its trailing blank.
        return all;
    };
    // clearing without a value means no clearing at all; false clears but spares pinned clips,
    // true takes those too. shown is the history expected afterwards, newest first.
    struct Case {
        const char* name;
        std::optional<bool> clearing;  // including pinned clips
        bool onPinboard;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"read", std::nullopt, false, {"newest", "long text ", "oldest"}},
        {"cleared meanwhile", false, false, {}},
        {"on a pinboard, cleared meanwhile", false, true, {"long text "}},
        {"on a pinboard, cleared with pinned clips", true, true, {}},
    };
    // Done once for all cases: the list of pinboards lives in the defaults, not in the data folder
    // that each case deletes.
    open().createPinboard("Kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        QDir(dataPath("")).removeRecursively();
        auto& s = open();
        s.addText("oldest", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // Gives the clips different times, so that the place of the long text between the other
        // two is settled by time.
        scheduler.advance(1);
        const std::string text = "long text " + std::string(2 * ClipDatabase::apartBytes, 'x');
        PreparedText prepared = PreparedText::prepare(text);
        s.addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt, &prepared);
        if (c.onPinboard)
            s.setPinboard(std::string("Kept"), s.items()[0].id);
        // Writes the long text before the restart; otherwise there would be no file for the next
        // store to read.
        runHanded();
        scheduler.advance(1);
        s.addText("newest", std::nullopt, std::nullopt, std::nullopt, std::nullopt);

        auto& reopened = restart();
        ASSERT_EQ(handed.size(), 1u);
        // The clip is left out while its text is being read, not shown empty or cut short.
        EXPECT_EQ(texts(), (std::vector<std::string>{"newest", "oldest"}));
        // The clearing happens while the long clip is not yet in the list, so the store has to
        // remember it and apply it when the text arrives.
        if (c.clearing)
            reopened.clear(*c.clearing);
        runHanded();
        EXPECT_EQ(texts(), c.shown);
        // Starts once more to see that the result is in the file too: a clip cleared while it was
        // being read must not come back.
        restart();
        runHanded();
        EXPECT_EQ(texts(), c.shown);
    }
}

// A record that says its text is in a file no longer there is no clip: it stays stored, unread.
TEST_F(StorePersistenceTest, ALongTextWhoseFileIsGoneIsNotShown)
{
    auto& s = open();
    s.addText("good", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    store.reset();
    {
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        ClipRecord apart;
        apart.id = Uuid::random().toString();
        // An empty text decodes without trouble, so it is the mark textApart together with the
        // missing file that makes this record unreadable.
        apart.contentData = ClipContent::makeText("").encode();
        apart.categoryRaw = "text";
        apart.textApart = true;
        db->insert(apart);
        ASSERT_FALSE(db->save());
    }
    ASSERT_EQ(open().items().size(), 1u);
    EXPECT_EQ(store->items()[0].content.text(), "good");
    EXPECT_TRUE(hasLine(systemLines, "Morvel: 1 record(s) could not be decoded (kept in store, omitted from view)"));
}

// Follows one streak of failures from its first failed save to the save that ends it, by the log
// lines and toasts it causes and by what the file holds in the end.
TEST_F(StorePersistenceTest, FailedSavesAreRetriedAndToldOncePerStreak)
{
    auto& s = open();
    s.addText("one", std::nullopt, std::nullopt, std::nullopt, std::nullopt);

    // Another connection holds the write lock: saves fail and keep their changes.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("morvel.store").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ClipboardStoreTestAccess::setBusyTimeout(s, 10);
    for (const char* text : {"two", "three", "four"})
        s.addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The last clip is the oldest, "one", which was saved before the lock was taken. Its removal
    // has to survive the streak like the three new texts.
    s.remove(s.items().back().id);  // a save of its own, failing too
    // Four saves have failed by now, one for each text and one for the removal, but only the first
    // is told, in one log line and one toast.
    EXPECT_EQ(systemLines, (std::vector<std::string>{"Morvel: context.save() failed — database is locked"}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Clips can\u2019t be saved: database is locked"}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The next save writes everything and says so.
    s.addText("five", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The count in the line covers the whole streak: "two", "three", "four" and the removal make
    // 4.
    EXPECT_EQ(systemLines.back(), "Morvel: context.save() works again, after 4 failed");
    EXPECT_EQ(toasts.back(), "Clips are saved again");
    EXPECT_EQ(toasts.size(), 2u);
    std::vector<std::string> texts;
    for (const auto& item : restart().items())
        texts.push_back(std::string(item.content.text()));
    // "one" is missing and the rest are all there, so the save that worked wrote the queued
    // changes as well as its own.
    EXPECT_EQ(texts, (std::vector<std::string>{"five", "four", "three", "two"}));
}

}
}

namespace morvel::testing {
namespace {

// Looks icons up through the XDG data folder: an application id is matched to a desktop entry of
// that name, whose Icon line gives the picture.
TEST_F(StorePersistenceTest, AppIconsComeFromDesktopEntries)
{
    auto& s = open();
    // The environment belongs to the whole process, so the old value is put back at the end. A
    // null value means the variable was not set, which differs from set but empty, so it is then
    // unset again. The checks in between are EXPECT_, which carry on after a failure, so that step
    // is still reached.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (root.path() + "/share").toUtf8());
    QDir().mkpath(root.path() + "/share/applications");
    // An absolute path in the Icon line, so the result does not depend on the icon themes of the
    // machine.
    const QString icon = writeFile(root.path() + "/icon.png", picture("PNG", 16, 16));
    writeFile(root.path() + "/share/applications/org.example.Editor.desktop",
              ("[Desktop Entry]\nType=Application\nName=Editor\nIcon=" + icon + "\n").toUtf8());
    const auto image = s.appIcon(std::string("org.example.Editor"));
    EXPECT_TRUE(image && !image->isNull());
    // No id, an id without an entry and an id made of path parts all give no image instead of an
    // error.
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
