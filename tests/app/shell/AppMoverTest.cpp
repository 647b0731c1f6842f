#include "app/defaults/AppDefaults.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/AppMover.h"
#include "app/shell/ReleaseFolder.h"
#include "app/shell/MoveToApplicationsWindow.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// Folders in a home of their own, with a prompt, a trash and a process starter that only record
// what they are asked (the trash takes what it is given, so that a test sees what went).
struct Move {
    QTemporaryDir root;
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    // Built from `file` and `scheduler`, so it has to stay declared after them: members are
    // initialised in the order of their declaration.
    AppDefaults defaults{file, scheduler};
    // `log` takes the mover's own messages and also the alerts, marked with "alert: ", so one list
    // shows both in the order they came.
    QStringList log, asked, trashed, shown;
    QList<QStringList> started;
    bool answer = false;
    int terminated = 0;

    QString home() const { return root.filePath(QStringLiteral("home")); }
    static void write(const QString& path, const QByteArray& bytes = "x")
    {
        // Makes the missing parent folders, so callers can name deep paths directly. Opening for
        // writing empties an existing file, which lets a second call replace what an earlier one
        // wrote.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    // A lone executable at `folder`/morvel, put there by hand.
    QString program(const QString& folder) const
    {
        // The file is not made executable, and need not be: startDetached below records the
        // command and runs nothing.
        write(folder + QStringLiteral("/morvel"), "#!/bin/sh\n");
        return folder + QStringLiteral("/morvel");
    }
    // The release archive's folder unpacked at `folder`; its executable.
    QString release(const QString& folder) const
    {
        // Takes the names from ReleaseFolder itself, so the folder built here keeps matching what
        // the mover accepts when that list changes.
        for (const char* name : ReleaseFolder::files)
            write(folder + u'/' + QLatin1String(name), "#!/bin/sh\n");
        return folder + QStringLiteral("/morvel");
    }
    // The functions returned hold `this`, so the Move must outlive them and stay where it is. They
    // may be fetched anew for each call, since what they record lives in the Move.
    MoveServices services(const QString& executable)
    {
        MoveServices s{.defaults = defaults};
        s.log = [this](const std::function<QString()>& message) { log << message(); };
        s.executable = executable;
        s.home = home();
        // With this false, the moves in these tests go to the Applications folder under home().
        s.systemFolderWritable = [] { return false; };  // never /opt from a test
        s.ask = [this](const AppPlace& place, MoveContext context) {
            // One entry holds the place and what led to the question, as in: elsewhere(folder:
            // "your Desktop") at launch.
            asked << AppMover::placeText(place) + (context == MoveContext::launch ? " at launch" : " from settings");
            return answer;
        };
        s.runAlert = [this](AlertDialog& alert) {
            log << QStringLiteral("alert: ") + alert.messageText();
            // Answers every alert with its first button at once, so a failed move does not stop
            // the test.
            return AlertDialog::firstButton;
        };
        s.showInFileManager = [this](const QStringList& paths) { shown = paths; };
        s.trash = [this](const QString& path) {
            // Noted before the removal, so an attempt shows up even if the removal fails. For a
            // link, the link itself is removed and what it points to stays.
            trashed << path;
            return QFileInfo(path).isSymLink() ? QFile::remove(path) : QDir(path).removeRecursively();
        };
        s.startDetached = [this](const QString& program, const QStringList& arguments) {
            // The program comes first, so index 0 is the program and its arguments start at index
            // 1.
            started << (QStringList{program} + arguments);
            return true;
        };
        s.terminate = [this] { ++terminated; };
        return s;
    }
    // Every path under the root with what it holds, links not followed.
    QStringList tree() const
    {
        QStringList entries;
        // Hidden entries are listed as well, so a change to a file such as .bashrc would show.
        // Without the FollowSymlinks flag the walk does not enter linked folders.
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            QString line = entry.filePath();
            // Asked before isFile, because isFile answers for the link's target and a link to a
            // file would be listed as that file.
            if (entry.isSymLink())
                line += QStringLiteral(" -> ") + entry.symLinkTarget();
            else if (entry.isFile()) {
                QFile content(entry.filePath());
                content.open(QIODevice::ReadOnly);
                line += QStringLiteral(": ") + QString::fromUtf8(content.readAll());
            }
            entries << line;
        }
        // The iterator promises no order, so the list is sorted to make two trees comparable.
        entries.sort();
        return entries;
    }
};

// A folder is moved only when it is the release archive's folder; anything else the user chose
// "Move" for is never copied, never trashed, and the log says why no move was offered.
TEST(AppMoverTest, OnlyMorvelsOwnFolderIsEverOfferedCopiedOrTrashed)
{
    struct Case {
        const char* folder;
        // Lays out the files of the case in the given Move and returns the path that Morvel is
        // said to run from.
        std::function<QString(Move&)> setUp;  // the executable
        const char* notOffered;               // what the log says instead of an offer; nullptr: offered
    } cases[] = {
        {"the archive's folder", [](Move& m) { return m.release(m.home() + QStringLiteral("/Downloads/morvel")); },
         nullptr},
        {"the archive's folder and one file more",
         [](Move& m) {
             // A single foreign file is enough to refuse the folder, because moving it would take
             // the user's file along to the trash.
             Move::write(m.home() + QStringLiteral("/Downloads/morvel/notes.txt"), "mine");
             return m.release(m.home() + QStringLiteral("/Downloads/morvel"));
         },
         "/Downloads/morvel is not Morvel's own folder: it holds \u201Cnotes.txt\u201D, which is not Morvel's"},
        {"the program alone in Downloads",
         [](Move& m) {
             Move::write(m.home() + QStringLiteral("/Downloads/tax-return.pdf"), "%PDF");
             Move::write(m.home() + QStringLiteral("/Downloads/photos/beach.jpg"), "JFIF");
             return m.program(m.home() + QStringLiteral("/Downloads"));
         },
         "/Downloads is not Morvel's own folder: it is not named \u201Cmorvel\u201D"},
        {"the home folder",
         [](Move& m) {
             Move::write(m.home() + QStringLiteral("/.bashrc"), "PS1=$");
             return m.program(m.home());
         },
         "/home is not Morvel's own folder: it is not named \u201Cmorvel\u201D"},
        {"a folder that is a link",
         [](Move& m) {
             m.release(m.root.filePath(QStringLiteral("unpacked/morvel")));
             QDir().mkpath(m.home() + QStringLiteral("/Downloads"));
             QFile::link(m.root.filePath(QStringLiteral("unpacked/morvel")),
                         m.home() + QStringLiteral("/Downloads/morvel"));
             // The path goes through the link on purpose. absolutePath() below does not resolve
             // links, so the mover is given the link and must notice it by itself.
             return m.home() + QStringLiteral("/Downloads/morvel/morvel");
         },
         "/Downloads/morvel is not Morvel's own folder: it is a link"},
        {"a destination that is not Morvel's",
         [](Move& m) {
             // Here the source is in order and the destination is not: a folder named morvel that
             // holds someone's thesis must not be replaced.
             Move::write(m.home() + QStringLiteral("/Applications/morvel/thesis.odt"), "chapter one");
             return m.release(m.home() + QStringLiteral("/Downloads/morvel"));
         },
         "/Applications/morvel is in the way and is not Morvel's own folder: it has no \u201Cuser-install\u201D"},
        {"a developer's build",
         [](Move& m) {
             Move::write(m.root.filePath(QStringLiteral("src/build/app/CMakeFiles/x")));
             return m.program(m.root.filePath(QStringLiteral("src/build/app")));
         },
         "/src/build/app is not Morvel's own folder: it is not named \u201Cmorvel\u201D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Move move;
        move.answer = true;  // the user presses Return
        const QString executable = c.setUp(move);
        const QString source = QFileInfo(executable).absolutePath();
        // Taken after the case is laid out and before the mover runs, to be compared at the end
        // once all three ways in have been refused.
        const QStringList before = move.tree();
        const bool moved = AppMover::offerAtLaunchIfNeeded(move.services(executable));
        if (!c.notOffered) {
            EXPECT_TRUE(moved);
            EXPECT_EQ(move.asked, (QStringList{"elsewhere(folder: \"your Downloads folder\") at launch"}));
            // This is another of the release's files than the program, so finding it shows that
            // more than the executable was copied.
            EXPECT_TRUE(QFileInfo::exists(move.home() + QStringLiteral("/Applications/morvel/user-install")));
            EXPECT_EQ(move.trashed, (QStringList{source}));
            EXPECT_EQ(move.started.size(), 1);
            continue;
        }
        EXPECT_FALSE(moved);
        EXPECT_TRUE(move.asked.isEmpty());
        ASSERT_EQ(move.log.size(), 1);
        // The reason starts with a path under the random temporary root, so the line is compared
        // in two parts: its beginning up to the root and its end from there on.
        EXPECT_TRUE(move.log.first().startsWith(QStringLiteral("move: not offered (") + move.root.path()))
            << move.log.first().toStdString();
        EXPECT_TRUE(move.log.first().endsWith(QString::fromUtf8(c.notOffered) + u')'))
            << move.log.first().toStdString();
        // Being refused is not the user's "not now", so no folder is remembered as declined.
        EXPECT_FALSE(move.defaults.contains("morvel.move.declinedPath"));
        // The settings' action and a direct install refuse it all the same.
        move.log.clear();
        // From the settings the question does come, and the user agrees; the folder is refused
        // only after that, with an alert. The check therefore cannot sit in the launch offer
        // alone.
        AppMover::moveFromSettings(move.services(executable));
        EXPECT_EQ(move.asked, (QStringList{"elsewhere(folder: \""
                                           + QString::fromStdString(AppMover::place(executable, move.home()).folder)
                                           + "\") from settings"}));
        EXPECT_TRUE(move.log.contains(QStringLiteral("alert: Morvel couldn't move itself")));
        // The third argument asks for the source to be trashed after the copy. Even so, a refused
        // folder must leave the trash unused.
        const auto installed = AppMover::install(source, move.home() + QStringLiteral("/Applications"), true,
                                                 move.services(executable).trash);
        ASSERT_TRUE(installed.error);
        EXPECT_TRUE(installed.error->message.endsWith(QString::fromUtf8(c.notOffered) + u'.'));
        EXPECT_TRUE(move.trashed.isEmpty());
        EXPECT_TRUE(move.started.isEmpty());
        EXPECT_EQ(move.terminated, 0);
        EXPECT_EQ(move.tree(), before);  // nothing copied, made or removed
    }
}

TEST(AppMoverTest, AnUnpackedCopyIsOfferedUntilTheUserSaysNotNowThere)
{
    Move move;
    const QString desktop = move.release(move.home() + QStringLiteral("/Desktop/morvel"));
    // `answer` is still false, so the user is asked and says no. The call returns false, as it
    // also does when nothing is offered, which is why the test looks at `asked` too.
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.asked, (QStringList{"elsewhere(folder: \"your Desktop\") at launch"}));
    EXPECT_EQ(move.log, (QStringList{"move: offered at launch (running from elsewhere(folder: \"your Desktop\"))",
                                     "move: not now"}));
    // The folder is remembered, not the executable in it. That is what the next offer from the
    // same place is held against.
    EXPECT_EQ(move.defaults.string("morvel.move.declinedPath"), QFileInfo(desktop).absolutePath().toStdString());

    // Not again from the same place; again from another one.
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.asked.size(), 1);
    const QString downloads = move.release(move.home() + QStringLiteral("/Downloads/morvel"));
    AppMover::offerAtLaunchIfNeeded(move.services(downloads));
    EXPECT_EQ(move.asked.size(), 2);
}

TEST(AppMoverTest, InstalledCopiesAreNeverOffered)
{
    Move move;
    // This is a complete release folder, so it is the location that keeps it from being offered.
    // Unlike a refused folder, it leaves no line in the log.
    const QString installed = move.release(move.home() + QStringLiteral("/.local/lib/morvel"));
    EXPECT_FALSE(AppMover::offerAtLaunchIfNeeded(move.services(installed)));
    EXPECT_TRUE(move.asked.isEmpty());
    EXPECT_TRUE(move.log.isEmpty());
}

TEST(AppMoverTest, AcceptedTheFolderIsCopiedAndTheCopyStartsAfterThisProcess)
{
    Move move;
    move.answer = true;
    const QString desktop = move.release(move.home() + QStringLiteral("/Desktop/morvel"));
    EXPECT_TRUE(AppMover::offerAtLaunchIfNeeded(move.services(desktop)));
    EXPECT_EQ(move.terminated, 1);
    ASSERT_EQ(move.started.size(), 1);
    const QStringList& command = move.started.first();
    const QString folder = move.home() + QStringLiteral("/Applications");
    EXPECT_EQ(command.at(0), QStringLiteral("/bin/sh"));
    // In an `sh -c` call the word after the script becomes $0, and the ones after it are the
    // script's arguments: the program to start, the flag for it, then the process ids to wait for.
    EXPECT_EQ(command.at(3), QStringLiteral("morvel-move"));
    EXPECT_EQ(command.at(4), folder + QStringLiteral("/morvel/morvel"));
    EXPECT_EQ(command.at(5), QStringLiteral("--morvel-moved"));
    // This process is among those waited for, so that the copy does not start while the old
    // program is still running.
    EXPECT_EQ(command.at(6), QString::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/morvel/morvel")));
    EXPECT_EQ(move.trashed, (QStringList{QFileInfo(desktop).absolutePath()}));  // the source goes
    EXPECT_EQ(move.log.last(), QStringLiteral("move: copied from elsewhere(folder: \"your Desktop\") to ") + folder
                                   + "; asked 0 other Morvel(s) to quit");
}

TEST(AppMoverTest, InstallReplacesAnOlderCopyAndLeavesOneAlreadyInPlace)
{
    Move move;
    const QString source = QFileInfo(move.release(move.root.filePath(QStringLiteral("new/morvel")))).absolutePath();
    const QString folder = move.root.filePath(QStringLiteral("Applications"));
    move.release(folder + QStringLiteral("/morvel"));
    QFile::remove(folder + QStringLiteral("/morvel/morvel_ocr.so"));  // an older release without a module
    // Gives the new executable contents of its own; otherwise both copies would hold the same
    // bytes and the test could not tell which one is in place.
    Move::write(source + QStringLiteral("/morvel"), "new");
    const auto trash = move.services(QString()).trash;

    const auto installed = AppMover::install(source, folder, false, trash);
    ASSERT_TRUE(installed.destination);
    EXPECT_EQ(*installed.destination, folder + QStringLiteral("/morvel"));
    QFile copied(folder + QStringLiteral("/morvel/morvel"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/morvel/morvel_ocr.so")));
    // The older copy goes to the trash as a whole folder, and the source is not in the list
    // because the call passed false for removing it.
    EXPECT_EQ(move.trashed, (QStringList{folder + QStringLiteral("/morvel")}));
    EXPECT_TRUE(QFileInfo::exists(source));  // not asked to remove it

    // Already at the destination: nothing is copied or removed.
    move.trashed.clear();
    // Source and destination are the same folder here, and removal is asked for. Handling it like
    // any other move would trash the only copy.
    const auto same = AppMover::install(folder + QStringLiteral("/morvel"), folder, true, trash);
    EXPECT_EQ(same.destination, folder + QStringLiteral("/morvel"));
    EXPECT_TRUE(move.trashed.isEmpty());
}

TEST(AppMoverTest, AFailedCopyTellsTheUserAndKeepsRunning)
{
    Move move;
    move.answer = true;
    const QString desktop = move.release(move.home() + QStringLiteral("/Desktop/morvel"));
    MoveServices services = move.services(desktop);
    // The copy cannot go into a folder that cannot be made.
    QFile blocker(move.home() + QStringLiteral("/Applications"));
    // A plain file now has the name of the destination folder, so the folder cannot be made,
    // whatever rights the test runs with.
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    EXPECT_FALSE(AppMover::moveAndRelaunch(services));
    EXPECT_EQ(move.terminated, 0);
    EXPECT_TRUE(move.started.isEmpty());
    EXPECT_TRUE(move.log.contains(QStringLiteral("alert: Morvel couldn't move itself")));
    EXPECT_TRUE(move.log.first().startsWith(QStringLiteral("move: failed (")));
    // After a failure the file manager is asked to show both the folder Morvel runs from and the
    // one it was meant to go to.
    EXPECT_EQ(move.shown, (QStringList{QFileInfo(desktop).absolutePath(), move.home() + "/Applications"}));
}

TEST(AppMoverTest, TheCopyToolsComplaintIsTheMessage)
{
    Move move;
    const QString source = QFileInfo(move.release(move.root.filePath(QStringLiteral("new/morvel")))).absolutePath();
    // A destination folder whose name leaves no room for the names of the files inside the copy:
    // the folder is made, and cp fails, whoever runs the test.
    QString folder = move.root.path();
    const QString component(200, u'd');
    // The longest usable path on Linux is 4095 bytes and the name measured here has 30, so `room`
    // is 4095 - 30 + 4 = 4069. The copy's folder still fits with 4069 + 7 = 4076, but this file in
    // it would need 4099, four too many.
    const int room = 4095 - int(std::strlen("/morvel/morvel_sync_backend.so")) + 4;
    // Stops with at least 10 characters left for the last component. A full step adds 201, so that
    // component has between 10 and 210 letters, within the usual limit of 255 for one name.
    while (folder.size() + 1 + component.size() < room - 10)
        folder += u'/' + component;
    folder += u'/' + QString(room - folder.size() - 1, u'e');
    const auto installed = AppMover::install(source, folder, true, [](const QString&) { return true; });
    ASSERT_TRUE(installed.error);
    EXPECT_NE(installed.error->code, 0);
    // The text is what cp itself printed, which starts with the path it was called by.
    EXPECT_TRUE(installed.error->message.startsWith(QStringLiteral("/bin/cp: ")))
        << installed.error->message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source));  // a failed copy removes nothing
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
    // The sleeper runs for 0.6 s, so at 0.2 s a script that really waits cannot have started the
    // program yet.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(marker));  // still waiting for the process
    // This also collects the ended child. Until its parent does so, a finished process keeps its
    // id and can still look alive to a script watching that id.
    ASSERT_TRUE(sleeper.waitForFinished());
    ASSERT_TRUE(shell.waitForFinished(10000));
    // The started program may still be at work when the shell has ended, so the marker is looked
    // for every 50 ms, for up to 5 s.
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(50);
    QFile result(marker);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // The program gets the flag alone; the process ids are for the script and are not passed on.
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
    // Must be called before the prompt opens, because ask blocks and the timer fires inside its
    // event loop. Each miss sets a new timer with one try less: 1000 further tries of 20 ms give
    // about 20 s.
    QTimer::singleShot(20, [key, picture, triesLeft] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* prompt = qobject_cast<QQuickWindow*>(window);
            // A window that is not yet exposed or active is passed over and looked at again on the
            // next try. The title keeps the key from going to another window.
            if (!prompt || !prompt->isExposed() || !prompt->isActive()
                || prompt->title() != QStringLiteral("Move Morvel to Applications"))
                continue;
            const QString folder = qEnvironmentVariable("MORVEL_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                prompt->grabWindow().save(folder + u'/' + picture);
            // sendEvent delivers the key before it returns, so the event can live on the stack.
            // The function then returns at once, as the key may have closed the prompt.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(prompt, &press);
            return;
        }
        if (triesLeft > 0) {
            pressInPrompt(key, picture, triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "no move prompt took the keyboard";
        // The tries are used up while ask is still waiting, so the failure is noted and the
        // windows are hidden rather than left on screen.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->hide();
    });
}

TEST(AppMoverTest, ReturnMovesAndEscapeDoesNot)
{
    // Each key is queued just before its own prompt. Return has to give true and Escape false, and
    // the two contexts are covered along the way.
    pressInPrompt(Qt::Key_Return, QStringLiteral("move-launch.png"));
    EXPECT_TRUE(MoveToApplicationsWindow::ask(AppPlace::elsewhere("your Downloads folder"), MoveContext::launch));
    pressInPrompt(Qt::Key_Escape, QStringLiteral("move-settings.png"));
    EXPECT_FALSE(MoveToApplicationsWindow::ask(AppPlace::elsewhere("your Downloads folder"), MoveContext::settings));
}

}
}
