#include "tests/app/capture/CaptureFixture.h"

#include <cmath>
#include <limits>

namespace morvel::testing {
namespace {

using State = SequentialPasteRunner::State;

class SequentialPasteRunnerTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        preparePasting();
        runner = std::make_unique<SequentialPasteRunner>(captureServices(), *simulator, *prompt);
        // Connected before any run starts, so the list also holds the first running state.
        QObject::connect(runner.get(), &SequentialPasteRunner::stateChanged,
                         [this] { states.push_back(runner->state()); });
    }

    // The content is text whatever the category, so cases can vary the pace by category without
    // real pictures or files.
    ClipItem clip(const std::string& text, ClipCategory category = ClipCategory::text)
    {
        ClipItem item;
        item.id = Uuid::random();
        item.content = ClipContent::makeText(text);
        item.category = category;
        return item;
    }

    // The times (after `start`) at which the clipboard was written, watching in 10 ms steps.
    std::vector<double> writeTimes(double start, double until)
    {
        std::vector<double> times;
        // Starts from the writes made so far, since the table runs its cases on one clipboard that
        // keeps counting.
        int seen = memoryClipboard.writes;
        while (scheduler.clock().now() - start < until) {
            scheduler.advance(0.01);
            // Rounding to hundredths removes the error that builds up from many steps of 0.01, so
            // the times can be compared exactly with values such as 0.75.
            for (; seen < memoryClipboard.writes; ++seen)
                times.push_back(std::round((scheduler.clock().now() - start) * 100) / 100);
        }
        return times;
    }

    std::unique_ptr<SequentialPasteRunner> runner;
    std::vector<State> states;
};

// When each clip goes to the clipboard, by what was pasted before it and the user's pace.
TEST_F(SequentialPasteRunnerTest, PacedByKindAndMultiplier)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<ClipCategory> categories;
        double multiplier;
        std::vector<double> writes;
    };
    // The first write comes after 0.4 s. The wait before each later one depends on the clip before
    // it: 0.35 s after a text or link, 0.9 s after an image, svg or icon, 1.2 s after a file or
    // video. The multiplier stretches them all and is held between 0.5 and 3. At 2.0, text, svg,
    // text gives 0.8, then 0.8 + 0.7 = 1.5, then 1.5 + 1.8 = 3.3.
    const Case cases[] = {
        {"three texts", {ClipCategory::text, ClipCategory::link, ClipCategory::color}, 1.0, {0.4, 0.75, 1.1}},
        {"a picture, then text", {ClipCategory::image, ClipCategory::text}, 1.0, {0.4, 1.3}},
        {"a file, then text", {ClipCategory::file, ClipCategory::text}, 1.0, {0.4, 1.6}},
        {"twice as slow", {ClipCategory::text, ClipCategory::svg, ClipCategory::text}, 2.0, {0.8, 1.5, 3.3}},
        {"10 acts as 3", {ClipCategory::text, ClipCategory::text}, 10.0, {1.2, 2.25}},
        {"0.1 acts as 0.5", {ClipCategory::video, ClipCategory::text}, 0.1, {0.2, 0.8}},
        {"not a number acts as 1", {ClipCategory::icon, ClipCategory::text}, nan, {0.4, 1.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        speed = c.multiplier;
        std::vector<ClipItem> items;
        for (const auto category : c.categories)
            items.push_back(clip(std::string("clip ") + c.name, category));
        const double start = scheduler.clock().now();
        runner->start(items, false, editor);
        EXPECT_TRUE(store->ledger().isPastingSequentially());
        // Watching 3.5 s past the last expected write catches any extra one and lets the run get
        // back to idle before the next case.
        EXPECT_EQ(writeTimes(start, c.writes.back() + 3.5), c.writes);
        EXPECT_FALSE(store->ledger().isPastingSequentially());
        EXPECT_EQ(runner->state(), State::idle());
    }
}

TEST_F(SequentialPasteRunnerTest, ThreeTextsStepThroughTheirStatesAndPasteEachWithReturn)
{
    const double start = scheduler.clock().now();
    runner->start({clip("one"), clip("two"), clip("three")}, true, editor);
    // Stops just after the third write at 1.1 s, while the finished state is still showing.
    const auto writes = writeTimes(start, 1.11);
    // The last write clears the flag in its own turn, so the watcher takes it for our own write.
    EXPECT_FALSE(store->ledger().isPastingSequentially());
    EXPECT_EQ(runner->state(), State::finished(3));
    // Lets the last key presses, the dismissal and the return to idle happen before the full lists
    // are compared.
    scheduler.advance(2);
    EXPECT_EQ(writes, (std::vector<double>{0.4, 0.75, 1.1}));
    EXPECT_EQ(states, (std::vector<State>{State::running(0, 3), State::running(1, 3), State::running(2, 3),
                                          State::running(3, 3), State::finished(3), State::idle()}));
    std::vector<std::pair<std::uint16_t, double>> presses;
    for (const auto& press : keys.presses)
        presses.emplace_back(press.keyCode, std::round((press.at - start) * 100) / 100);
    // The paste key follows its write by 0.1 s and the second key comes 0.15 s later. For the
    // second clip that is 0.75, 0.85 and 1.0, so both presses are over before the third write at
    // 1.1 replaces the clipboard.
    EXPECT_EQ(presses, (std::vector<std::pair<std::uint16_t, double>>{
                           {9, 0.5}, {36, 0.65}, {9, 0.85}, {36, 1.0}, {9, 1.2}, {36, 1.35}}));
    EXPECT_EQ(panelPresented, 1);
    EXPECT_EQ(panelDismissed, 1);
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("three"));
}

TEST_F(SequentialPasteRunnerTest, EscapeAfterTwoOfFiveStopsAndShowsItLonger)
{
    std::vector<ClipItem> five;
    for (const char* text : {"a", "b", "c", "d", "e"})
        five.push_back(clip(text));
    runner->start(five, false, editor);
    // Past the writes at 0.4 and 0.75 s, before the third one at 1.1 s.
    scheduler.advance(0.8);
    ASSERT_EQ(memoryClipboard.writes, 2);
    runner->cancel(false);
    EXPECT_EQ(runner->state(), State::stopped(2, 5));
    EXPECT_FALSE(store->ledger().isPastingSequentially());
    // The stopped panel stays for 1.4 s, checked from both sides at 1.39 and 1.41; the state goes
    // back to idle within another 0.25 s.
    scheduler.advance(1.39);
    EXPECT_EQ(panelDismissed, 0);
    scheduler.advance(0.02);
    EXPECT_EQ(panelDismissed, 1);
    scheduler.advance(0.25);
    EXPECT_EQ(runner->state(), State::idle());
    // Long enough for the three clips left to have been written had their timers survived the
    // cancel.
    scheduler.advance(5);
    EXPECT_EQ(memoryClipboard.writes, 2);
}

TEST_F(SequentialPasteRunnerTest, AnEmptyStartEndsARunSilently)
{
    runner->start({clip("a"), clip("b")}, false, editor);
    scheduler.advance(0.5);
    // An empty list replaces the run under way: the second write, due at 0.75 s, never comes. The
    // state goes straight to idle, with no stopped state to show and no dismissal.
    runner->start({}, false, editor);
    EXPECT_EQ(runner->state(), State::idle());
    EXPECT_FALSE(store->ledger().isPastingSequentially());
    scheduler.advance(5);
    EXPECT_EQ(memoryClipboard.writes, 1);
    EXPECT_EQ(panelDismissed, 0);
}

TEST_F(SequentialPasteRunnerTest, WithoutAccessItShowsBlockedAndWritesNothing)
{
    // Access is refused before the start, so the run never gets as far as marking the ledger. The
    // blocked message stays for 5 s, longer than the stopped one.
    trust.trusted = false;
    runner->start({clip("a")}, false, editor);
    EXPECT_EQ(runner->state(), State::blocked());
    EXPECT_FALSE(store->ledger().isPastingSequentially());
    scheduler.advance(4.99);
    EXPECT_EQ(panelDismissed, 0);
    scheduler.advance(0.02);
    EXPECT_EQ(panelDismissed, 1);
    scheduler.advance(0.25);
    EXPECT_EQ(runner->state(), State::idle());
    EXPECT_EQ(memoryClipboard.writes, 0);
}

// A run started while the one before shows its end is not dismissed or reset by it.
TEST_F(SequentialPasteRunnerTest, AFinishingRunLeavesTheNextOneAlone)
{
    runner->start({clip("first")}, false, editor);
    scheduler.advance(0.41);
    ASSERT_EQ(runner->state(), State::finished(1));
    scheduler.advance(0.5);
    // The first run finished 0.5 s ago and its end is still on show.
    runner->start({clip("x"), clip("y"), clip("z")}, false, editor);
    scheduler.advance(0.6);  // the first run's dismissal and reset would fall here
    EXPECT_EQ(panelDismissed, 0);
    // 0.6 s into the new run its first write at 0.4 s is done and the second at 0.75 s is not.
    EXPECT_EQ(runner->state(), State::running(1, 3));
    scheduler.advance(3);
    // One write from the first run and three from the second, with a single dismissal for both.
    EXPECT_EQ(memoryClipboard.writes, 4);
    EXPECT_EQ(panelDismissed, 1);
    EXPECT_EQ(runner->state(), State::idle());
}

TEST_F(SequentialPasteRunnerTest, Labels)
{
    const std::string fifty(50, 'x');
    ClipItem picture;
    picture.content = ClipContent::makeImage("a.png");
    ClipItem tagged = picture;
    // Differs from the plain picture only by its tag, which shows that a tag takes the place of
    // the kind's name.
    tagged.editDetails().smartTag = std::string("Screenshot");
    ClipItem file;
    file.content = ClipContent::makeFile("u.pdf", "Report 2024.pdf");
    ClipItem video;
    video.content = ClipContent::makeVideo("v.mp4");
    struct Case {
        ClipItem item;
        QString label;
    };
    // A text's label is its first line that isn't blank, without leading spaces but with trailing
    // ones kept, cut to 38 characters plus an ellipsis; exactly 38 stay whole. Characters are
    // counted as the user sees them: an e with two combining accents is one, so it and 37 z's fill
    // the limit and the accents aren't torn off.
    const Case cases[] = {
        {clip("\n\n  first line  \nsecond"), QStringLiteral("first line  ")},
        {clip(fifty), QString::fromStdString(fifty.substr(0, 38)) + QStringLiteral("\u2026")},
        {clip(std::string(38, 'y')), QString(38, QLatin1Char('y'))},
        {clip("e\u0301\u0301" + std::string(37, 'z') + "tail"),
         QStringLiteral("e\u0301\u0301") + QString(37, QLatin1Char('z')) + QStringLiteral("\u2026")},
        {picture, QStringLiteral("Image")},
        {tagged, QStringLiteral("Screenshot")},
        {file, QStringLiteral("Report 2024.pdf")},
        {video, QStringLiteral("Video")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequentialPasteRunner::label(c.item), c.label);
}

}
}
