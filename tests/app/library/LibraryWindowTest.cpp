#include "app/library/LibraryWindow.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "platform/testing/FakeLoginItem.h"
#include "tests/app/library/LibraryFixture.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace morvel::testing {
namespace {

// The library's window offscreen over a real store; the test program fails on any QML warning.
class LibraryWindowTest : public LibraryFixture {
protected:
    LibraryWindowTest() : settings(*defaults, loginItem), helperTips(*defaults) {}

    LibraryWindow& makeWindow()
    {
        open();
        LibraryServices s{*store, *defaults, searchIndex, {}, {}, {}};
        s.now = [this] { return scheduler.clock().now(); };
        s.calendar = [] { return Calendar::utc(); };
        window = std::make_unique<LibraryWindow>(LibraryWindow::Lent{.services = std::move(s),
                                                                     .settings = settings,
                                                                     .helperTips = helperTips,
                                                                     .scheduler = scheduler,
                                                                     .thumbnails = thumbnails});
        return *window;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    FakeLoginItem loginItem;
    SettingsStore settings;
    HelperTipStore helperTips;
    ThumbnailCache thumbnails;
    std::unique_ptr<LibraryWindow> window;
};

TEST_F(LibraryWindowTest, OpensAnOrdinaryWindowKeptForTheProcessAndShowsAClipHandedToIt)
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

    // Closing hides the window; the next show brings the same one back with the clip asked for.
    shown.close();
    settle();
    EXPECT_FALSE(shown.isVisible());
    libraryWindow.show(ids.at("first"));
    settle();
    EXPECT_EQ(libraryWindow.window(), &shown);
    EXPECT_TRUE(shown.isVisible());
    ASSERT_TRUE(controller.nav().selected());
    EXPECT_EQ(*controller.nav().selected(), ids.at("first"));
    EXPECT_TRUE(controller.previewShowing());
}

}
}
