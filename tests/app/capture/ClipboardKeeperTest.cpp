#include "tests/app/capture/CaptureFixture.h"

#include "app/capture/ClipboardKeeper.h"
#include "platform/testing/FileSizeLimit.h"

#include <QDir>
#include <QUrl>

namespace morvel::testing {
namespace {

class ClipboardKeeperTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        keeper = std::make_unique<ClipboardKeeper>(captureServices(), *monitor);
        monitor->start();
    }

    long copy(MemoryClipboard::Offer offer)
    {
        memoryClipboard.offerFromElsewhere(std::move(offer));
        scheduler.advance(ClipboardMonitor::pollInterval);
        return memoryClipboard.changeCount();
    }

    // The work the watcher and the keeper hand to another thread waits until runHandedOff().
    void handOff()
    {
        keeper.reset();
        monitor.reset();
        CaptureServices services = captureServices();
        services.offMainThread = [this](std::function<void()> work, std::function<void()> then) {
            handedOff.emplace_back(std::move(work), std::move(then));
        };
        monitor = std::make_unique<ClipboardMonitor>(services);
        keeper = std::make_unique<ClipboardKeeper>(services, *monitor);
        monitor->start();
    }
    void runHandedOff()
    {
        while (!handedOff.empty()) {
            auto [work, then] = std::move(handedOff.front());
            handedOff.erase(handedOff.begin());
            work();
            then();
        }
    }

    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<ClipboardKeeper> keeper;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handedOff;
};

TEST_F(ClipboardKeeperTest, AKeptCopyOutlivesItsProgram)
{
    copy({{"UTF8_STRING", "keep me"}, {"text/html", "<b>keep</b> me"}});
    ASSERT_EQ(texts(), std::vector<std::string>{"keep me"});
    memoryClipboard.ownerExits();
    ASSERT_TRUE(memoryClipboard.ownsContent());
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("keep me"));
    EXPECT_EQ(memoryClipboard.mimeData()->data("text/html"), "<b>keep</b> me");
    scheduler.advance(ClipboardMonitor::pollInterval);
    EXPECT_EQ(texts(), std::vector<std::string>{"keep me"});  // our own write, not a new clip
}

TEST_F(ClipboardKeeperTest, ACopyThatWasNotKeptStaysGone)
{
    struct Case {
        const char* name;
        MemoryClipboard::Offer offer;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a password manager's copy", {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}, {}},
        {"capture paused", {{"UTF8_STRING", "paused"}}, [this] { captureEnabled = false; }},
        {"an ignored program", {{"UTF8_STRING", "ignored"}}, [this] { excludedApps = {"Text Editor"}; }},
        {"a secret the store refused", {{"UTF8_STRING", "AKIAIOSFODNN7EXAMPLE"}}, {}},
    };
    addText("an older clip");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captureEnabled = true;
        excludedApps.clear();
        if (c.arrange)
            c.arrange();
        copy(c.offer);
        const int writes = memoryClipboard.writes;
        memoryClipboard.ownerExits();
        EXPECT_EQ(memoryClipboard.writes, writes);
        EXPECT_FALSE(memoryClipboard.ownsContent());
    }
}

TEST_F(ClipboardKeeperTest, AnExitingProgramAskingToKeepItsCopyIsAnsweredByTheVerdict)
{
    // Asked before the watcher's tick: it looks at once.
    memoryClipboard.offerFromElsewhere({{"UTF8_STRING", "asked early"}});
    memoryClipboard.askToKeep();
    scheduler.advance(0.05);
    EXPECT_EQ(memoryClipboard.keepAnswer, std::optional<bool>(true));
    EXPECT_TRUE(memoryClipboard.ownsContent());
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("asked early"));

    copy({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    memoryClipboard.askToKeep();
    scheduler.advance(0.1);
    EXPECT_EQ(memoryClipboard.keepAnswer, std::optional<bool>(false));

    // A copy that cannot be read yet gets no for an answer once the wait is over.
    memoryClipboard.offerFromElsewhere({{"UTF8_STRING", "   "}});
    memoryClipboard.askToKeep();
    scheduler.advance(ClipboardKeeper::verdictTimeout - 0.1);
    EXPECT_FALSE(memoryClipboard.keepAnswer.has_value());
    scheduler.advance(0.2);
    EXPECT_EQ(memoryClipboard.keepAnswer, std::optional<bool>(false));
}

// Another program took the clipboard a moment before the keeper's write: that write is not ours,
// and nothing waits to pass the next change over as our own paste.
TEST_F(ClipboardKeeperTest, AServingThatDidNotTakeTheClipboardIsNotOurs)
{
    copy({{"UTF8_STRING", "from the program that quit"}});
    memoryClipboard.refuseWrites = true;
    memoryClipboard.ownerExits();
    EXPECT_FALSE(memoryClipboard.ownsContent());
    EXPECT_EQ(store->ledger().pendingSkips(), 0);
    memoryClipboard.refuseWrites = false;
    copy({{"UTF8_STRING", "from the next program"}});
    EXPECT_EQ(texts(), (std::vector<std::string>{"from the next program", "from the program that quit"}));
}

// A program that quits right after copying (xterm does, as soon as its shell has ended): the copy
// was read as it was made, and is served once the program has gone, also when the capture was
// still preparing it then.
TEST_F(ClipboardKeeperTest, ACopyWhoseProgramQuitsAtOnceIsStoredAndServed)
{
    memoryClipboard.offerFromElsewhere({{"UTF8_STRING", "quick quit"}});
    memoryClipboard.ownerExits();
    scheduler.advance(0.05);
    ASSERT_EQ(texts(), std::vector<std::string>{"quick quit"});
    EXPECT_TRUE(memoryClipboard.ownsContent());
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("quick quit"));

    handOff();
    memoryClipboard.offerFromElsewhere({{"image/png", picture("PNG", 8, 6)}});
    scheduler.runDue();
    ASSERT_EQ(handedOff.size(), 1u);  // the picture, being prepared
    memoryClipboard.ownerExits();
    EXPECT_FALSE(memoryClipboard.ownsContent());
    runHandedOff();
    ASSERT_EQ(store->items().front().content.kind(), ClipContent::Kind::image);
    EXPECT_TRUE(memoryClipboard.ownsContent());
    ASSERT_NE(memoryClipboard.mimeData(), nullptr);
    EXPECT_TRUE(memoryClipboard.mimeData()->hasImage());
}

// A picture the disk refused waits in memory, and is served from there once its program quits.
TEST_F(ClipboardKeeperTest, APictureWaitingForTheDiskIsServed)
{
    handOff();
    {
        FileSizeLimit full(0);
        copy({{"image/png", picture("PNG", 8, 6)}});
        runHandedOff();  // the picture, then the keeper's content
        ASSERT_EQ(store->unsavedClips().size(), 1u);
        memoryClipboard.ownerExits();
    }
    EXPECT_TRUE(memoryClipboard.ownsContent());
    ASSERT_NE(memoryClipboard.mimeData(), nullptr);
    EXPECT_TRUE(memoryClipboard.mimeData()->hasImage());
    EXPECT_TRUE(store->saveUnsavedNow().empty());
}

// The newest clip copied again is "not added again", and it is served once its program quits,
// whatever its kind.
TEST_F(ClipboardKeeperTest, TheNewestClipCopiedAgainIsServedToo)
{
    const QByteArray png = picture("PNG", 8, 6);
    const QString pdf = writeFile(root.path() + "/Report.pdf", "%PDF-1.4 report");
    struct Case {
        const char* name;
        MemoryClipboard::Offer offer;
        QString served;  // a type the clipboard must offer
    };
    const Case cases[] = {
        {"a picture", {{"image/png", png}}, "image/png"},
        {"a file", {{"text/uri-list", QUrl::fromLocalFile(pdf).toEncoded() + "\r\n"}}, "text/uri-list"},
        {"a text", {{"UTF8_STRING", "twice"}}, "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copy(c.offer);
        const std::size_t clips = store->items().size();
        memoryClipboard.ownerExits();
        copy(c.offer);
        EXPECT_EQ(store->items().size(), clips);
        memoryClipboard.ownerExits();
        EXPECT_TRUE(memoryClipboard.ownsContent());
        ASSERT_NE(memoryClipboard.mimeData(), nullptr);
        EXPECT_TRUE(memoryClipboard.mimeData()->hasFormat(c.served))
            << memoryClipboard.mimeData()->formats().join(", ").toStdString();
    }
}

// A file manager's copy outlives it as the file it named while that is still there as it was, with
// nothing copied into the runtime folder; a file gone from there meanwhile is served as a copy of its
// own, the one copy held, until another copy comes.
TEST_F(ClipboardKeeperTest, AFileIsServedFromWhereItWasWhileItIsThere)
{
    const QString folder = root.path() + "/files";
    QDir().mkpath(folder);
    const auto copies = [this] { return QDir(root.path() + "/run").entryList({"morvel-paste-*"}, QDir::Dirs); };
    const auto copyFile = [&](const QString& path) {
        copy({{"x-special/gnome-copied-files", "copy\n" + QUrl::fromLocalFile(path).toEncoded()},
              {"text/uri-list", QUrl::fromLocalFile(path).toEncoded() + "\r\n"}});
    };
    const auto served = [this] {
        EXPECT_TRUE(memoryClipboard.ownsContent());
        return memoryClipboard.mimeData() ? memoryClipboard.mimeData()->urls().value(0).toLocalFile() : QString();
    };
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
        const QString path = writeFile(folder + "/" + name, QByteArray("%PDF-1.4 ") + name);
        copyFile(path);
        memoryClipboard.ownerExits();
        EXPECT_EQ(served(), path);
        EXPECT_TRUE(copies().isEmpty());
    }
    // Cut and pasted elsewhere before its program quit.
    copyFile(folder + "/two.pdf");
    QFile::rename(folder + "/two.pdf", root.path() + "/two.pdf");
    memoryClipboard.ownerExits();
    ASSERT_EQ(copies().size(), 1);
    EXPECT_EQ(served(), root.path() + "/run/" + copies()[0] + "/two.pdf");
    copy({{"UTF8_STRING", "words"}});
    EXPECT_TRUE(copies().isEmpty());
}
}
}
