#include "app/shell/MainMenu.h"
#include "app/shell/AboutWindow.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/QuitConfirmation.h"
#include "tests/app/shell/StatusBarFixture.h"

#include <QApplication>
#include <QMenu>
#include <QQuickView>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The keys of the main menu in real windows on the offscreen platform: each window holds a text
// field with the keyboard, as the settings and library windows do.
class MainMenuTest : public ::testing::Test {
protected:
    // A window with a focused text field that claims the keys `claimed` for itself, shown and
    // active; `offered`: the window takes part in the menu.
    std::unique_ptr<QQuickWindow> window(bool offered, Qt::WindowFlags flags = Qt::Window, const char* claimed = "[]")
    {
        auto made = std::make_unique<QQuickWindow>();
        made->setFlags(flags);
        made->resize(300, 120);
        if (offered)
            MainMenu::offerIn(*made);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nTextField {\n"
                                     "    objectName: \"field\"; focus: true; width: 200\n"
                                     "    Keys.onShortcutOverride: (event) => event.accepted = ")
                              + claimed + ".includes(event.key)\n}",
                          QUrl());
        auto* field = qobject_cast<QQuickItem*>(component.create());
        EXPECT_TRUE(field) << component.errorString().toStdString();
        if (field) {
            field->setParent(made->contentItem());
            field->setParentItem(made->contentItem());
        }
        activate(*made);
        return made;
    }
    static void activate(QQuickWindow& window)
    {
        window.show();
        window.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Presses the key in the window and lets the command run.
    static void press(QWindow& window, Qt::Key key)
    {
        QTest::keyClick(&window, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    QQmlEngine engine;
    int quits = 0;
    int settingsOpened = 0;
    std::function<void()> quitting = [this] { ++quits; };
    MainMenu menu{{.confirmAndQuit = [this] { quitting(); }, .openSettings = [this] { ++settingsOpened; }}};
};

TEST_F(MainMenuTest, EachKeyDoesItsCommandInTheActiveWindow)
{
    struct Case {
        const char* name;
        Qt::Key key;
        int settings;
        int quits;
        bool visible;
        bool minimized;
    } cases[] = {
        {"Ctrl+, opens the settings", Qt::Key_Comma, 1, 0, true, false},
        {"Ctrl+Q asks to quit", Qt::Key_Q, 0, 1, true, false},
        {"Ctrl+W closes the window", Qt::Key_W, 0, 0, false, false},
        {"Ctrl+M minimises it", Qt::Key_M, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsOpened = quits = 0;
        const auto shown = window(true);
        press(*shown, c.key);
        EXPECT_EQ(settingsOpened, c.settings);
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(shown->isVisible(), c.visible);
        EXPECT_EQ(shown->windowStates().testFlag(Qt::WindowMinimized), c.minimized);
    }
}

// A window that does not take part (the popup, the panels), a window that is no longer active, the
// focused item's own keys, and a tool window that has no way back from being minimised.
TEST_F(MainMenuTest, WhereTheKeysDoNothing)
{
    const auto panel = window(false, Qt::Tool);
    for (const Qt::Key key : {Qt::Key_Comma, Qt::Key_Q, Qt::Key_W, Qt::Key_M})
        press(*panel, key);
    EXPECT_EQ(settingsOpened + quits, 0);
    EXPECT_TRUE(panel->isVisible());

    const auto left = window(true);
    const auto claiming = window(true, Qt::Window, "[Qt.Key_W]");
    press(*left, Qt::Key_W);
    EXPECT_TRUE(left->isVisible());
    press(*claiming, Qt::Key_W);
    EXPECT_TRUE(claiming->isVisible());
    // The field's own editing keys reach it.
    auto* field = claiming->contentItem()->findChild<QQuickItem*>("field");
    ASSERT_NE(field, nullptr);
    for (const char c : {'a', 'b', 'c'})
        QTest::keyClick(claiming.get(), c);
    QTest::keyClick(claiming.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("abc"));

    const auto tool = window(true, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    press(*tool, Qt::Key_M);
    EXPECT_FALSE(tool->windowStates().testFlag(Qt::WindowMinimized));
    press(*tool, Qt::Key_W);
    EXPECT_FALSE(tool->isVisible());
}

// Ctrl+H hides Morvel: each window of ours that can come back from its task-bar entry is minimised;
// the status menu lists the open windows, the one in front checked, and brings one back.
TEST_F(MainMenuTest, HideMorvelAndTheWindowList)
{
    const auto panel = window(false, Qt::Tool);
    const auto library = window(true);
    library->setTitle(QStringLiteral("Morvel"));
    const auto tool = window(true, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    tool->setTitle(QStringLiteral("Quick Edit"));
    EXPECT_EQ(MainMenu::openWindows(), (std::vector<QWindow*>{library.get(), tool.get()}));

    StatusBarFixture fixture([](StatusBarServices&) {});
    std::unique_ptr<QMenu> statusMenu(fixture.controller->buildStatusMenu());
    QStringList titles;
    for (QAction* action : statusMenu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text())
                      + (action->isChecked() ? QStringLiteral(" (front)") : QString());
    EXPECT_EQ(titles, (QStringList{"Open Library", "Settings\u2026", "-", "Morvel", "Quick Edit (front)", "Hide Morvel",
                                   "-", "About Morvel", "Check for Updates\u2026", "-", "Quit Morvel"}));

    press(*tool, Qt::Key_H);
    EXPECT_TRUE(library->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(tool->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(panel->isVisible());
    statusMenu->actions()[3]->trigger();
    EXPECT_FALSE(library->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(QTest::qWaitForWindowActive(library.get()));
}

// About Morvel: the program's name, this build's version and the copyright.
TEST_F(MainMenuTest, AboutMorvel)
{
    AboutWindow about([this]() -> QQmlEngine& { return engine; });
    about.show();
    ASSERT_NE(about.window(), nullptr);
    EXPECT_EQ(about.window()->title(), QStringLiteral("About Morvel"));
    const auto text = [&](const char* name) {
        const auto* item = about.window()->rootObject()->findChild<QQuickItem*>(name);
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_EQ(text("name"), QStringLiteral("Morvel"));
    EXPECT_TRUE(text("version").startsWith(QStringLiteral("Version "))) << text("version").toStdString();
    EXPECT_EQ(text("copyright"), QStringLiteral("\u00A9 2026 Velquor"));
    about.show();
    EXPECT_EQ(MainMenu::openWindows(), std::vector<QWindow*>{about.window()});
}

// Ctrl+Q goes through the quit confirmation: the question comes, and Cancel keeps Morvel running.
TEST_F(MainMenuTest, CtrlQAsksBeforeQuitting)
{
    StatusBarFixture fixture;
    int terminated = 0;
    QuitConfirmation confirmation(
        {.scheduler = fixture.scheduler, .statusBar = *fixture.controller, .terminate = [&] { ++terminated; }});
    quitting = [&confirmation] { confirmation.confirmAndQuit(); };
    const auto shown = window(true);
    // The question runs in a loop of its own: it is answered from a timer once it shows.
    QString asked;
    QTimer answering;
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* alert = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        answering.stop();
        asked = alert->messageText();
        alert->button(static_cast<int>(alert->buttonTitles().indexOf(QStringLiteral("Cancel"))))->click();
    });
    answering.start();
    QTest::keyClick(shown.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&asked] { return !asked.isEmpty(); }, 5000));
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to quit Morvel?"));
    EXPECT_EQ(terminated, 0);
}

}
}
