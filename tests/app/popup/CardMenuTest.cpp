/*
 * Checks the menu of a clip's card: which entries each kind and state of clip gets, and what
 * choosing them does. A test adds clips, makes a view and asks cardMenu() for the menu, then picks
 * entries by title. Answers to prompts are set beforehand in noteAnswer and nameAnswer, and
 * effects outside the store, such as toasts, opened links and the popup hiding, are read from the
 * fixture's records. A menu keeps the entries it was built with, so tests ask for a new one after
 * a change.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class CardMenuTest : public PopupFixture {
protected:
    // Needs a view, so makeView() comes first. The clip is looked up at each call, so the menu
    // shows its present state.
    MenuSpec cardMenu(const Uuid& id) { return view->cardMenu()->menu(item(id)); }
};

TEST_F(CardMenuTest, TheCardMenuByKindOfClip)
{
    open();
    const Uuid text = add("plain words");
    const Uuid link = add("https://example.com/page");
    const Uuid colour = add("#abcdef");
    // The same kind of markup comes in twice: here as copied text, which stays a text clip, and
    // below through addSvg() as a picture.
    const Uuid svgText = add("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    const Uuid picture = addImage();
    store->addSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>", std::nullopt, std::nullopt);
    // Read straight after adding, while the SVG is still the front clip.
    const Uuid svg = store->items().front().id;
    makeView();
    const std::vector<std::string> head{"Copy", "Preview", "Open in All Clips", "Select", "Add Note…", "—"};
    const std::vector<std::string> tail{"—", "Add to Pinboard", "—", "Mark as Sensitive", "Delete"};
    // Puts the entries of one kind between those that all share. Without preview the second title
    // of head is dropped, so a colour's menu begins "Copy", "Open in All Clips".
    const auto menu = [&](std::vector<std::string> middle, bool preview = true) {
        std::vector<std::string> all = head;
        if (!preview)
            all.erase(all.begin() + 1);
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        Uuid id;
        std::vector<std::string> titles;
    } cases[] = {
        {"text", text, menu({"Rename Tag…"})},
        {"link", link, menu({"Open Link", "Copy URL", "Paste as Markdown", "—", "Rename Tag…"})},
        {"colour: no preview", colour, menu({"Rename Tag…"}, false)},
        {"SVG markup as text", svgText, menu({"Rename Tag…"}, false)},
        {"picture", picture, menu({"Copy Text", "Remove Background", "Save Image…"}, false)},
        {"SVG", svg, menu({"Save SVG…"}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(cardMenu(c.id)), c.titles);
    }
}

TEST_F(CardMenuTest, WindowsNotBuiltAreShownDisabled)
{
    open();
    const Uuid clip = add("some text");
    // By default neither window counts as built.
    windows = AppWindows{};
    auto& popup = makeView();
    EXPECT_FALSE(entry(cardMenu(clip), "Open in All Clips").enabled);
    EXPECT_TRUE(entry(cardMenu(clip), "Copy").enabled);
    EXPECT_FALSE(popup.libraryBuilt());
    EXPECT_FALSE(popup.settingsBuilt());
    // Called directly, past the disabled entry, these must do nothing either: a popup that closed
    // here would leave the person with no window at all.
    popup.openLibrary();
    popup.openSettings();
    EXPECT_TRUE(libraryOpens.empty());
    EXPECT_EQ(settingsOpens, 0);
    EXPECT_TRUE(hides.empty()) << "the popup stays open";

    windows = AppWindows{.library = true, .settings = true};
    auto& built = makeView();
    EXPECT_TRUE(entry(cardMenu(clip), "Open in All Clips").enabled);
    EXPECT_TRUE(built.libraryBuilt());
    built.openSettings();
    EXPECT_EQ(settingsOpens, 1);
}

TEST_F(CardMenuTest, EntriesFollowTheClipAndTheView)
{
    open();
    const Uuid clip = add("some text");
    add("other");
    store->setPinboard(std::string("Work"), clip);
    store->createPinboard("Home");
    store->setNote(std::string("a note"), clip);
    store->renameTag("Memo", clip);
    store->setSensitive(true, clip);
    auto& popup = makeView();
    auto menu = cardMenu(clip);
    // There is no "Preview" because the clip is sensitive, and note, tag and pinboard each change
    // the wording of an entry or add one.
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"Copy", "Open in All Clips", "Select", "Edit Note…", "—", "Rename Tag…", "—",
                                        "Add to Pinboard", "Remove from Work", "—", "Unmark Sensitive", "Delete"}));
    const auto& pinboards = entry(menu, "Add to Pinboard").entries;
    EXPECT_EQ(titles(pinboards), (std::vector<std::string>{"Work", "Home", "—", "New Pinboard…"}));
    // The check mark stands at Work, the pinboard the clip is on.
    EXPECT_EQ(pinboards[0].symbol, QStringLiteral("checkmark"));
    EXPECT_TRUE(pinboards[1].symbol.isEmpty());

    popup.selection()->toggleMultiSelect();
    popup.strip()->tapCard(QString::fromStdString(clip.toString()));
    // Third in the list, after "Copy" and "Open in All Clips".
    EXPECT_EQ(titles(cardMenu(clip))[2], "Deselect");

    // Preview is gone from a card already open for reading, and from every card on the board.
    store->setSensitive(false, clip);
    // The clip is no longer sensitive and now no longer selected, so what hides "Preview" below is
    // the open card alone.
    popup.selection()->exitMultiSelect();
    popup.hoverRead()->open(clip);
    EXPECT_EQ(titles(cardMenu(clip))[1], "Open in All Clips");
    makeView(true);
    EXPECT_EQ(titles(cardMenu(clip))[1], "Open in All Clips");
}

TEST_F(CardMenuTest, WhatTheCardEntriesDo)
{
    open();
    const Uuid link = add("https://example.com/page");
    const Uuid other = add("other words");
    auto& popup = makeView();

    noteAnswer = QStringLiteral("  remember this  ");
    choose(cardMenu(other), "Add Note…");
    // The blanks around the answer are not kept.
    EXPECT_EQ(item(other).details().note, std::string("remember this"));
    EXPECT_EQ(prompts.back(), "note|");

    // Captured text gets a smart tag, so the entry renames it.
    nameAnswer = QStringLiteral("Important");
    // Copied before the renaming, as the prompt is compared with the old tag afterwards.
    const std::string tag = *item(other).details().smartTag;
    choose(cardMenu(other), "Rename Tag…");
    EXPECT_EQ(prompts.back(), "Rename Tag|" + tag + "|Save");
    EXPECT_EQ(item(other).details().smartTag, std::string("Important"));

    const std::size_t clips = store->items().size();
    // A write to the clipboard by the program itself would otherwise come back as a new clip; one
    // skip is counted for it.
    const int skips = store->ledger().pendingSkips();
    choose(cardMenu(link), "Copy URL");
    EXPECT_EQ(clipboardText(), QStringLiteral("https://example.com/page"));
    EXPECT_EQ(store->ledger().pendingSkips(), skips + 1) << "our own write, not a copy";
    EXPECT_TRUE(popupToasts.empty());

    choose(cardMenu(link), "Paste as Markdown");
    EXPECT_EQ(clipboardText(), QStringLiteral("[example.com](https://example.com/page)"));
    store->renameTag("x", link);
    // Neither of the two clipboard writes has added a clip.
    EXPECT_EQ(store->items().size(), clips);

    choose(cardMenu(link), "Open Link");
    EXPECT_EQ(openedURLs, std::vector<std::string>{"https://example.com/page"});
    EXPECT_TRUE(hides.empty()) << "the popup stays open";

    choose(cardMenu(other), "Open in All Clips");
    EXPECT_EQ(libraryOpens, std::vector<std::optional<Uuid>>{other});
    // Unlike opening a link, going to the library closes the popup.
    EXPECT_EQ(hides, std::vector<bool>{false});

    nameAnswer = QStringLiteral("Fresh");
    // One choice both creates the pinboard and puts the clip on it.
    choose(entry(cardMenu(other), "Add to Pinboard").entries, "New Pinboard…");
    EXPECT_EQ(item(other).details().pinboardName, std::string("Fresh"));
    choose(cardMenu(other), "Remove from Fresh");
    EXPECT_FALSE(item(other).details().pinboardName);

    choose(cardMenu(other), "Mark as Sensitive");
    EXPECT_TRUE(item(other).isSensitive);

    popup.hoverRead();
    choose(cardMenu(link), "Preview");
    EXPECT_EQ(popup.hoverRead()->openID(), link);

    // An entry of a clip deleted while the menu was open does nothing.
    const auto stale = cardMenu(other);
    choose(cardMenu(other), "Delete");
    EXPECT_EQ(store->items().size(), clips - 1);
    choose(stale, "Unmark Sensitive");
    choose(stale, "Copy");
    // Still the Markdown link from before: had the stale "Copy" worked, "other words" would be
    // here.
    EXPECT_EQ(clipboardText(), QStringLiteral("[example.com](https://example.com/page)"));
}

TEST_F(CardMenuTest, PictureEntries)
{
    open();
    const Uuid picture = addImage();
    auto& popup = makeView();
    choose(cardMenu(picture), "Copy Text");
    EXPECT_EQ(beeps, 1) << "no recognised text";
    choose(cardMenu(picture), "Remove Background");
    EXPECT_EQ(popupToasts.back(), "⚠️ Couldn’t remove the background");

    const std::string file = item(picture).content.filename();
    QFile::remove(store->imageDirectory() + QLatin1Char('/') + QString::fromStdString(file));
    // The store and the view are made anew after the file is deleted, so that no picture loaded
    // earlier can stand in for it.
    store.reset();
    view.reset();
    open();
    makeView();
    choose(view->cardMenu()->menu(store->items().front()), "Remove Background");
    EXPECT_EQ(popupToasts.back(), "⚠️ Couldn’t open this image");
    (void)popup;
}

TEST_F(CardMenuTest, SavingAPayloadReplacesTheChosenFileOnlyWhenComplete)
{
    open();
    const Uuid picture = addImage();
    auto& popup = makeView();
    QTemporaryDir target;
    const QString chosen = target.path() + QStringLiteral("/saved.png");
    writeFile(chosen, "old contents");
    // Captured by reference below, so the same view can be given another destination for the
    // second save.
    std::optional<QString> answer = chosen;
    PopupServices services = popupServices();
    services.chooseSaveLocation = [&](const QString& title, const QString& name) {
        prompts.push_back((title + QLatin1Char('|') + name).toStdString());
        return answer;
    };
    // Made directly and not by makeView(), since it needs the services with the save dialog
    // replaced.
    view = std::make_unique<ClipboardPopupView>(services, false, 0);
    choose(view->cardMenu()->menu(item(picture)), "Save Image…");
    EXPECT_EQ(prompts.back(), "Save Image|" + item(picture).content.filename());
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The first four bytes of a PNG file, so the old contents are gone.
    EXPECT_EQ(saved.readAll().left(4), QByteArray("\x89PNG"));

    // The payload itself chosen as the destination is left alone.
    answer = store->imageDirectory() + QLatin1Char('/') + QString::fromStdString(item(picture).content.filename());
    choose(view->cardMenu()->menu(item(picture)), "Save Image…");
    // Writing a file over itself could empty it before it is read; a size above 0 shows the
    // payload survived.
    EXPECT_TRUE(QFileInfo(*answer).size() > 0);
    (void)popup;
}

}
}
