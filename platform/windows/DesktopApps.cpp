/*
 * Reads desktop entry files into two tables, one keyed by lower-cased id and one by lower-cased
 * StartupWMClass, and matches windows against them. A lookup builds the tables if load() has not
 * done so, searches them, and on a miss may build them afresh and search once more. Each build
 * replaces both tables and notes the time of reading. Lookups and load() hold one mutex
 * throughout, so a lookup can wait while another thread reads the folders.
 */
#include "platform/windows/DesktopApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

namespace morvel {

namespace {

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
    // A file over 1 MiB, or one that cannot be opened, gives an empty entry, which read() still
    // indexes under its id with no name.
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    const QString language = QLocale().name();  // "de_DE"
    const QString shortLanguage = language.section(QLatin1Char('_'), 0, 0);
    QString plain, full, brief;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those of an entry's actions, may have a Name and Icon of their
            // own, which must not replace the main ones.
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
    // For de_DE the order is Name[de_DE], Name[de], Name; an empty translation counts as absent.
    entry.name = !full.isEmpty() ? full : !brief.isEmpty() ? brief : plain;
    return entry;
}

}

// Without a given clock the reference points at this object's own systemClock_, so it stays valid
// as long as the object does.
DesktopApps::DesktopApps(QStringList folders, const Clock* clock)
    : folders_(std::move(folders))
    , clock_(clock ? *clock : systemClock_)
{
}

QStringList DesktopApps::applicationFolders()
{
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path is treated as if the variable were unset, as the XDG base directory
    // specification asks.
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

DesktopApps::Index DesktopApps::read(const QStringList& folders)
{
    Index index;
    // Earlier folders win: the user's own entries over the system's.
    for (const auto& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id of a file in a subfolder joins the folders with "-".
            QString id = QDir(folder).relativeFilePath(path);
            // Drops the eight characters of ".desktop": kde/konsole.desktop becomes kde/konsole,
            // and the next step makes it kde-konsole.
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            const QString key = id.toLower();
            // Skipping before the file is read also keeps an overridden entry's StartupWMClass out
            // of the other table.
            if (index.byId.contains(key))
                continue;
            const Entry entry = readEntry(path);
            const DesktopApp app{id, entry.name, entry.icon};
            index.byId.insert(key, app);
            if (!entry.wmClass.isEmpty() && !index.byWmClass.contains(entry.wmClass.toLower()))
                index.byWmClass.insert(entry.wmClass.toLower(), app);
        }
    }
    return index;
}

std::optional<DesktopApp> DesktopApps::find(const Index& index, const QString& applicationId,
                                            const QString& wmClassInstance, const QString& wmClassName)
{
    QString id = applicationId;
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    if (!id.isEmpty())
        if (const auto found = index.byId.find(id.toLower()); found != index.byId.end())
            return *found;
    // A declared StartupWMClass is tried before a mere match of ids. Here the class name goes
    // first; the id pass below starts with the instance.
    for (const auto& wmClass : {wmClassName, wmClassInstance}) {
        if (wmClass.isEmpty())
            continue;
        if (const auto found = index.byWmClass.find(wmClass.toLower()); found != index.byWmClass.end())
            return *found;
    }
    for (const auto& wmClass : {wmClassInstance, wmClassName}) {
        if (wmClass.isEmpty())
            continue;
        if (const auto found = index.byId.find(wmClass.toLower()); found != index.byId.end())
            return *found;
    }
    return std::nullopt;
}

void DesktopApps::load()
{
    std::lock_guard lock(mutex_);
    if (!index_)
        readNow();
}

void DesktopApps::readNow()
{
    index_ = std::make_unique<const Index>(read(folders_));
    readAt_ = clock_.now();
}

std::optional<DesktopApp> DesktopApps::forWindow(const QString& applicationId, const QString& wmClassInstance,
                                                 const QString& wmClassName)
{
    std::lock_guard lock(mutex_);
    if (!index_)
        readNow();
    if (auto found = find(*index_, applicationId, wmClassInstance, wmClassName))
        return found;
    const bool named = !applicationId.isEmpty() || !wmClassInstance.isEmpty() || !wmClassName.isEmpty();
    // A clock set back counts as a minute gone.
    const double since = clock_.now() - readAt_;
    // A miss 59 seconds after the last reading ends here; at 60, or at -5, the entries are read
    // again. When the index was built just above, the difference is near zero, so a first lookup
    // does not normally read twice. A window with no names at all never causes a second reading.
    if (!named || (since >= 0 && since < rereadInterval))
        return std::nullopt;
    readNow();
    return find(*index_, applicationId, wmClassInstance, wmClassName);
}

}
