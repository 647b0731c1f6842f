/*
 * Checks what the library's inspector shows for the selected clip: its kind of preview, its
 * buttons and help texts, the hiding of sensitive clips and its widths. Each test makes the
 * inspector first, adds clips to a real store and selects one through the library's controller.
 * The inspector itself is told only its width and whether the clip is revealed. What it shows is
 * then read back, also after edits made straight in the store.
 */
#include "app/library/LibraryInspector.h"
#include "tests/app/library/LibraryFixture.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

class LibraryInspectorTest : public LibraryFixture {
protected:
    LibraryInspector& makeInspector()
    {
        makeLibrary();
        // The callback reads `picturesReadable` each time it is called, so a test can change the
        // answer after the inspector is made.
        inspector = std::make_unique<LibraryInspector>(*library, *store,
                                                       [this](const std::string&) { return picturesReadable; });
        return *inspector;
    }
    // The store lists the newest first, so the front item is the picture just added. Its id is not
    // put into `ids`, so `textOf` answers "?" for it.
    Uuid addPicture()
    {
        EXPECT_TRUE(store->addImageData(picture("PNG", 120, 80), std::nullopt, std::nullopt));
        return store->items().front().id;
    }
    void select(const Uuid& id) { library->open(QString::fromStdString(id.toString())); }

    bool picturesReadable = true;
    // As a member of the derived class it is destroyed before the fixture's library and store,
    // which it was made from.
    std::unique_ptr<LibraryInspector> inspector;
};

TEST_F(LibraryInspectorTest, PreviewAndButtonsFollowTheKindOfClip)
{
    auto& shown = makeInspector();
    struct Case {
        const char* name;
        std::function<Uuid()> add;
        bool readable;
        const char* preview;
        bool open, picture, tag;
    } cases[] = {
        {"text", [&] { return add("plain words"); }, true, "editor", false, false, true},
        {"link", [&] { return add("https://example.org/page"); }, true, "preview", true, false, true},
        {"colour", [&] { return add("#3366FF"); }, true, "preview", false, false, true},
        {"picture", [&] { return addPicture(); }, true, "picture", false, true, false},
        {"picture whose file is gone", [&] { return addPicture(); }, false, "preview", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picturesReadable = c.readable;
        const Uuid id = c.add();
        select(id);
        EXPECT_EQ(shown.clipId().toStdString(), id.toString());
        EXPECT_EQ(shown.previewKind().toStdString(), c.preview);
        EXPECT_EQ(shown.showsOpen(), c.open);
        EXPECT_EQ(shown.isPicture(), c.picture);
        EXPECT_EQ(shown.showsTag(), c.tag);
        // The limit is inclusive: a picture is side by side at 600 and no longer at 599.9, and it
        // counts as a picture even when its file is gone.
        shown.setWidth(600);
        EXPECT_EQ(shown.sideBySide(), c.picture);
        shown.setWidth(599.9);
        EXPECT_FALSE(shown.sideBySide());
    }
}

TEST_F(LibraryInspectorTest, FollowsEditsOfTheShownClip)
{
    auto& shown = makeInspector();
    const Uuid id = add("a text to file");
    select(id);
    EXPECT_EQ(shown.pinSymbol(), "pin");
    EXPECT_EQ(shown.pinHelp(), "Add to a pinboard");

    // The clip is not selected again, so the new texts below can only come from following the
    // store. The ampersand in the pinboard's name must come through as it is.
    store->renameTag("Code", id);
    store->createPinboard("Work & Play");
    store->setPinboard(std::string("Work & Play"), id);
    EXPECT_EQ(shown.tagTitle(), "Rename Tag");
    EXPECT_EQ(shown.tagHelp(), "Rename the tag");
    EXPECT_EQ(shown.pinSymbol(), "pin.fill");
    EXPECT_EQ(shown.pinHelp(), "On Work & Play. Click to move it or take it off");
}

TEST_F(LibraryInspectorTest, SensitiveClipIsHiddenUntilRevealedAndAgainAfterAnotherClip)
{
    auto& shown = makeInspector();
    const Uuid secret = add("hunter2 is the word");
    const Uuid other = add("nothing to hide");
    store->setSensitive(true, secret);
    select(secret);
    EXPECT_TRUE(shown.isHidden());
    EXPECT_FALSE(shown.isEditableText());
    EXPECT_EQ(shown.previewKind(), "preview");

    shown.setRevealed(true);
    EXPECT_FALSE(shown.isHidden());
    EXPECT_EQ(shown.previewKind(), "editor");
    // An edit of the clip keeps it revealed.
    store->setNote(std::string("a note"), secret);
    EXPECT_TRUE(shown.revealed());

    select(other);
    select(secret);
    EXPECT_TRUE(shown.isHidden());
    EXPECT_EQ(shown.previewKind(), "preview");
}

TEST_F(LibraryInspectorTest, NeverNarrowerThanItsMinimum)
{
    auto& shown = makeInspector();
    select(add("words"));
    // Were the column a fixed share of the width, 340 at 1000 would make 510 at 1500; 460 is
    // expected there, and 240 at 100.
    struct Case {
        double width, column;
    } cases[] = {{100, 240}, {1000, 340}, {1500, 460}};
    for (const auto& c : cases) {
        shown.setWidth(c.width);
        EXPECT_EQ(shown.textColumnWidth(), c.column) << c.width;
    }
    shown.setWidth(100);
    EXPECT_EQ(shown.width(), 280);
}

}
}
