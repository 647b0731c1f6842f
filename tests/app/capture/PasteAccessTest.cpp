/*
 * Checks how the app follows the permission to paste as it comes and goes. The tests flip the fake
 * trust and then move the fake clock or call refresh(), since a change is noticed only when
 * something looks. While access is off one timer keeps looking; a grant ends the watch, and it
 * brings a toast if the user had pressed Fix.
 */
#include "tests/app/capture/CaptureFixture.h"

namespace morvel::testing {
namespace {

class PasteAccessTest : public CaptureFixture {
protected:
    int linesWith(const std::string& text) const
    {
        return static_cast<int>(std::count(captureLines.begin(), captureLines.end(), text));
    }
};

TEST_F(PasteAccessTest, WatchesEveryTwoSecondsWhileOffAndStopsWhenGranted)
{
    trust.trusted = false;
    trust.why = "this is a Wayland session";
    // Counted before preparePasting(), so the watch shows up as exactly one timer more.
    const std::size_t pending = scheduler.pendingCount();
    preparePasting();
    EXPECT_FALSE(access->allowed());
    EXPECT_EQ(access->explanation(), QStringLiteral("this is a Wayland session"));
    access->refresh();
    access->refresh();
    EXPECT_TRUE(access->isWatching());
    EXPECT_EQ(scheduler.pendingCount(), pending + 1);  // one timer however often it is refreshed
    EXPECT_TRUE(captureLines.empty());                 // off from the start: no change, nothing logged

    trust.trusted = true;
    // The two steps stop on either side of the two-second look: nothing at 1.9, the grant seen by
    // 2.1.
    scheduler.advance(1.9);
    EXPECT_FALSE(access->allowed());
    scheduler.advance(0.2);
    EXPECT_TRUE(access->allowed());
    EXPECT_FALSE(access->isWatching());
    EXPECT_TRUE(access->explanation().isEmpty());
    EXPECT_TRUE(toasts.empty());  // granted without Fix: taken silently
    EXPECT_EQ(linesWith("paste access: allowed"), 1);

    trust.trusted = false;
    // The watch ended with the grant, so the loss is found by this refresh, which also starts the
    // watch again.
    access->refresh();
    EXPECT_EQ(linesWith("paste access: off"), 1);
    EXPECT_TRUE(access->isWatching());
}

TEST_F(PasteAccessTest, FixThenGrantShowsTheToastOnce)
{
    trust.trusted = false;
    preparePasting();
    access->fix();
    EXPECT_TRUE(access->fixing());
    EXPECT_EQ(hides, std::vector<bool>{false});
    EXPECT_EQ(linesWith("paste access: fix pressed"), 1);
    trust.trusted = true;
    scheduler.advance(2.0);
    EXPECT_FALSE(access->fixing());
    EXPECT_EQ(toasts, std::vector<std::string>{"Pasting works again"});
    // The grant has already been taken and fixing has ended, so looking again adds no second
    // toast.
    access->refresh();
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(PasteAccessTest, APasteWithoutAccessSaysSoAndShowsTheBanner)
{
    trust.trusted = true;
    preparePasting();
    prompt->showIfNeeded();
    EXPECT_TRUE(toasts.empty());

    trust.trusted = false;
    // Nobody calls refresh() here: the prompt itself has to notice the loss and pass it on to
    // access.
    prompt->showIfNeeded();
    EXPECT_EQ(toasts, std::vector<std::string>{"Copied. Pasting is off: open Morvel and click Fix"});
    EXPECT_FALSE(access->allowed());
    EXPECT_TRUE(access->isWatching());
}

}
}
