#include "tests/app/capture/CaptureFixture.h"

#include "app/capture/ClipboardKeeper.h"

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

    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<ClipboardKeeper> keeper;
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

}
}
