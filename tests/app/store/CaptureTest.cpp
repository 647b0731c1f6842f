#include "StoreFixture.h"
#include "platform/testing/ProcessMappings.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <sys/stat.h>
#include <tuple>

namespace morvel::testing {
namespace {

class CaptureTest : public StoreFixture {
protected:
    void SetUp() override { open(); }

    QString source(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(root.path() + "/src");
        return writeFile(root.path() + "/src/" + name, bytes);
    }
};

TEST_F(CaptureTest, BlankTextLeavesNoTrace)
{
    addText(" \n\t\n ");
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(captureLines.empty());
}

TEST_F(CaptureTest, TextCopiedAgainIsKeptOrMovedNotAdded)
{
    for (const char* t : {"e", "d", "c", "b", "a"})
        addText(t);
    const Instant newest = store->items()[0].timestamp;
    // Held in the store's mapped pages, not the heap.
    EXPECT_TRUE(inUnnamedFile(store->items()[0].content.text().data()));

    scheduler.manualClock().advance(10);
    captures.clear();
    addText("  a\n");
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(store->items()[0].timestamp, newest);
    EXPECT_TRUE(hasLine(captureLines, "same as the newest clip — not added again"));
    EXPECT_TRUE(captures.empty());

    // The fifth clip moves up, takes the capture route and is announced with its old time (for the jot).
    store->createPinboard("Inbox");
    store->setCaptureRoute("Inbox");
    captures.clear();
    const Instant old = store->items()[4].timestamp;
    addText("e");
    EXPECT_EQ(texts(), (std::vector<std::string>{"e", "a", "b", "c", "d"}));
    EXPECT_EQ(store->items()[0].timestamp, scheduler.clock().now());
    EXPECT_EQ(store->items()[0].details().pinboardName, "Inbox");
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].alreadyCopiedAt, old);
    EXPECT_TRUE(hasLine(captureLines, "copied again — moved an existing clip to the top"));

    const auto& reloaded = restart().items();
    EXPECT_EQ(reloaded[0].content.text(), "e");
    EXPECT_EQ(reloaded[0].details().pinboardName, "Inbox");
}

// Listeners of a capture (the views, sync) are told once it is on disk: what they do is no part of
// the copy's way to the store.
TEST_F(CaptureTest, ACaptureIsOnDiskWhenTheStoreTellsOfIt)
{
    // Whether the newest record on disk is the newest clip, with its time, each time the store tells.
    std::vector<bool> onDisk;
    QObject::connect(store.get(), &ClipboardStore::itemsChanged, [this, &onDisk] {
        const auto records = ClipDatabase::open(dataPath("morvel.store").toStdString())->fetchAll();
        const ClipItem& front = store->items().front();
        onDisk.push_back(records && !records->empty() && records->front().id == front.id.toString()
                         && records->front().timestamp == front.timestamp);
    });
    addText("first");
    scheduler.manualClock().advance(10);
    addText("second");
    scheduler.manualClock().advance(10);
    addText("first");  // copied again: moved to the top with its new time
    EXPECT_EQ(onDisk, std::vector<bool>(3, true));
}

// The same-text rule over canonical forms and trimmed ends, after the held texts change by edits,
// removals, trimming, clearing and a reload.
TEST_F(CaptureTest, CopiedAgainFollowsEditsRemovalsAndReloads)
{
    const auto idOf = [this](const std::string& text) {
        for (const auto& item : store->items())
            if (item.content.text() == text)
                return item.id;
        ADD_FAILURE() << text;
        return Uuid{};
    };
    struct Case {
        const char* what;
        std::function<void()> step;
        std::vector<std::string> texts;
    } cases[] = {
        {"decomposed first", [&] { addText("Cafe\u0301"); }, {"Cafe\u0301"}},
        {"composed finds it",
         [&] {
             addText("older");
             addText("Caf\u00E9");
         },
         {"Cafe\u0301", "older"}},
        {"trimmed ends", [&] { addText(" \n older\t"); }, {"older", "Cafe\u0301"}},
        {"inner space counts", [&] { addText("ol der"); }, {"ol der", "older", "Cafe\u0301"}},
        {"edited text", [&] { store->updateText(idOf("older"), "newer"); }, {"ol der", "newer", "Cafe\u0301"}},
        {"old text is new", [&] { addText("older"); }, {"older", "ol der", "newer", "Cafe\u0301"}},
        {"new text moves", [&] { addText("newer "); }, {"newer", "older", "ol der", "Cafe\u0301"}},
        {"removed",
         [&] {
             store->remove(idOf("ol der"));
             addText("x");
         },
         {"x", "newer", "older", "Cafe\u0301"}},
        {"removed text is new", [&] { addText("ol der"); }, {"ol der", "x", "newer", "older", "Cafe\u0301"}},
        {"trimmed away",
         [&] {
             limit = 3;
             store->enforceLimit();
         },
         {"ol der", "x", "newer"}},
        {"trimmed text is new",
         [&] {
             limit = 50;
             addText("older");
         },
         {"older", "ol der", "x", "newer"}},
        {"after a reload",
         [&] {
             restart();
             addText("x");
         },
         {"x", "older", "ol der", "newer"}},
        {"cleared",
         [&] {
             store->clear(true);
             addText("y");
             addText("x");
         },
         {"x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        EXPECT_EQ(texts(), c.texts);
    }
}

TEST_F(CaptureTest, ADeletedClipIsNotCapturedAgainUntilAnotherCapture)
{
    addText("A");
    store->remove(store->items()[0].id);
    addText("A");
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(hasLine(captureLines, "text you deleted came back onto the clipboard — not recorded"));
    addText("B");
    addText("A");
    EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B"}));

    // Removing a clip that was not the last captured one blocks nothing.
    store->remove(store->items()[1].id);
    addText("B");
    EXPECT_EQ(texts(), (std::vector<std::string>{"B", "A"}));
}

// The watcher has a text's analysis made off the main thread; it serves that text only.
TEST_F(CaptureTest, AnAnalysisMadeElsewhereServesOnlyItsOwnText)
{
    PreparedText made = PreparedText::prepare("plain words");
    made.finding = SensitiveDataDetector::Match{"token"};
    store->addText("plain words", std::nullopt, std::nullopt, std::nullopt, std::nullopt, &made);
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(hasLine(captureLines, "text looked sensitive (token) and blocking is on — not recorded"));

    store->addText("other words", std::nullopt, std::nullopt, std::nullopt, std::nullopt, &made);
    ASSERT_EQ(texts(), std::vector<std::string>{"other words"});
    EXPECT_FALSE(store->items()[0].isSensitive);
}

TEST_F(CaptureTest, SensitiveTextIsBlockedOrHidden)
{
    const std::string secret = "key AKIAIOSFODNN7EXAMPLQ";
    addText(secret);
    EXPECT_TRUE(store->items().empty());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "Sensitive API key blocked");
    EXPECT_TRUE(hasLine(captureLines, "text looked sensitive (API key) and blocking is on — not recorded"));

    blockSensitive = false;
    addText(secret);
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_TRUE(store->items()[0].isSensitive);
    EXPECT_EQ(toasts.back(), "Sensitive clip hidden");

    // A stored secret copied again moves up although blocking is back on.
    addText("other");
    blockSensitive = true;
    addText(secret);
    EXPECT_EQ(texts(), (std::vector<std::string>{secret, "other"}));
}

TEST_F(CaptureTest, TextIsClassifiedAndTagged)
{
    addText("#ff0000");
    EXPECT_EQ(store->items()[0].category, ClipCategory::color);
    EXPECT_TRUE(store->items()[0].details().colorName);
    EXPECT_TRUE(store->items()[0].details().colorFamily);
    addText("https://example.com/x");
    EXPECT_EQ(store->items()[0].category, ClipCategory::link);
    EXPECT_EQ(store->lastTaggedID(), store->items()[0].id);
    addText("see https://example.com/x now");
    EXPECT_EQ(store->items()[0].category, ClipCategory::text);
    EXPECT_TRUE(store->items()[0].details().smartTag);
    EXPECT_EQ(store->activeCategories(),
              (std::set<ClipCategory>{ClipCategory::color, ClipCategory::link, ClipCategory::text}));
}

TEST_F(CaptureTest, PicturesAreStoredAsPngAndFoundByTheirBytes)
{
    const QByteArray jpeg = picture("JPEG");
    ASSERT_TRUE(store->addImageData(jpeg, "Viewer", std::nullopt));
    const ClipItem item = store->items()[0];
    EXPECT_EQ(item.details().imageFormat, "JPEG");
    EXPECT_EQ(item.category, ClipCategory::image);
    QFile payload(dataPath("images/" + QString::fromStdString(item.content.filename())));
    ASSERT_TRUE(payload.open(QIODevice::ReadOnly));
    const QByteArray png = payload.readAll();
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(*store->pixelDimensions(item.content.filename()), "40\u00D730");

    // The same picture again (its PNG form) is the same clip.
    ASSERT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));
    EXPECT_EQ(store->items().size(), 1u);
    ASSERT_TRUE(store->addImageData(picture("PNG", 10, 10, Qt::blue), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->addImageData(jpeg, std::nullopt, std::nullopt));
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_EQ(store->items()[0].id, item.id);

    // Deleted, it is refused while it stays the last capture; the watcher is told it is handled.
    store->remove(item.id);
    EXPECT_TRUE(store->addImageData(png, std::nullopt, std::nullopt));
    EXPECT_EQ(store->items().size(), 1u);

    EXPECT_FALSE(store->addImageData("not a picture", std::nullopt, std::nullopt));
    EXPECT_TRUE(hasLine(captureLines, "image: 13 bytes that don't open as an image (yet)"));
}

// A new picture's thumbnail is made from the decode that reads the copy, and told with its path
// before its clip; a copy of a picture kept already makes none.
TEST_F(CaptureTest, ANewPictureIsToldWithTheThumbnailOfItsOneDecode)
{
    std::vector<std::tuple<QString, QSize, QSize>> kept;
    bool clipKnown = false;
    QObject::connect(store.get(), &ClipboardStore::pictureKept, store.get(),
                     [&](const QString& path, const QImage& thumbnail, QSize size) {
                         kept.emplace_back(path, thumbnail.size(), size);
                         clipKnown = !store->items().empty();
                     });
    const QByteArray large = picture("JPEG", 1500, 3000);
    ASSERT_TRUE(store->addImageData(large, std::nullopt, std::nullopt));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(clipKnown);
    EXPECT_EQ(std::get<0>(kept[0]), dataPath("images/" + QString::fromStdString(store->items()[0].content.filename())));
    EXPECT_EQ(std::get<1>(kept[0]), QSize(512, 1024));
    EXPECT_EQ(std::get<2>(kept[0]), QSize(1500, 3000));

    ASSERT_TRUE(store->addImageData(picture("PNG", 40, 30), std::nullopt, std::nullopt));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(std::get<1>(kept[1]), QSize(40, 30)) << "a small picture is its own thumbnail";
    ASSERT_TRUE(store->addImageData(large, std::nullopt, std::nullopt));
    EXPECT_EQ(kept.size(), 2u);
}

// A picture whose pixels would take more than the decoding limit is told by its header and never
// decoded: a small file can unpack into gigabytes. It is handled (read again, it would be no smaller).
TEST_F(CaptureTest, APictureTooLargeToDecodeIsRefusedByItsHeader)
{
    const QByteArray bomb = pictureBomb(16000);
    ASSERT_LT(bomb.size(), 200'000);
    EXPECT_TRUE(store->addImageData(bomb, std::nullopt, std::nullopt));
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(hasLine(captureLines, "image: 16000×16000 is too large to keep — not recorded"));
    EXPECT_EQ(toasts, std::vector<std::string>{"Picture too large to keep (16000×16000)"});
    EXPECT_TRUE(QDir(store->imageDirectory()).entryList(QDir::Files).isEmpty());
}

TEST_F(CaptureTest, VideosAndFilesAreCopiedAndEqualRecentCopiesKept)
{
    const QString a = source("a.mp4", QByteArray(1000, 'a'));
    const QString b = source("b.mp4", QByteArray(1000, 'b'));
    ASSERT_TRUE(store->addVideo(a, std::nullopt, std::nullopt));
    ASSERT_TRUE(store->addVideo(a, std::nullopt, std::nullopt));
    EXPECT_EQ(store->items().size(), 1u);
    // Same size, other bytes: another video.
    ASSERT_TRUE(store->addVideo(b, std::nullopt, std::nullopt));
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_TRUE(store->items()[0].content.filename().ends_with(".mp4"));

    const QString bare = source("README", "read me");
    ASSERT_TRUE(store->addFile(bare, std::nullopt, std::nullopt));
    const ClipContent copied = store->items()[0].content;
    EXPECT_EQ(copied.originalName(), "README");
    EXPECT_TRUE(Uuid::parse(copied.filename()));
    EXPECT_TRUE(QFile::exists(dataPath("files/" + QString::fromStdString(copied.filename()))));

    const QString noExtension = source("clip", "v");
    ASSERT_TRUE(store->addVideo(noExtension, std::nullopt, std::nullopt));
    EXPECT_TRUE(store->items()[0].content.filename().ends_with(".mov"));

    EXPECT_FALSE(store->addFile(root.path() + "/src/missing", std::nullopt, std::nullopt));
}

// Only what a disk holds becomes a clip, links followed; nothing that could block is opened, so a
// named pipe (which would hold its reader until someone writes) is turned away at once.
TEST_F(CaptureTest, OnlyRegularFilesAndFoldersAreCopiedIn)
{
    const QString src = root.path() + "/src";
    const QString pdf = source("report.pdf", "%PDF-1.4 report");
    const auto fifo = [&](const QString& name) {
        const QString path = src + "/" + name;
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    };
    const auto link = [&](const QString& name, const QString& target) {
        const QString path = src + "/" + name;
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    };
    using Kind = ClipContent::Kind;
    struct Case {
        QString path;
        std::optional<Kind> kept;
    } cases[] = {
        {fifo("pipe.svg"), std::nullopt},
        {fifo("pipe.mp4"), std::nullopt},
        {fifo("pipe.pdf"), std::nullopt},
        {link("mem.svg", "/proc/self/mem"), std::nullopt},
        {link("maps.pdf", "/proc/self/maps"), std::nullopt},
        {link("zero.mp4", "/dev/zero"), std::nullopt},
        {link("linked.pdf", pdf), Kind::file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PreparedFiles files = PreparedFiles::prepare({c.path}, store->filesContext());
        EXPECT_FALSE(files.svgText);
        EXPECT_EQ(files.copied, c.kept);
        EXPECT_EQ(store->addFiles(files, std::nullopt, std::nullopt), c.kept.has_value());
    }
    // The link's file is copied, not the link; it keeps the name the user copied.
    ASSERT_EQ(store->items().size(), 1u);
    const ClipContent& linked = store->items()[0].content;
    EXPECT_EQ(linked.originalName(), "linked.pdf");
    const QFileInfo payload(dataPath("files/" + QString::fromStdString(linked.filename())));
    EXPECT_FALSE(payload.isSymLink());
    EXPECT_EQ(payload.size(), 15);

    // A folder keeps its files and links, not its pipes.
    QDir().mkpath(src + "/project");
    writeFile(src + "/project/notes.txt", "notes");
    ASSERT_EQ(::mkfifo(QFile::encodeName(src + "/project/fifo").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("notes.txt", src + "/project/latest"));
    ASSERT_TRUE(store->addFile(src + "/project", std::nullopt, std::nullopt));
    const QString folder = dataPath("files/" + QString::fromStdString(store->items()[0].content.filename()));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"latest", "notes.txt"}));
}

TEST_F(CaptureTest, SvgIconsAndDuplicates)
{
    const std::string icon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0 0h24v24z"/></svg>)";
    const std::string drawing =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="400"><rect width="10" height="10"/></svg>)";
    store->addSvg(icon, std::nullopt, std::nullopt);
    store->addSvg(drawing, std::nullopt, std::nullopt);
    EXPECT_EQ(store->items()[0].category, ClipCategory::svg);
    EXPECT_EQ(store->items()[1].category, ClipCategory::icon);
    store->addSvg(icon, std::nullopt, std::nullopt);
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_EQ(store->items()[0].category, ClipCategory::icon);
}

TEST_F(CaptureTest, MoveToFrontRenewsTheTimeOfAnOlderClipOnly)
{
    addText("old");
    addText("new");
    store->moveToFront(store->items()[0].id);
    store->moveToFront(Uuid::random());
    EXPECT_EQ(texts(), (std::vector<std::string>{"new", "old"}));
    scheduler.manualClock().advance(5);
    store->moveToFront(store->items()[1].id);
    EXPECT_EQ(texts(), (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(store->items()[0].timestamp, scheduler.clock().now());
}

TEST_F(CaptureTest, BrowserIngestRecordsThePage)
{
    const auto id = store->ingestFromBrowser(std::string("some page text"), std::nullopt, QByteArray("x"),
                                             std::string("https://www.example.com/a"), std::string("  Title"),
                                             std::string("Browser"), std::string(""));
    ASSERT_TRUE(id);
    ASSERT_EQ(store->items().size(), 1u);
    const ClipItem& item = store->items()[0];
    EXPECT_EQ(item.id, *id);
    EXPECT_EQ(item.details().sourceApp, "Browser");
    EXPECT_FALSE(item.details().sourceAppID);
    EXPECT_EQ(item.details().sourceURL, "https://www.example.com/a");
    EXPECT_TRUE(item.details().sourceSiteName);
    EXPECT_EQ(item.details().linkTitle, "  Title");

    EXPECT_EQ(store->ingestFromBrowser(std::string("some page text"), std::nullopt, std::nullopt,
                                       std::string("file:///etc/passwd"), std::string("Other"), std::nullopt,
                                       std::nullopt),
              id);
    EXPECT_EQ(store->items()[0].details().linkTitle, "  Title");

    const auto link = store->ingestFromBrowser(std::string("https://example.org"), std::nullopt, std::nullopt,
                                               std::nullopt, std::string("Page"), std::nullopt, std::nullopt);
    ASSERT_TRUE(link);
    EXPECT_FALSE(store->items()[0].details().linkTitle);
    EXPECT_FALSE(store->ingestFromBrowser(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt));
}

}
}
