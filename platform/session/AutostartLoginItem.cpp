/*
 * Turns starting at login on and off by writing or deleting one desktop entry file, whose path and
 * program are fixed at construction. Nothing about the setting is kept in memory: isEnabled reads
 * the file anew on each call, so an edit made elsewhere is seen. The two changing methods return
 * an empty string on success and an error text otherwise.
 */
#include "platform/session/AutostartLoginItem.h"
#include "platform/files/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cerrno>
#include <cstring>

namespace morvel {

namespace {

// An Exec= argument quoted as the Desktop Entry rules ask: inside double quotes, with ", `, $ and
// \ escaped by a backslash; then every backslash doubled for the string-value level.
QString quotedExecArgument(const QString& argument)
{
    QString quoted;
    for (QChar c : argument) {
        // For example, /opt/a$b becomes "/opt/a\$b" after this loop and the quotes, then
        // "/opt/a\\$b" once the backslashes are doubled.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
}

}

AutostartLoginItem::AutostartLoginItem(QString desktopFilePath, QString executable)
    : path_(std::move(desktopFilePath))
    , executable_(std::move(executable))
{
}

QString AutostartLoginItem::standardPath()
{
    return XdgPaths::configHome() + QStringLiteral("/autostart/com.velquor.morvel.desktop");
}

bool AutostartLoginItem::isEnabled() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        // Keys after another group's header don't belong to the entry itself, so the search ends
        // there.
        if (line.startsWith(u'[') && line != QStringLiteral("[Desktop Entry]"))
            break;
        // Spaces are dropped first, so "Hidden = true" counts as well.
        if (line.remove(u' ') == QStringLiteral("Hidden=true"))
            return false;
    }
    return true;
}

QString AutostartLoginItem::registerItem()
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return QString::fromLocal8Bit(std::strerror(errno));
    // The text goes to a temporary file that commit() renames into place, so a failed write leaves
    // an earlier entry whole.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Morvel\nExec=%1\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(quotedExecArgument(executable_));
    file.write(text.toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

QString AutostartLoginItem::unregisterItem()
{
    QFile file(path_);
    // A file that is already gone counts as success.
    if (!file.exists() || file.remove())
        return {};
    return file.errorString();
}

}
