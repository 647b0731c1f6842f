#include "StoreFixture.h"

namespace morvel::testing {
namespace {

class ClipboardWriteTest : public StoreFixture {
protected:
    void SetUp() override { open(); }
};

TEST_F(ClipboardWriteTest, CountsTheWriteAndMovesTheClipLater)
{
    addText("older");
    addText("newer");
    const ClipItem older = store->items()[1];
    ASSERT_TRUE(store->writeToClipboard(older, false, true));
    EXPECT_EQ(memoryClipboard.text(), "older");
    EXPECT_EQ(store->ledger().pendingSkips(), 1);
    EXPECT_EQ(store->items()[0].content.text(), "newer");
    scheduler.advance(0.34);
    EXPECT_EQ(store->items()[0].content.text(), "newer");
    scheduler.advance(0.02);
    EXPECT_EQ(store->items()[0].content.text(), "older");

    // A sequential paste step never reorders.
    ASSERT_TRUE(store->writeToClipboard(store->items()[1], false, false));
    scheduler.advance(1);
    EXPECT_EQ(store->items()[0].content.text(), "older");
    EXPECT_EQ(store->ledger().pendingSkips(), 2);
}

TEST_F(ClipboardWriteTest, AMissingPayloadChangesNothingAndReportsFailure)
{
    memoryClipboard.copyFromElsewhere("kept");
    const long count = memoryClipboard.changeCount();
    ClipItem picture;
    picture.id = Uuid::random();
    picture.content = ClipContent::makeImage("MISSING.png");
    ClipItem escape = picture;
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
    writeFile(store->imageDirectory() + "/" + QString::fromStdString(name), bomb);
    restart();
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    ASSERT_NE(memoryClipboard.mimeData(), nullptr);
    EXPECT_FALSE(memoryClipboard.mimeData()->hasImage());
    EXPECT_EQ(memoryClipboard.mimeData()->data("image/png"), bomb);
}

TEST_F(ClipboardWriteTest, PrivatePasteFoldersGoAtQuitAndLaunch)
{
    QDir().mkpath(root.path() + "/src");
    ASSERT_TRUE(store->addFile(writeFile(root.path() + "/src/report.pdf", "%PDF-1.4"), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    const auto folders = QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const auto mode = std::filesystem::status((root.path() + "/run/" + folders[0]).toStdString()).permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_all);
    EXPECT_TRUE(QFile::exists(root.path() + "/run/" + folders[0] + "/report.pdf"));
    store.reset();
    EXPECT_TRUE(QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs).isEmpty());
    QDir().mkpath(root.path() + "/run/morvel-paste-LEFT");
    open();
    EXPECT_TRUE(QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs).isEmpty());
}

}
}
