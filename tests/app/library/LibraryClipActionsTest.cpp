/*
 * Exercises the menus and commands of one library clip against the fixture's store, clipboard and
 * scheduler. The dialogs, text recognition and background removal behind them are replaced by
 * callbacks that log their calls and reply from members of the test class. A test sets the reply,
 * picks a menu entry by its title or calls a command, then reads the clip again from the store.
 */
#include "app/library/LibraryClipActions.h"
#include "tests/app/library/LibraryFixture.h"

#include "app/store/PayloadFiles.h"

#include <QFile>
#include <QMimeData>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

class LibraryClipActionsTest : public LibraryFixture {
protected:
    // Each test calls this before it adds a clip. The callbacks capture this and read the reply
    // when they run, so a test can change it between two choices without building the actions
    // again.
    LibraryClipActions& makeActions()
    {
        makeLibrary();
        PopupServices s = popupServices();
        s.promptForNote = [this](const QString& initial) {
            prompts.push_back(initial.toStdString());
            return answer;
        };
        // The three texts are joined into one string, such as "Rename Tag|Code|Save", so one
        // comparison checks them all.
        s.promptForName = [this](const QString& title, const QString& initial, const QString& confirm) {
            prompts.push_back((title + "|" + initial + "|" + confirm).toStdString());
            return answer;
        };
        s.reminderMenuItems = [](const ClipItem&) {
            return std::vector<MenuEntry>{MenuEntry::submenu(QStringLiteral("Remind me"), QString(), {})};
        };
        // Replies before returning, so a test can check the clipboard on the line after the
        // command.
        s.recognizedText = [this](const std::string&, std::function<void(std::optional<std::string>)> done) {
            done(recognised);
        };
        s.removeBackground = [this](const QImage&, std::function<void(std::optional<QImage>)> done) {
            ++removerRuns;
            done(std::nullopt);
        };
        actions = std::make_unique<LibraryClipActions>(std::move(s), *library,
                                                       [this](const ClipItem& item) { pasted.push_back(item.id); });
        return *actions;
    }
    // The reference points into the store's own list, so look the clip up again after a change, or
    // copy it as the picture test does.
    const ClipItem& clip(const Uuid& id) const
    {
        for (const ClipItem& item : store->items())
            if (item.id == id)
                return item;
        throw std::runtime_error("no such clip");
    }
    // Separators take a place as "-", so an index here is also the index in the menu itself.
    static std::vector<std::string> titles(const MenuSpec& menu)
    {
        std::vector<std::string> result;
        for (const MenuEntry& entry : menu)
            result.push_back(entry.kind == MenuEntry::Kind::separator ? "-" : entry.title.toStdString());
        return result;
    }
    // Entries without an action are passed over even when the title matches. A title not found
    // fails the test but does not stop it.
    static void choose(const MenuSpec& menu, const std::string& title)
    {
        for (const MenuEntry& entry : menu)
            if (entry.title.toStdString() == title && entry.action)
                return entry.action();
        ADD_FAILURE() << "no entry " << title;
    }
    QString idText(const Uuid& id) const { return QString::fromStdString(id.toString()); }

    std::unique_ptr<LibraryClipActions> actions;
    std::vector<std::string> prompts;
    std::optional<QString> answer;
    // Unset and an empty string are different replies: the picture test uses the empty string for
    // a picture in which no words were found.
    std::optional<std::string> recognised;
    int removerRuns = 0;
    std::vector<Uuid> pasted;
};

TEST_F(LibraryClipActionsTest, MenuByKindOfClip)
{
    auto& menus = makeActions();
    using Titles = std::vector<std::string>;
    // Captured texts come with a tag of their own.
    const Titles text = {"Copy",  "Paste", "-", "Add Note…", "Remind me", "Rename Tag…", "-", "Mark as Sensitive",
                         "Delete"};
    const Titles noTag = {"Copy", "Paste", "-", "Add Note…", "Remind me", "-", "Mark as Sensitive", "Delete"};
    EXPECT_EQ(titles(menus.menu(clip(add("words")))), text);
    EXPECT_EQ(titles(menus.menu(clip(add("https://example.org/x")))), text);
    EXPECT_EQ(titles(menus.menu(clip(add("#3366FF")))), text);
    ASSERT_TRUE(store->addImageData(picture("PNG"), std::nullopt, std::nullopt));
    EXPECT_EQ(titles(menus.menu(store->items().front())), noTag);
}

TEST_F(LibraryClipActionsTest, MenuEntriesActOnTheClipAndTheirLabelsFollowIt)
{
    auto& menus = makeActions();
    const Uuid id = add("a clip to annotate");

    answer = QStringLiteral("  remember this  ");
    choose(menus.menu(clip(id)), "Add Note…");
    EXPECT_EQ(clip(id).details().note, std::optional<std::string>("remember this"));
    // Read before the first rename, because that prompt must open with the tag the clip had until
    // then.
    const std::string givenTag = clip(id).details().smartTag.value_or("");
    answer = QStringLiteral("  Code ");
    choose(menus.menu(clip(id)), "Rename Tag…");
    EXPECT_EQ(clip(id).details().smartTag, std::optional<std::string>("Code"));
    // An answer of spaces only leaves the tag as it was, though the prompt is still shown and
    // logged.
    answer = QStringLiteral("   ");
    choose(menus.menu(clip(id)), "Rename Tag…");
    EXPECT_EQ(clip(id).details().smartTag, std::optional<std::string>("Code"));
    EXPECT_EQ(prompts, (std::vector<std::string>{"", "Rename Tag|" + givenTag + "|Save", "Rename Tag|Code|Save"}));

    choose(menus.menu(clip(id)), "Mark as Sensitive");
    EXPECT_TRUE(clip(id).isSensitive);
    // For a tagged clip the places are Copy 0, Paste 1, separator 2, note 3, reminder 4, tag 5,
    // separator 6, sensitive 7 and Delete 8.
    const MenuSpec menu = menus.menu(clip(id));
    EXPECT_EQ(titles(menu)[3], "Edit Note…");
    EXPECT_EQ(menu[7].title, "Unmark Sensitive");
    EXPECT_EQ(menu[7].symbol, "lock.open");

    choose(menu, "Paste");
    EXPECT_EQ(pasted, std::vector<Uuid>{id});
    EXPECT_TRUE(menu.back().destructive);
    choose(menu, "Delete");
    EXPECT_TRUE(std::none_of(store->items().begin(), store->items().end(),
                             [&](const ClipItem& item) { return item.id == id; }));
    // Deleting a single clip asks for no confirmation.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LibraryClipActionsTest, CopyWritesTheClipAndMovesItToTheTop)
{
    auto& menus = makeActions();
    const Uuid older = add("older clip");
    add("newer clip");
    menus.copy(idText(older));
    EXPECT_EQ(memoryClipboard.text(), "older clip");
    EXPECT_EQ(toasts, std::vector<std::string>{"Copied"});
    // The order is checked only after the manual clock has moved on, as the copied clip need not
    // rise at once.
    scheduler.advance(1.0);
    EXPECT_EQ(store->items().front().id, older);
}

TEST_F(LibraryClipActionsTest, PinboardMenu)
{
    auto& menus = makeActions();
    const Uuid id = add("pin me");
    // Without pinboards the menu is empty; the separator and the removal entry appear only once
    // the clip is on a board.
    EXPECT_TRUE(menus.pinboardMenu(clip(id)).empty());
    store->createPinboard("Ideas");
    store->createPinboard("Work");
    EXPECT_EQ(titles(menus.pinboardMenu(clip(id))), (std::vector<std::string>{"Ideas", "Work"}));
    choose(menus.pinboardMenu(clip(id)), "Work");
    EXPECT_EQ(clip(id).details().pinboardName, std::optional<std::string>("Work"));
    EXPECT_EQ(titles(menus.pinboardMenu(clip(id))),
              (std::vector<std::string>{"Ideas", "Work", "-", "Remove from pinboard"}));
    choose(menus.pinboardMenu(clip(id)), "Remove from pinboard");
    EXPECT_FALSE(clip(id).details().pinboardName);
}

TEST_F(LibraryClipActionsTest, PictureCommandsReportWhatTheyCannotDo)
{
    auto& menus = makeActions();
    ASSERT_TRUE(store->addImageData(picture("PNG"), std::nullopt, std::nullopt));
    const ClipItem shot = store->items().front();
    add("on the clipboard");
    memoryClipboard.write([] {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("before"));
        return data;
    }());

    // Empty recognised text counts as nothing to copy: it beeps and leaves "before" on the
    // clipboard.
    recognised = std::string();
    menus.copyText(idText(shot.id));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(memoryClipboard.text(), "before");
    recognised = std::string("words in the picture");
    menus.copyText(idText(shot.id));
    EXPECT_EQ(memoryClipboard.text(), "words in the picture");

    // The clip stays in the store but its file is gone, so the command stops before the remover
    // runs. The single toast also shows that copying the text above raised none.
    QFile::remove(PayloadFiles::path(store->imageDirectory(), shot.content.filename()));
    menus.removeBackground(idText(shot.id));
    EXPECT_EQ(removerRuns, 0);
    EXPECT_EQ(toasts, std::vector<std::string>{"Couldn’t open this image"});
}

}
}
