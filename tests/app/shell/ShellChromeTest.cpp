/*
 * Checks the small pieces around the popup: toasts, the tray icon with its menu, and outgoing
 * links. Fakes stand in for the tray and the clock, so time passes when a test advances the
 * scheduler and not otherwise. Setting changes and calls from other threads travel through Qt's
 * event queue, and a test has to run processEvents() between causing such a change and looking at
 * its effect. Behaviour behind the menu is supplied as callbacks that count their calls.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "tests/app/shell/StatusBarFixture.h"
#include "app/shell/ToastCenter.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeTray.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ShellChromeTest, ToastPlacement)
{
    // The screen spans y 30 to 900, so the expected positions start from its own top edge and not
    // from 0.
    const QRect screen(0, 30, 1440, 870);  // below a 30 px panel
    struct Case {
        const char* name;
        int width;
        std::optional<QRect> popup;
        QRect expected;
    } cases[] = {
        {"no popup: centred, 24 below the top", 200, std::nullopt, {620, 54, 200, 28}},
        {"narrow message widens to 120", 40, std::nullopt, {660, 54, 120, 28}},
        {"long message stops at 460", 900, std::nullopt, {490, 54, 460, 28}},
        {"open popup: centred on it, 8 below", 200, QRect(340, 30, 760, 340), {620, 378, 200, 28}},
        {"popup near the bottom: 8 above the screen's bottom", 200, QRect(340, 500, 760, 390), {620, 864, 200, 28}},
    };
    // The popup cases work out as follows. The first popup's centre is 340 + 380 = 720, so a 200
    // wide toast starts at 620, and its top is 30 + 340 + 8 = 378. For the low popup, 890 + 8 + 28
    // = 926 would pass the screen's end at 900, so the top is held at 900 - 8 - 28 = 864.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToastCenter::placement(c.width, screen, c.popup), c.expected);
    }
}

TEST(ShellChromeTest, ASecondToastReplacesTheFirstAndRestartsItsTime)
{
    ManualScheduler scheduler;
    ToastCenter toasts(scheduler);
    toasts.show(QStringLiteral("Copied"), QStringLiteral("\u2705"));
    ASSERT_TRUE(toasts.panel());
    EXPECT_TRUE(toasts.panel()->isVisible());
    EXPECT_FALSE(toasts.panel()->testAttribute(Qt::WA_WState_Hidden));
    // The toast lies over other windows, so it must let clicks through and leave the keyboard
    // where it is.
    EXPECT_TRUE(toasts.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(toasts.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    scheduler.advance(1.0);
    toasts.show(QStringLiteral("Removed"), QStringLiteral("\U0001F5D1"));
    const auto labels = toasts.panel()->findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("Removed"); }));
    // The first toast's own time has run out by now. Its pending hide must not take down the
    // second toast, which ends between 1.5 s and 1.6 s after its own show.
    scheduler.advance(1.5);
    EXPECT_TRUE(toasts.panel()->isVisible());  // 2.5 s after the first, 1.5 s after the second
    scheduler.advance(0.1);
    EXPECT_FALSE(toasts.panel()->isVisible());
}

TEST(ShellChromeTest, ToastShownFromAnotherThreadArrivesOnTheMainThread)
{
    ManualScheduler scheduler;
    ToastCenter toasts(scheduler);
    std::thread worker([&toasts] { toasts.show(QStringLiteral("From a worker"), QStringLiteral("\u2139")); });
    // Joining first proves that the panel is missing because the call was queued, not because the
    // worker had yet to run. Widgets may be made on the main thread alone, so the panel appears
    // when that thread handles its events.
    worker.join();
    EXPECT_FALSE(toasts.panel());
    QCoreApplication::processEvents();
    ASSERT_TRUE(toasts.panel());
    EXPECT_TRUE(toasts.panel()->isVisible());
}

TEST(ShellChromeTest, TrayIconFollowsCaptureAndCountsOpenMenus)
{
    int quits = 0;
    StatusBarFixture fixture([&quits](StatusBarServices& services) { services.menu.quit = [&quits] { ++quits; }; });
    auto& tray = fixture.tray;
    auto& settings = fixture.settings;
    auto& controller = *fixture.controller;
    controller.setup();
    EXPECT_TRUE(tray.shown);
    EXPECT_FALSE(tray.icon.isNull());
    EXPECT_TRUE(tray.toolTip.isEmpty());

    settings.setCaptureEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(tray.toolTip, QStringLiteral("Clipboard capture is paused"));
    settings.setCaptureEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tray.toolTip.isEmpty());

    // The caller owns the menu that buildStatusMenu() returns, and a new one reflects the state at
    // the time of the call.
    std::unique_ptr<QMenu> menu(controller.buildStatusMenu());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open Library", "Settings\u2026", "-", "About Morvel", "Check for Updates\u2026",
                                   "-", "Quit Morvel"}));
    menu->actions().last()->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(menu->actions().first()->isEnabled());  // no library yet

    menu->popup(QPoint(10, 10));
    EXPECT_EQ(controller.menuTrackingDepth(), 1);
    menu->hide();
    // A second hide of a closed menu must not lower the depth again, or it would fall to -1 and
    // the count would be wrong for the next menu.
    menu->hide();
    EXPECT_EQ(controller.menuTrackingDepth(), 0);
}

TEST(ShellChromeTest, StatusMenuOpensOnlyWindowsThatAreBuilt)
{
    int libraries = 0;
    // The returned function outlives this call, so it holds the windows by value. The counter is
    // held by reference and has to outlive the fixture.
    const auto withWindows = [&libraries](AppWindows windows) {
        return [&libraries, windows](StatusBarServices& services) {
            services.menu.openLibrary = [&libraries] { ++libraries; };
            // Settings has a handler in both fixtures and still stays disabled: the entry follows
            // the flag in appWindows, not the presence of a callback.
            services.menu.openSettings = [] {};
            services.appWindows = windows;
        };
    };
    const auto enabled = [](StatusBarController& controller) {
        std::unique_ptr<QMenu> menu(controller.buildStatusMenu());
        return std::pair(menu->actions()[0]->isEnabled(), menu->actions()[1]->isEnabled());
    };
    StatusBarFixture none(withWindows(AppWindows{}));
    EXPECT_EQ(enabled(*none.controller), std::pair(false, false));

    StatusBarFixture library(withWindows(AppWindows{.library = true}));
    EXPECT_EQ(enabled(*library.controller), std::pair(true, false));
    std::unique_ptr<QMenu> menu(library.controller->buildStatusMenu());
    menu->actions().first()->trigger();
    EXPECT_EQ(libraries, 1);
}

TEST(ShellChromeTest, LinksOpenOnlyWebAddresses)
{
    // The last entry has no scheme at all, so a bare path has to be refused along with the foreign
    // schemes.
    for (const char* refused : {"file:///etc/passwd", "x-apple.systempreferences:com.apple.preference.security",
                                "javascript:alert(1)", "/usr/share/applications/evil.desktop"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(MorvelLinks::open(QUrl(QString::fromLatin1(refused))));
    }
    EXPECT_EQ(MorvelLinks::help().scheme(), QStringLiteral("https"));
}

}
}
