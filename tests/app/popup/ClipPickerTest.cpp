/*
 * Checks what picking a clip leads to: a paste once the popup has closed, a paste into the front
 * window from the board, a copy with a toast, or an opened link. A test fills the store, builds a
 * view, picks by tap, digit, Return or a direct call, and then reads what the fixture recorded,
 * such as pastesAfterClosing and sequentialPastes. Multi-select and pinboards go out as one
 * sequential paste.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class ClipPickerTest : public PopupFixture {};

// What a click on a card asks of the rest of the application, by host, target focus and clip.
TEST_F(ClipPickerTest, AClickPastesCopiesOrOpensByTheTarget)
{
    // The fields down to the text set up the click; the rest is what it must leave behind. An
    // empty list or a 0 means that the thing must not happen, so each row also rules out the other
    // outcomes.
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
        std::vector<bool> hides;
        std::vector<std::string> toasts;
        std::vector<std::string> urls;
        // Empty means that nothing at all may be logged.
        std::string logLine;
        // Whether the picked clip becomes the first in the store. Opening a link and pasting from
        // the board leave the order alone.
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
        // Each row starts afresh; the view goes before the store it was built on.
        view.reset();
        store.reset();
        // Known content, so a click that writes nothing can be told by the clipboard still holding
        // it.
        memoryClipboard.copyFromElsewhere(QStringLiteral("before"));
        open();
        const Uuid picked = add(c.text);
        // Puts the picked clip in second place; otherwise a move to the front could not be seen.
        add("newer");
        auto& popup = makeView(c.board);
        focus = {c.kind, c.nothingFocused, c.bundle ? std::optional<std::string>(c.bundle) : std::nullopt};
        // Earlier rows have left entries behind, so the recorders are emptied just before the
        // click.
        pastesAfterClosing = 0;
        pastesIntoFront.clear();
        hides.clear();
        popupToasts.clear();
        openedURLs.clear();
        logLines.clear();

        popup.strip()->tapCard(id(picked));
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
        // A click that opens a link leaves the clipboard alone; the others write the clip's text
        // to it, even where no paste follows.
        const bool wrote = c.urls.empty();
        EXPECT_EQ(clipboardText(), wrote ? QString::fromUtf8(c.text) : QStringLiteral("before"));
        EXPECT_EQ(store->items().front().id == picked, c.movesToFront);
    }
}

TEST_F(ClipPickerTest, ShiftOrAltPastesPlainText)
{
    open();
    store->addText("rich", std::nullopt, std::string("<b>rich</b>"), std::nullopt, std::nullopt);
    auto& popup = makeView();
    popup.digitPressed(1);
    EXPECT_TRUE(formats().contains(QStringLiteral("text/html")));  // the rich form as it came: HTML
    for (const auto held : {Qt::ShiftModifier, Qt::AltModifier}) {
        // The same clip is picked again with a key held, and plain text must be the sole format,
        // not one offered beside HTML.
        modifiers = held;
        popup.digitPressed(1);
        EXPECT_EQ(formats(), QStringList{QStringLiteral("text/plain")});
        EXPECT_EQ(clipboardText(), QStringLiteral("rich"));
    }
}

TEST_F(ClipPickerTest, PicksAreRecordedForTipsInThePopupOnly)
{
    open();
    const Uuid first = add("one");
    add("two");
    auto& popup = makeView();
    popup.strip()->tapCard(id(first));
    EXPECT_EQ(helperTips.progress().pasteCounts.at(first.toString()), 1);
    EXPECT_EQ(helperTips.progress().earlyPicks, 1);
    auto& board = makeView(true);
    board.strip()->tapCard(id(first));
    EXPECT_EQ(helperTips.progress().pasteCounts.at(first.toString()), 1);
}

TEST_F(ClipPickerTest, APastedDerivedTextIsNoNewClip)
{
    open();
    add("one");
    auto& popup = makeView();
    // Taken before the paste, since the rise by one is what matters: the skip keeps the popup's
    // own write to the clipboard from being recorded as a clip.
    const int skips = store->ledger().pendingSkips();
    popup.strip()->extractText(QStringLiteral("recognised words"));
    EXPECT_EQ(clipboardText(), QStringLiteral("recognised words"));
    EXPECT_EQ(store->ledger().pendingSkips(), skips + 1);
    EXPECT_EQ(pastesAfterClosing, 1);
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(ClipPickerTest, ReturnInTheSearchField)
{
    open();
    add("alpha one");
    const Uuid beta = add("beta two");
    auto& popup = makeView();
    popup.search()->setSearchText(QStringLiteral("alpha"));
    popup.search()->submit();
    // The other clip is newer, so this text shows that Return picks from the filtered strip and
    // not from the whole history.
    EXPECT_EQ(clipboardText(), QStringLiteral("alpha one"));
    popup.search()->setSearchText(QStringLiteral("nothing like it"));
    popup.search()->submit();
    EXPECT_EQ(pastesAfterClosing, 1) << "an empty strip pastes nothing";

    popup.search()->setSearchText({});
    popup.selection()->toggleMultiSelect();
    popup.search()->submit();
    EXPECT_TRUE(sequentialPastes.empty()) << "multi-select with nothing selected";
    // In multi-select a tap selects the card and pastes nothing; Return then sends the selection,
    // even a single clip, as a sequential paste.
    popup.strip()->tapCard(id(beta));
    popup.search()->submit();
    EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"beta two"}}));
}

TEST_F(ClipPickerTest, APinboardIsPastedOldestFirst)
{
    open();
    const Uuid nine = add("09:00");
    scheduler.advance(300);
    const Uuid ten = add("10:00");
    // The clock does not move between these two clips, which gives them equal times and makes the
    // tie that the expected order below settles.
    const Uuid tenToo = add("10:00 too");
    scheduler.advance(300);
    add("elsewhere");
    for (const Uuid& each : {ten, tenToo, nine})
        store->setPinboard(std::string("Work"), each);
    auto& popup = makeView();
    popup.picker()->pastePinboardInOrder("Work", false);
    // Equal times keep the history order, newest first.
    EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"09:00", "10:00 too", "10:00"}}));
    // No clip is in this pinboard, so no run is started, not even an empty one; the 1 is the run
    // from Work.
    popup.picker()->pastePinboardInOrder("Empty", false);
    EXPECT_EQ(sequentialPastes.size(), 1u);
}

}
}
