/*
 * Checks which clips the popup's strip shows, in what order and when, as pills, search text and
 * the store change. A search runs as a job; with holdJobs set the jobs gather in heldJobs, and a
 * test runs them by index to choose the order in which results arrive. finishStrip brings the
 * strip up to date on the spot instead. The model holds the strip's rows, which may be only the
 * first part of a long result, while filtered() gives the clips of the result itself. Expected
 * rows are written out or taken from a second popup made afresh from the same store.
 */
#include "tests/app/popup/PopupFixture.h"

#include <QQuickWindow>

namespace morvel::testing {
namespace {

class PopupSearchTest : public PopupFixture {
protected:
    // A small history: texts, links, a colour, a picture, two pinboards, two reminders.
    void history()
    {
        // A test may open the store and make its view first, and then watch the history arrive in
        // it.
        if (!store)
            open();
        note = add("meeting notes for the quarter");
        // The clock moves between the copies, so each clip has a time of its own and newest first
        // is a clear order.
        scheduler.advance(10);
        link = add("https://example.com/report");
        scheduler.advance(10);
        colour = add("#ff8800");
        scheduler.advance(10);
        picture = addImage();
        scheduler.advance(10);
        budget = add("budget draft");
        store->setPinboard(std::string("Work"), note);
        store->setPinboard(std::string("Work"), link);
        // Differs from "Work" only in case and must stay a pinboard of its own.
        store->setPinboard(std::string("work"), budget);
        const Instant now = scheduler.clock().now();
        // The link is due in a minute; the budget two hours ago and the note one hour ago (overdue).
        store->setReminder(ClipReminder(now + 60, std::nullopt, now), link);
        store->setReminder(ClipReminder(now - 7200, std::nullopt, now), budget);
        store->setReminder(ClipReminder(now - 3600, std::nullopt, now), note);
    }

    // Set by history(); before it has run they name no clip of the store.
    Uuid note, link, colour, picture, budget;
};

TEST_F(PopupSearchTest, TheStripPerFilterAndSearch)
{
    history();
    auto& popup = makeView();
    // A picture has no text to compare, so strip() gives its file name, read here from the clip
    // itself.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One view serves all cases, so the filters and the search of the case before have to go
        // first.
        popup.resetToDefaults();
        if (c.category != ClipCategory::all)
            popup.pills()->categoryPillClicked(c.category);
        // Clicked before the Reminders pill, as the case with both needs: it is the later click
        // that clears the pinboard. "Work" holds the link and the note, yet the budget from "work"
        // has to show among the reminders too.
        if (c.pinboard)
            popup.pills()->pinboardPillClicked(*c.pinboard);
        if (c.reminders)
            popup.pills()->remindersPillClicked();
        if (c.pinboard && c.reminders) {
            EXPECT_FALSE(popup.search()->selectedPinboard()) << "turning Reminders on clears the pinboard";
        }
        popup.search()->setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(strip(), c.shown);
    }
}

TEST_F(PopupSearchTest, TheStripFollowsTheStoreKeepingItsRows)
{
    history();
    auto& popup = makeView();
    auto* model = popup.search()->filteredModel();
    // Counted from here, as filling the new model may have reset it already.
    const int resets = model->resets();
    add("fresh copy");
    // Five clips from history() and the new one.
    EXPECT_EQ(model->count(), 6);
    EXPECT_EQ(strip().front(), "fresh copy");
    store->remove(colour);
    EXPECT_EQ(model->count(), 5);
    store->moveToFront(note);
    EXPECT_EQ(strip().front(), "meeting notes for the quarter");
    // A reset would throw away every card and build it again, instead of inserting, removing or
    // moving single rows.
    EXPECT_EQ(model->resets(), resets) << "captures, deletions and moves keep the cards";
    // Reads the clip through the row itself: after the moves, row 0 must hold the moved clip and
    // not one that used to be there.
    const auto value = model->data(model->index(0), ClipListModel::ItemRole).value<ClipValue>();
    EXPECT_EQ(value.item()->content.text(), "meeting notes for the quarter");
}

TEST_F(PopupSearchTest, AHiddenPopupLeavesItsStripAloneUntilItShows)
{
    history();
    auto& popup = makeView();
    auto* model = popup.search()->filteredModel();
    int updates = 0;
    const auto count = [&] { ++updates; };
    // These signals cover rows that come, go, move, change or are all replaced. The loop is only a
    // way to make the five connections; a connection lasts after its handle is gone.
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

    // Set before popupWillShow, which then catches up with all four changes at once.
    popupVisible = true;
    popup.popupWillShow();
    // The two copies went in front of the budget and the note was then moved before them; the
    // colour is gone.
    EXPECT_EQ(strip(),
              (std::vector<std::string>{"meeting notes for the quarter", "another copy", "fresh copy", "budget draft",
                                        item(picture).content.filename(), "https://example.com/report"}));
}

// Searches run off the main thread; only the newest keystroke's result reaches the strip, and a
// change of the store shows at once, whatever search is on its way.
TEST_F(PopupSearchTest, OnlyTheNewestSearchReachesTheStrip)
{
    history();
    auto& popup = makeView();
    // A copy of the rows, to compare with while the searches are held.
    const auto everything = strip();
    // Set once the view is made, so the jobs held are those of the keystrokes below.
    holdJobs = true;
    popup.search()->setSearchText(QStringLiteral("meeting"));
    popup.search()->setSearchText(QStringLiteral("budget"));
    ASSERT_EQ(heldJobs.size(), 2u);
    EXPECT_TRUE(popup.search()->stripPending());
    EXPECT_EQ(strip(), everything) << "nothing shows before its result";
    // The newer search answers first and the older one last. A strip that took whatever arrived
    // last would end up with the meeting notes.
    heldJobs[1]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"});
    EXPECT_FALSE(popup.search()->stripPending());
    heldJobs[0]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"}) << "a stale result is dropped";

    // Emptied so that index 0 is the next search.
    heldJobs.clear();
    popup.search()->setSearchText(QStringLiteral("fresh"));
    add("fresh copy");
    EXPECT_EQ(strip(), std::vector<std::string>{"fresh copy"}) << "the store's change searched at once";
    EXPECT_FALSE(popup.search()->stripPending());
    // The strip already has its answer from the store's change, so this late result must leave it
    // alone.
    heldJobs.at(0)();
    EXPECT_EQ(strip(), std::vector<std::string>{"fresh copy"});

    heldJobs.clear();
    popup.search()->setSearchText(QStringLiteral("report"));
    // The pill starts a second search for the same text. "report" is found only in the link, which
    // is not a text, so the right answer is an empty strip; the first job's result would show the
    // link.
    popup.pills()->categoryPillClicked(ClipCategory::text);
    ASSERT_EQ(heldJobs.size(), 2u);
    heldJobs[0]();
    heldJobs[1]();
    EXPECT_TRUE(strip().empty()) << "the search as the text pill filters it";
}

// The search folds the history ahead (warmSearch) off the main thread; a keystroke that comes
// first folds it itself, and what the store changes between keystrokes is in the next search.
TEST_F(PopupSearchTest, TheNextKeystrokeSearchesTheChangedStore)
{
    history();
    // Held from before the view is made, so the warming below stays in the queue until the test
    // runs it.
    holdJobs = true;
    auto& popup = makeView();
    popup.search()->warmSearch();
    ASSERT_EQ(heldJobs.size(), 1u) << "the warming waits";
    popup.search()->setSearchText(QStringLiteral("dra"));
    ASSERT_EQ(heldJobs.size(), 2u);
    // Runs while the warming is still held, so the search has to fold the history itself.
    heldJobs[1]();
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"}) << "the search before the warming";
    // The warming ends after the search and must neither undo nor repeat its result.
    heldJobs[0]();
    holdJobs = false;
    EXPECT_EQ(strip(), std::vector<std::string>{"budget draft"});

    // A clip is found by its note too: "first draft" brings in the meeting notes, whose own text
    // has no such word.
    store->setNote(std::string("first draft"), note);
    popup.search()->setSearchText(QStringLiteral("draf"));
    EXPECT_EQ(strip(), (std::vector<std::string>{"budget draft", "meeting notes for the quarter"}));
    add("draft two");
    // The edit takes "draft" out of this clip. Text folded for the searches above would still
    // match, so it has to be folded again.
    store->updateText(budget, "budget final");
    popup.search()->setSearchText(QStringLiteral("draft"));
    EXPECT_EQ(strip(), (std::vector<std::string>{"draft two", "meeting notes for the quarter"}));
    // The longer search follows straight on from "draft", and the deleted clip must not come back
    // from that earlier result.
    store->remove(note);
    popup.search()->setSearchText(QStringLiteral("draft t"));
    EXPECT_EQ(strip(), std::vector<std::string>{"draft two"});
}

// A change of the store that leaves much to fold (a long text, or the history before its first
// folding is done) does not fold it on the main thread: the rows still in the store stay until the search
// answers; a small change searches at once.
TEST_F(PopupSearchTest, AStoreChangeWithMuchToFoldSearchesOffTheMainThread)
{
    history();
    holdJobs = true;
    auto& popup = makeView();
    const auto everything = strip();
    // This search stays held, so the history has not been folded when the long text arrives.
    popup.search()->setSearchText(QStringLiteral("draft"));
    const std::string longText = "a long draft " + std::string(300000, 'x');
    add(longText);
    EXPECT_TRUE(popup.search()->stripPending());
    // Neither the long text nor the search shows yet: the strip is still the unfiltered one.
    EXPECT_EQ(strip(), everything) << "the rows still in the store";
    // The newest job is the one that knows of the long text; the keystroke's own job is never run.
    heldJobs.back()();
    EXPECT_EQ(strip(), (std::vector<std::string>{longText, "budget draft"}));
    EXPECT_FALSE(popup.search()->stripPending());

    // The rest was folded by the job above, so only this short text is left to fold, and the strip
    // answers although jobs are still held.
    add("draft three");
    EXPECT_FALSE(popup.search()->stripPending()) << "a small change searches at once";
    EXPECT_EQ(strip(), (std::vector<std::string>{"draft three", longText, "budget draft"}));
}

// Return, a digit or Select All right after a keystroke act on that keystroke's strip.
TEST_F(PopupSearchTest, KeysThatActOnTheStripWaitForItsSearch)
{
    history();
    add("alpha one");
    // The popup is built by hand here, because the job runner has to be cleared from the services
    // before the view is given them.
    auto services = popupServices();
    services.runOffMainThread = {};
    ClipboardPopupView popup(services, false, 0);
    popup.cameOnScreen();
    popup.search()->setSearchText(QStringLiteral("budget"));
    // No finishStrip in between: selectAll itself has to wait for the search. On the strip from
    // before the keystroke it would select all six clips.
    popup.selection()->selectAll();
    EXPECT_EQ(popup.selection()->selectionOrder(), std::vector<Uuid>{budget});
    popup.search()->setSearchText(QStringLiteral("alpha"));
    popup.search()->submit();
    EXPECT_EQ(clipboardText(), QStringLiteral("alpha one"));
    popup.search()->setSearchText(QStringLiteral("meeting"));
    // On the strip of the search before, the first card would be "alpha one".
    popup.digitPressed(1);
    EXPECT_EQ(clipboardText(), QStringLiteral("meeting notes for the quarter"));
}

TEST_F(PopupSearchTest, DerivedCountsAndCategories)
{
    // The view is made over an empty store, so the counts below must come from following the
    // store, not from being made with it.
    open();
    auto& popup = makeView();
    EXPECT_EQ(popup.pills()->visibleCategories(), std::vector<ClipCategory>{ClipCategory::all});
    EXPECT_EQ(popup.search()->reminderCount(), 0);
    history();
    EXPECT_EQ(popup.search()->reminderCount(), 3);
    // A category gets a pill only once it has a clip, and only one pill however many: the note and
    // the budget share the text pill.
    EXPECT_EQ(popup.pills()->visibleCategories(),
              (std::vector<ClipCategory>{ClipCategory::all, ClipCategory::link, ClipCategory::color,
                                         ClipCategory::image, ClipCategory::text}));
}

// The strip's rows and the pills' counts follow each change of the store from what they were; after
// every change of a table they are those of a popup made afresh, under each filter and a search.
TEST_F(PopupSearchTest, AfterEachStoreChangeTheRowsAndCountsAreThoseMadeAfresh)
{
    history();
    // The clip that the changes below pin and give a reminder.
    const Uuid extra = add("extra notes");
    struct State {
        const char* name;
        ClipCategory category;
        std::optional<std::string> pinboard;
        const char* search;
    } states[] = {{"every clip", ClipCategory::all, {}, ""},
                  {"the texts", ClipCategory::text, {}, ""},
                  {"a pinboard", ClipCategory::all, "Work", ""},
                  {"a search", ClipCategory::all, {}, "notes"}};
    // Puts the long-lived popup and each fresh one through the same steps, and finishes the search
    // so that neither is compared half done.
    const auto show = [&](ClipboardPopupView& popup, const State& state) {
        popup.resetToDefaults();
        if (state.category != ClipCategory::all)
            popup.pills()->categoryPillClicked(state.category);
        if (state.pinboard)
            popup.pills()->pinboardPillClicked(*state.pinboard);
        popup.search()->setSearchText(QString::fromUtf8(state.search));
        popup.search()->finishStrip();
    };
    // Takes the ids out at once, as the pointers lead into the store's list and are good only
    // until it changes.
    const auto rows = [](ClipboardPopupView& popup) {
        std::vector<Uuid> ids;
        for (const ClipItem* each : popup.search()->filtered())
            ids.push_back(each->id);
        return ids;
    };
    // Never set back, so no added text repeats: the first state adds numbers 1 and 2, the second 3
    // and 4.
    int copies = 0;
    const Instant now = scheduler.clock().now();
    // The order matters where one change undoes another: "Job" is renamed back to "Work" so that
    // the later states find their pinboard again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a copy", [&] { add("copied notes " + std::to_string(++copies)); }},
        {"a link copied", [&] { add("https://example.com/" + std::to_string(++copies)); }},
        {"an older clip copied again", [&] { store->moveToFront(note); }},
        {"a clip from the middle deleted", [&] { store->remove(store->items()[store->items().size() / 2].id); }},
        {"the newest deleted", [&] { store->remove(store->items().front().id); }},
        {"a clip pinned", [&] { store->setPinboard(std::string("Work"), extra); }},
        {"a clip unpinned", [&] { store->setPinboard(std::nullopt, link); }},
        {"a reminder set", [&] { store->setReminder(ClipReminder(now - 60, std::nullopt, now), extra); }},
        {"a reminder cleared", [&] { store->setReminder(std::nullopt, budget); }},
        {"a note", [&] { store->setNote(std::string("notes"), picture); }},
        {"a pinboard renamed", [&] { store->renamePinboard("Work", "Job"); }},
        {"a pinboard renamed back", [&] { store->renamePinboard("Job", "Work"); }},
        {"a picture copied", [&] { addImage(); }},
    };
    // (The history goes on changing from one state to the next.)
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // This popup stays through all the changes of its state, so an error in one step is
        // carried into the next and shows there too.
        auto& popup = makeView();
        show(popup, state);
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(name);
            change();
            // A change may leave a search on its way; the rows are compared only once it has
            // answered.
            popup.search()->finishStrip();
            ClipboardPopupView fresh(popupServices(), false, 0);
            fresh.cameOnScreen();
            show(fresh, state);
            // The fresh popup worked everything out from the store as it is now. The rows alone
            // would not show a wrong key, pill or reminder count, so those are compared as well.
            EXPECT_EQ(rows(popup), rows(fresh));
            EXPECT_EQ(popup.search()->filteredModel()->keys(), fresh.search()->filteredModel()->keys());
            EXPECT_EQ(popup.pills()->pillModel()->pills(), fresh.pills()->pillModel()->pills());
            EXPECT_EQ(popup.pills()->visibleCategories(), fresh.pills()->visibleCategories());
            EXPECT_EQ(popup.search()->reminderCount(), fresh.search()->reminderCount());
        }
    }
}

TEST_F(PopupSearchTest, TheRemindersPillSwitchesOffWithTheLastReminder)
{
    open();
    const Uuid one = add("one");
    add("two");
    const Instant now = scheduler.clock().now();
    store->setReminder(ClipReminder(now + 60, std::nullopt, now), one);
    auto& popup = makeView();
    popup.pills()->remindersPillClicked();
    EXPECT_EQ(popup.search()->filtered().size(), 1u);
    // With no reminder left the filter would hold an empty strip, so it goes off by itself and
    // both clips show again.
    store->setReminder(std::nullopt, one);
    EXPECT_FALSE(popup.search()->showingReminders());
    EXPECT_EQ(popup.search()->filtered().size(), 2u);
    EXPECT_EQ(popup.transitionMs(), 150);
}

// A long result: the strip's rows are its first, phrase matches before word matches as in the
// whole result, and more rows come as the cards in view near the last.
TEST_F(PopupSearchTest, ALongResultFillsTheStripARowPageAtATime)
{
    // Set before open(), as the history has to keep several strip pages of clips.
    unlimited = true;
    open();
    // Two kinds of clip at one and a half pages each: were stripRows 100, each would be 150 and
    // the whole result 300 clips, three pages.
    const std::size_t each = PopupSearch::stripRows * 3 / 2;
    for (std::size_t i = 0; i < each; ++i) {
        // The two kinds alternate in time, so newest first alone would mix them; only the ranking
        // puts all the phrase matches ahead.
        add("apple and red " + std::to_string(i));
        add("red apple " + std::to_string(i));
    }
    auto& popup = makeView();
    popup.search()->setSearchText(QStringLiteral("red apple"));
    popup.search()->finishStrip();
    // Reads the rows the model holds, whereas strip() below gives the whole result.
    const auto rowTexts = [&] {
        std::vector<std::string> texts;
        const auto* model = popup.search()->filteredModel();
        for (int row = 0; row < model->count(); ++row)
            texts.emplace_back(
                model->data(model->index(row), ClipListModel::ItemRole).value<ClipValue>().item()->content.text());
        return texts;
    };
    std::vector<std::string> whole;
    // Counts down because newer clips come first. The test comes before the decrement, so the
    // unsigned index runs from each - 1 to 0 and the loop ends without using a wrapped value.
    for (std::size_t i = each; i-- > 0;)
        whole.push_back("red apple " + std::to_string(i));
    for (std::size_t i = each; i-- > 0;)
        whole.push_back("apple and red " + std::to_string(i));
    EXPECT_EQ(strip(), whole);
    const auto first = [&](std::size_t n) { return std::vector<std::string>(whole.begin(), whole.begin() + n); };
    EXPECT_EQ(rowTexts(), first(PopupSearch::stripRows));

    popup.strip()->cardsShownTo(10);
    EXPECT_EQ(rowTexts().size(), PopupSearch::stripRows) << "far from the last card";
    // Five cards short of the last row is near enough to bring the next page. The change from
    // phrase to word matches falls in the middle of that page.
    popup.strip()->cardsShownTo(static_cast<int>(PopupSearch::stripRows) - 5);
    EXPECT_EQ(rowTexts(), first(2 * PopupSearch::stripRows));
    popup.strip()->cardsShownTo(static_cast<int>(2 * PopupSearch::stripRows) - 5);
    EXPECT_EQ(rowTexts(), whole);
}

// In a window, the clips shown past the strip's rows are ranked once the rows' frame is on screen,
// or at once when a key acts on them; a keystroke before that frame drops the ranking.
TEST_F(PopupSearchTest, TheWholeResultWaitsForTheRowsFrame)
{
    unlimited = true;
    open();
    const std::size_t each = PopupSearch::stripRows * 3 / 2;
    // One and a half pages of matches; the pear matches none of the searches, so an empty search
    // shows each + 1 clips.
    for (std::size_t i = 0; i < each; ++i)
        add("red apple " + std::to_string(i));
    add("green pear");
    auto& popup = makeView();
    // The window is not shown: the test emits frameSwapped itself and so decides when the rows'
    // frame counts as on screen.
    QQuickWindow window;
    popup.search()->drawnIn(window);
    const auto shown = [&] { return popup.search()->filtered().size(); };

    popup.search()->setSearchText(QStringLiteral("apple"));
    EXPECT_EQ(shown(), PopupSearch::stripRows) << "the rows alone until their frame";
    emit window.frameSwapped();
    EXPECT_EQ(shown(), each);

    popup.search()->setSearchText(QStringLiteral("red"));
    EXPECT_EQ(shown(), PopupSearch::stripRows);
    // Stands for a key that acts on the strip: the rest is ranked now, with no frame in between.
    popup.search()->finishStrip();
    EXPECT_EQ(shown(), each);

    // No frame comes between these two, so the ranking for "red a" is still waiting when the
    // search is cleared.
    popup.search()->setSearchText(QStringLiteral("red a"));
    popup.search()->setSearchText({});
    EXPECT_EQ(shown(), each + 1);
    // A ranking that was kept would now replace the full history with its own matches, one clip
    // fewer.
    emit window.frameSwapped();
    EXPECT_EQ(shown(), each + 1) << "the search's ranking dropped";
}

// Under a pill, the footer counts every match: not the strip's first rows, shown before the rest
// of the ranking comes, nor the rows kept while a search that folds much is on its way.
TEST_F(PopupSearchTest, TheFooterCountsEveryMatchUnderAPill)
{
    unlimited = true;
    open();
    // Fifty matches more than one page, so a footer that counted only the rows would be wrong.
    // Were stripRows 100, it should read "150 of 300" and not "100 of 300".
    const std::size_t matching = PopupSearch::stripRows + 50;
    for (std::size_t i = 0; i < matching; ++i) {
        add("red apple " + std::to_string(i));
        add("green pear " + std::to_string(i));
    }
    const std::string total = std::to_string(2 * matching);
    auto& popup = makeView();
    // Every clip here is a text, so the pill hides none and both numbers start out equal.
    popup.pills()->categoryPillClicked(ClipCategory::text);
    ASSERT_EQ(popup.search()->footerText().toStdString(), total + " of " + total);
    holdJobs = true;
    popup.search()->setSearchText(QStringLiteral("apple"));
    ASSERT_EQ(heldJobs.size(), 1u);
    // Ranks the first page only and then starts the job for the rest, which is why a second one is
    // held afterwards.
    heldJobs[0]();
    ASSERT_EQ(popup.search()->filteredModel()->count(), static_cast<int>(PopupSearch::stripRows));
    ASSERT_EQ(heldJobs.size(), 2u) << "the rest of the ranking is on its way";
    EXPECT_EQ(popup.search()->footerText().toStdString(), total + " of " + total) << "the last count stays meanwhile";
    heldJobs[1]();
    EXPECT_EQ(popup.search()->footerText().toStdString(), std::to_string(matching) + " of " + total);

    // A long text makes the next search fold much: the rows still in the store stay meanwhile.
    heldJobs.clear();
    // A pear, so it raises only the total: the count of matches is the same before and after its
    // search.
    add("a long pear " + std::string(300000, 'x'));
    const std::string more = std::to_string(2 * matching + 1);
    ASSERT_TRUE(popup.search()->stripPending());
    EXPECT_EQ(popup.search()->footerText().toStdString(), std::to_string(matching) + " of " + more);
    // Let go before the held jobs run, so that a job they start is not held in its turn.
    holdJobs = false;
    for (std::size_t i = 0; i < heldJobs.size(); ++i)
        heldJobs[i]();
    EXPECT_EQ(popup.search()->footerText().toStdString(), std::to_string(matching) + " of " + more);
}

TEST_F(PopupSearchTest, TheFooterAndTheEmptyState)
{
    open();
    auto& popup = makeView();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* footer;
        const char* symbol;
        const char* message;
        const char* hint;
    } cases[] = {
        {"no clips at all", [] {}, "0 items", "clipboard", "Nothing copied yet", "Copy something and it lands here"},
        {"a search without a match",
         [&] {
             add("one");
             // With no pill chosen the footer goes on counting the history though nothing matches,
             // and the message cuts the long search short.
             popup.search()->setSearchText(QStringLiteral("a search of forty characters in all right"));
         },
         "1 items", "tray.full", "No matches for “a search of forty characters in…”", ""},
        {"an empty pinboard",
         [&] {
             store->createPinboard("Work");
             popup.pills()->pinboardPillClicked("Work");
         },
         "0 of 1", "pin", "No clips in Work yet",
         "Right-click a clip and choose Add to Pinboard, or right-click Work to keep every new copy in it"},
        {"an empty category", [&] { popup.pills()->categoryPillClicked(ClipCategory::video); }, "0 of 1", "film",
         "No videos found", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears filters and search but not the store. It has to come before setUp, which sets the
        // filter or search that its case looks at.
        popup.resetToDefaults();
        c.setUp();
        EXPECT_EQ(popup.search()->footerText().toStdString(), c.footer);
        EXPECT_EQ(popup.search()->emptyStateSymbol().toStdString(), c.symbol);
        EXPECT_EQ(popup.search()->emptyStateMessage().toStdString(), c.message);
        EXPECT_EQ(popup.search()->emptyStateHint().toStdString(), c.hint);
    }
}

}
}
