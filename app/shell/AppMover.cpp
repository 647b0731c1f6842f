/*
 * Works out what kind of place the program runs from, and acts on two start arguments that concern
 * it. The place comes from AppLocationPolicy, given the executable's folder, the home folder and
 * whether the volume is read-only. "--morvel-where" prints and logs that place and ends the
 * process, while "--morvel-moved" does the follow-up work of a move and lets the start go on.
 */
#include "app/shell/AppMover.h"
#include "app/shell/CaptureLog.h"
#include "app/defaults/AppDefaults.h"
#include "core/shell/AppLocationPolicy.h"
#include "app/shell/SettingsStore.h"
#include "platform/session/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstdio>
#include <cstdlib>

namespace morvel {

namespace {

// The install folder's place.
AppPlace placeOf(const QString& executable, const QString& home, bool readOnly)
{
    // The policy judges the folder, not the file: /opt/demo/app is passed as /opt/demo.
    return AppLocationPolicy::place(QFileInfo(executable).absolutePath().toStdString(), home.toStdString(), readOnly);
}

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}

QString AppMover::placeText(const AppPlace& place)
{
    const auto name = nameOf(appPlaceCaseNames, place.kind);
    QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (place.kind == AppPlace::Case::elsewhere)
        text += QStringLiteral("(folder: \"%1\")").arg(QString::fromStdString(place.folder));
    return text;
}

AppPlace AppMover::place(const QString& executable, const QString& home)
{
    return placeOf(executable, home, isOnReadOnlyVolume(executable));
}

// Takes the read-only state as a parameter instead of asking the volume, so the line depends on
// its arguments alone.
QString AppMover::whereLine(const QString& executable, const QString& home, bool readOnly)
{
    const AppPlace place = placeOf(executable, home, readOnly);
    return QStringLiteral("where: ") + placeText(place) + QStringLiteral(", can update ")
           + flag(AppLocationPolicy::canSelfUpdate(place)) + QStringLiteral(", translocated false")
           + QStringLiteral(", read-only ") + flag(readOnly) + QStringLiteral(", original ") + executable;
}

bool AppMover::isOnReadOnlyVolume(const QString& path)
{
    const QStorageInfo volume(path);
    // A path for which no valid volume is found counts as not read-only.
    return volume.isValid() && volume.isReadOnly();
}

void AppMover::reportPlaceIfAsked(const QStringList& arguments, CaptureLog& log, AppDefaults& defaults)
{
    if (!arguments.contains(QStringLiteral("--morvel-where")))
        return;
    const QString executable = QCoreApplication::applicationFilePath();
    const QString line = whereLine(executable, QDir::homePath(), isOnReadOnlyVolume(executable));
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    log.log([&line] { return line; });
    // The line is written on the log's own thread, and std::exit does not run the destructors of
    // the callers' local objects. Without this wait the process could end before the line reaches
    // the file.
    log.drain();
    defaults.flush();
    std::exit(0);
}

void AppMover::finishMoveIfJustMoved(const QStringList& arguments, CaptureLog& log, AppDefaults& defaults,
                                     SettingsStore& settings, LoginItem& loginItem)
{
    if (!arguments.contains(QStringLiteral("--morvel-moved")))
        return;
    const QString executable = QCoreApplication::applicationFilePath();
    const QString place = placeText(AppMover::place(executable, QDir::homePath()));
    log.log([&place] { return QStringLiteral("move: now running from ") + place; });
    // The same key that offerAtLaunchIfNeeded sets when the user says no.
    defaults.remove("morvel.move.declinedPath");
    // The login item is touched only when the setting is on; the old registration is dropped
    // before the new one is made.
    if (settings.launchAtLogin().get()) {
        loginItem.unregisterItem();
        loginItem.registerItem();  // failures are not reported here
    }
}

}
