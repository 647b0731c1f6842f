/*
 * Checks what a drag out of the strip carries: trimmed text for a text card, the stored file for a
 * picture, and the whole selection for a selected card. performDrag is replaced, so no real drag
 * starts and each finished set of data lands in drags for the test to read.
 */
#include "tests/app/popup/PopupFixture.h"

#include <QFile>
#include <QUrl>

namespace morvel::testing {
namespace {

// Dragging cards out of the strip: which clips a press carries and what the drop is offered.
class PopupDragTest : public PopupFixture {
protected:
    ClipboardPopupView& makeDraggingView()
    {
        auto& popup = makeView();
        popup.performDrag = [this](std::unique_ptr<QMimeData> data) { drags.push_back(std::move(data)); };
        return popup;
    }
    static QString idOf(const Uuid& id) { return QString::fromStdString(id.toString()); }

    std::vector<std::unique_ptr<QMimeData>> drags;
};

TEST_F(PopupDragTest, ATextCardDragsItsTextAndAPictureCardItsFile)
{
    open();
    const Uuid text = add("  meeting notes \n");
    const Uuid picture = addImage();
    auto& popup = makeDraggingView();

    EXPECT_EQ(popup.itemsForPress(text).size(), 1u);
    EXPECT_TRUE(popup.itemsForPress(picture).empty());  // its own drag serves it

    popup.dragCard(idOf(text));
    ASSERT_EQ(drags.size(), 1u);
    // The spaces and the line break around the text are dropped.
    EXPECT_EQ(drags[0]->text(), "meeting notes");
    EXPECT_FALSE(drags[0]->hasUrls());

    popup.dragCard(idOf(picture));
    ASSERT_EQ(drags.size(), 2u);
    ASSERT_EQ(drags[1]->urls().size(), 1);
    const QString path = drags[1]->urls()[0].toLocalFile();
    EXPECT_TRUE(path.startsWith(store->imageDirectory())) << path.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // GNOME file managers read this format: the word copy, a line break, then the encoded URL.
    EXPECT_EQ(drags[1]->data("x-special/gnome-copied-files"), "copy\n" + drags[1]->urls()[0].toEncoded());
    // Without plain text a text field cannot receive the file's path in place of the picture.
    EXPECT_FALSE(drags[1]->formats().contains("text/plain"));

    // A clip gone meanwhile drags nothing.
    popup.dragCard(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(drags.size(), 2u);
}

TEST_F(PopupDragTest, InMultiSelectASelectedCardCarriesTheSelectionInItsOrder)
{
    open();
    const Uuid first = add("first");
    const Uuid picture = addImage();
    const Uuid second = add("second");
    const Uuid other = add("not selected");
    auto& popup = makeDraggingView();
    popup.toggleMultiSelect();
    // The cards are tapped in another order than they were added, so the result shows which order
    // counts.
    popup.tapCard(idOf(second));
    popup.tapCard(idOf(picture));
    popup.tapCard(idOf(first));

    popup.dragCard(idOf(picture));
    ASSERT_EQ(drags.size(), 1u);
    // The two texts are joined by a space in the order of the taps, and the picture between them
    // travels as a URL.
    EXPECT_EQ(drags[0]->text(), "second first");
    EXPECT_EQ(drags[0]->urls().size(), 1);

    // An unselected card carries itself alone; a deleted one of the selection is skipped.
    popup.dragCard(idOf(other));
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1]->text(), "not selected");
    store->remove(second);
    settle();
    // The selection was second, picture, first; with second deleted the other two keep their
    // order.
    const auto items = popup.itemsForPress(first);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id, picture);
    EXPECT_EQ(items[1]->id, first);
}

TEST_F(PopupDragTest, APictureWhoseFileIsGoneDragsNothing)
{
    open();
    const Uuid picture = addImage();
    auto& popup = makeDraggingView();
    // The path is looked up first, and then only the file is removed, so the clip itself stays in
    // the store.
    const auto path = store->fileURL(item(picture));
    ASSERT_TRUE(path);
    QFile::remove(*path);
    popup.dragCard(idOf(picture));
    // The drag is still handed over, but with neither a URL nor text in it.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_FALSE(drags[0]->hasUrls());
    EXPECT_FALSE(drags[0]->hasText());
}

}
}
