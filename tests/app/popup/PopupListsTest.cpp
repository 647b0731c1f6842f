/*
 * Checks which clips the strip shows, in what order and how wide, as filters, searches and the
 * store change. A search goes out as a job through the fixture: it runs at once by default, and a
 * test that sets `holdJobs` runs the jobs itself, out of order if it likes, to see which result
 * reaches the strip. A change of the store reaches the view without a call from the test.
 * history() supplies the shared clips, whose ids the tests use to name what they expect.
 */
#include "tests/app/popup/PopupFixture.h"

#include "app/popup/TextOverflow.h"
#include "app/store/PayloadFiles.h"

#include <QFile>

namespace morvel::testing {
namespace {

// Adds a fixed set of clips and keeps their ids, so that a test can name a clip without searching
// for it. The ids are set by history() and mean nothing before it.
class PopupListsTest : public PopupFixture {
protected:
    // A small history: texts, links, a colour, a picture, two pinboards, two reminders.
    void history()
    {
        // One test makes its view over an empty store first and calls this afterwards, so the
        // store may be open already.
        if (!store)
            open();
        note = add("meeting notes for the quarter");
        // Ten seconds between the clips give them distinct times; the order, newest first, is
        // budget, picture, colour, link, note.
        scheduler.advance(10);
        link = add("https://example.com/report");
        scheduler.advance(10);
        colour = add("#ff8800");
        scheduler.advance(10);
        // The member `picture` hides the base fixture's function of that name in this class;
        // addImage still finds the function because it is defined in the fixture.
        picture = addImage();
        scheduler.advance(10);
        budget = add("budget draft");
        store->setPinboard(std::string("Work"), note);
        store->setPinboard(std::string("Work"), link);
        store->setPinboard(std::string("work"), budget);
        const Instant now = scheduler.clock().now();
        // The link is due in a minute; the budget two hours ago and the note one hour ago (overdue).
        store->setReminder(ClipReminder(now + 60, std::nullopt, now), link);
        store->setReminder(ClipReminder(now - 7200, std::nullopt, now), budget);
        store->setReminder(ClipReminder(now - 3600, std::nullopt, now), note);
    }

    Uuid note, link, colour, picture, budget;
};

TEST_F(PopupListsTest, TheStripPerFilterAndSearch)
{
    history();
    auto& popup = makeView();
    const std::string pictureName = item(picture).content.filename();
    struct Case {
        const char* name;
        ClipCategory category;
        std::optional<std::string> pinboard;
        bool reminders;
        const char* search;
        std::vector<std::string> shown;
    } cases[] = {
        {"everything, newest first",
         ClipCategory::all,
         {},
         false,
         "",
         {"budget draft", pictureName, "#ff8800", "https://example.com/report", "meeting notes for the quarter"}},
        {"links", ClipCategory::link, {}, false, "", {"https://example.com/report"}},
        {"a pinboard ignores the category",
         ClipCategory::link,
         "Work",
         false,
         "",
         {"https://example.com/report", "meeting notes for the quarter"}},
        {"pinboard names compare exactly", ClipCategory::all, "work", false, "", {"budget draft"}},
        {"reminders: overdue first, then by fire date, whatever the pinboard",
         ClipCategory::all,
         "Work",
         true,
         "",
         {"budget draft", "meeting notes for the quarter", "https://example.com/report"}},
        {"a search of only spaces is no search",
         ClipCategory::text,
         {},
         false,
         "   ",
         {"budget draft", "meeting notes for the quarter"}},
        {"a search within the category", ClipCategory::all, {}, false, "draft", {"budget draft"}},
        {"a search within reminders keeps their order",
         ClipCategory::all,
         {},
         true,
         "e",
         {"budget draft", "meeting notes for the quarter", "https://example.com/report"}},
        {"a search without a match", ClipCategory::all, {}, false, "zebra", {}},
    };
    // The pills are clicked in the order category, pinboard, reminders, and the search comes last.
    // The order matters because turning Reminders on clears a pinboard chosen before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popup.resetToDefaults();
        if (c.category != ClipCategory::all)
            popup.categoryPillClicked(c.category);
        if (c.pinboard)
            popup.pinboardPillClicked(*c.pinboard);
        if (c.reminders)
            popup.remindersPillClicked();
        if (c.pinboard && c.reminders) {
            EXPECT_FALSE(popup.selectedPinboard()) << "turning Reminders on clears the pinboard";
        }
        popup.setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(strip(), c.shown);
    }
}

TEST_F(PopupListsTest, TheStripFollowsTheStoreKeepingItsRows)
{
    history();
    auto& popup = makeView();
    auto* model = popup.filteredModel();
    const int resets = model->resets();
    add("fresh copy");
    EXPECT_EQ(model->count(), 6);
    EXPECT_EQ(strip().front(), "fresh copy");
    store->remove(colour);
    EXPECT_EQ(model->count(), 5);
    store->moveToFront(note);
    EXPECT_EQ(strip().front(), "meeting notes for the quarter");
    EXPECT_EQ(model->resets(), resets) << "captures, deletions and moves keep the cards";
    const auto value = model->data(model->index(0), ClipListModel::ItemRole).value<ClipValue>();
    EXPECT_EQ(value.item()->content.text(), "meeting notes for the quarter");
}

TEST_F(PopupListsTest, AHiddenPopupLeavesItsStripAloneUntilItShows)
{
    history();
    auto& popup = makeView();
    auto* model = popup.filteredModel();
    int updates = 0;
    // Connected after the view has filled its strip, so the first filling is not counted. Inserts,
    // removals, moves, resets and changed data are counted alike.
    const auto count = [&] { ++updates; };
    for (const auto& changed : {QObject::connect(model, &QAbstractItemModel::rowsInserted, count),
                                QObject::connect(model, &QAbstractItemModel::rowsRemoved, count),
                                QObject::connect(model, &QAbstractItemModel::rowsMoved, count),
                                QObject::connect(model, &QAbstractItemModel::modelReset, count),
                                QObject::connect(model, &QAbstractItemModel::dataChanged, count)})
        (void)changed;

    popupVisible = false;
    add("fresh copy");
    add("another copy");
    store->remove(colour);
    store->moveToFront(note);
    // At most the rows let go of at the first change (they point into the store's list).
    EXPECT_LE(updates, 1);

    popupVisible = true;
    // This brings the strip up to date in one go. The two copies went in front, the colour left,
    // and the note then moved ahead of both, which gives the order below.
    popup.popupWillShow();
    EXPECT_EQ(strip(),
              (std::vector<std::string>{"meeting notes for the quarter", "another copy", "fresh copy", "budget draft",
                                        item(picture).content.filename(), "https://example.com/report"}));
}

// Searches run off the main thread; only the newest keystroke's result reaches the strip, and a
// change of the store shows at once, whatever search is on its way.
TEST_F(PopupListsTest, OnlyTheNewestSearchReachesTheStrip)
{
    history();
    auto& popup = makeView();
    const auto everything = strip();
    holdJobs = true;
    popup.setSearchText(QStringLiteral("meeting"));
    popup.setSearchText(QStringLiteral("budget"));
    ASSERT_EQ(heldJobs.size(), 2u);
    EXPECT_TRUE(popup.stripPending());
    EXPECT_EQ(strip(), everything) << "nothing shows before its result";
    // Run out of order: job 1 is the search for "budget", job 0 the older one for "meeting", which
    // answers last and must change nothing.
    heldJobs[1]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"});
    EXPECT_FALSE(popup.stripPending());
    heldJobs[0]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"}) << "a stale result is dropped";

    heldJobs.clear();
    popup.setSearchText(QStringLiteral("fresh"));
    add("fresh copy");
    EXPECT_EQ(strip(), std::vector<std::string>{"fresh copy"}) << "the store's change searched at once";
    EXPECT_FALSE(popup.stripPending());
    heldJobs.at(0)();
    EXPECT_EQ(strip(), std::vector<std::string>{"fresh copy"});

    heldJobs.clear();
    popup.setSearchText(QStringLiteral("report"));
    popup.categoryPillClicked(ClipCategory::text);
    ASSERT_EQ(heldJobs.size(), 2u);
    // Job 0 looks for "report" among all clips and would find the link. The text category chosen
    // after it leaves that result out of date, and no text clip contains the word.
    heldJobs[0]();
    heldJobs[1]();
    EXPECT_TRUE(strip().empty()) << "the search as the text pill filters it";
}

// The search folds the history ahead (warmSearch) off the main thread; a keystroke that comes
// first folds it itself, and what the store changes between keystrokes is in the next search.
TEST_F(PopupListsTest, TheNextKeystrokeSearchesTheChangedStore)
{
    history();
    holdJobs = true;
    auto& popup = makeView();
    popup.warmSearch();
    ASSERT_EQ(heldJobs.size(), 1u) << "the warming waits";
    popup.setSearchText(QStringLiteral("dra"));
    ASSERT_EQ(heldJobs.size(), 2u);
    heldJobs[1]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"}) << "the search before the warming";
    // The warming finishes after the search that overtook it and must leave the strip as it is.
    heldJobs[0]();
    holdJobs = false;
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"});

    // "draft" is only in the note attached to this clip, not in its text, so the match shows that
    // notes are searched.
    store->setNote(std::string("first draft"), note);
    popup.setSearchText(QStringLiteral("draf"));
    EXPECT_EQ(strip(), (std::vector<std::string>{"budget draft", "meeting notes for the quarter"}));
    add("draft two");
    store->updateText(budget, "budget final");
    popup.setSearchText(QStringLiteral("draft"));
    EXPECT_EQ(strip(), (std::vector<std::string>{"draft two", "meeting notes for the quarter"}));
    store->remove(note);
    popup.setSearchText(QStringLiteral("draft t"));
    EXPECT_EQ(strip(), std::vector<std::string>{"draft two"});
}

// A change of the store that leaves much to fold (a long text, or the history before its first
// folding is done) does not fold it on the main thread: the rows still in the store stay until the search
// answers; a small change searches at once.
TEST_F(PopupListsTest, AStoreChangeWithMuchToFoldSearchesOffTheMainThread)
{
    history();
    holdJobs = true;
    auto& popup = makeView();
    const auto everything = strip();
    popup.setSearchText(QStringLiteral("draft"));
    // 300,000 letters are enough to send the search off the main thread; the word "draft" near the
    // start makes the clip a match once the job has run.
    const std::string longText = "a long draft " + std::string(300000, 'x');
    add(longText);
    EXPECT_TRUE(popup.stripPending());
    EXPECT_EQ(strip(), everything) << "the rows still in the store";
    heldJobs.back()();
    EXPECT_EQ(strip(), (std::vector<std::string>{longText, "budget draft"}));
    EXPECT_FALSE(popup.stripPending());

    // Jobs are still held, so a strip that is right at once shows that no job was needed.
    add("draft three");
    EXPECT_FALSE(popup.stripPending()) << "a small change searches at once";
    EXPECT_EQ(strip(), (std::vector<std::string>{"draft three", longText, "budget draft"}));
}

// Return, a digit or Select All right after a keystroke act on that keystroke's strip.
TEST_F(PopupListsTest, KeysThatActOnTheStripWaitForItsSearch)
{
    history();
    add("alpha one");
    auto services = popupServices();
    // Takes away the fixture's runner, which could finish a search before setSearchText returns
    // and leave the keys nothing to wait for.
    services.runOffMainThread = {};
    ClipboardPopupView popup(services, false, 0);
    popup.cameOnScreen();
    popup.setSearchText(QStringLiteral("budget"));
    // No settle comes between the keystroke and the action: selectAll, submitSearch and
    // digitPressed have to see the new strip by themselves.
    popup.selectAll();
    EXPECT_EQ(popup.selectionOrder(), std::vector<Uuid>{budget});
    popup.setSearchText(QStringLiteral("alpha"));
    popup.submitSearch();
    EXPECT_EQ(clipboardText(), QStringLiteral("alpha one"));
    popup.setSearchText(QStringLiteral("meeting"));
    popup.digitPressed(1);
    EXPECT_EQ(clipboardText(), QStringLiteral("meeting notes for the quarter"));
}

TEST_F(PopupListsTest, DerivedCountsAndCategories)
{
    open();
    auto& popup = makeView();
    // Without clips only the All pill is there. Later the categories that have a clip join it, and
    // video, with none, stays away.
    EXPECT_EQ(popup.visibleCategories(), std::vector<ClipCategory>{ClipCategory::all});
    EXPECT_EQ(popup.reminderCount(), 0);
    history();
    EXPECT_EQ(popup.reminderCount(), 3);
    EXPECT_EQ(popup.visibleCategories(),
              (std::vector<ClipCategory>{ClipCategory::all, ClipCategory::link, ClipCategory::color,
                                         ClipCategory::image, ClipCategory::text}));
}

TEST_F(PopupListsTest, TheOrderedSelectionSkipsDeletedClipsAndCountsPictures)
{
    history();
    auto& popup = makeView();
    const Uuid svg = [&] {
        store->addSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>", std::nullopt,
                      std::nullopt);
        return store->items().front().id;
    }();
    popup.toggleMultiSelect();
    // Tapped in an order that differs from the strip's, where the SVG is first, so the check below
    // proves that the order of tapping is kept.
    for (const Uuid& id : {colour, link, picture, svg})
        popup.tapCard(QString::fromStdString(id.toString()));
    EXPECT_EQ(popup.orderedSelectionVisualCount(), 2);
    // The selection holds ids. The deleted link keeps its id there, and orderedSelection leaves it
    // out when it looks up the clips: 4 ids, 3 clips.
    store->remove(link);
    EXPECT_EQ(popup.selectionOrder().size(), 4u) << "the id stays selected";
    std::vector<Uuid> ids;
    for (const ClipItem* each : popup.orderedSelection())
        ids.push_back(each->id);
    EXPECT_EQ(ids, (std::vector<Uuid>{colour, picture, svg}));

    popup.setMoodBoardHovering(true);
    EXPECT_TRUE(popup.moodBoardDimmed(item(colour)));
    EXPECT_FALSE(popup.moodBoardDimmed(item(picture)));
    EXPECT_FALSE(popup.moodBoardDimmed(item(budget))) << "unselected cards are never dimmed";
}

TEST_F(PopupListsTest, WhichCardsGrowForReading)
{
    open();
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "line " + std::to_string(i) + "\n";
    const Uuid longClip = add(longText);
    const Uuid shortClip = add("short");
    const Uuid linkClip = add("https://example.com");
    const Uuid colourClip = add("#00ff00");
    // Long enough to grow if only length counted, so the markup is what keeps it from growing.
    const Uuid svgText = add("<svg width=\"1\"></svg>\n" + longText);
    const Uuid pictureClip = addImage();
    // The added "x" makes this a different text from the first long one while it stays long enough
    // to grow; only the sensitive mark sets them apart in the result.
    const Uuid secret = add(longText + "x");
    store->setSensitive(true, secret);
    auto& popup = makeView();
    struct Case {
        const char* name;
        Uuid id;
        bool grows;
    } cases[] = {
        {"a long text", longClip, true},        {"a short text", shortClip, false},
        {"a link, even short", linkClip, true}, {"a colour", colourClip, false},
        {"SVG markup", svgText, false},         {"a picture", pictureClip, false},
        {"a sensitive text", secret, false},    {"a clip that is gone", Uuid::random(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(popup.canGrowForReading(c.id), c.grows);
    }
    popup.toggleMultiSelect();
    EXPECT_FALSE(popup.canGrowForReading(longClip)) << "not in multi-select";
    auto& board = makeView(true);
    EXPECT_FALSE(board.canGrowForReading(longClip)) << "never on the paste board";
}

// measure takes a text, a width and a number of lines. The width of 100,000 in the first check
// leaves room for the whole paragraph, so only the cut can give true: 2,100 - 2,000 = 100
// characters left out, more than 40.
TEST_F(PopupListsTest, TextOverflowReadsOnlyTheOpening)
{
    // 2,100 characters in one paragraph: the opening stops at 2,000, more than 40 are left out.
    EXPECT_TRUE(TextOverflow::measure(std::string(2100, 'a'), 100000, 6));
    EXPECT_FALSE(TextOverflow::measure("one line", 130, 6));
    EXPECT_FALSE(TextOverflow::measure("1\n2\n3\n4\n5\n6", 130, 6)) << "six lines fit";
    EXPECT_TRUE(TextOverflow::measure("1\n2\n3\n4\n5\n6\n7", 130, 6));
    // Blank lines are left out of the opening: 30 of them are not more than 40 characters.
    EXPECT_FALSE(TextOverflow::measure("short" + std::string(30, '\n'), 130, 6));
    // The first answer for a clip stands.
    const Uuid id = Uuid::random();
    EXPECT_FALSE(TextOverflow::exceedsCard(id, "short", 130, 6));
    // 5,000 characters would not fit, but the answer is kept under the clip's id, so the one for
    // "short" is given again.
    EXPECT_FALSE(TextOverflow::exceedsCard(id, std::string(5000, 'x'), 130, 6));
}

TEST_F(PopupListsTest, CardWidthsFollowThePictureShape)
{
    open();
    // Shapes for the three outcomes: width to height 2 gives 264, 3.33 stops at 300, and 0.3 does
    // not go below 150, the width of a text card.
    const Uuid landscape = addImage(1000, 500);
    const Uuid panorama = addImage(1000, 300);
    const Uuid portrait = addImage(300, 1000);
    const Uuid text = add("text");
    auto& popup = makeView();
    // The returned widths are ignored; asking is what starts the reading of the sizes.
    for (const Uuid& id : {landscape, panorama, portrait, text})
        popup.tileWidth(item(id));
    // The sizes are read off the main thread; the strip is told when they arrive.
    int changes = 0;
    QObject::connect(popup.filteredModel(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    popup.waitForPictureSizes();
    // waitForPictureSizes ends the reading, but the news reaches the view and the strip through
    // the event loop, so events are handled before the check.
    settle();
    settle();
    EXPECT_GT(changes, 0);
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(landscape)), 264);
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(panorama)), 300);
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(portrait)), 150);
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(text)), 150);
}

// A picture whose file is missing sizes its card as a text's until the file comes (a synced clip's
// file follows its record); the next change of the store looks again.
TEST_F(PopupListsTest, APictureWhoseFileComesLaterTakesItsShape)
{
    open();
    const Uuid landscape = addImage(1000, 500);
    const QString file = PayloadFiles::path(store->imageDirectory(), item(landscape).content.filename());
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    auto& popup = makeView();
    popup.tileWidth(item(landscape));
    popup.waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(landscape)), 150);

    ASSERT_TRUE(QFile::rename(file + ".away", file));
    // Nothing in the store has changed, so the earlier failure to find the file still stands and
    // the width remains 150.
    popup.tileWidth(item(landscape));
    popup.waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(landscape)), 150) << "not looked for again without a change";
    // The new clip has nothing to do with the picture, yet it is change enough for the next
    // request to look for the file again.
    add("a change of the store");
    popup.tileWidth(item(landscape));
    popup.waitForPictureSizes();
    settle();
    EXPECT_DOUBLE_EQ(popup.tileWidth(item(landscape)), 264);
}

}
}
