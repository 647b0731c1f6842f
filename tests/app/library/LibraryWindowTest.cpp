#include "app/library/LibraryWindow.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "tests/app/library/LibraryFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    ThumbnailCache thumbnails;
    std::unique_ptr<LibraryWindow> window;
    std::vector<double> pastes;
};

TEST_F(LibraryWindowTest, OpensAnOrdinaryWindowLetGoOfWhenClosedAndShowsAClipHandedToIt)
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
    EXPECT_EQ(shown.flags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(shown.flags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(helperTips.progress().used.contains(HelperTip::allClips));
    ASSERT_FALSE(shown.contentItem()->childItems().isEmpty());

    // Board and list both draw the clips, the preview shows beside them.
    LibraryController& controller = *libraryWindow.controller();
    controller.setList(false);
    settle();
    controller.setList(true);
    settle();
    controller.handleKey(Qt::Key_Down, Qt::NoModifier);
    controller.handleKey(Qt::Key_Space, Qt::NoModifier);
    settle();
    EXPECT_TRUE(controller.previewShowing());

    // Shown again before the loop turns, the window closed stays.
    shown.close();
    EXPECT_FALSE(shown.isVisible());
    libraryWindow.show();
    scheduler.runDue();
    EXPECT_EQ(libraryWindow.window(), &shown);
    EXPECT_TRUE(shown.isVisible());

    // Closed, the window, its views and the rows go on the next turn; the controller stays with
    // its selection and mode, and the next show builds the window again with the clip asked for.
    ASSERT_TRUE(controller.nav().selected());
    const Uuid keyed = *controller.nav().selected();
    shown.close();
    scheduler.runDue();
    settle();
    EXPECT_FALSE(libraryWindow.window());
    EXPECT_FALSE(libraryWindow.inspector());
    EXPECT_EQ(libraryWindow.controller(), &controller);
    EXPECT_EQ(controller.clips()->count(), 0);
    EXPECT_TRUE(controller.isList());
    ASSERT_TRUE(controller.nav().selected());
    EXPECT_EQ(*controller.nav().selected(), keyed);
    add("newest");
    libraryWindow.show(ids.at("first"));
    settle();
    ASSERT_TRUE(libraryWindow.window());
    EXPECT_TRUE(libraryWindow.window()->isVisible());
    EXPECT_EQ(controller.clips()->count(), 4);
    ASSERT_TRUE(controller.nav().selected());
    EXPECT_EQ(*controller.nav().selected(), ids.at("first"));
    EXPECT_TRUE(controller.previewShowing());
    EXPECT_TRUE(itemNamed(libraryWindow.window()->contentItem(), "inspector"));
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
    libraryWindow.window()->resize(1260, 760);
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
    shown.resize(1001, 620);
    settle();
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

}
}
