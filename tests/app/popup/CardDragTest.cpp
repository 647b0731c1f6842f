/*
 * Checks what a drag out of the card strip carries and what happens when it ends. The tests drive
 * the strip with dragCard(), and makeDraggingView() puts a recorder in place of the real drag,
 * which moves the pointer, keeps the data and picture and reports whether the drop was taken. What
 * follows a drop is a paste on the manual scheduler, so the tests step the clock to just before
 * and just onto the expected moment. The last test leaves the view out and calls MultiDragBridge
 * directly, with a table of drops.
 */
#include "tests/app/popup/PopupFixture.h"

#include <QFile>
#include <QUrl>

namespace morvel::testing {
namespace {

// The title turns up in pastesInto as the target of a paste, the name in hints, toasts and the
// log. The desktop id is needed only where a file manager has to be told from other programs.
WindowInfo program(const char* name, const char* desktopId = "")
{
    WindowInfo window;
    window.id = 7;
    window.pid = 4242;
    window.title = QStringLiteral("front window");
    window.appName = QString::fromUtf8(name);
    window.desktopId = QString::fromUtf8(desktopId);
    return window;
}

// Dragging cards out of the strip: which clips a press carries, what the drop is offered, the
// hint on the way and what the end of the drag does.
class CardDragTest : public PopupFixture {
protected:
    ClipboardPopupView& makeDraggingView(bool pasteBoard = false)
    {
        auto& popup = makeView(pasteBoard);
        // Takes the place of the real drag, which would block until a person let go. Each stop in
        // moves is followed by 0.03 s on the clock, so that whatever tracks the pointer gets its
        // turn before the drop.
        popup.drag()->performDrag = [this](MultiDragBridge::Drag drag) {
            for (const QPointF& at : moves) {
                pointer = at;
                scheduler.advance(0.03);
            }
            pictures.push_back(drag.picture);
            drags.push_back(std::move(drag.data));
            return dropTaken;
        };
        return popup;
    }
    static QString idOf(const Uuid& id) { return QString::fromStdString(id.toString()); }
    // The clip stays in the store while its file is deleted, the state in which a drag has nothing
    // to hand over.
    Uuid goneImage(int width = 40)
    {
        const Uuid id = addImage(width);
        QFile::remove(*store->fileURL(item(id)));
        return id;
    }

    // Where the pointer goes during the drag; left empty, the drag ends without moving the pointer
    // or the clock.
    std::vector<QPointF> moves;
    // The answer of the next drop: true when the program under the pointer accepted the data.
    bool dropTaken = false;
    std::vector<std::unique_ptr<QMimeData>> drags;
    std::vector<QImage> pictures;
};

TEST_F(CardDragTest, ATextCardDragsItsTextAndAPictureCardItsFile)
{
    open();
    const Uuid text = add("  meeting notes \n");
    const Uuid picture = addImage();
    // Without paste access the drop is the only way for the text to arrive, so the drag itself has
    // to carry it.
    pasteAllowed = false;
    auto& popup = makeDraggingView();

    EXPECT_EQ(popup.drag()->itemsForPress(text).size(), 1u);
    EXPECT_TRUE(popup.drag()->itemsForPress(picture).empty());  // its own drag serves it

    popup.strip()->dragCard(idOf(text));
    ASSERT_EQ(drags.size(), 1u);
    // The blanks and the line end around the clip's text are not part of what is dropped.
    EXPECT_EQ(drags[0]->text(), "meeting notes");
    EXPECT_FALSE(drags[0]->hasUrls());

    popup.strip()->dragCard(idOf(picture));
    ASSERT_EQ(drags.size(), 2u);
    ASSERT_EQ(drags[1]->urls().size(), 1);
    const QString path = drags[1]->urls()[0].toLocalFile();
    EXPECT_TRUE(path.startsWith(store->imageDirectory())) << path.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // File managers of the GNOME family read this format: the operation on the first line, then
    // the file's URL.
    EXPECT_EQ(drags[1]->data("x-special/gnome-copied-files"), "copy\n" + drags[1]->urls()[0].toEncoded());
    // With plain text on offer too, a text field could take that in place of the file.
    EXPECT_FALSE(drags[1]->formats().contains("text/plain"));

    // With paste access the text is pasted after the drag: the drag carries only what no program takes.
    pasteAllowed = true;
    popup.strip()->dragCard(idOf(text));
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[2]->formats(), QStringList{MultiDragBridge::privateType});
    // One id to a line, the last one ended by a line break as well.
    EXPECT_EQ(drags[2]->data(MultiDragBridge::privateType), QByteArray::fromStdString(text.toString()) + '\n');

    // A clip gone meanwhile drags nothing.
    popup.strip()->dragCard(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(drags.size(), 3u);
}

TEST_F(CardDragTest, InMultiSelectASelectedCardCarriesTheSelectionInItsOrder)
{
    open();
    const Uuid first = add("first");
    const Uuid picture = addImage();
    const Uuid second = add("second");
    const Uuid other = add("not selected");
    pasteAllowed = false;
    auto& popup = makeDraggingView();
    popup.selection()->toggleMultiSelect();
    // Tapped in the order second, picture, first, which is not the order they were added in; the
    // drag has to follow the taps.
    popup.strip()->tapCard(idOf(second));
    popup.strip()->tapCard(idOf(picture));
    popup.strip()->tapCard(idOf(first));

    popup.strip()->dragCard(idOf(picture));
    ASSERT_EQ(drags.size(), 1u);
    // The texts are joined by a space into one, while the picture between them travels as a URL.
    EXPECT_EQ(drags[0]->text(), "second first");
    EXPECT_EQ(drags[0]->urls().size(), 1);

    // An unselected card carries itself alone; a deleted one of the selection is skipped.
    popup.strip()->dragCard(idOf(other));
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1]->text(), "not selected");
    store->remove(second);
    settle();
    // Pressing first gives the two clips left of the selection, still in the order of the taps.
    const auto items = popup.drag()->itemsForPress(first);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id, picture);
    EXPECT_EQ(items[1]->id, first);
}

TEST_F(CardDragTest, APictureWhoseFileIsGoneDragsNothing)
{
    open();
    const Uuid picture = goneImage();
    auto& popup = makeDraggingView();
    popup.strip()->dragCard(idOf(picture));
    // A lone picture's drag does start, but its data holds neither a file nor text.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_FALSE(drags[0]->hasUrls());
    EXPECT_FALSE(drags[0]->hasText());

    // Selected alone it is no drag of several either.
    popup.selection()->toggleMultiSelect();
    popup.strip()->tapCard(idOf(picture));
    popup.strip()->dragCard(idOf(picture));
    // In multi-select the drag is not started at all, so the count stays at 1.
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(CardDragTest, TheHintFollowsThePointerAndTheClipsArePastedWhereTheyAreDropped)
{
    open();
    const Uuid a = add("alpha");
    const Uuid b = add("beta");
    const Uuid c = add("gamma");
    windowUnderPointer = program("Editor");
    auto& popup = makeDraggingView();
    popup.selection()->toggleMultiSelect();
    for (const Uuid& id : {a, b, c})
        popup.strip()->tapCard(idOf(id));

    // The program under the pointer is looked up again only once the pointer moved more than 8 px.
    moves = {{100, 100}, {104, 104}, {120, 100}};
    // From (100, 100) to (104, 104) is about 5.7 px, so the first answer is kept; (120, 100) is 20
    // px from where the program was looked up, so it is looked up again.
    popup.strip()->dragCard(idOf(b));
    ASSERT_EQ(drags.size(), 1u);
    // The ids follow the order of the taps, though b was the card pressed.
    EXPECT_EQ(drags[0]->data(MultiDragBridge::privateType),
              QByteArray::fromStdString(a.toString() + '\n' + b.toString() + '\n' + c.toString() + '\n'));
    // Each further picture adds its 4 px to a 64 px one: 64 + 2 * 4 = 72.
    EXPECT_EQ(pictures[0].size(), QSize(72, 72));  // three pictures, 4 px apart
    // The hint is shown at each of the three stops, also at the one that needed no new lookup.
    EXPECT_EQ(hints, std::vector<std::string>(3, "Paste 3 clips into Editor"));
    EXPECT_EQ(dropLookups, 3);  // two on the way, one at the drop
    EXPECT_EQ(hintHides, 1);
    // The drop was not taken, as dropTaken is false, yet with paste access this counts as a paste
    // and not as a cancelled drag.
    EXPECT_EQ(logLines.back(), "drag ended: clips=3 delivery=paste op=0 cancelled=false target=Editor");
    EXPECT_TRUE(helperTips.progress().used.contains(HelperTip::dragOut));

    // The popup closes, and the clips go in their order once it has.
    EXPECT_EQ(hides, std::vector<bool>{false});
    // 0.34 s and then 0.01 s more pin the wait for the popup to close at 0.35 s.
    scheduler.advance(0.34);
    EXPECT_TRUE(pastesInto.empty());
    scheduler.advance(0.01);
    EXPECT_EQ(pastesInto, std::vector<std::string>{"alpha|beta|gamma -> front window"});

    // Without paste access the texts drop as one, with no hint.
    pasteAllowed = false;
    hints.clear();
    popup.strip()->dragCard(idOf(b));
    EXPECT_EQ(drags.back()->text(), "alpha beta gamma");
    // The pointer made the same moves as before, so the hint is missing for want of access and not
    // for want of movement.
    EXPECT_TRUE(hints.empty());
}

TEST_F(CardDragTest, SixClipsShowFivePicturesAndAllSixArePasted)
{
    open();
    auto& popup = makeDraggingView();
    popup.selection()->toggleMultiSelect();
    for (const char* text : {"1", "2", "3", "4", "5", "6"})
        popup.strip()->tapCard(idOf(add(text)));
    settle();
    windowUnderPointer = program("Editor");
    // The card pressed is the one at the front of the store, the last added, yet the paste below
    // still starts with 1.
    popup.strip()->dragCard(idOf(store->items().front().id));
    ASSERT_EQ(pictures.size(), 1u);
    // 64 + 4 * 4 = 80 for five pictures; a sixth would make it 84.
    EXPECT_EQ(pictures[0].size(), QSize(80, 80));
    scheduler.advance(1);
    EXPECT_EQ(pastesInto, std::vector<std::string>{"1|2|3|4|5|6 -> front window"});
}

TEST_F(CardDragTest, InThePasteBoardTheRunnerStartsWithoutClosingIt)
{
    open();
    const Uuid text = add("alpha");
    const Uuid picture = addImage();
    windowUnderPointer = program("Editor");
    auto& board = makeDraggingView(true);
    board.strip()->dragCard(idOf(text));
    // No time has passed since the drop: with no popup to close, the paste does not wait.
    EXPECT_EQ(pastesInto, std::vector<std::string>{"alpha -> front window"});

    // Files dropped and taken: the text follows 0.45 s later.
    board.selection()->toggleMultiSelect();
    board.strip()->tapCard(idOf(text));
    board.strip()->tapCard(idOf(picture));
    dropTaken = true;
    board.strip()->dragCard(idOf(picture));
    EXPECT_EQ(drags.back()->urls().size(), 1);
    // The text is pasted afterwards, so offering it in the drop as well could insert it twice.
    EXPECT_FALSE(drags.back()->formats().contains("text/plain"));
    // Together with the 0.01 s below this makes 0.45 s, longer than the 0.35 s of a plain paste,
    // which leaves the program time to deal with the files.
    scheduler.advance(0.44);
    EXPECT_EQ(pastesInto.size(), 1u);
    scheduler.advance(0.01);
    EXPECT_EQ(pastesInto.back(), "alpha -> front window");
    EXPECT_TRUE(hides.empty());
}

// The end of a drag: what it pastes where and when, or the toast that says why not.
TEST_F(CardDragTest, TheEndOfADragPastesOrSaysWhy)
{
    // What lies where the drag ends. Both nothing and ownWindow give no program under the pointer;
    // the position of the drop tells them apart.
    enum class Under { nothing, editor, fileManager, ownWindow };
    struct Case {
        const char* name;
        const char* clips;  // t: text, p: picture, g: picture whose file is gone
        bool access;
        Under under;
        bool taken;
        const char* toast;   // "" for none
        // A letter for the kind and the clip's place in the clips string, so "tpt" pasted whole is
        // "t0|p1|t2".
        const char* pasted;  // "" for none
        // Seconds from the drop to the paste; not read when nothing is to be pasted.
        double after;
    };
    // Compare the two "tpt" drops on the editor: if the files are taken only t0 and t2 are left to
    // paste, after 0.45 s; if they are refused all three are pasted, after 0.35 s. Without access
    // nothing can be pasted, so a toast has to tell what did not arrive.
    const Case cases[] = {
        {"texts pasted into a program", "ttt", true, Under::editor, false, "", "t0|t1|t2", 0.35},
        {"texts onto a file manager", "tt", true, Under::fileManager, false,
         "\u26A0\uFE0F Files only takes files \u2014 drop text onto a document", "", 0},
        {"texts where no window is", "tt", true, Under::nothing, false,
         "\u26A0\uFE0F Nothing here to paste into \u2014 drop onto a window", "", 0},
        {"texts back on the popup", "tt", true, Under::ownWindow, false, "", "", 0},
        {"files taken, texts after", "tpt", true, Under::editor, true, "", "t0|t2", 0.45},
        {"files refused, all pasted", "tpt", true, Under::editor, false, "", "t0|p1|t2", 0.35},
        {"files on a file manager", "tpt", true, Under::fileManager, true,
         "\u26A0\uFE0F Files takes files only \u2014 the 2 text clips weren't sent", "", 0},
        {"files where no window is", "tpt", true, Under::nothing, false,
         "\u26A0\uFE0F Nothing here to paste into \u2014 drag clips one at a time to save them on the desktop", "", 0},
        {"several without access", "tpt", false, Under::editor, true,
         "\u26A0\uFE0F Allow Accessibility in Settings so Morvel can send several clips at once", "", 0},
        {"a file left behind", "pg", false, Under::editor, true,
         "\u26A0\uFE0F 1 clip couldn't be dragged \u2014 its file is missing", "", 0},
        {"texts refused without access", "tt", false, Under::editor, false,
         "\u26A0\uFE0F That app didn't take the drop \u2014 try Paste in order instead", "", 0},
        {"a picture refused is pasted", "pp", true, Under::editor, false,
         "\U0001F4CB Editor wouldn't take the drop \u2014 pasting instead", "p0|p1", 0.35},
        {"a picture refused where no window is", "pp", true, Under::nothing, false,
         "\u26A0\uFE0F That app didn't take the drop", "", 0},
        {"a picture refused on the popup", "pp", true, Under::ownWindow, false, "", "", 0},
    };
    open();
    PopupServices services = popupServices();
    const QRectF ownWindow(0, 0, 800, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClipItem> clips;
        for (const char* kind = c.clips; *kind; ++kind) {
            const auto index = std::to_string(kind - c.clips);
            // A width for each place in the string, so that the pictures of one case differ from
            // each other.
            const int width = 40 + static_cast<int>(kind - c.clips);
            clips.push_back(item(*kind == 't' ? add("t" + index) : *kind == 'p' ? addImage(width) : goneImage(width)));
        }
        // The names of payload files are not known beforehand, so they are turned back into places
        // before the comparison.
        std::map<std::string, std::string> names;  // payload file name -> "p<index>"
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (!clips[i].content.isText())
                names[clips[i].content.filename()] = "p" + std::to_string(i);
        pasteAllowed = c.access;
        windowUnderPointer = c.under == Under::editor        ? std::optional(program("Editor"))
                             : c.under == Under::fileManager ? std::optional(program("Files", "org.gnome.Nautilus"))
                                                             : std::nullopt;
        popupToasts.clear();
        pastesInto.clear();

        // A new bridge for each case, so that none carries over the clips of the case before.
        MultiDragBridge bridge(services, false);
        ASSERT_TRUE(bridge.startDrag(clips));
        // (10, 10) lies within the 800 by 300 popup, (900, 500) outside it.
        const QPointF at = c.under == Under::ownWindow ? QPointF(10, 10) : QPointF(900, 500);
        bridge.endedAt(at, c.taken, ownWindow);
        EXPECT_EQ(popupToasts, *c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (!*c.pasted) {
            // One second is past both waits, 0.35 s and 0.45 s, so a late paste would show here.
            scheduler.advance(1);
            EXPECT_TRUE(pastesInto.empty());
            continue;
        }
        scheduler.advance(c.after - 0.01);
        EXPECT_TRUE(pastesInto.empty());
        scheduler.advance(0.01);
        // An assertion, since the lines below read the first entry.
        ASSERT_EQ(pastesInto.size(), 1u);
        std::string expected = c.pasted;
        for (const auto& [file, name] : names)
            if (auto found = pastesInto[0].find(file); found != std::string::npos)
                pastesInto[0].replace(found, file.size(), name);
        EXPECT_EQ(pastesInto[0], expected + " -> front window");
    }
}

}
}
