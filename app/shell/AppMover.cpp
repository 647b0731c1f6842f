#include "app/shell/AppMover.h"
#include "app/shell/CaptureLog.h"
#include "app/shell/AppDefaults.h"
#include "app/shell/InterimPolicies.h"
#include "app/shell/SettingsStore.h"
#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>

namespace morvel {

namespace {
interim::AppPlace placeOfExecutable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    return interim::AppLocationPolicy::place(executable.toStdString(), QDir::homePath().toStdString(), false,
                                             AppMover::isOnReadOnlyVolume(executable));
}
}

QString AppMover::whereLine(const QString& executable, const QString& home, bool readOnly)
{
    const auto place = interim::AppLocationPolicy::place(executable.toStdString(), home.toStdString(), false, readOnly);
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("where: ") + QString::fromStdString(place.text()) + QStringLiteral(", can update ")
        + flag(interim::AppLocationPolicy::canSelfUpdate(place)) + QStringLiteral(", translocated false")
        + QStringLiteral(", read-only ") + flag(readOnly) + QStringLiteral(", original ") + executable;
}

bool AppMover::isOnReadOnlyVolume(const QString& path)
{
    struct statvfs info = {};
    return ::statvfs(QFile::encodeName(path).constData(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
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
    log.drain();
    defaults.flush();
    std::exit(0);
}

void AppMover::finishMoveIfJustMoved(const QStringList& arguments, CaptureLog& log, AppDefaults& defaults,
                                     SettingsStore& settings, LoginItem& loginItem)
{
    if (!arguments.contains(QStringLiteral("--morvel-moved")))
        return;
    const QString place = QString::fromStdString(placeOfExecutable().text());
    log.log([&place] { return QStringLiteral("move: now running from ") + place; });
    defaults.remove("morvel.move.declinedPath");
    if (settings.launchAtLogin().get()) {
        loginItem.unregisterItem();
        loginItem.registerItem(); // failures are not reported here
    }
}

}
