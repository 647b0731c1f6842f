#include "platform/windows/DesktopApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <mutex>

namespace morvel {

namespace {

struct Index {
    QHash<QString, DesktopApp> byId;       // lower-cased id
    QHash<QString, DesktopApp> byWmClass;  // lower-cased StartupWMClass
};

QStringList applicationFolders()
{
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << dataHome + QStringLiteral("/applications");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const auto& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << dir + QStringLiteral("/applications");
    return folders;
}

// Name, Name[ll_CC] and Name[ll] of the [Desktop Entry] group (the best for the user's language),
// its StartupWMClass and Icon.
struct Entry {
    QString name;
    QString wmClass;
    QString icon;
};

Entry readEntry(const QString& path)
{
    Entry entry;
    QFile file(path);
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    const QString language = QLocale().name();  // "de_DE"
    const QString shortLanguage = language.section(QLatin1Char('_'), 0, 0);
    QString plain, full, brief;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Name"))
            plain = value;
        else if (key == QStringLiteral("Name[%1]").arg(language))
            full = value;
        else if (key == QStringLiteral("Name[%1]").arg(shortLanguage))
            brief = value;
        else if (key == QStringLiteral("StartupWMClass"))
            entry.wmClass = value;
        else if (key == QStringLiteral("Icon"))
            entry.icon = value;
    }
    entry.name = !full.isEmpty() ? full : !brief.isEmpty() ? brief : plain;
    return entry;
}

const Index& index()
{
    static Index built;
    static std::once_flag once;
    std::call_once(once, [] {
        // Earlier folders win: the user's own entries over the system's.
        for (const auto& folder : applicationFolders()) {
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The id of a file in a subfolder joins the folders with "-".
                QString id = QDir(folder).relativeFilePath(path);
                id.chop(8);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                const QString key = id.toLower();
                if (built.byId.contains(key))
                    continue;
                const Entry entry = readEntry(path);
                const DesktopApp app{id, entry.name, entry.icon};
                built.byId.insert(key, app);
                if (!entry.wmClass.isEmpty() && !built.byWmClass.contains(entry.wmClass.toLower()))
                    built.byWmClass.insert(entry.wmClass.toLower(), app);
            }
        }
    });
    return built;
}

}

void DesktopApps::load() { index(); }

std::optional<DesktopApp> DesktopApps::forWindow(const QString& applicationId, const QString& wmClassInstance,
                                                 const QString& wmClassName)
{
    const Index& entries = index();
    QString id = applicationId;
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    if (!id.isEmpty())
        if (const auto found = entries.byId.find(id.toLower()); found != entries.byId.end())
            return *found;
    for (const auto& wmClass : {wmClassName, wmClassInstance}) {
        if (wmClass.isEmpty())
            continue;
        if (const auto found = entries.byWmClass.find(wmClass.toLower()); found != entries.byWmClass.end())
            return *found;
    }
    for (const auto& wmClass : {wmClassInstance, wmClassName}) {
        if (wmClass.isEmpty())
            continue;
        if (const auto found = entries.byId.find(wmClass.toLower()); found != entries.byId.end())
            return *found;
    }
    return std::nullopt;
}

}
