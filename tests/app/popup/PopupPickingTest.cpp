/*
 * Drives the popup's picks (a tap, a digit, Return, a multi-selection, a mood board, a whole
 * pinboard) and reads back the clipboard, the store and what the application was asked to do:
 * pastes, hides, toasts, opened links, log lines. Those records come from the fixture and build up
 * within a test, so loops that check them clear them before each round. Each test opens the store,
 * adds clips, makes a view and then acts on it. Effects that wait on the scheduler show only after
 * it is advanced.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class PopupPickingTest : public PopupFixture {
protected:
    // Cards are tapped and long-pressed by the text form of the clip's Uuid.
    QString id(const Uuid& clip) const { return QString::fromStdString(clip.toString()); }
    // Keeps the order in which the formats are offered. An empty clipboard gives an empty list, so
    // a comparison fails instead of reading through a null pointer.
    QStringList formats() const
    {
        return memoryClipboard.mimeData() ? memoryClipboard.mimeData()->formats() : QStringList();
    }
};

// What a click on a card asks of the rest of the application, by host, target focus and clip.
TEST_F(PopupPickingTest, AClickPastesCopiesOrOpensByTheTarget)
{
    struct Case {
        const char* name;
        bool board;
        PasteTargetKind kind;
        bool nothingFocused;
        const char* bundle;  // nullptr: none
        const char* text;
        // What happened.
        int pastesAfterClosing;
        std::vector<double> pastesIntoFront;
        // Stays empty where the popup pastes, as that is counted in pastesAfterClosing; copying
        // instead of pasting, or opening a link, gives one false.
        std::vector<bool> hides;
        std::vector<std::string> toasts;
        std::vector<std::string> urls;
        // Empty means that no line at all may be logged, as for the board.
        std::string logLine;
        bool movesToFront;
    } cases[] = {
        {"a text into a text field",
         false,
         PasteTargetKind::textInput,
         false,
         "org.example.Editor",
         "hello",
         1,
         {},
         {},
         {},
         {},
         "click: target textInput, nothing focused false, app org.example.Editor → paste",
         true},
        {"a text into the file manager without a field",
         false,
         PasteTargetKind::appOnly,
         true,
         "nautilus",
         "hello",
         0,
         {},
         {false},
         {"📋 Copied. Click where you want it, then press Ctrl+V"},
         {},
         "click: target appOnly, nothing focused true, app nautilus → copyInstead",
         true},
        {"nothing can take a paste",
         false,
         PasteTargetKind::noTarget,
         true,
         nullptr,
         "hello",
         0,
         {},
         {false},
         {"📋 Copied. Click where you want it, then press Ctrl+V"},
         {},
         "click: target noTarget, nothing focused true, app none → copyInstead",
         true},
        {"an unknown target pastes",
         false,
         PasteTargetKind::unknown,
         false,
         nullptr,
         "hello",
         1,
         {},
         {},
         {},
         {},
         "click: target unknown, nothing focused false, app none → paste",
         true},
        {"a link with nothing to type into opens",
         false,
         PasteTargetKind::appOnly,
         false,
         "firefox",
         "https://example.com/a",
         0,
         {},
         {false},
         {"🔗 Opened link"},
         {"https://example.com/a"},
         "link click: target appOnly, action open",
         false},
        {"a link into a text field is pasted",
         false,
         PasteTargetKind::textInput,
         false,
         "firefox",
         "https://example.com/a",
         1,
         {},
         {},
         {},
         {},
         "link click: target textInput, action paste",
         true},
        {"the board pastes into the front window at once",
         true,
         PasteTargetKind::appOnly,
         true,
         "nautilus",
         "hello",
         0,
         {0.1},
         {},
         {},
         {},
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The view goes before the store it shows. Both are made anew, so no case sees the clips
        // of the one before.
        view.reset();
        store.reset();
        // A known text from before the click: a case that must not write to the clipboard still
        // finds it there afterwards.
        memoryClipboard.copyFromElsewhere(QStringLiteral("before"));
        open();
        const Uuid picked = add(c.text);
        // Puts the picked clip second, so that finding it at the front later proves that it was
        // moved.
        add("newer");
        auto& popup = makeView(c.board);
        focus = {c.kind, c.nothingFocused, c.bundle ? std::optional<std::string>(c.bundle) : std::nullopt};
        // Cleared after the clips and the view are made, so that only what the click causes is
        // compared.
        pastesAfterClosing = 0;
        pastesIntoFront.clear();
        hides.clear();
        popupToasts.clear();
        openedURLs.clear();
        logLines.clear();

        popup.tapCard(id(picked));
        // Effects delayed by less than 0.4 seconds have happened by the time the records are read.
        scheduler.advance(0.4);
        EXPECT_EQ(pastesAfterClosing, c.pastesAfterClosing);
        EXPECT_EQ(pastesIntoFront, c.pastesIntoFront);
        EXPECT_EQ(hides, c.hides);
        EXPECT_EQ(popupToasts, c.toasts);
        EXPECT_EQ(openedURLs, c.urls);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(hasLine(logLines, c.logLine)) << (logLines.empty() ? "" : logLines.back());
        } else {
            EXPECT_TRUE(logLines.empty());
        }
        // Pasting, copying instead and the board all write the clip's text; only an opened link
        // leaves the clipboard as it was.
        const bool wrote = c.urls.empty();
        EXPECT_EQ(clipboardText(), wrote ? QString::fromUtf8(c.text) : QStringLiteral("before"));
        // Compares two truths, so a clip that moves when it should stay fails as well.
        EXPECT_EQ(store->items().front().id == picked, c.movesToFront);
    }
}

TEST_F(PopupPickingTest, ShiftOrAltPastesPlainText)
{
    open();
    // The clip has a plain and an HTML form, and as the only clip it is under digit 1 for each
    // pick.
    store->addText("rich", std::nullopt, std::string("<b>rich</b>"), std::nullopt, std::nullopt);
    auto& popup = makeView();
    popup.digitPressed(1);
    EXPECT_TRUE(formats().contains(QStringLiteral("text/html")));  // the rich form as it came: HTML
    for (const auto held : {Qt::ShiftModifier, Qt::AltModifier}) {
        // Changed while the view stays the same, so the keys held have to be looked at on each
        // pick.
        modifiers = held;
        popup.digitPressed(1);
        // The whole list is compared: HTML left beside the plain text would fail.
        EXPECT_EQ(formats(), QStringList{QStringLiteral("text/plain")});
        EXPECT_EQ(clipboardText(), QStringLiteral("rich"));
    }
}

TEST_F(PopupPickingTest, PicksAreRecordedForTipsInThePopupOnly)
{
    open();
    const Uuid first = add("one");
    add("two");
    auto& popup = makeView();
    popup.tapCard(id(first));
    EXPECT_EQ(helperTips.progress().pasteCounts.at(first.toString()), 1);
    EXPECT_EQ(helperTips.progress().earlyPicks, 1);
    auto& board = makeView(true);
    // The same clip again, so a pick recorded by the board would raise the count to 2.
    board.tapCard(id(first));
    EXPECT_EQ(helperTips.progress().pasteCounts.at(first.toString()), 1);
}

TEST_F(PopupPickingTest, APastedDerivedTextIsNoNewClip)
{
    open();
    add("one");
    auto& popup = makeView();
    // Compared as a difference, since earlier steps may have left skips pending. The popup's own
    // write adds one, and the history stays at its single clip.
    const int skips = store->ledger().pendingSkips();
    popup.extractText(QStringLiteral("recognised words"));
    EXPECT_EQ(clipboardText(), QStringLiteral("recognised words"));
    EXPECT_EQ(store->ledger().pendingSkips(), skips + 1);
    EXPECT_EQ(pastesAfterClosing, 1);
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(PopupPickingTest, ReturnInTheSearchField)
{
    open();
    add("alpha one");
    const Uuid beta = add("beta two");
    auto& popup = makeView();
    popup.setSearchText(QStringLiteral("alpha"));
    popup.submitSearch();
    EXPECT_EQ(clipboardText(), QStringLiteral("alpha one"));
    popup.setSearchText(QStringLiteral("nothing like it"));
    popup.submitSearch();
    // The 1 is the paste of "alpha one" above.
    EXPECT_EQ(pastesAfterClosing, 1) << "an empty strip pastes nothing";

    popup.setSearchText({});
    popup.toggleMultiSelect();
    popup.submitSearch();
    EXPECT_TRUE(sequentialPastes.empty()) << "multi-select with nothing selected";
    popup.tapCard(id(beta));
    popup.submitSearch();
    // Return sends the selection as a sequential paste even for one clip: one paste, holding one
    // text.
    EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"beta two"}}));
}

TEST_F(PopupPickingTest, SelectingInOrderAndDeletingTheSelection)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    const Uuid three = add("three");
    store->setPinboard(std::string("Work"), one);
    auto& popup = makeView();
    // The long press starts multi-select and selects the pressed card too, so "three" leads the
    // order.
    popup.longPressCard(id(three));
    EXPECT_TRUE(popup.multiSelectMode());
    EXPECT_FALSE(popup.searchFocused());
    popup.tapCard(id(one));
    popup.tapCard(id(two));
    EXPECT_EQ(popup.selectionOrder(), (std::vector<Uuid>{three, one, two}));
    // A second tap takes the clip out, and the others keep their order.
    popup.tapCard(id(three));
    EXPECT_EQ(popup.selectionOrder(), (std::vector<Uuid>{one, two}));

    popup.deleteSelection();
    // "three" has left the selection, and of "one" and "two" only "one" is pinned so far. The
    // alert is answered with no until deleteConfirmed is set, so clips, selection and mode all
    // stay.
    EXPECT_EQ(alerts.back(), "Delete 2 clips?|One is on a pinboard. This can't be undone.");
    EXPECT_EQ(store->items().size(), 3u) << "cancelled";
    EXPECT_TRUE(popup.multiSelectMode());

    store->setPinboard(std::string("Work"), two);
    store->setPinboard(std::string("Work"), three);
    popup.tapCard(id(three));
    popup.deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete 3 clips?|3 are on a pinboard. This can't be undone.");

    // Empties the selection but stays in multi-select, so the next tap selects "three" instead of
    // pasting it.
    popup.clearSelection();
    popup.tapCard(id(three));
    // Unpinned, so the alert drops its sentence about pinboards; with one clip selected it also
    // drops the number.
    store->setPinboard(std::nullopt, three);
    deleteConfirmed = true;
    popup.deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete this clip?|This can't be undone.");
    EXPECT_EQ(store->items().size(), 2u);
    // A confirmed deletion ends multi-select and gives the keyboard focus back to the search
    // field.
    EXPECT_FALSE(popup.multiSelectMode());
    EXPECT_TRUE(popup.selectionOrder().empty());
    EXPECT_TRUE(popup.searchFocused());
}

TEST_F(PopupPickingTest, PastingTheSelectionInOrder)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    for (const bool board : {false, true}) {
        SCOPED_TRACE(board ? "board" : "popup");
        auto& popup = makeView(board);
        sequentialPastes.clear();
        hides.clear();
        popup.toggleMultiSelect();
        popup.tapCard(id(two));
        popup.tapCard(id(one));
        popup.pasteSequentially(false);
        EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"two", "one"}}));
        EXPECT_FALSE(lastSendEach);
        // The popup hides once for the paste, while the board stays up.
        EXPECT_EQ(hides, board ? std::vector<bool>{} : std::vector<bool>{false});
        EXPECT_EQ(popup.multiSelectMode(), board) << "the board stays in multi-select";
        EXPECT_TRUE(popup.selectionOrder().empty());
    }
}

TEST_F(PopupPickingTest, AMoodBoardOfTheSelectedPictures)
{
    open();
    const Uuid text = add("words");
    const Uuid first = addImage();
    const Uuid second = addImage(20, 20);
    auto& popup = makeView();
    popup.toggleMultiSelect();
    popup.pasteMoodBoard();
    EXPECT_EQ(pastesAfterClosing, 0) << "no pictures, nothing happens";
    // The text is selected along with the pictures; the count of 2 below shows that it is left out
    // of the mood board.
    for (const Uuid& each : {text, first, second})
        popup.tapCard(id(each));
    const int skips = store->ledger().pendingSkips();
    popup.pasteMoodBoard();
    EXPECT_EQ(moodBoardPictures, 2u);
    // The order counts here, not just which formats are offered.
    EXPECT_EQ(formats(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("image/svg+xml"),
                                      QStringLiteral("image/png"), QStringLiteral("text/html")}));
    // The HTML carries the picture inside itself as base64, so it needs no file beside it.
    EXPECT_EQ(memoryClipboard.mimeData()->html(), QStringLiteral("<img src=\"data:image/png;base64,")
                                                      + QString::fromLatin1(QByteArray("PNGDATA").toBase64())
                                                      + QStringLiteral("\">"));
    // One write to the clipboard is one skip, however many formats it offers.
    EXPECT_EQ(store->ledger().pendingSkips(), skips + 1);
    EXPECT_EQ(pastesAfterClosing, 1);
    EXPECT_FALSE(popup.multiSelectMode()) << "left once the paste was sent";
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::moodboard));
}

TEST_F(PopupPickingTest, APinboardIsPastedOldestFirst)
{
    open();
    const Uuid nine = add("09:00");
    // Makes "09:00" 300 seconds older than the next two, which share one time.
    scheduler.advance(300);
    const Uuid ten = add("10:00");
    const Uuid tenToo = add("10:00 too");
    scheduler.advance(300);
    add("elsewhere");
    // Pinned in an order other than the expected one, so the order of pinning cannot pass for the
    // order of age.
    for (const Uuid& each : {ten, tenToo, nine})
        store->setPinboard(std::string("Work"), each);
    auto& popup = makeView();
    popup.pastePinboardInOrder("Work", false);
    // Equal times keep the history order, newest first.
    EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"09:00", "10:00 too", "10:00"}}));
    // No clip is on this pinboard, so no paste is sent, not even an empty one.
    popup.pastePinboardInOrder("Empty", false);
    EXPECT_EQ(sequentialPastes.size(), 1u);
}

}
}
