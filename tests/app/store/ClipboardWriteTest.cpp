/*
 * Tests of writing a stored clip back to the clipboard. Each test puts clips in the store, or
 * builds them by hand, calls writeToClipboard, and then looks at what memoryClipboard offers, at
 * the ledger's pending skips, or at the folders left under "run". Several tests change or remove
 * files on disk between the copy and the write, because a file clip has both a source file and a
 * payload kept by the store. Delayed work runs only as the tests advance the scheduler.
 */
#include "StoreFixture.h"

namespace morvel::testing {
namespace {

class ClipboardWriteTest : public StoreFixture {
protected:
    // The store is open before each test body starts; a test that needs a fresh one restarts it or
    // opens it again itself.
    void SetUp() override { open(); }
};

TEST_F(ClipboardWriteTest, CountsTheWriteAndMovesTheClipLater)
{
    addText("older");
    addText("newer");
    // New clips go to the front, so index 1 is "older". The clip is held as a copy because its
    // place in the list changes below.
    const ClipItem older = store->items()[1];
    ASSERT_TRUE(store->writeToClipboard(older, false, true));
    EXPECT_EQ(memoryClipboard.text(), "older");
    // A write that succeeds adds one pending skip. Nothing in this test uses it up, so the second
    // write brings the count to 2.
    EXPECT_EQ(store->ledger().pendingSkips(), 1);
    EXPECT_EQ(store->items()[0].content.text(), "newer");
    // The move falls between 0.34 and 0.36 on the scheduler. Checking both sides catches a move
    // made at once as well as one that never comes.
    scheduler.advance(0.34);
    EXPECT_EQ(store->items()[0].content.text(), "newer");
    scheduler.advance(0.02);
    EXPECT_EQ(store->items()[0].content.text(), "older");

    // A sequential paste step never reorders.
    ASSERT_TRUE(store->writeToClipboard(store->items()[1], false, false));
    // By now "newer" is at index 1. A wait of 1 is far past the delay seen above, so a move still
    // pending would show.
    scheduler.advance(1);
    EXPECT_EQ(store->items()[0].content.text(), "older");
    EXPECT_EQ(store->ledger().pendingSkips(), 2);
}

TEST_F(ClipboardWriteTest, AMissingPayloadChangesNothingAndReportsFailure)
{
    // Known text and its change count are noted first, so a write that cleared the clipboard
    // before finding the payload missing would fail both checks below.
    memoryClipboard.copyFromElsewhere("kept");
    const long count = memoryClipboard.changeCount();
    ClipItem picture;
    picture.id = Uuid::random();
    picture.content = ClipContent::makeImage("MISSING.png");
    ClipItem escape = picture;
    // A name that climbs out of the payload folder has to be refused just like a name with no
    // payload.
    escape.content = ClipContent::makeVideo("../../../etc/hostname");
    ClipItem file = picture;
    file.content = ClipContent::makeFile("GONE", "a.txt");
    for (const auto& item : {picture, escape, file}) {
        SCOPED_TRACE(item.content.encode());
        EXPECT_FALSE(store->writeToClipboard(item, false, true));
    }
    EXPECT_EQ(memoryClipboard.text(), "kept");
    EXPECT_EQ(memoryClipboard.changeCount(), count);
    EXPECT_EQ(store->ledger().pendingSkips(), 0);
}

// A picture whose pixels would pass the decode limit is never decoded for a paste: it goes out as
// its PNG alone.
TEST_F(ClipboardWriteTest, APictureTooLargeToDecodeGoesOutAsItsPNG)
{
    ASSERT_TRUE(store->addImageData(picture("PNG"), std::nullopt, std::nullopt));
    const std::string name = store->items()[0].content.filename();
    const QByteArray bomb = pictureBomb(16000);
    // The small picture gives the store a valid item and file name; its bytes are then swapped on
    // disk. The restart makes the store meet the swapped file instead of anything it held of the
    // first one.
    writeFile(store->imageDirectory() + "/" + QString::fromStdString(name), bomb);
    restart();
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    ASSERT_NE(memoryClipboard.mimeData(), nullptr);
    EXPECT_FALSE(memoryClipboard.mimeData()->hasImage());
    EXPECT_EQ(memoryClipboard.mimeData()->data("image/png"), bomb);
}

// A file clip goes on the clipboard under the name it had: as the file it was copied from while
// that is still there as it was, else as a copy of its payload in a private folder of the runtime
// folder (made again at each write). As text it is that file's path, which a terminal pastes.
TEST_F(ClipboardWriteTest, AFileClipIsOfferedFromWhereItWasCopiedWhileUnchanged)
{
    const QString folder = root.path() + "/src";
    // afterCopy runs once the file is in the store and before the first write; fromSource tells
    // whether the source path or a private copy is expected.
    struct Case {
        const char* name;
        std::function<void(const QString& source)> afterCopy;
        bool fromSource;
    };
    const Case cases[] = {
        {"unchanged", [](const QString&) {}, true},
        {"written to since", [](const QString& source) { writeFile(source, "%PDF-1.4 edited since"); }, false},
        {"moved away", [](const QString& source) { QFile::rename(source, source + ".moved"); }, false},
        {"another file of that name",
         [](const QString& source) {
             // In this fourth case the source held "%PDF-1.4 made 4" and its replacement holds
             // "%PDF-1.4 made 1": same path, same length, other bytes. A match of name and size is
             // therefore not enough to offer the source.
             QFile::rename(source, source + ".old");
             writeFile(source, "%PDF-1.4 made 1");
         },
         false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(folder);
        const QString source = writeFile(folder + "/report.pdf", "%PDF-1.4 made " + QByteArray::number(++made));
        ASSERT_TRUE(store->addFile(source, std::nullopt, std::nullopt));
        const ClipItem clip = store->items()[0];
        c.afterCopy(source);
        // The second write must not leave a second folder beside the first.
        for (int write = 0; write < 2; ++write) {
            ASSERT_TRUE(store->writeToClipboard(clip, false, false));
            ASSERT_NE(memoryClipboard.mimeData(), nullptr);
            const QString offered = memoryClipboard.mimeData()->urls().value(0).toLocalFile();
            EXPECT_EQ(QFileInfo(offered).fileName(), "report.pdf");
            EXPECT_EQ(memoryClipboard.mimeData()->text().toStdString(), offered.toStdString());
            const auto copies = QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs);
            if (c.fromSource) {
                EXPECT_EQ(offered, source);
                EXPECT_TRUE(copies.isEmpty());
                continue;
            }
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(offered, root.path() + "/run/" + copies[0] + "/report.pdf");
            QFile copy(offered);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            // The copy holds the bytes as they were when copied: "made 2" in the second case,
            // although the source now reads "edited since".
            EXPECT_EQ(copy.readAll(), "%PDF-1.4 made " + QByteArray::number(made));
            const auto mode = std::filesystem::status((root.path() + "/run/" + copies[0]).toStdString()).permissions();
            // Equality is meant: one permission bit for group or others would fail it.
            EXPECT_EQ(mode, std::filesystem::perms::owner_all);
        }
        QDir(folder).removeRecursively();
    }
}

// The runtime folder holds the copy of the file clip on the clipboard and no other: a write of
// another clip, or another program's copy, lets go of it; at quit and at launch none is left.
TEST_F(ClipboardWriteTest, OnlyTheCopyOfTheFileOnTheClipboardIsHeld)
{
    QDir().mkpath(root.path() + "/src");
    std::vector<ClipItem> files;
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
        const QString source = writeFile(root.path() + "/src/" + name, QByteArray("%PDF-1.4 ") + name);
        ASSERT_TRUE(store->addFile(source, std::nullopt, std::nullopt));
        files.push_back(store->items()[0]);
        // With the source gone, each write has to make a private copy; otherwise the source itself
        // would be offered and no folder would appear.
        QFile::remove(source);
    }
    // Lists the files of all paste folders together, so a leftover folder adds a second name and
    // breaks the comparison with a single one.
    const auto copies = [this] {
        QStringList names;
        for (const auto& folder : QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs))
            names << QDir(root.path() + "/run/" + folder).entryList(QDir::Files);
        return names;
    };
    // The order covers a change of file, a return to an earlier file and the same file twice in a
    // row.
    for (const auto& file : {files[0], files[1], files[2], files[1], files[1]}) {
        ASSERT_TRUE(store->writeToClipboard(file, false, false));
        EXPECT_EQ(copies(), QStringList{QString::fromStdString(file.content.originalName())});
    }
    addText("words");
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    EXPECT_TRUE(copies().isEmpty());

    ASSERT_TRUE(store->writeToClipboard(files[0], false, false));
    // Called directly, this lets go of the copy without another write to the clipboard.
    store->releasePasteCopy();
    EXPECT_TRUE(copies().isEmpty());

    ASSERT_TRUE(store->writeToClipboard(files[0], false, false));
    store.reset();
    EXPECT_TRUE(QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs).isEmpty());
    // A folder planted while no store is open plays one left behind by an earlier run; opening has
    // to clear it.
    QDir().mkpath(root.path() + "/run/morvel-paste-LEFT");
    open();
    EXPECT_TRUE(QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs).isEmpty());
}
}
}
