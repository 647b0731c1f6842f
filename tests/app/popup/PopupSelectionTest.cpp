/*
 * Tests of selecting several cards of the popup and acting on them as a group: deleting, pasting
 * one after another, making a mood board, moving to a pinboard. Taps go in through strip(),
 * selection() keeps the ids in the order of the taps, and the outcome is read from the store or
 * from what the fixture recorded, such as alerts, hides and sequentialPastes. Each test turns
 * multi-select on, by a long press or toggleMultiSelect(), before it taps cards.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class PopupSelectionTest : public PopupFixture {};

TEST_F(PopupSelectionTest, SelectingInOrderAndDeletingTheSelection)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    const Uuid three = add("three");
    store->setPinboard(std::string("Work"), one);
    auto& popup = makeView();
    // The long press turns multi-select on and selects the pressed card too, so three leads the
    // order although it was added last.
    popup.strip()->longPressCard(id(three));
    EXPECT_TRUE(popup.selection()->multiSelectMode());
    EXPECT_FALSE(popup.search()->searchFocused());
    popup.strip()->tapCard(id(one));
    popup.strip()->tapCard(id(two));
    EXPECT_EQ(popup.selection()->selectionOrder(), (std::vector<Uuid>{three, one, two}));
    // Tapping a selected card takes it out and the rest keep their order: {three, one, two}
    // becomes {one, two}.
    popup.strip()->tapCard(id(three));
    EXPECT_EQ(popup.selection()->selectionOrder(), (std::vector<Uuid>{one, two}));

    // deleteConfirmed has not been set to true yet, so the question is refused: the clips, the
    // selection and the mode all stay.
    popup.selection()->deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete 2 clips?|One is on a pinboard. This can't be undone.");
    EXPECT_EQ(store->items().size(), 3u) << "cancelled";
    EXPECT_TRUE(popup.selection()->multiSelectMode());

    store->setPinboard(std::string("Work"), two);
    store->setPinboard(std::string("Work"), three);
    // three joins one and two again, and by now all of them are on Work, so the alert counts 3
    // clips and 3 on a pinboard.
    popup.strip()->tapCard(id(three));
    popup.selection()->deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete 3 clips?|3 are on a pinboard. This can't be undone.");

    // clearSelection() empties the order but leaves multi-select on, so the next tap still
    // selects.
    popup.selection()->clearSelection();
    popup.strip()->tapCard(id(three));
    // Off its pinboard, the clip no longer brings up the pinboard sentence, and a single clip gets
    // its own title.
    store->setPinboard(std::nullopt, three);
    deleteConfirmed = true;
    // A confirmed delete also leaves multi-select and gives the keyboard back to the search field,
    // unlike the refused ones above.
    popup.selection()->deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete this clip?|This can't be undone.");
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_FALSE(popup.selection()->multiSelectMode());
    EXPECT_TRUE(popup.selection()->selectionOrder().empty());
    EXPECT_TRUE(popup.search()->searchFocused());
}

// Every card selected and deleted: the store changes once, not once a clip (a history of
// thousands redrew the strip and saved after each).
TEST_F(PopupSelectionTest, DeletingEverySelectedClipIsOneChangeOfTheStore)
{
    open();
    const Uuid kept = add("kept");
    store->setPinboard(std::string("Work"), kept);
    for (const char* text : {"one", "two", "three", "four"})
        add(text);
    auto& popup = makeView();
    popup.selection()->toggleMultiSelect();
    popup.selection()->selectAll();
    // selectAll() took all five clips. This tap takes the pinned one out again, which leaves four
    // and an alert without the pinboard sentence.
    popup.strip()->tapCard(id(kept));
    deleteConfirmed = true;
    int changes = 0;
    // Connected only now, so that adding the clips and pinning one are not counted.
    QObject::connect(store.get(), &ClipboardStore::itemsChanged, [&changes] { ++changes; });
    popup.selection()->deleteSelection();
    EXPECT_EQ(alerts.back(), "Delete 4 clips?|This can't be undone.");
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items().front().id, kept);
}

TEST_F(PopupSelectionTest, PastingTheSelectionInOrder)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    // The popup hides once and leaves multi-select after the paste; the board does neither. Both
    // empty the selection.
    for (const bool board : {false, true}) {
        SCOPED_TRACE(board ? "board" : "popup");
        auto& popup = makeView(board);
        // The fixture's records would otherwise carry the first round's paste and hide into the
        // second.
        sequentialPastes.clear();
        hides.clear();
        popup.selection()->toggleMultiSelect();
        // The newer clip is tapped first, so the paste has to follow the taps and not the order in
        // which the clips were added.
        popup.strip()->tapCard(id(two));
        popup.strip()->tapCard(id(one));
        popup.selection()->pasteSequentially(false);
        EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"two", "one"}}));
        EXPECT_FALSE(lastSendEach);
        EXPECT_EQ(hides, board ? std::vector<bool>{} : std::vector<bool>{false});
        EXPECT_EQ(popup.selection()->multiSelectMode(), board) << "the board stays in multi-select";
        EXPECT_TRUE(popup.selection()->selectionOrder().empty());
    }
}

TEST_F(PopupSelectionTest, AMoodBoardOfTheSelectedPictures)
{
    open();
    const Uuid text = add("words");
    const Uuid first = addImage();
    const Uuid second = addImage(20, 20);
    auto& popup = makeView();
    popup.selection()->toggleMultiSelect();
    popup.selection()->pasteMoodBoard();
    EXPECT_EQ(pastesAfterClosing, 0) << "no pictures, nothing happens";
    // The text is selected along with the pictures, but only the two pictures go into the mood
    // board.
    for (const Uuid& each : {text, first, second})
        popup.strip()->tapCard(id(each));
    // Read just before the paste, so that the check below measures the single skip which this
    // write to the clipboard adds.
    const int skips = store->ledger().pendingSkips();
    popup.selection()->pasteMoodBoard();
    EXPECT_EQ(moodBoardPictures, 2u);
    // The lists are compared in order, so the sequence of the formats is part of what is checked.
    EXPECT_EQ(formats(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("image/svg+xml"),
                                      QStringLiteral("image/png"), QStringLiteral("text/html")}));
    EXPECT_EQ(memoryClipboard.mimeData()->html(), QStringLiteral("<img src=\"data:image/png;base64,")
                                                      + QString::fromLatin1(QByteArray("PNGDATA").toBase64())
                                                      + QStringLiteral("\">"));
    EXPECT_EQ(store->ledger().pendingSkips(), skips + 1);
    EXPECT_EQ(pastesAfterClosing, 1);
    EXPECT_FALSE(popup.selection()->multiSelectMode()) << "left once the paste was sent";
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::moodboard));
}

TEST_F(PopupSelectionTest, TheOrderedSelectionSkipsDeletedClipsAndCountsPictures)
{
    open();
    const Uuid link = add("https://example.com/report");
    const Uuid colour = add("#ff8800");
    const Uuid picture = addImage();
    const Uuid budget = add("budget draft");
    auto& popup = makeView();
    const Uuid svg = [&] {
        store->addSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>", std::nullopt,
                      std::nullopt);
        // The newest clip is at the front of the store, so its id has to be read before anything
        // else is added.
        return store->items().front().id;
    }();
    popup.selection()->toggleMultiSelect();
    // The loop's id hides the fixture's id() helper, so the conversion is written out.
    for (const Uuid& id : {colour, link, picture, svg})
        popup.strip()->tapCard(QString::fromStdString(id.toString()));
    // The picture and the SVG count as pictures, the colour and the link do not.
    EXPECT_EQ(popup.selection()->orderedSelectionVisualCount(), 2);
    // The selection holds ids, not clips: selectionOrder() still has four after this, while
    // orderedSelection() finds only three of them in the store.
    store->remove(link);
    EXPECT_EQ(popup.selection()->selectionOrder().size(), 4u) << "the id stays selected";
    std::vector<Uuid> ids;
    for (const ClipItem* each : popup.selection()->orderedSelection())
        ids.push_back(each->id);
    EXPECT_EQ(ids, (std::vector<Uuid>{colour, picture, svg}));

    // While the mood board button is hovered, a selected card that would not go into it is dimmed:
    // the colour, but not the picture.
    popup.selection()->setMoodBoardHovering(true);
    EXPECT_TRUE(popup.selection()->moodBoardDimmed(item(colour)));
    EXPECT_FALSE(popup.selection()->moodBoardDimmed(item(picture)));
    EXPECT_FALSE(popup.selection()->moodBoardDimmed(item(budget))) << "unselected cards are never dimmed";
}

TEST_F(PopupSelectionTest, TheSelectionsPinboardMenu)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    auto& popup = makeView();
    EXPECT_EQ(titles(popup.selection()->pinboardMenu()), std::vector<std::string>{"New Pinboard…"});
    popup.selection()->toggleMultiSelect();
    popup.strip()->tapCard(QString::fromStdString(one.toString()));
    popup.strip()->tapCard(QString::fromStdString(two.toString()));
    // The answer to the question for a name has to be ready before the menu entry is chosen.
    nameAnswer = QStringLiteral("Batch");
    choose(popup.selection()->pinboardMenu(), "New Pinboard…");
    EXPECT_EQ(item(one).details().pinboardName, std::string("Batch"));
    EXPECT_EQ(item(two).details().pinboardName, std::string("Batch"));
    // Moving to a pinboard empties the selection but stays in multi-select, where a confirmed
    // delete leaves it.
    EXPECT_TRUE(popup.selection()->selectionOrder().empty());
    EXPECT_TRUE(popup.selection()->multiSelectMode());
    EXPECT_EQ(titles(popup.selection()->pinboardMenu()), (std::vector<std::string>{"Batch", "—", "New Pinboard…"}));
}

}
}
