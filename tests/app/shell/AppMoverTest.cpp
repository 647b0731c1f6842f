#include "app/defaults/AppDefaults.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/AppMover.h"
#include "app/shell/MoveToApplicationsWindow.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// A program folder unpacked somewhere in a home of its own, with a moving and a prompt that only
// record what they are asked.
struct Move {
    QTemporaryDir root;
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults{file, scheduler};
    QStringList log, asked, trashed, shown;
    QList<QStringList> started;
    bool answer = false;
    int terminated = 0;

    QString home() const { return root.filePath(QStringLiteral("home")); }
    // The executable of a program folder at `folder` (made with a file in it).
    QString program(const QString& folder) const
    {
        QDir().mkpath(folder);
        QFile executable(folder + QStringLiteral("/morvel"));
        executable.open(QIODevice::WriteOnly);
        executable.write("#!/bin/sh\n");
        return executable.fileName();
    }
    MoveServices services(const QString& executable)
    {
        MoveServices s{.defaults = defaults};
        s.log = [this](const std::function<QString()>& message) { log << message(); };
        s.executable = executable;
        s.home = home();
        s.systemFolderWritable = [] { return false; };  // never /opt from a test
        s.ask = [this](const AppPlace& place, MoveContext context) {
            asked << AppMover::placeText(place) + (context == MoveContext::launch ? " at launch" : " from settings");
            return answer;
        };
        s.runAlert = [this](AlertDialog& alert) {
            log << QStringLiteral("alert: ") + alert.messageText();
            return AlertDialog::firstButton;
        };
        s.showInFileManager = [this](const QStringList& paths) { shown = paths; };
        s.trash = [this](const QString& path) {
            trashed << path;
            return QDir(path).removeRecursively();
        };
        s.startDetached = [this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments);
            return true;
        };
        s.terminate = [this] { ++terminated; };
        return s;
    }
};

TEST(AppMoverTest, AnUnpackedCopyIsOfferedUntilTheUserSaysNotNowThere)
{
    Move move;
    const QString desktop = move.program(move.home() + QStringLiteral("/Desktop/morvel"));
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.asked, (QStringList{"elsewhere(folder: \"your Desktop\") at launch"}));
    EXPECT_EQ(move.log, (QStringList{"move: offered at launch (running from elsewhere(folder: \"your Desktop\"))",
                                     "move: not now"}));
    EXPECT_EQ(move.defaults.string("morvel.move.declinedPath"), QFileInfo(desktop).absolutePath().toStdString());

    // Not again from the same place; again from another one.
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.asked.size(), 1);
    const QString downloads = move.program(move.home() + QStringLiteral("/Downloads/morvel"));
    AppMover::offerAtLaunchIfNeeded(move.services(downloads));
    EXPECT_EQ(move.asked.size(), 2);
}

TEST(AppMoverTest, InstalledCopiesAndDevelopersBuildsAreNeverOffered)
{
    Move move;
    const QString installed = move.program(move.home() + QStringLiteral("/.local/lib/morvel"));
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(installed)));
    const QString built = move.program(move.root.filePath(QStringLiteral("src/build/app")));
    MoveServices developer = move.services(built);
    developer.buildTree = move.root.filePath(QStringLiteral("src/build"));
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(developer));
    EXPECT_TRUE(move.asked.isEmpty());
}

TEST(AppMoverTest, AcceptedTheFolderIsCopiedAndTheCopyStartsAfterThisProcess)
{
    Move move;
    move.answer = true;
    const QString desktop = move.program(move.home() + QStringLiteral("/Desktop/morvel"));
    EXPECT_TRUE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.terminated, 1);
    ASSERT_EQ(move.started.size(), 1);
    const QStringList& command = move.started.first();
    const QString folder = move.home() + QStringLiteral("/Applications");
    EXPECT_EQ(command.at(0), QStringLiteral("/bin/sh"));
    EXPECT_EQ(command.at(3), QStringLiteral("morvel-move"));
    EXPECT_EQ(command.at(4), folder + QStringLiteral("/morvel/morvel"));
    EXPECT_EQ(command.at(5), QStringLiteral("--morvel-moved"));
    EXPECT_EQ(command.at(6), QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/morvel/morvel")));
    EXPECT_EQ(move.trashed, (QStringList{QFileInfo(desktop).absolutePath()}));  // the source goes
    EXPECT_EQ(move.log.last(), QStringLiteral("move: copied from elsewhere(folder: \"your Desktop\") to ") + folder
                                   + "; asked 0 other Morvel(s) to quit");
}

TEST(AppMoverTest, InstallReplacesAnOlderCopyAndLeavesOneAlreadyInPlace)
{
    Move move;
    const QString source = QFileInfo(move.program(move.root.filePath(QStringLiteral("new/morvel")))).absolutePath();
    const QString folder = move.root.filePath(QStringLiteral("Applications"));
    move.program(folder + QStringLiteral("/morvel"));
    QFile::remove(folder + QStringLiteral("/morvel/morvel"));
    QFile old(folder + QStringLiteral("/morvel/old-file"));
    old.open(QIODevice::WriteOnly);
    old.close();
    const auto trash = move.services(QString()).trash;

    const auto installed = AppMover::install(source, folder, false, trash);
    ASSERT_TRUE(installed.destination);
    EXPECT_EQ(*installed.destination, folder + QStringLiteral("/morvel"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/morvel/morvel")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/morvel/old-file")));
    EXPECT_EQ(move.trashed, (QStringList{folder + QStringLiteral("/morvel")}));
    EXPECT_TRUE(QFileInfo::exists(source));  // not asked to remove it

    // Already at the destination: nothing is copied or removed.
    move.trashed.clear();
    const auto same = AppMover::install(folder + QStringLiteral("/morvel"), folder, true, trash);
    EXPECT_EQ(same.destination, folder + QStringLiteral("/morvel"));
    EXPECT_TRUE(move.trashed.isEmpty());
}

TEST(AppMoverTest, AFailedCopyTellsTheUserAndKeepsRunning)
{
    Move move;
    move.answer = true;
    const QString desktop = move.program(move.home() + QStringLiteral("/Desktop/morvel"));
    MoveServices services = move.services(desktop);
    // The copy cannot go into a folder that cannot be made.
    QFile blocker(move.home() + QStringLiteral("/Applications"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    EXPECT_FALSE(AppMover::moveAndRelaunch(services));
    EXPECT_EQ(move.terminated, 0);
    EXPECT_TRUE(move.started.isEmpty());
    EXPECT_TRUE(move.log.contains(QStringLiteral("alert: Morvel couldn't move itself")));
    EXPECT_TRUE(move.log.first().startsWith(QStringLiteral("move: failed (")));
    EXPECT_EQ(move.shown, (QStringList{QFileInfo(desktop).absolutePath(), move.home() + "/Applications"}));
}

TEST(AppMoverTest, TheCopyToolsComplaintIsTheMessage)
{
    QTemporaryDir root;
    // A source that is not there: cp says why.
    const auto installed = AppMover::install(root.filePath(QStringLiteral("missing")), root.filePath("dest"), false,
                                             [](const QString&) { return true; });
    ASSERT_TRUE(installed.error);
    EXPECT_NE(installed.error->code, 0);
    EXPECT_TRUE(installed.error->message.contains(QStringLiteral("missing"))) << installed.error->message.toStdString();
}

TEST(AppMoverTest, TheRelaunchScriptWaitsForEachProcessThenStartsTheCopy)
{
    QTemporaryDir root;
    const QString marker = root.filePath(QStringLiteral("started"));
    const QString program = root.filePath(QStringLiteral("program"));
    QFile script(program);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("0.6")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), AppMover::relaunchArguments(program, {sleeper.processId()}));
    ASSERT_TRUE(shell.waitForStarted());
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(marker));  // still waiting for the process
    ASSERT_TRUE(sleeper.waitForFinished());
    ASSERT_TRUE(shell.waitForFinished(10000));
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(50);
    QFile result(marker);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll().trimmed(), QByteArray("--morvel-moved"));
}

TEST(AppMoverTest, ThePromptsWordsByPlaceAndContext)
{
    struct Case {
        AppPlace place;
        MoveContext context;
        const char* subtitle;
    } cases[] = {
        {AppPlace::diskImage(), MoveContext::launch,
         "Morvel is running from the disk image it came on, so it can't update itself. In Applications it gets every "
         "update and can open when you log in."},
        {AppPlace::elsewhere("your Desktop"), MoveContext::launch,
         "Morvel is running from your Desktop. Programs live in Applications, and from there Morvel can open when you "
         "log in."},
        {AppPlace::elsewhere("your Desktop"), MoveContext::settings,
         "Morvel closes and opens again from your Applications folder. Your clips and settings stay as they are."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtitle);
        EXPECT_EQ(MoveToApplicationsWindow::subtitle(c.place, c.context), QString::fromUtf8(c.subtitle));
    }
    EXPECT_EQ(MoveToApplicationsWindow::quietChoice(MoveContext::launch), QStringLiteral("Not now"));
    EXPECT_EQ(MoveToApplicationsWindow::quietChoice(MoveContext::settings), QStringLiteral("Cancel"));
}

}
}

namespace morvel {
namespace {

// Presses a key in the move prompt once it shows, looking for it every 20 ms (saving a picture of
// it first when MORVEL_SCREENSHOT_DIR is set).
void pressInPrompt(int key, const QString& picture, int triesLeft = 1000)
{
    QTimer::singleShot(20, [key, picture, triesLeft] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* prompt = qobject_cast<QQuickWindow*>(window);
            if (!prompt || !prompt->isExposed() || !prompt->isActive()
                || prompt->title() != QStringLiteral("Move Morvel to Applications"))
                continue;
            const QString folder = qEnvironmentVariable("MORVEL_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                prompt->grabWindow().save(folder + u'/' + picture);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(prompt, &press);
            return;
        }
        if (triesLeft > 0) {
            pressInPrompt(key, picture, triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "no move prompt took the keyboard";
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->hide();
    });
}

TEST(AppMoverTest, ReturnMovesAndEscapeDoesNot)
{
    pressInPrompt(Qt::Key_Return, QStringLiteral("move-launch.png"));
    EXPECT_TRUE(MoveToApplicationsWindow::ask(AppPlace::elsewhere("your Downloads folder"), MoveContext::launch));
    pressInPrompt(Qt::Key_Escape, QStringLiteral("move-settings.png"));
    EXPECT_FALSE(MoveToApplicationsWindow::ask(AppPlace::elsewhere("your Downloads folder"), MoveContext::settings));
}

}
}
