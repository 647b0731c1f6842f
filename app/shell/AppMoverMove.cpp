// AppMover's move: the offer at launch and from the settings, the copy, and the relaunch.
#include "app/defaults/AppDefaults.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/Alerts.h"
#include "app/shell/AppMover.h"
#include "app/shell/ReleaseFolder.h"
#include "core/shell/AppLocationPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace morvel {

namespace {

// Holds the folder for which the user last declined the offer. finishMoveIfJustMoved removes this
// key by its literal text, so both spellings must stay equal.
constexpr const char* declinedPathKey = "morvel.move.declinedPath";

// The script waits for each process in turn (up to 75 checks, 0.2 s apart, about 15 s), then
// starts the program with its one argument. Paths, the argument and process ids come in as
// arguments, never inside the text.
const QString relaunchScript = QStringLiteral(
    "app=\"$1\"; flag=\"$2\"; shift 2\n"
    "for pid in \"$@\"; do\n"
    "  i=0; while /bin/kill -0 \"$pid\" 2>/dev/null && [ $i -lt 75 ]; do /bin/sleep 0.2; i=$((i+1)); done\n"
    "done\n"
    "\"$app\" \"$flag\" >/dev/null 2>&1 &");

QString bundlePath(const QString& executable) { return QFileInfo(executable).absolutePath(); }

// Where the program's folder goes: /opt when this process may write there, else ~/Applications.
QString destinationFolder(const MoveServices& services)
{
    const bool systemWritable = services.systemFolderWritable ? services.systemFolderWritable()
                                                              : QFileInfo(QStringLiteral("/opt")).isWritable();
    return QString::fromStdString(AppLocationPolicy::destinationFolder(systemWritable, services.home.toStdString()));
}

// Makes two spellings of a path comparable: /opt/a/../demo/ becomes /opt/demo. It works on the
// text and does not resolve symbolic links.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void log(const MoveServices& services, const QString& line)
{
    if (services.log)
        services.log([&line] { return line; });
}

bool moveToTrash(const QString& path)
{
    QString unused;
    return QFile::moveToTrash(path, &unused);
}

}

// False tells the caller to go on with the launch: no offer was due, the folder was refused, the
// user declined, or the copy failed.
bool AppMover::offerAtLaunchIfNeeded(const MoveServices& services)
{
    const QString bundle = bundlePath(services.executable);
    const AppPlace where = place(services.executable, services.home);
    if (!AppLocationPolicy::shouldOfferMove(where, bundle.toStdString(), services.defaults.string(declinedPathKey)))
        return false;
    // Only Morvel's own folder moves: never the folder a lone program was put in, a developer's
    // build or whatever holds the user's files.
    if (const auto why = refusal(bundle, destinationFolder(services))) {
        log(services, QStringLiteral("move: not offered (") + *why + u')');
        return false;
    }
    log(services, QStringLiteral("move: offered at launch (running from ") + AppMover::placeText(where) + u')');
    // Without an `ask` hook the offer counts as declined. A copy that fails returns from here too,
    // so the folder is not stored as declined in that case.
    if (services.ask && services.ask(where, MoveContext::launch))
        return moveAndRelaunch(services);
    // Stored so that shouldOfferMove receives it on a later launch and can take the refusal into
    // account.
    services.defaults.set(declinedPathKey, bundle.toStdString());
    log(services, QStringLiteral("move: not now"));
    return false;
}

// Neither reads nor stores the declined folder. A folder that may not be moved is caught by
// install after the question, and the user then sees the failure alert.
void AppMover::moveFromSettings(const MoveServices& services)
{
    if (services.ask && services.ask(place(services.executable, services.home), MoveContext::settings))
        moveAndRelaunch(services);
}

// The order matters: first the copy, then the script that waits for this process, then the end of
// this process. The script cannot start the copy before its wait is over, so it has to be running
// before terminate is called.
bool AppMover::moveAndRelaunch(const MoveServices& services)
{
    const QString source = bundlePath(services.executable);
    const AppPlace where = place(services.executable, services.home);
    // A read-only mount cannot lose its copy.
    const bool fromVolume = where.kind == AppPlace::Case::diskImage;
    const QString folder = destinationFolder(services);
    const auto trash = services.trash ? services.trash : moveToTrash;
    const Installed installed = install(source, folder, !fromVolume, trash);
    if (installed.error) {
        const QString message = installed.error->message;
        log(services, QStringLiteral("move: failed (") + message + u')');
        AlertDialog alert;
        alert.setMessageText(QStringLiteral("Morvel couldn't move itself"));
        alert.setInformativeText(
            QStringLiteral("Drag Morvel into the Applications folder in the file manager, then open it "
                           "from there. (")
            + message + u')');
        alert.addButton(QStringLiteral("Show in the file manager"));
        alert.addButton(QStringLiteral("OK"));
        const int response = services.runAlert ? services.runAlert(alert) : Alerts::runAlertAbovePanels(alert);
        // The first button shows both the source and the target folder, for moving by hand.
        // Whatever the answer, the program goes on running from its old place.
        if (response == AlertDialog::firstButton && services.showInFileManager)
            services.showInFileManager({source, folder});
        return false;
    }
    // Only one Morvel runs for a user: there are no other copies to ask to quit.
    log(services, QStringLiteral("move: copied from ") + AppMover::placeText(where) + QStringLiteral(" to ") + folder
                      + QStringLiteral("; asked 0 other Morvel(s) to quit"));
    // Both successful returns of install set the destination, so it can be read once the error is
    // ruled out. The executable keeps its name: /home/me/demo/app moved into /opt gives
    // /opt/demo/app.
    const QString program = *installed.destination + u'/' + QFileInfo(services.executable).fileName();
    const QStringList arguments = relaunchArguments(program, {QCoreApplication::applicationPid()});
    if (services.startDetached)
        services.startDetached(QStringLiteral("/bin/sh"), arguments);
    else
        QProcess::startDetached(QStringLiteral("/bin/sh"), arguments);
    if (services.terminate)
        services.terminate();
    return true;
}

AppMover::Installed AppMover::install(const QString& source, const QString& folder, bool removingSource,
                                      const std::function<bool(const QString&)>& trash)
{
    // Code 0 marks failures found by this function itself; a nonzero code comes from the copy
    // step.
    const auto failed = [](int code, const QString& message) {
        return Installed{std::nullopt, InstallError{code, message}};
    };
    // Checked before anything is created, trashed or copied, so a refusal leaves the disk as it
    // was.
    if (const auto why = refusal(source, folder))
        return failed(0, *why + u'.');
    if (!QDir().mkpath(folder))
        return failed(0, QStringLiteral("The folder %1 could not be made.").arg(folder));
    const QString destination = QDir(folder).filePath(QFileInfo(source).fileName());
    // The program is already in its target. This test has to come before the next step, which
    // would otherwise trash the source as if it were an older copy.
    if (cleanAbsolute(destination) == cleanAbsolute(source))
        return {destination, std::nullopt};
    // exists() follows links and is false for a dangling one, hence the separate isSymLink test.
    // The old folder must be gone before the copy, since cp would put the source inside an
    // existing directory, giving /opt/demo/demo.
    if ((QFileInfo(destination).isSymLink() || QFileInfo::exists(destination)) && !trash(destination))
        return failed(0, QStringLiteral("The older copy at %1 could not be moved to the trash.").arg(destination));

    QProcess copy;
    copy.setProcessChannelMode(QProcess::SeparateChannels);
    // -a copies the tree with its modes, times and links; -- ends the options, so a path that
    // begins with a dash is still read as a path.
    copy.start(QStringLiteral("/bin/cp"), {QStringLiteral("-a"), QStringLiteral("--"), source, destination});
    if (!copy.waitForStarted())
        return failed(0, QStringLiteral("The copy tool did not start."));
    // Blocks the calling thread without a time limit, however long the copy takes.
    copy.waitForFinished(-1);
    // An exit code has no meaning after a crash, so 1 stands in for it.
    const int status = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : 1;
    if (status == 0 && QFileInfo::exists(destination)) {
        // The source goes only after the copy has succeeded and is seen at the destination. The
        // move counts as done even if the source could not be trashed.
        if (removingSource)
            trash(source);
        return {destination, std::nullopt};
    }
    const QString output = QString::fromUtf8(copy.readAllStandardError()).trimmed();
    return failed(status, output.isEmpty() ? QStringLiteral("The copy didn't finish.") : output);
}

std::optional<QString> AppMover::refusal(const QString& source, const QString& folder)
{
    if (const auto why = ReleaseFolder::refusal(source))
        return source + QStringLiteral(" is not Morvel's own folder: ") + *why;
    const QString destination = QDir(folder).filePath(QFileInfo(source).fileName());
    const QFileInfo there(destination);
    // A free destination passes, and so does the source itself, which was checked above. Anything
    // else there, even a dangling link, must be Morvel's own folder, because install moves it to
    // the trash.
    if ((there.isSymLink() || there.exists()) && cleanAbsolute(destination) != cleanAbsolute(source)) {
        if (const auto why = ReleaseFolder::refusal(destination))
            return destination + QStringLiteral(" is in the way and is not Morvel's own folder: ") + *why;
    }
    return std::nullopt;
}

QStringList AppMover::relaunchArguments(const QString& program, const QList<qint64>& waitingFor, const QString& flag)
{
    // With sh -c, the argument after the script becomes $0, so "morvel-move" fills that slot. The
    // program is then $1 and the flag $2; after "shift 2" only the process ids are left for the
    // loop.
    QStringList arguments{QStringLiteral("-c"), relaunchScript, QStringLiteral("morvel-move"), program, flag};
    for (const qint64 pid : waitingFor)
        arguments << QString::number(pid);
    return arguments;
}

}
