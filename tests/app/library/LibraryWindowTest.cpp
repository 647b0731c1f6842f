#include "app/cards/faces/ExcerptText.h"
#include "app/cards/faces/TabularText.h"
#include "app/library/LargePreviewTip.h"
#include "app/library/LibraryBoard.h"
#include "app/library/LibraryWindow.h"
#include "app/shell/MainMenu.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/library/LibraryFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QBuffer>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>

namespace morvel::testing {
namespace {

// The library's window offscreen over a real store; the test program fails on any QML warning.
class LibraryWindowTest : public LibraryFixture {
protected:
    LibraryWindow& makeWindow()
    {
        open();
        LibraryServices s{*store, *defaults, searchIndex, {}, {}, {}};
        s.now = [this] { return scheduler.clock().now(); };
        s.calendar = [] { return Calendar::utc(); };
        s.runSearch = [](std::function<void()> job) { job(); };
        s.pixelDimensions = [this](const std::string& filename) {
            return thumbnails.pixelDimensions(PayloadFiles::path(store->imageDirectory(), filename));
        };
        window = std::make_unique<LibraryWindow>(LibraryWindow::Lent{.services = std::move(s),
                                                                     .settings = settings,
                                                                     .helperTips = helperTips,
                                                                     .scheduler = scheduler,
                                                                     .thumbnails = thumbnails,
                                                                     .popup = popup()});
        return *window;
    }
    PopupServices popup()
    {
        PopupServices s = popupServices();
        s.pasteIntoFrontmostApp = [this](double after, std::function<void()>) { pastes.push_back(after); };
        if (menus)
            s.presentMenu = [menus = menus.get()](MenuSpec menu, QPointF) { menus->push_back(std::move(menu)); };
        // Changes at once, as with the desktop's reduced motion, unless a test watches the motion.
        s.reduceMotion = [this] { return reduceMotion; };
        return s;
    }
    static QQuickItem* itemNamed(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = itemNamed(child, name))
                return found;
        return nullptr;
    }
    // Events handled and, while the window shows, its view there and whole (made between frames
    // after each showing, with its rows and header) and a frame drawn since, however long a loaded
    // machine takes.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QQuickWindow* shown = window ? window->window() : nullptr;
        if (!shown || !shown->isVisible())
            return;
        EXPECT_TRUE(QTest::qWaitFor(
            [shown] {
                return (itemNamed(shown->contentItem(), "libraryList")
                        || itemNamed(shown->contentItem(), "libraryBoard"))
                       && shown->incubationController()->incubatingObjectCount() == 0;
            },
            10000));
        bool drawn = false;
        const auto connection = QObject::connect(shown, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        shown->update();
        EXPECT_TRUE(QTest::qWaitFor([&drawn] { return drawn; }, 10000));
        QObject::disconnect(connection);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The window at a new size once its views have it too (the window manager answers later).
    void resizeTo(int width, int height)
    {
        QQuickWindow& shown = *window->window();
        shown.resize(width, height);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.contentItem()->size() == QSizeF(width, height); }, 3000));
        settle();
    }
    // The window shown and active, as the keyboard finds it.
    QQuickWindow& showActive()
    {
        window->show();
        settle();
        QQuickWindow& shown = *window->window();
        shown.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        return shown;
    }
    // The list's row of a clip, once drawn.
    QQuickItem* listRow(const std::string& text)
    {
        QQuickItem* list = itemNamed(window->window()->contentItem(), "libraryList");
        if (!list)
            return nullptr;
        for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems())
            if (row->property("clipId").toString() == id(text))
                return row;
        return nullptr;
    }
    // The pointer over a point of an item.
    void hover(QQuickItem* item, QPointF at)
    {
        QTest::mouseMove(window->window(), item->mapToScene(at).toPoint());
        settle();
    }
    // The drawn things of an item (visible items without visible children), but those under `skip`.
    static void drawnParts(QQuickItem* item, const QQuickItem* skip, std::vector<QQuickItem*>& parts)
    {
        if (item == skip || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return;
        const auto before = parts.size();
        for (QQuickItem* child : item->childItems())
            drawnParts(child, skip, parts);
        if (parts.size() == before)
            parts.push_back(item);
    }
#ifdef MORVEL_SCREENSHOTS
    // The window into the screenshots folder, named after the scene graph that drew it.
    void shoot(const char* name)
    {
        QQuickWindow& shown = *window->window();
        QTest::qWait(300);  // blurs are made off the main thread
        const bool software = shown.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        QDir().mkpath(MORVEL_SCREENSHOTS);
        shown.grabWindow().save(QStringLiteral(MORVEL_SCREENSHOTS "/library-%1-%2.png")
                                    .arg(QLatin1String(name), software ? "software" : "opengl"));
    }
#else
    void shoot(const char*) {}
#endif

    ThumbnailCache thumbnails;
    // The menus shown, when a test keeps them (else they are shown as the program shows them).
    std::unique_ptr<std::vector<MenuSpec>> menus;
    bool reduceMotion = true;
    std::unique_ptr<LibraryWindow> window;
    std::vector<double> pastes;
};

TEST_F(LibraryWindowTest, OpensAnOrdinaryWindowHiddenWhenClosedAndShownAgainWhereItWas)
{
    auto& libraryWindow = makeWindow();
    add("first");
    add("https://example.org/a");
    add("second");
    EXPECT_FALSE(libraryWindow.window());
    libraryWindow.show();
    ASSERT_TRUE(libraryWindow.window());
    settle();
    QQuickWindow& shown = *libraryWindow.window();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.title(), "Morvel Library");
    EXPECT_EQ(shown.minimumSize(), QSize(720, 440));
    EXPECT_EQ(shown.size(), QSize(960, 620));
    EXPECT_EQ(shown.flags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(shown.flags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(helperTips.progress().used.contains(HelperTip::allClips));
    ASSERT_FALSE(shown.contentItem()->childItems().isEmpty());

    // Board and list both draw the clips, the preview shows beside them. While the list shows,
    // the board lays out none of them.
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(false);
    settle();
    EXPECT_TRUE(itemNamed(shown.contentItem(), "libraryBoard"));
    EXPECT_GT(libraryWindow.board()->contentHeight(), 0);
    controller.setList(true);
    settle();
    controller.setSearchText(QStringLiteral("s"));
    settle();
    EXPECT_EQ(libraryWindow.board()->contentHeight(), 0);
    controller.setSearchText({});
    settle();
    controller.handleKey(Qt::Key_Down, Qt::NoModifier);
    controller.handleKey(Qt::Key_Space, Qt::NoModifier);
    settle();
    EXPECT_TRUE(controller.previewShowing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(shown.contentItem(), "libraryList"); }, 3000));

    // Shown again before the loop turns, the window closed keeps all it showed.
    shown.close();
    EXPECT_FALSE(shown.isVisible());
    libraryWindow.show();
    scheduler.runDue();
    settle();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(controller.clips()->count(), 3);

    // Moved and resized by the user, then closed: the window stays, hidden, and lets go of its
    // rows and its views of the clips and of the selected clip on the next turn; the controller
    // keeps its selection and mode.
    shown.setGeometry(QRect(20, 30, 760, 520));
    settle();
    const QRect where = shown.geometry();
    ASSERT_TRUE(controller.nav().selected());
    const Uuid keyed = *controller.nav().selected();
    const QPlatformWindow* native = shown.handle();
    ASSERT_TRUE(native);
    shown.close();
    scheduler.runDue();
    settle();
    scheduler.runDue();
    EXPECT_EQ(libraryWindow.window(), &shown);
    EXPECT_EQ(shown.handle(), native) << "the native window went with the close";
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(controller.clips()->count(), 0);
    EXPECT_EQ(controller.sidebar()->rowCount(), 0);
    EXPECT_FALSE(itemNamed(shown.contentItem(), "libraryList"));
    EXPECT_FALSE(itemNamed(shown.contentItem(), "inspector"));
    EXPECT_TRUE(controller.isList());
    ASSERT_TRUE(controller.nav().selected());
    EXPECT_EQ(*controller.nav().selected(), keyed);

    // Shown again with a clip, the same window comes back where it was, with its views made again
    // and the clip asked for selected and previewed.
    add("newest");
    libraryWindow.show(ids.at("first"));
    settle();
    EXPECT_EQ(libraryWindow.window(), &shown);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.geometry(), where);
    EXPECT_EQ(controller.clips()->count(), 4);
    ASSERT_TRUE(controller.nav().selected());
    EXPECT_EQ(*controller.nav().selected(), ids.at("first"));
    EXPECT_TRUE(controller.previewShowing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(shown.contentItem(), "libraryList"); }, 3000));
    EXPECT_TRUE(itemNamed(shown.contentItem(), "inspector"));

    // The board closed lets go of its cards too.
    controller.setList(false);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemNamed(shown.contentItem(), "libraryBoard"); }, 3000));
    shown.close();
    scheduler.runDue();
    settle();
    scheduler.runDue();
    EXPECT_FALSE(itemNamed(shown.contentItem(), "libraryBoard"));
}

// The search's folding of the history is made once the library has drawn its clips (so the first
// search does not wait for it), kept while the library is in use, whatever the popup does with its
// own hold, and let go of once the library has stayed closed a minute.
TEST_F(LibraryWindowTest, TheSearchsFoldingIsHeldWhileTheLibraryIsInUse)
{
    auto& libraryWindow = makeWindow();
    add("alpha");
    add("beta");
    libraryWindow.show();
    settle();
    ASSERT_TRUE(searchIndex.holdsFolding()) << "folded once the clips are drawn, before the timer";
    ASSERT_TRUE(searchIndex.snapshot(store->items(), scheduler.clock().now(), Calendar::utc())->isReady());

    // The popup's hold let go of while the library shows.
    const int popupHold = 0;
    searchIndex.warm(&popupHold, store->items(), scheduler.clock().now(), Calendar::utc(),
                     [](std::function<void()> job) { job(); });
    searchIndex.letGo(&popupHold);
    EXPECT_TRUE(searchIndex.holdsFolding());

    QQuickWindow& shown = *libraryWindow.window();
    shown.close();
    scheduler.runDue();
    settle();
    scheduler.advance(LibraryWindow::foldingKeptAfterClose - 1);
    EXPECT_TRUE(searchIndex.holdsFolding()) << "closed for less than a minute";
    libraryWindow.show();
    settle();
    shown.close();
    scheduler.runDue();
    settle();
    scheduler.advance(LibraryWindow::foldingKeptAfterClose - 1);
    EXPECT_TRUE(searchIndex.holdsFolding()) << "the minute counts from the last close";
    scheduler.advance(1);
    EXPECT_FALSE(searchIndex.holdsFolding());
}

// A click on a clip, a row of the list or a card of the board, selects it alone and shows its
// preview.
TEST_F(LibraryWindowTest, AClickOnARowOrACardOpensItsClip)
{
    auto& libraryWindow = makeWindow();
    add("oldest");
    add("clicked");
    add("newest");
    libraryWindow.show();
    settle();
    QQuickWindow& shown = *libraryWindow.window();
    LibraryController& controller = *libraryWindow.controller();
    for (const bool list : {true, false}) {
        SCOPED_TRACE(list ? "list" : "board");
        controller.closePreview();
        controller.setList(list);
        QQuickItem* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (view = itemNamed(shown.contentItem(), list ? "libraryList" : "libraryBoard")); }, 3000));
        QQuickItem* clip = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                for (QQuickItem* each : view->property("contentItem").value<QQuickItem*>()->childItems())
                    if (each->isVisible() && each->property("clipId").toString() == id("clicked"))
                        clip = each;
                return clip != nullptr;
            },
            3000));
        QTest::mouseClick(&shown, Qt::LeftButton, {}, clip->mapToScene(QPointF(30, 12)).toPoint());
        settle();
        ASSERT_TRUE(controller.nav().selected());
        EXPECT_EQ(*controller.nav().selected(), ids.at("clicked"));
        EXPECT_EQ(controller.selection(), std::vector<Uuid>{ids.at("clicked")});
        EXPECT_TRUE(controller.previewShowing());
    }
}

// Closed by any of its closers while a tooltip waits (the inspector's Paste, Ctrl+W, the clip
// menu's Paste), the window shows no tooltip later; nor when it goes for good with one waiting.
TEST_F(LibraryWindowTest, ClosedWithATooltipWaitingItShowsNone)
{
    menus = std::make_unique<std::vector<MenuSpec>>();
    auto& libraryWindow = makeWindow();
    add("to paste");
    add("newest");
    const MainMenu menu({});
    struct Closer {
        const char* name;
        std::function<void(QQuickWindow&, QQuickItem* paste)> close;
    } closers[] = {
        {"the inspector's Paste",
         [](QQuickWindow& shown, QQuickItem* paste) {
             QTest::mouseClick(&shown, Qt::LeftButton, {}, paste->mapToScene(QPointF(10, 10)).toPoint());
         }},
        {"Ctrl+W", [](QQuickWindow& shown, QQuickItem*) { QTest::keyClick(&shown, Qt::Key_W, Qt::ControlModifier); }},
        {"the clip menu's Paste",
         [this](QQuickWindow& shown, QQuickItem*) {
             QQuickItem* row = listRow("to paste");
             ASSERT_TRUE(row);
             hover(row, {row->width() / 2, row->height() / 2});
             QTest::mouseClick(&shown, Qt::RightButton, {}, row->mapToScene(QPointF(60, 8)).toPoint());
             ASSERT_FALSE(menus->empty());
             for (const MenuEntry& entry : menus->back())
                 if (entry.title == "Paste")
                     entry.action();
         }},
    };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.name);
        libraryWindow.show(ids.at("to paste"));
        QQuickWindow& shown = *libraryWindow.window();
        shown.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        libraryWindow.controller()->setList(true);
        settle();
        QQuickItem* paste = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (paste = itemNamed(shown.contentItem(), "inspectorPaste")); }, 3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return listRow("to paste"); }, 3000));
        hover(paste, {10, 10});
        scheduler.advance(0.3);
        closer.close(shown, paste);
        settle();
        EXPECT_FALSE(shown.isVisible());
        scheduler.advance(1);
        settle();
        EXPECT_FALSE(QToolTip::isVisible());
    }

    libraryWindow.show();
    settle();
    QQuickItem* paste = itemNamed(libraryWindow.window()->contentItem(), "inspectorPaste");
    ASSERT_TRUE(paste);
    hover(paste, {10, 10});
    window.reset();
    scheduler.advance(1);
    settle();
    EXPECT_FALSE(QToolTip::isVisible());
}

// Tab reaches every control and field of the window in turn: the sidebar (whose rows Up and Down
// choose), the clips, the toolbar and search, the pane's buttons and the inspector's fields; Tab
// moves on from the fields and the clip's text, where Ctrl+Tab types a tab.
TEST_F(LibraryWindowTest, TabReachesEveryControlAndField)
{
    auto& libraryWindow = makeWindow();
    add("first");
    add("second");
    QQuickWindow& shown = showActive();
    libraryWindow.controller()->open(id("first"));
    settle();

    // The focused item, named after itself or the nearest named item around it (a list is focused
    // through its row).
    const auto focused = [&] {
        for (QQuickItem* item = shown.activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return QString();
    };
    QStringList reached;
    std::vector<QQuickItem*> visited;
    for (int i = 0; i < 40 && std::find(visited.begin(), visited.end(), shown.activeFocusItem()) == visited.end();
         ++i) {
        visited.push_back(shown.activeFocusItem());
        reached << focused();
        QTest::keyClick(&shown, Qt::Key_Tab);
    }
    for (const char* name :
         {"librarySidebar", "libraryContent", "boardButton", "listButton", "librarySearch", "closePreview",
          "largePreview", "inspectorCopy", "inspectorPaste", "inspectorDelete", "editorText", "fieldNote", "fieldTags"})
        EXPECT_TRUE(reached.contains(name)) << name << " not in " << reached.join(", ").toStdString();

    // The sidebar's rows by keys: All, then Text (the arrows are the preview's while it shows).
    libraryWindow.controller()->closePreview();
    QQuickItem* sidebar = itemNamed(shown.contentItem(), "librarySidebar");
    ASSERT_TRUE(sidebar);
    sidebar->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&shown, Qt::Key_Down);
    EXPECT_EQ(libraryWindow.controller()->sidebar()->chosenRow(), 1);
    QTest::keyClick(&shown, Qt::Key_Up);
    QTest::keyClick(&shown, Qt::Key_Up);
    EXPECT_EQ(libraryWindow.controller()->sidebar()->chosenRow(), 0);

    // Tab leaves the note field and the clip's text untouched and moves on; Ctrl+Tab types a tab in
    // the clip's text.
    QQuickItem* note = itemNamed(shown.contentItem(), "fieldNote");
    QQuickItem* text = itemNamed(shown.contentItem(), "editorText");
    ASSERT_TRUE(note && text);
    note->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&shown, Qt::Key_Tab);
    EXPECT_EQ(note->property("text").toString(), "");
    EXPECT_NE(shown.activeFocusItem(), note);
    text->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&shown, Qt::Key_Tab);
    EXPECT_FALSE(text->property("text").toString().contains('\t'));
    EXPECT_NE(shown.activeFocusItem(), text);
    text->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&shown, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(text->property("text").toString().contains('\t'));
    EXPECT_EQ(shown.activeFocusItem(), text);
}

// The window's own keys: Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom, Ctrl+F goes to the search.
TEST_F(LibraryWindowTest, ZoomAndSearchKeys)
{
    auto& libraryWindow = makeWindow();
    add("first");
    QQuickWindow& shown = showActive();
    LibraryOptions& options = *libraryWindow.controller()->options();
    const double zoom = options.zoom();
    QTest::keyClick(&shown, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(options.zoom(), zoom);
    QTest::keyClick(&shown, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(options.zoom(), 1);
    QTest::keyClick(&shown, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(options.zoom(), 1);
    QTest::keyClick(&shown, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(shown.activeFocusItem());
    EXPECT_EQ(shown.activeFocusItem()->objectName(), "librarySearch");
}

// The main menu's keys in the library: Ctrl+, opens the settings, Ctrl+Q asks to quit and Ctrl+W
// closes the window, which lets go of it as its close button does.
TEST_F(LibraryWindowTest, TheMainMenuKeysReachIt)
{
    int settingsOpened = 0;
    int quits = 0;
    const MainMenu menu({.confirmAndQuit = [&] { ++quits; }, .openSettings = [&] { ++settingsOpened; }});
    auto& libraryWindow = makeWindow();
    add("first");
    QQuickWindow& shown = showActive();
    const auto press = [&shown](Qt::Key key) {
        QTest::keyClick(&shown, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_Comma);
    press(Qt::Key_Q);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(shown.isVisible());
    press(Qt::Key_W);
    EXPECT_FALSE(shown.isVisible());
    scheduler.runDue();
    settle();
    EXPECT_FALSE(libraryWindow.controller()->isOpen()) << "let go of what it showed";
}

// A paste from the library: the clip on the clipboard, the window hidden, and the paste into the
// window the user came from a quarter of a second later.
TEST_F(LibraryWindowTest, PasteWritesTheClipClosesTheWindowAndPastesAfterAPause)
{
    auto& libraryWindow = makeWindow();
    add("to paste");
    add("newest");
    libraryWindow.show(ids.at("to paste"));
    settle();
    libraryWindow.pasteAndClose(*libraryWindow.controller()->selectedClip());
    EXPECT_FALSE(libraryWindow.window()->isVisible());
    EXPECT_EQ(memoryClipboard.text(), "to paste");
    scheduler.advance(0.2);
    EXPECT_TRUE(pastes.empty());
    scheduler.advance(0.1);
    EXPECT_EQ(pastes, std::vector<double>{0.1});
}

// A picture in a wide pane sits beside the column of its text and actions; a text stacks.
TEST_F(LibraryWindowTest, InspectorLaysAPictureBesideItsColumnWhenThePaneIsWide)
{
    auto& libraryWindow = makeWindow();
    add("words");
    ASSERT_TRUE(store->addImageData(picture("PNG", 120, 80), std::nullopt, std::nullopt));
    const Uuid shot = store->items().front().id;
    libraryWindow.show(shot);
    resizeTo(1260, 760);
    libraryWindow.controller()->options()->setPreviewWidth(700);
    settle();
    QQuickItem* view = itemNamed(libraryWindow.window()->contentItem(), "inspector");
    ASSERT_TRUE(view);
    EXPECT_GE(view->width(), 600);
    EXPECT_TRUE(view->property("sideBySide").toBool());
    libraryWindow.show(ids.at("words"));
    settle();
    EXPECT_FALSE(view->property("sideBySide").toBool());
}

// The pane's edge drags its width, written once at the end and clamped to leave the clips room;
// Large preview fills the detail column and steps with its own buttons.
TEST_F(LibraryWindowTest, PreviewPaneResizesByItsEdgeAndFillsTheColumnWhenLarge)
{
    auto& libraryWindow = makeWindow();
    add("oldest");
    add("middle");
    add("newest");
    libraryWindow.show(ids.at("middle"));
    QQuickWindow& shown = *libraryWindow.window();
    resizeTo(1001, 620);
    LibraryOptions& options = *libraryWindow.controller()->options();
    QQuickItem* drawn = shown.contentItem();
    QQuickItem* pane = itemNamed(drawn, "previewPane");
    QQuickItem* handle = itemNamed(drawn, "resizeHandle");
    ASSERT_TRUE(pane && handle);
    // The detail column is 1001 - 200 - 1 = 800 wide.
    EXPECT_EQ(pane->width(), 360);
    EXPECT_TRUE(handle->isVisible());

    struct Drag {
        const char* name;
        int by;  // to the right
        double shown;
    } drags[] = {
        {"to the left widens", -100, 460},
        {"past the room the clips keep", -400, 520},
        {"to the right narrows, from the stored width", 150, 370},
        {"never under the minimum", 400, 300},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        const double stored = options.previewWidth();
        const QPoint at = handle->mapToScene(QPointF(handle->width() / 2, 200)).toPoint();
        QTest::mousePress(&shown, Qt::LeftButton, {}, at);
        QTest::mouseMove(&shown, at + QPoint(drag.by / 2, 0));
        QTest::mouseMove(&shown, at + QPoint(drag.by, 0));
        settle();
        EXPECT_EQ(pane->width(), drag.shown);
        EXPECT_EQ(options.previewWidth(), stored);
        QTest::mouseRelease(&shown, Qt::LeftButton, {}, at + QPoint(drag.by, 0));
        settle();
        EXPECT_EQ(options.previewWidth(), drag.shown);
        EXPECT_EQ(defaults->doubleValue(LibraryOptions::previewWidthKey), drag.shown);
    }
    // A click without moving changes nothing.
    const QPoint at = handle->mapToScene(QPointF(handle->width() / 2, 200)).toPoint();
    QTest::mouseClick(&shown, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(options.previewWidth(), 300);

    LibraryController& controller = *libraryWindow.controller();
    QQuickItem* next = itemNamed(drawn, "nextClip");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isVisible());
    QTest::mouseClick(&shown, Qt::LeftButton, {},
                      itemNamed(drawn, "largePreview")->mapToScene(QPointF(11, 11)).toPoint());
    settle();
    EXPECT_TRUE(options.largePreview());
    EXPECT_TRUE(controller.isLarge());
    EXPECT_EQ(pane->width(), 800);
    EXPECT_FALSE(handle->isVisible());
    ASSERT_TRUE(next->isVisible());
    QTest::mouseClick(&shown, Qt::LeftButton, {}, next->mapToScene(QPointF(11, 11)).toPoint());
    settle();
    EXPECT_EQ(*controller.nav().selected(), ids.at("oldest"));
    // Closed, Large preview stays on for the next opening; the stored width is untouched.
    controller.closePreview();
    settle();
    EXPECT_FALSE(controller.isLarge());
    EXPECT_FALSE(pane->isVisible());
    controller.togglePreview();
    settle();
    EXPECT_EQ(pane->width(), 800);
    EXPECT_EQ(options.previewWidth(), 300);
}

// With the preview open, the arrows step through the clips and Escape closes the preview wherever
// the keyboard is in the window, but in a text field, with Shift, Ctrl, Alt or Super held, or in a
// menu of the window.
TEST_F(LibraryWindowTest, PreviewKeysActAnywhereButInTextFieldsAndWithModifiers)
{
    auto& libraryWindow = makeWindow();
    add("oldest");
    add("middle");
    add("newest");
    struct Case {
        const char* focus;  // the focused item's name
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string keyed;  // then selected
        bool previewShowing;
    } cases[] = {
        {"boardButton", Qt::Key_Down, {}, "oldest", true},
        {"librarySidebar", Qt::Key_Up, {}, "newest", true},
        {"inspectorCopy", Qt::Key_Down, {}, "oldest", true},
        {"inspectorCopy", Qt::Key_Escape, {}, "middle", false},
        {"closePreview", Qt::Key_Left, {}, "middle", true},  // left and right are not the list's
        {"librarySearch", Qt::Key_Left, {}, "middle", true},
        {"fieldNote", Qt::Key_Up, {}, "middle", true},
        {"boardButton", Qt::Key_Down, Qt::ShiftModifier, "middle", true},
        {"boardButton", Qt::Key_Escape, Qt::ControlModifier, "middle", true},
    };
    QQuickWindow& shown = showActive();
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.focus << " " << c.key << " " << c.modifiers);
        controller.open(id("middle"));
        settle();
        ASSERT_TRUE(controller.previewShowing());
        QQuickItem* focused = itemNamed(shown.contentItem(), c.focus);
        ASSERT_TRUE(focused);
        focused->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focused->hasActiveFocus());
        QTest::keyClick(&shown, c.key, c.modifiers);
        settle();
        ASSERT_TRUE(controller.nav().selected());
        EXPECT_EQ(textOf(*controller.nav().selected()), c.keyed);
        EXPECT_EQ(controller.previewShowing(), c.previewShowing);
    }
}

// The list's header offers the columns on a right click: a checked entry for each column shown,
// each showing or hiding its column.
TEST_F(LibraryWindowTest, TheListHeaderOffersTheColumnsOnARightClick)
{
    menus = std::make_unique<std::vector<MenuSpec>>();
    auto& libraryWindow = makeWindow();
    add("first");
    libraryWindow.show();
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(true);
    resizeTo(1000, 620);
    QQuickItem* list = itemNamed(libraryWindow.window()->contentItem(), "libraryList");
    ASSERT_TRUE(list);
    auto* header = list->property("headerItem").value<QQuickItem*>();
    ASSERT_TRUE(header);
    QTest::mouseClick(libraryWindow.window(), Qt::RightButton, {},
                      header->mapToScene(QPointF(300, header->height() / 2)).toPoint());
    ASSERT_EQ(menus->size(), 1u);
    std::vector<std::string> entries;
    for (const MenuEntry& entry : menus->front())
        entries.push_back(entry.title.toStdString() + (entry.checked ? " ✓" : ""));
    EXPECT_EQ(entries, (std::vector<std::string>{"Preview ✓", "Extracted text", "Note", "Type ✓", "From ✓", "Pinboard",
                                                 "Tags", "Size", "Reminder", "Copied ✓"}));
    for (const MenuEntry& entry : menus->front())
        if (entry.title == "Note")
            entry.action();
    settle();
    EXPECT_TRUE(controller.options()->isShowing("note"));
    QStringList titles;
    for (QQuickItem* title : list->property("headerItem").value<QQuickItem*>()->childItems())
        if (title->inherits("QQuickText"))
            titles << title->property("text").toString();
    EXPECT_TRUE(titles.contains("Note")) << titles.join(", ").toStdString();
}

// Choosing a picture with the preview beside the clips suggests Large preview 0.8 s later, once,
// as the tips allow; its action turns Large preview on. The Large-preview button marks it used.
TEST_F(LibraryWindowTest, APictureInThePaneSuggestsLargePreviewOnce)
{
    auto& libraryWindow = makeWindow();
    add("words");
    ASSERT_TRUE(store->addImageData(picture("PNG", 160, 120), std::nullopt, std::nullopt));
    const Uuid shot = store->items().front().id;
    ids["shot"] = shot;
    add("newest");
    struct Case {
        const char* name;
        std::function<void(LibraryController&)> then;  // within the pause
        bool tipsOn;
        bool shows;
    } cases[] = {
        {"a picture", {}, true, true},
        {"moved on to a text, the pane still open", [this](LibraryController& c) { c.open(id("newest")); }, true, true},
        {"the pane closed meanwhile", [](LibraryController& c) { c.closePreview(); }, true, false},
        {"Large preview turned on meanwhile", [](LibraryController& c) { c.options()->setLargePreview(true); }, true,
         false},
        {"tips off", {}, false, false},
    };
    libraryWindow.show(ids.at("words"));
    settle();
    LargePreviewTip& tip = *libraryWindow.largePreviewTip();
    LibraryController& controller = *libraryWindow.controller();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        helperTips.setProgress({});
        settings.setTipsEnabled(c.tipsOn);
        controller.options()->setLargePreview(false);
        controller.open(id("words"));
        controller.open(QString::fromStdString(shot.toString()));
        scheduler.advance(0.5);
        EXPECT_FALSE(tip.showing());
        if (c.then)
            c.then(controller);
        scheduler.advance(0.4);
        settle();
        EXPECT_EQ(tip.showing(), c.shows);
        EXPECT_EQ(helperTips.progress().shown.contains(HelperTip::largePreview), c.shows);
        if (c.shows) {
            QWindow* popover = nullptr;
            for (QWindow* each : QGuiApplication::topLevelWindows())
                if (each->objectName() == "largePreviewTip" && each->isVisible())
                    popover = each;
            EXPECT_TRUE(popover);
            tip.turnOn();
            settle();
            EXPECT_TRUE(controller.options()->largePreview());
            EXPECT_TRUE(helperTips.progress().used.contains(HelperTip::largePreview));
            EXPECT_FALSE(tip.showing());
        }
        if (!c.shows)
            continue;
        // Shown once: not again.
        controller.options()->setLargePreview(false);
        controller.open(id("words"));
        controller.open(QString::fromStdString(shot.toString()));
        scheduler.advance(1);
        EXPECT_FALSE(tip.showing());
    }

    helperTips.setProgress({});
    QQuickItem* button = itemNamed(libraryWindow.window()->contentItem(), "largePreview");
    ASSERT_TRUE(button);
    QTest::mouseClick(libraryWindow.window(), Qt::LeftButton, {}, button->mapToScene(QPointF(11, 11)).toPoint());
    EXPECT_TRUE(controller.options()->largePreview());
    EXPECT_TRUE(helperTips.progress().used.contains(HelperTip::largePreview));
}

// With motion, the side pane slides in from the window's trailing edge and out to it, the large
// preview fades in, and each comes to rest where it belongs.
TEST_F(LibraryWindowTest, ThePaneSlidesInAndOutAndTheLargePreviewFades)
{
    reduceMotion = false;
    auto& libraryWindow = makeWindow();
    add("first");
    add("second");
    libraryWindow.show();
    resizeTo(1001, 620);
    LibraryController& controller = *libraryWindow.controller();
    QQuickItem* pane = itemNamed(libraryWindow.window()->contentItem(), "previewPane");
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->isVisible());
    controller.open(id("first"));
    settle();
    EXPECT_GT(pane->x(), 1001 - 360 + 1) << "on its way in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->x() == 1001 - 360; }, 2000));
    controller.closePreview();
    settle();
    EXPECT_TRUE(pane->isVisible()) << "on its way out";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->isVisible(); }, 2000));

    controller.options()->setLargePreview(true);
    controller.togglePreview();
    settle();
    EXPECT_LT(pane->opacity(), 1);
    EXPECT_EQ(pane->width(), 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->opacity() == 1; }, 2000));
}

// Text typed into the inspector's editor goes to its own clip when another clip is shown.
TEST_F(LibraryWindowTest, EditedTextIsSavedToItsClipWhenAnotherIsShown)
{
    auto& libraryWindow = makeWindow();
    add("first text");
    add("second text");
    libraryWindow.show(ids.at("first text"));
    settle();
    QQuickItem* editor = itemNamed(libraryWindow.window()->contentItem(), "inspectorEditor");
    ASSERT_TRUE(editor);
    auto* area = editor->property("textArea").value<QQuickItem*>();
    ASSERT_TRUE(area);
    area->setProperty("text", QStringLiteral("first text, edited"));
    libraryWindow.controller()->open(id("second text"));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(store->items().back().content.text(), "first text, edited");
    EXPECT_EQ(store->items().front().content.text(), "second text");
}

// A row's copy and delete buttons sit at the trailing edge of what is seen of it, and the cells
// beneath give way: nothing drawn in the row meets them, whichever columns show and however far
// the list is scrolled sideways.
TEST_F(LibraryWindowTest, ListRowHoverButtonsCoverNoCell)
{
    auto& libraryWindow = makeWindow();
    add("A clip whose title is long enough to run under anything at its end", "Text Editor");
    add("newest", "Terminal");
    libraryWindow.show();
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(true);
    QQuickWindow& shown = *libraryWindow.window();
    resizeTo(1000, 620);
    QQuickItem* list = itemNamed(shown.contentItem(), "libraryList");
    ASSERT_TRUE(list);

    struct Case {
        const char* name;
        std::vector<const char*> toggled;  // columns shown or hidden first
        double zoom;
        bool scrolledToEnd;
    } cases[] = {
        {"default columns", {}, 1, false},
        {"default columns at zoom 2", {}, 2, false},
        {"every column, scrolled to the start",
         {"extractedText", "note", "pinboard", "tags", "size", "reminder"},
         1,
         false},
        {"every column, scrolled to the end", {}, 1, true},
        {"the reminder last", {"copied"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* column : c.toggled)
            controller.options()->toggle(column);
        controller.options()->setZoom(c.zoom);
        settle();
        list->setProperty("contentX",
                          c.scrolledToEnd ? list->property("contentWidth").toDouble() - list->width() : 0.0);
        settle();
        QQuickItem* row = listRow("A clip whose title is long enough to run under anything at its end");
        ASSERT_TRUE(row);
        hover(row, {list->property("contentX").toDouble() + 40, row->height() / 2});
        QQuickItem* buttons = itemNamed(row, "rowHoverActions");
        ASSERT_TRUE(buttons && buttons->isVisible());
        const QRectF covered = buttons->mapRectToScene(buttons->boundingRect());
        EXPECT_LE(covered.right(), list->mapToScene(QPointF(list->width(), 0)).x() - 16 + 0.5);
        std::vector<QQuickItem*> parts;
        drawnParts(row, buttons, parts);
        int cells = 0;
        for (QQuickItem* part : parts) {
            const QRectF drawn = part->mapRectToScene(part->boundingRect());
            if (part->objectName() == "rowBackground")
                continue;
            ++cells;
            EXPECT_FALSE(drawn.intersects(covered)) << part->metaObject()->className() << " " << drawn.x() << "+"
                                                    << drawn.width() << " under " << covered.x();
        }
        EXPECT_GE(cells, 3);
    }
    for (const char* column : {"extractedText", "note", "pinboard", "tags", "size", "reminder", "copied"})
        controller.options()->toggle(column);
    controller.options()->setZoom(1);
    list->setProperty("contentX", 0.0);
    settle();
    hover(listRow("newest"), {40, 10});
    shoot("list-hover");
}

// A sensitive clip's row hides its title until its lock button is pressed, which selects nothing;
// revealed or not, it shows no hover buttons.
TEST_F(LibraryWindowTest, ListRowLockRevealsASensitiveClip)
{
    auto& libraryWindow = makeWindow();
    add("the code is 0000");
    store->setSensitive(true, ids.at("the code is 0000"));
    add("newest");
    store->setReminder(ClipReminder(scheduler.clock().now() - 120, std::nullopt, scheduler.clock().now() - 600),
                       ids.at("newest"));
    libraryWindow.show();
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(true);
    controller.options()->toggle("reminder");
    resizeTo(1000, 620);
    QQuickItem* row = listRow("the code is 0000");
    ASSERT_TRUE(row);
    QQuickItem* title = itemNamed(row, "rowTitle");
    QQuickItem* lock = itemNamed(row, "revealButton");
    ASSERT_TRUE(title && lock);
    ASSERT_TRUE(lock->isVisible());
    QQuickItem* newest = listRow("newest");
    ASSERT_TRUE(newest);
    const QQuickItem* otherLock = itemNamed(newest, "revealButton");
    EXPECT_TRUE(!otherLock || !otherLock->isVisible());
    EXPECT_EQ(title->property("text").toString(), QString(13, QChar(0x2022)));
    shoot("list-sensitive");

    std::vector<QQuickItem*> parts;
    drawnParts(listRow("newest"), nullptr, parts);
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                            [](QQuickItem* part) { return part->property("text").toString() == "Due 2 min ago"; }));

    const std::vector<Uuid> selected = controller.selection();
    for (const bool revealed : {true, false}) {
        SCOPED_TRACE(revealed);
        QTest::mouseClick(libraryWindow.window(), Qt::LeftButton, {},
                          lock->mapToScene(QPointF(lock->width() / 2, lock->height() / 2)).toPoint());
        settle();
        EXPECT_EQ(title->property("text").toString(), revealed ? "the code is 0000" : QString(13, QChar(0x2022)));
        EXPECT_EQ(controller.selection(), selected);
        hover(row, {row->width() / 2, row->height() / 2});
        EXPECT_FALSE(itemNamed(row, "rowHoverActions")->isVisible());
        if (revealed)
            shoot("list-revealed");
    }
}

// A filter that keeps none of the shown clips shows its own from the top of the list, whatever the
// list was scrolled to; the rows drawn are the new clips.
TEST_F(LibraryWindowTest, FilterReplacingTheClipsShowsThemFromTheListsTop)
{
    auto& libraryWindow = makeWindow();
    for (int i = 0; i < 50; ++i)
        add("clip " + std::to_string(i), i % 2 == 0 ? "Editor" : "Browser");
    libraryWindow.show();
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(true);
    controller.setFilter(LibraryFilter::source("Editor"));
    resizeTo(900, 500);
    QQuickItem* list = itemNamed(libraryWindow.window()->contentItem(), "libraryList");
    ASSERT_TRUE(list);
    const double top = list->property("contentY").toDouble();
    // The rows the list has made, by index, each drawing the clip shown there.
    const auto madeRows = [&] {
        std::vector<int> made;
        for (int i = 0; i < controller.clips()->count(); ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            if (!row)
                continue;
            made.push_back(i);
            EXPECT_EQ(textOf(*Uuid::parse(row->property("clipId").toString().toStdString())),
                      textOf(controller.clips()->idAt(static_cast<std::size_t>(i))))
                << i;
        }
        return made;
    };
    for (const char* source : {"Browser", "Editor"}) {
        SCOPED_TRACE(source);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        settle();
        ASSERT_GT(list->property("contentY").toDouble(), top + 100);
        controller.setFilter(LibraryFilter::source(source));
        settle();
        ASSERT_EQ(controller.clips()->count(), 25);
        EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), top);
        const std::vector<int> atTop = madeRows();
        ASSERT_FALSE(atTop.empty());
        EXPECT_EQ(atTop.front(), 0);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        settle();
        const std::vector<int> atEnd = madeRows();
        ASSERT_FALSE(atEnd.empty());
        EXPECT_EQ(atEnd.back(), 24);
    }
}

// The library over a history as a user has it after a while (ten thousand everyday clips, and the
// clips that stretch a window: a pinboard with a long name, Hebrew and Arabic, 5,000 lines, a big
// picture, a document) in a laptop's and a large screen's window: the list, the board, and each
// stretching clip in the preview beside them and in the large preview, every text and control
// inside the window and whole.
TEST_F(LibraryWindowTest, OverARealHistory)
{
    unlimited = true;
    ScreenContent::writeHistory(dataPath("morvel.store"), 10000, scheduler.clock().now());
    auto& libraryWindow = makeWindow();
    ScreenContent::copy(*store, scheduler, root.path());
    libraryWindow.show();
    settle();
    LibraryController& controller = *libraryWindow.controller();
    ASSERT_EQ(controller.clips()->count(), 10005);
    std::vector<Uuid> stretching;
    for (std::size_t i = 0; i < 5; ++i)
        stretching.push_back(store->items()[i].id);
    QQuickWindow& shown = *libraryWindow.window();
    for (const QSize size : {QSize(1440, 860), QSize(2560, 1400)}) {
        resizeTo(size.width(), size.height());
        for (const bool list : {true, false}) {
            SCOPED_TRACE(::testing::Message() << size.width() << (list ? " list" : " board"));
            controller.closePreview();
            controller.options()->setLargePreview(false);
            controller.setList(list);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return itemNamed(shown.contentItem(), list ? "libraryList" : "libraryBoard"); }, 3000));
            settle();
            shown.grabWindow();
            EXPECT_EQ(layoutFaults(shown), QStringList());
            shoot(QStringLiteral("content-%1-%2").arg(list ? "list" : "board").arg(size.width()).toUtf8().constData());
            if (!list) {
                // The pointer resting on the Hebrew and the Arabic card: the buttons in the corner
                // their text keeps free (the top left: the text starts on the right), every line
                // clear of them and set from the right edge.
                QQuickItem* board = itemNamed(shown.contentItem(), "libraryBoard");
                ASSERT_TRUE(board);
                for (std::size_t i : {0, 1}) {
                    QQuickItem* card = nullptr;
                    for (QQuickItem* each : board->property("contentItem").value<QQuickItem*>()->childItems())
                        if (each->isVisible()
                            && each->property("clipId").toString() == QString::fromStdString(stretching[i].toString()))
                            card = each;
                    ASSERT_TRUE(card);
                    hover(card, {card->width() / 2, card->height() / 2});
                    QQuickItem* copy = itemNamed(card, "libraryHoverCopy");
                    auto* excerpt = card->findChild<ExcerptText*>();
                    ASSERT_TRUE(copy && excerpt);
                    excerpt->ensureLaidOut();
                    const QRectF buttons = copy->parentItem()->mapRectToScene(copy->parentItem()->boundingRect());
                    const QRectF inCard = card->mapRectToScene(card->boundingRect());
                    EXPECT_LT(buttons.center().x(), inCard.center().x()) << "the buttons sit on the text's end";
                    ASSERT_GT(excerpt->lineCount(), 0);
                    // The card under the pointer shrinks a little: its edge is measured in its own terms.
                    QQuickItem* tile = excerpt->parentItem();
                    while (tile && !tile->property("reservesTopTrailing").isValid())
                        tile = tile->parentItem();
                    ASSERT_TRUE(tile);
                    for (int line = 0; line < excerpt->lineCount(); ++line) {
                        EXPECT_FALSE(excerpt->mapRectToScene(excerpt->lineRect(line)).intersects(buttons))
                            << "line " << line;
                        EXPECT_NEAR(excerpt->mapRectToItem(tile, excerpt->lineRect(line)).right(), tile->width() - 10,
                                    1)
                            << "line " << line;
                    }
                }
                shoot(QStringLiteral("content-board-hover-%1").arg(size.width()).toUtf8().constData());
                QTest::mouseMove(&shown, QPoint(2, shown.height() - 2));
                settle();
            }
            for (const bool large : {false, true}) {
                controller.options()->setLargePreview(large);
                for (std::size_t i = 0; i < stretching.size(); ++i) {
                    // The Hebrew, the Arabic, the 5,000 lines, the picture, the document.
                    SCOPED_TRACE(::testing::Message() << (large ? "large preview of clip " : "preview of clip ") << i);
                    controller.open(QString::fromStdString(stretching[i].toString()));
                    settle();
                    shown.grabWindow();
                    EXPECT_EQ(layoutFaults(shown), QStringList());
                }
                if (list && size.width() == 1440)
                    shoot(large ? "content-large-preview" : "content-preview");
            }
        }
    }
}

// A history as a user has it: photos, long texts, right-to-left text, links, a colour, notes,
// tags, a reminder, a sensitive clip, copied from programs with desktop icons and without.
class LibraryListHistoryTest : public LibraryWindowTest {
protected:
    void SetUp() override
    {
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (icons.path() + "/share").toUtf8());
        QDir().mkpath(icons.path() + "/share/applications");
        program("org.example.Browser", "Browser", QColor(0xE8, 0x5D, 0x26));
        program("org.example.Editor", "Text Editor", QColor(0x35, 0x84, 0xE4));
    }
    void TearDown() override
    {
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }
    // A desktop entry whose icon is a coloured tile with the name's initial.
    void program(const QString& id, const QString& name, QColor colour)
    {
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(36);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, name.left(1));
        painter.end();
        const QString iconPath = icons.path() + "/" + id + ".png";
        icon.save(iconPath);
        QFile entry(icons.path() + "/share/applications/" + id + ".desktop");
        entry.open(QIODevice::WriteOnly);
        entry.write(("[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + iconPath + "\n").toUtf8());
    }
    // A photo-like picture: a sky, a sun and hills.
    static QByteArray landscape(int width, int height, QColor sky)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height);
        gradient.setColorAt(0, sky);
        gradient.setColorAt(1, sky.lighter(170));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xD1, 0x4A));
        painter.drawEllipse(QPointF(width * 0.7, height * 0.3), height * 0.12, height * 0.12);
        painter.setBrush(QColor(0x3C, 0x8D, 0x40));
        painter.drawEllipse(QPointF(width * 0.25, height * 1.1), width * 0.5, height * 0.5);
        painter.setBrush(QColor(0x2E, 0x6B, 0x31));
        painter.drawEllipse(QPointF(width * 0.85, height * 1.15), width * 0.45, height * 0.45);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // A text copied from a program, `ago` seconds before the next.
    Uuid from(const std::string& text, std::optional<std::string> name, std::optional<std::string> appID,
              double ago = 600)
    {
        store->addText(text, std::nullopt, std::nullopt, name, appID);
        ids[text] = store->items().front().id;
        scheduler.advance(ago);
        return ids[text];
    }
    // Oldest first, over the store the window was made with.
    void seed()
    {
        const Uuid meeting = from(meetingText, "Text Editor", "org.example.Editor", 26 * 3600);
        store->setNote("Ask Dana about the budget before Thursday, and whether the hiring plan still holds", meeting);
        ASSERT_TRUE(store->addImageData(landscape(1600, 1000, QColor(0x5B, 0x9B, 0xD5)), "Screenshot", std::nullopt));
        scheduler.advance(5 * 3600);
        from("https://en.wikipedia.org/wiki/Clipboard_(computing)", "Browser", "org.example.Browser", 3 * 3600);
        from("\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4 \u05E0\u05D3\u05D7\u05EA\u05D4 \u05DC\u05D9\u05D5\u05DD "
             "\u05E9\u05DC\u05D9\u05E9\u05D9 \u05D1\u05E9\u05E2\u05D4 10:30",
             "Text Editor", "org.example.Editor", 2 * 3600);
        from("#3366FF", "Browser", "org.example.Browser", 3000);
        ASSERT_TRUE(store->addImageData(landscape(640, 960, QColor(0xE0, 0x7A, 0x5F)), std::nullopt, std::nullopt));
        scheduler.advance(1200);
        const Uuid code = from("const total = items.reduce((sum, item) => sum + item.price * item.quantity, 0);",
                               "Text Editor", "org.example.Editor");
        store->createPinboard("Work");
        store->setPinboard(std::string("Work"), code);
        store->renameTag("Code", code);
        store->setSensitive(true, from("the code is 4417", "Text Editor", "org.example.Editor"));
        const Uuid dentist = from("Call the dentist", std::nullopt, std::nullopt, 300);
        store->createPinboard("Home");
        store->setPinboard(std::string("Home"), dentist);
        store->setReminder(ClipReminder(scheduler.clock().now() + 26 * 3600, std::nullopt, scheduler.clock().now()),
                           dentist);
        from("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
             "\u0627\u0644\u0627\u062C\u062A\u0645\u0627\u0639",
             "Text Editor", "org.example.Editor", 240);
        from("ok", "Text Editor", "org.example.Editor", 90);
    }
    static constexpr const char* meetingText =
        "The quarterly review moved to Thursday. Bring the revised budget, the hiring plan for the platform team "
        "and the notes from the customer calls; we will go through the open questions first and leave the "
        "roadmap for the second hour.";

    // The library in the list, `width` wide, with every column when asked; `more` adds clips
    // after the history.
    QQuickItem* showList(int width, bool everyColumn, const std::function<void()>& more = {})
    {
        auto& libraryWindow = makeWindow();
        seed();
        if (more)
            more();
        libraryWindow.show();
        libraryWindow.controller()->setList(true);
        if (everyColumn)
            for (const char* column : {"extractedText", "note", "pinboard", "tags", "size", "reminder"})
                libraryWindow.controller()->options()->toggle(column);
        resizeTo(width, 700);
        return itemNamed(libraryWindow.window()->contentItem(), "libraryList");
    }

    QTemporaryDir icons;
    QByteArray savedDataHome;
};

// Each cell sits under its title; the source cell shows the program's desktop icon when it has
// one; sizes and times are drawn with digits of one width; a row grows for a note of two lines.
TEST_F(LibraryListHistoryTest, CellsLineUpUnderTheirTitlesWithIconsAndRowsFitTheirTexts)
{
    QQuickItem* list = showList(1500, true);
    ASSERT_TRUE(list);
    LibraryController& controller = *window->controller();

    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        controller.options()->setZoom(zoom);
        // Titles and cells at the same places, once the header and the row are made again.
        std::vector<double> titles;
        std::vector<double> cells;
        const auto places = [&] {
            titles.clear();
            cells.clear();
            auto* header = list->property("headerItem").value<QQuickItem*>();
            QQuickItem* row = listRow("ok");
            if (!header || !row)
                return false;
            for (QQuickItem* title : header->childItems())
                if (title->inherits("QQuickText"))
                    titles.push_back(title->x());
            for (QQuickItem* cell : row->childItems())
                if (cell->property("column").isValid())
                    cells.push_back(cell->x());
            return titles.size() == 11 && titles == cells;
        };
        EXPECT_TRUE(QTest::qWaitFor(places, 5000));
        EXPECT_EQ(titles, cells);
        // Fixed columns are as wide as the zoom makes them.
        QQuickItem* copied = nullptr;
        for (QQuickItem* cell : listRow("ok")->childItems())
            if (cell->property("column").toString() == "copied")
                copied = cell;
        ASSERT_TRUE(copied);
        EXPECT_GE(copied->width(), 84 * zoom);
        QQuickItem* row = listRow("ok");
        ASSERT_TRUE(row);

        // The source cell: the program's icon, 14 × zoom square, then its name; none without one.
        QQuickItem* icon = itemNamed(listRow("ok"), "sourceIcon");
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->width(), 14 * zoom);
        EXPECT_EQ(icon->height(), 14 * zoom);
        // Rows are made again when the store changes (its own reading of a picture's text): found anew.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* now = listRow("ok");
                QQuickItem* shown = now ? itemNamed(now, "sourceIcon") : nullptr;
                return shown && shown->property("status").toInt() == 1;  // Image.Ready
            },
            5000));
        EXPECT_FALSE(itemNamed(listRow("Call the dentist"), "sourceIcon")->isVisible());

        // Digits of one width: the copied and size cells (scrolled to, where the list scrolls sideways).
        list->setProperty("contentX", std::max(0.0, list->property("contentWidth").toDouble() - list->width()));
        settle();
        std::vector<QQuickItem*> parts;
        row = listRow("ok");
        ASSERT_TRUE(row);
        drawnParts(row, nullptr, parts);
        QStringList figures;
        for (QQuickItem* part : parts)
            if (part->objectName() == "figures")
                figures << part->property("text").toString();
        EXPECT_TRUE(figures.contains("1 word")) << figures.join("|").toStdString();
        EXPECT_TRUE(figures.contains("1m ago")) << figures.join("|").toStdString();
    }
    controller.options()->setZoom(1);
    list->setProperty("contentX", 0.0);
    settle();
    shoot("list-history-every-column");

    // Without the picture column a row is as tall as its tallest text: a long note takes two lines.
    controller.options()->toggle("preview");
    settle();
    QQuickItem* noted = listRow(meetingText);
    QQuickItem* plain = listRow("ok");
    ASSERT_TRUE(noted && plain);
    EXPECT_GT(noted->height(), plain->height() + 8);
    EXPECT_LT(noted->height(), plain->height() + 20);
    shoot("list-history-no-picture");
}

// A selected row is brought wholly into view: below the header that floats over the list, at the
// top as at the end, and when it was chosen before the list had its height.
TEST_F(LibraryListHistoryTest, TheSelectedRowShowsWhollyBelowTheHeader)
{
    const auto wholly = [&](const std::string& text) {
        QQuickItem* list = itemNamed(window->window()->contentItem(), "libraryList");
        QQuickItem* row = listRow(text);
        auto* header = list ? list->property("headerItem").value<QQuickItem*>() : nullptr;
        if (!row || !header || list->height() <= 0)
            return false;
        const double top = row->mapToItem(list, QPointF()).y();
        return top >= header->height() - 0.5 && top + row->height() <= list->height() + 0.5;
    };
    // Forty newer clips put the meeting's far below the first screen; the list chosen and the clip
    // opened before the window has laid out.
    makeWindow();
    seed();
    for (int i = 0; i < 40; ++i)
        from("note " + std::to_string(i), "Text Editor", "org.example.Editor", 60);
    window->show();
    window->controller()->setList(true);
    window->controller()->open(id(meetingText));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (list = itemNamed(window->window()->contentItem(), "libraryList")); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholly(meetingText); }, 3000));

    resizeTo(960, 320);
    for (const std::string& text : {std::string("ok"), std::string(meetingText)}) {
        SCOPED_TRACE(text);
        window->controller()->open(id(text));
        EXPECT_TRUE(QTest::qWaitFor([&] { return wholly(text); }, 3000));
    }
}

// The default columns at the window's usual size, and at zoom 2 scrolled sideways: every copy
// time shows whole, also a day's or more, written out in the locale.
TEST_F(LibraryListHistoryTest, DefaultColumnsDrawAsAUserSeesThem)
{
    QQuickItem* list = showList(960, false);
    ASSERT_TRUE(list);
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        window->controller()->options()->setZoom(zoom);
        settle();
        // (at zoom 2 the list scrolls sideways: to its end, where the times are)
        list->setProperty("contentX", std::max(0.0, list->property("contentWidth").toDouble() - list->width()));
        settle();
        // Each row's time, once both rows are laid out at the zoom.
        std::vector<QQuickItem*> figures;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                figures.clear();
                for (const std::string& text : {std::string("ok"), std::string(meetingText)})
                    if (QQuickItem* row = listRow(text)) {
                        std::vector<QQuickItem*> parts;
                        drawnParts(row, nullptr, parts);
                        for (QQuickItem* part : parts)
                            if (part->objectName() == "figures")
                                figures.push_back(part);
                    }
                return figures.size() == 2;
            },
            3000));
        QStringList times;
        for (QQuickItem* part : figures) {
            QFont font;
            font.setPixelSize(static_cast<int>(11 * zoom));
            const QString time = part->property("text").toString();
            times << time;
            EXPECT_LE(TabularText::layout(time, font).width, part->width()) << time.toStdString();
        }
        ASSERT_EQ(times.size(), 2);
        EXPECT_TRUE(times.back().contains(':')) << times.join("|").toStdString() << ": the time of a day ago";
    }
    // At 130 % with the preview open the list scrolls sideways: nothing drawn in a row runs past
    // the edge of what is seen (a text cut there ends in an ellipsis).
    window->controller()->options()->setZoom(1.3);
    window->controller()->open(id("ok"));
    settle();
    const double seenRight = list->mapToScene(QPointF(list->width(), 0)).x();
    for (const std::string& text : {std::string("ok"), std::string(meetingText)}) {
        SCOPED_TRACE(text);
        QQuickItem* row = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = listRow(text)); }, 3000));
        std::vector<QQuickItem*> parts;
        drawnParts(row, nullptr, parts);
        for (QQuickItem* part : parts) {
            // (a plain item draws nothing: a cell whose text gave way)
            if (part->objectName() == "rowBackground"
                || QString(part->metaObject()->className()).startsWith("QQuickItem"))
                continue;
            const QRectF drawn = part->mapRectToScene(part->boundingRect());
            EXPECT_LE(drawn.right(), seenRight + 0.5)
                << part->metaObject()->className() << " " << part->property("text").toString().toStdString();
        }
    }
    shoot("list-history-130-preview");
    window->controller()->closePreview();
    window->controller()->options()->setZoom(1);
    list->setProperty("contentX", 0.0);
    settle();
    shoot("list-history");
    window->controller()->options()->setZoom(2);
    settle();
    shoot("list-history-zoom2");
}

// The board as a user meets it, at the sizes of a laptop's and a large screen's window: text cards
// use their width below the hover buttons and end in whole lines, pictures take their proportions,
// and the buttons of the card under the pointer cover none of its text.
TEST_F(LibraryListHistoryTest, TheBoardDrawsAsAUserSeesIt)
{
    const auto more = [this] {
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1200, 400}, {400, 1200}})
            ASSERT_TRUE(store->addImageData(landscape(w, h, QColor(0x4A, 0x90, 0xC8)), std::nullopt, std::nullopt));
        from(std::string(meetingText) + " " + meetingText, "Text Editor", "org.example.Editor", 60);
        from("Short", "Text Editor", "org.example.Editor", 60);
    };
    ASSERT_TRUE(showList(960, false, more));
    LibraryController& controller = *window->controller();
    controller.setList(false);
    for (const QSize size : {QSize(1440, 860), QSize(2560, 1400)}) {
        SCOPED_TRACE(size.width());
        resizeTo(size.width(), size.height());
        QQuickItem* board = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (board = itemNamed(window->window()->contentItem(), "libraryBoard")); }, 3000));
        settle();
        // The long text's card, the pointer over it.
        QQuickItem* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QQuickItem* each : board->property("contentItem").value<QQuickItem*>()->childItems())
                    if (each->isVisible()
                        && each->property("clipId").toString() == id(std::string(meetingText) + " " + meetingText))
                        card = each;
                return card != nullptr;
            },
            3000));
        // Under load the board can still be settling: the pointer follows the card until its buttons show.
        QQuickItem* buttons = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                hover(card, {card->width() / 2, card->height() / 2});
                return (buttons = itemNamed(card, "libraryHoverCopy"));
            },
            3000));
        auto* excerpt = card->findChild<ExcerptText*>();
        ASSERT_TRUE(excerpt);
        excerpt->ensureLaidOut();
        EXPECT_TRUE(excerpt->elided());
        const QRectF text = excerpt->mapRectToScene(QRectF(0, 0, excerpt->lineWidthAt(0), excerpt->height()));
        const QRectF covered = buttons->parentItem()->mapRectToScene(buttons->parentItem()->boundingRect());
        EXPECT_FALSE(text.intersects(covered)) << "the first lines end before the buttons";
        EXPECT_EQ(excerpt->lineWidthAt(40), excerpt->width()) << "the lines below them use the whole width";
        shoot(size.width() == 1440 ? "board-1440" : "board-2560");
    }
}

// A link shows its symbol until the store has its site icon, then the icon 9 in on a faint tile.
TEST_F(LibraryListHistoryTest, ALinkShowsItsSiteIconOnceTheStoreHasIt)
{
    ASSERT_TRUE(showList(960, false));
    const std::string link = "https://en.wikipedia.org/wiki/Clipboard_(computing)";
    const auto tile = [&] {
        QQuickItem* row = listRow(link);
        return row ? itemNamed(row, "thumbnail") : nullptr;
    };
    const auto named = [&](const char* name) {
        QQuickItem* shown = tile();
        return shown ? itemNamed(shown, name) : nullptr;
    };
    const auto symbolShown = [&] {
        QQuickItem* symbol = named("thumbnailSymbol");
        return symbol && symbol->isVisible();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile() != nullptr; }, 5000));
    EXPECT_TRUE(symbolShown());
    EXPECT_FALSE(named("fittedPicture"));

    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(0x35, 0x84, 0xE4));
    ASSERT_TRUE(icon.save(store->imageDirectory() + "/site-icon.png"));
    ClipboardStoreTestAccess::setLinkIcon(*store, ids.at(link), "site-icon.png");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* fitted = named("fittedPicture");
            return fitted && fitted->property("loaded").toBool() && !symbolShown();
        },
        5000));
    EXPECT_EQ(named("fittedPicture")->property("padding").toDouble(), 9);
}

// Clips drawn from their files: a drawing fitted 4 in, an icon's silhouette 6 in, a video's poster
// frame under a small play button, a document's first page 3 in; a drawing whose file is gone shows
// the code symbol on its faint tile, an icon its view's own.
TEST_F(LibraryListHistoryTest, PreviewColumnDrawsDrawingsIconsVideosAndDocumentsFromTheirFiles)
{
    const auto named = [this](const std::string& name) { ids[name] = store->items().front().id; };
    const auto more = [&] {
        const auto gone = [this] {
            ASSERT_TRUE(QFile::remove(store->imageDirectory() + "/"
                                      + QString::fromStdString(store->items().front().content.filename())));
        };
        const QString folder = root.path() + "/copied";
        QDir().mkpath(folder);
        {
            QPdfWriter pdf(folder + "/Quarterly report.pdf");
            QPainter painter(&pdf);
            painter.fillRect(QRect(600, 1900, 7000, 300), QColor(60, 120, 200));
            painter.fillRect(QRect(600, 2400, 5000, 300), QColor(250, 160, 60));
        }
        ASSERT_TRUE(store->addFile(folder + "/Quarterly report.pdf", std::nullopt, std::nullopt));
        named("document");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=320x180:rate=5",
                                "-pix_fmt", "yuv420p", folder + "/walk.mp4"});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        ASSERT_TRUE(store->addVideo(folder + "/walk.mp4", std::nullopt, std::nullopt));
        named("video");
        store->addSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 80'><rect x='2' y='2' width='70' "
                      "height='50' rx='8' fill='#2D7FF9'/></svg>",
                      std::nullopt, std::nullopt);
        named("missing drawing");
        gone();
        store->addSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><circle cx='12' cy='12' r='9' "
                      "fill='#333'/></svg>",
                      std::nullopt, std::nullopt);
        named("missing icon");
        gone();
        store->addSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path d='M4 4h16v16H4z' "
                      "fill='#333'/></svg>",
                      std::nullopt, std::nullopt);
        named("icon");
        store->addSvg("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 80'><rect x='4' y='4' width='70' "
                      "height='50' rx='8' fill='#2D7FF9'/><circle cx='84' cy='48' r='28' fill='#F2A33A'/></svg>",
                      std::nullopt, std::nullopt);
        named("drawing");
    };
    ASSERT_TRUE(showList(960, false, more));

    const auto rounded = [](QQuickItem* view) -> QQuickItem* {
        std::vector<QQuickItem*> items{view};
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->inherits("morvel::RoundedPicture"))
                return items[i];
            for (QQuickItem* child : items[i]->childItems())
                items.push_back(child);
        }
        return nullptr;
    };
    struct Case {
        const char* clip;
        const char* view;  // over the tile; none: the tile's symbol alone
        double inset;      // the view's margin in the tile
        double padding;    // the picture's within the view
        bool found;        // the view's picture loaded, else failed (its own symbol shows)
    } cases[] = {
        {"drawing", "fittedPicture", 0, 4, true},        // on the tile itself
        {"icon", "iconThumbnail", 0, 6, true},           // a silhouette on black
        {"missing drawing", "", 0, 0, false},            // the code symbol
        {"missing icon", "iconThumbnail", 0, 6, false},  // its view's symbol
        {"video", "videoThumbnail", 0, 0, true},         // its poster frame, a play button over it
        {"document", "documentThumbnail", 3, 0, true},   // its first page
    };
    for (const double zoom : {1.0, 2.0}) {
        window->controller()->options()->setZoom(zoom);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.clip << " at zoom " << zoom);
            QQuickItem* tile = nullptr;
            QQuickItem* view = nullptr;
            QQuickItem* picture = nullptr;
            // Rows are made again as the store learns about its new clips: found anew until settled.
            const bool settled = QTest::qWaitFor(
                [&] {
                    QQuickItem* row = listRow(c.clip);
                    tile = row ? itemNamed(row, "thumbnail") : nullptr;
                    if (!tile)
                        return false;
                    QQuickItem* symbol = itemNamed(tile, "thumbnailSymbol");
                    if (!symbol)
                        return false;
                    if (!*c.view) {
                        QQuickItem* fitted = itemNamed(tile, "fittedPicture");
                        return fitted && fitted->property("failed").toBool() && !fitted->isVisible()
                               && symbol->isVisible();
                    }
                    view = itemNamed(tile, c.view);
                    picture = view ? rounded(view) : nullptr;
                    return picture && picture->property(c.found ? "loaded" : "failed").toBool() && !symbol->isVisible();
                },
                10000);
            ASSERT_TRUE(settled);
            const double side = zoom * 40;
            EXPECT_EQ(tile->width(), side);
            if (!*c.view) {
                QQuickItem* symbol = itemNamed(tile, "thumbnailSymbol");
                EXPECT_EQ(symbol->childItems().front()->property("name").toString(),
                          "chevron.left.forwardslash.chevron.right");
                continue;
            }
            EXPECT_EQ(view->mapRectToItem(tile, view->boundingRect()),
                      QRectF(c.inset, c.inset, side - 2 * c.inset, side - 2 * c.inset));
            EXPECT_EQ(view->property("padding").isValid() ? view->property("padding").toDouble() : 0, c.padding);
            // No other kind's view is made.
            for (const char* other : {"fittedPicture", "iconThumbnail", "videoThumbnail", "documentThumbnail"})
                EXPECT_EQ(itemNamed(tile, other) != nullptr, std::string_view(other) == c.view) << other;
        }
        shoot(zoom == 1 ? "list-kinds" : "list-kinds-zoom2");
    }
    QQuickItem* video = itemNamed(itemNamed(listRow("video"), "thumbnail"), "videoThumbnail");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->property("playGlyphSize").toDouble(), 12);
    EXPECT_FALSE(itemNamed(listRow("document"), "documentThumbnail")->property("showsName").toBool());
}

}
}
