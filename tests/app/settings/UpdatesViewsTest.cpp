/*
 * Tests what the updates section and the update window say and do as the checker's status changes.
 * Most tests read the titles, notes and modes straight from the models, with no window open; the
 * last one loads the QML, saves pictures, and checks layout and the Return key. The models take
 * their state from the rig's checker, so a test moves them by publishing a feed, breaking its
 * signature or advancing the clock. Opening, moving, installing and closing are callbacks that
 * only record the call.
 */
#include "app/settings/MatColorPanel.h"
#include "app/settings/SettingsView.h"
#include "app/settings/updates/UpdateWindowModel.h"
#include "app/settings/updates/UpdatesSection.h"
#include "tests/app/settings/UpdateRig.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using testing::UpdateRig;
using testing::waitUntil;

// Gives the section the scheduler's clock, so its "last checked" text uses the same time as the
// checker. The actions are left unset for each test to add the ones it counts. The rig must
// outlive the section, which works on its checker and settings.
UpdatesSectionServices sectionServices(UpdateRig& rig, QString stamp = QStringLiteral("2026-12-01"))
{
    return {.checker = *rig.checker,
            .settings = rig.settings,
            .clock = rig.scheduler.clock(),
            .version = QStringLiteral("0.1.0"),
            .build = QStringLiteral("1"),
            .releaseStamp = std::move(stamp),
            .releaseNotes = QUrl(QStringLiteral("https://velquor.com/morvel/releases"))};
}

TEST(UpdatesSectionTest, Identity)
{
    // A release stamp is shown only when the whole of it is a valid date: month 13 and a trailing
    // space both drop the "Released" part and leave the rest. An empty version or build becomes
    // "?".
    UpdateRig rig;
    struct Case {
        const char* version;
        const char* build;
        const char* stamp;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {"0.1.0", "1", "2026-12-01", "Morvel 0.1.0", "Build 1 \u00b7 Released December 1, 2026"},
        {"0.1.0", "1", "2026-13-01", "Morvel 0.1.0", "Build 1"},
        {"0.1.0", "1", "2026-12-01 ", "Morvel 0.1.0", "Build 1"},
        {"", "", "", "Morvel ?", "Build ?"},
    };
    // The expected subtitle has an English month name, so the locale is set before any section is
    // made.
    qputenv("LC_ALL", "en_US.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        UpdatesSectionServices services = sectionServices(rig, c.stamp);
        services.version = c.version;
        services.build = c.build;
        const UpdatesSection section(std::move(services));
        EXPECT_EQ(section.title(), c.title);
        EXPECT_EQ(section.subtitle(), c.subtitle);
    }
}

// The badge, the button and the note as the status moves through a check.
TEST(UpdatesSectionTest, FollowsTheChecker)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(2, {{"0.2.0", 5}}));
    UpdatesSection section(sectionServices(rig));
    int opened = 0;
    // A second section on the same checker, this one with an install action, to see what its
    // button does once a release is found.
    UpdatesSectionServices services = sectionServices(rig);
    services.install = [&] { ++opened; };
    UpdatesSection installing(std::move(services));

    EXPECT_EQ(section.badgeTitle(), "Not checked yet");
    EXPECT_EQ(section.lastChecked(), "Never");
    // Nothing has been checked yet, so showing the section starts a check at once, and the state
    // is "checking" before any reply can be handled.
    section.shown();
    EXPECT_EQ(section.status(), "checking");
    EXPECT_EQ(section.badgeTitle(), "Checking\u2026");
    EXPECT_EQ(section.actionTitle(), "Check Now");
    EXPECT_FALSE(section.actionEnabled());
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));

    EXPECT_EQ(section.badgeTitle(), "Update available");
    EXPECT_EQ(section.badgeTone(), "blue");
    EXPECT_EQ(section.actionTitle(), "Install 0.2.0");
    EXPECT_TRUE(section.actionProminent());
    EXPECT_EQ(section.note(), "");
    // The clock has not moved since the check, which keeps this text exact.
    EXPECT_EQ(section.lastChecked(), "Just now");
    installing.act();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(rig.checker->busy());  // installing opens the window; it starts no quiet check

    rig.server.route("/feed.json.sig", {200, QByteArray(64, 'x')});
    // 1800 s is the age at which a result counts as stale; any less and shown() would not check
    // again.
    rig.scheduler.advance(1800);
    section.shown();
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));
    // A failed quiet check does replace the badge, even with a release found before. A failed
    // check from a menu leaves it alone.
    EXPECT_EQ(section.badgeTitle(), "Couldn't check");
    EXPECT_EQ(section.badgeTone(), "orange");
    EXPECT_EQ(section.note(), "Something went wrong while checking. Try again in a little while.");
    EXPECT_FALSE(section.canMove());
}

TEST(UpdatesSectionTest, SwitchAndReleaseNotes)
{
    UpdateRig rig;
    std::vector<QUrl> opened;
    UpdatesSectionServices services = sectionServices(rig);
    services.openUrl = [&](const QUrl& url) { opened.push_back(url); };
    UpdatesSection section(std::move(services));

    EXPECT_TRUE(section.automaticChecks());
    section.setAutomaticChecks(false);
    // The switch has to reach both the stored value and the live setting, so the two are read
    // separately.
    EXPECT_EQ(rig.defaults.value("morvel.settings.automaticUpdateChecks"), nlohmann::json(false));
    EXPECT_FALSE(rig.settings.automaticUpdateChecks().get());

    section.openReleaseNotes();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://velquor.com/morvel/releases")});
    // The help text leaves out the scheme of the address.
    EXPECT_EQ(section.releaseNotesHelp(), "Opens velquor.com/morvel/releases");
}

// Where the program runs decides the note and whether moving it is offered.
TEST(UpdatesSectionTest, NoteAndMoveByPlace)
{
    UpdateRig rig;
    struct Case {
        const char* why;
        AppPlace place;
        bool note;
        bool move;
    } cases[] = {
        {"installed", AppPlace::applications(), false, false},
        {"a read-only image", AppPlace::diskImage(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int moves = 0;
        UpdatesSectionServices services = sectionServices(rig);
        services.place = [&] { return c.place; };
        services.move = [&] { ++moves; };
        UpdatesSection section(std::move(services));
        // No check has run in this rig, so the note can come only from the place.
        EXPECT_EQ(section.note().contains("can't update itself"), c.note) << section.note().toStdString();
        EXPECT_EQ(section.canMove(), c.move);
        // Called even where moving is not offered: the model itself has to ignore it, not just
        // hide the button.
        section.move();
        EXPECT_EQ(moves, c.move ? 1 : 0);
    }
}

TEST(UpdateWindowTest, PackageManagedInstallOffersTheDownloadPage)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(2, {{"0.2.0", 5}}));
    ASSERT_EQ(rig.probe(), UpdateStatus::available("0.2.0"));
    // Only an https page is opened. The http and file addresses are dropped without a call, yet
    // the window closes in all three cases.
    struct Case {
        const char* page;
        std::size_t opens;
    } cases[] = {{"https://velquor.com/morvel/releases", 1},
                 {"http://velquor.com/morvel/releases", 0},
                 {"file:///etc/passwd", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::vector<QUrl> opened;
        int closed = 0;
        // No install action is given, so the model treats this as an install it cannot replace: it
        // warns, and its main button leads to the download page.
        UpdateWindowModel model(*rig.checker, {.runningVersion = QStringLiteral("0.1.0"),
                                               .downloadPage = QUrl(c.page),
                                               .openUrl = [&](const QUrl& url) { opened.push_back(url); },
                                               .close = [&] { ++closed; }});
        EXPECT_EQ(model.mode(), "available");
        EXPECT_TRUE(model.message().startsWith("Morvel 0.2.0 is now available \u2014 you have 0.1.0."))
            << model.message().toStdString();
        EXPECT_FALSE(model.warning().isEmpty());
        EXPECT_EQ(model.primaryTitle(), "Open Download Page");
        model.primary();
        EXPECT_EQ(opened.size(), c.opens);
        EXPECT_EQ(closed, 1);
    }
}

// The section at the top of the General pane and the update window, drawn for a person to look at.
TEST(UpdatesScreensTest, SectionAndWindowDraw)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(2, {{"0.2.0", 5}}));
    ASSERT_EQ(rig.probe(), UpdateStatus::available("0.2.0"));
    QDir().mkpath(MORVEL_SCREENSHOTS);

    MatColorPanel colourPanel;
    SettingsServices services{.settings = rig.settings, .clock = rig.scheduler.clock()};
    // The section is created with the parent it is handed, which then deletes it, as Qt does with
    // child objects.
    services.makeUpdatesSection = [&](QObject* parent) -> QObject* {
        return new UpdatesSection(sectionServices(rig), parent);
    };
    SettingsView view(services, colourPanel);
    QQmlEngine engine;
    {
        QQuickView window(&engine, nullptr);
        // The pointer is wrapped as a plain QObject*, the type the QML property receives.
        window.setInitialProperties({{"view", QVariant::fromValue<QObject*>(&view)}});
        window.setSource(QUrl("qrc:/morvel/settings/SettingsWindow.qml"));
        window.resize(720, 520);
        window.show();
        QCoreApplication::processEvents();
        const QImage picture = window.grabWindow();
        ASSERT_FALSE(picture.isNull());
        picture.save(MORVEL_SCREENSHOTS "/updates-section.png");
        auto* badge = window.rootObject()->findChild<QQuickItem*>("statusBadge");
        ASSERT_NE(badge, nullptr);
        // A badge that was not laid out around its text would be narrower than this.
        EXPECT_GT(badge->width(), 60);
        // Unloads the scene while the view model is still alive.
        window.setSource({});
    }
    // The window with the release found, then as a check from a menu runs and fails.
    int closed = 0;
    UpdateWindowModel model(*rig.checker, {.runningVersion = QStringLiteral("0.1.0"), .close = [&] { ++closed; }});
    const auto shown = testing::showUpdateWindow(engine, model);
    QQuickView& window = *shown;
    QCoreApplication::processEvents();
    window.grabWindow().save(MORVEL_SCREENSHOTS "/update-window-available.png");
    // The release found earlier stays in the checker; only the next check will fail, on the
    // signature.
    rig.server.route("/feed.json.sig", {200, QByteArray(64, 'x')});
    rig.checker->checkFromUser();
    QCoreApplication::processEvents();
    ASSERT_EQ(model.mode(), "checking");
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));
    // Lets the scene take in the result before the window is read and drawn.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.mode(), "failed");  // though the badge still offers the release found before
    EXPECT_EQ(model.title(), "Couldn't check for updates");
    EXPECT_EQ(model.primaryTitle(), "OK");
    auto* title = window.rootObject()->findChild<QQuickItem*>("title");
    auto* message = window.rootObject()->findChild<QQuickItem*>("message");
    auto* button = window.rootObject()->findChild<QQuickItem*>("primary");
    // The names are looked up at run time, so a renamed QML item ends the test here and not at a
    // null pointer below.
    ASSERT_TRUE(title && message && button);
    // Read top to bottom: the title, the message under it, the button at the foot.
    EXPECT_GE(message->mapToScene({0, 0}).y(), title->mapToScene({0, title->height()}).y());
    // Each item's top edge is compared with the bottom edge of the one above, in scene
    // coordinates, so items may touch but not overlap.
    EXPECT_GE(button->mapToScene({0, 0}).y(), message->mapToScene({0, message->height()}).y());
    const QImage picture = window.grabWindow();
    ASSERT_FALSE(picture.isNull());
    picture.save(MORVEL_SCREENSHOTS "/update-window-failed.png");
    // OK is the default button: Return presses it.
    window.requestActivate();
    // Activation is asynchronous, and a key press sent before the window is active could miss the
    // button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Return);
    // In the failed mode the main button only closes the window, so one press gives exactly one
    // close.
    EXPECT_EQ(closed, 1);
    // The scene goes before the model it is bound to.
    window.setSource({});
}

}
}
