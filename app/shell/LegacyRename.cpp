/*
 * Moves an earlier data folder to its new name, renames the store files in it and copies old
 * settings keys. A flag in the defaults is checked first and set last, so later runs return at
 * once. Data already under the new names takes precedence in both steps.
 */
#include "app/shell/LegacyRename.h"
#include "app/defaults/AppDefaults.h"
#include "platform/files/SystemLog.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morvel {

namespace {

constexpr const char* kDoneFlag = "morvel.migratedFromPellory";

void migrateSupportFolder(const std::optional<QString>& dataHome)
{
    if (!dataHome)
        return;
    const QString earlier = *dataHome + QStringLiteral("/Pellory");
    const QString current = *dataHome + QStringLiteral("/Morvel");
    // An existing target of any type stops the move, so data already there is not replaced or
    // mixed with the old.
    if (!QFileInfo(earlier).isDir() || QFileInfo::exists(current))
        return;
    if (std::rename(QFile::encodeName(earlier).constData(), QFile::encodeName(current).constData()) != 0) {
        SystemLog::write(std::string("Morvel: legacy folder move failed \u2014 ") + std::strerror(errno));
        return;
    }
    const QDir folder(current);
    const QString oldName = QStringLiteral("pellory.store");
    // The prefix match also takes files that belong to the store by name: "pellory.store-wal"
    // becomes "morvel.store-wal".
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!entry.startsWith(oldName))
            continue;
        QString renamed = entry;
        renamed.replace(oldName, QStringLiteral("morvel.store"));
        std::rename(QFile::encodeName(folder.filePath(entry)).constData(),
                    QFile::encodeName(folder.filePath(renamed)).constData());
    }
}

void migrateDefaults(AppDefaults& defaults)
{
    // The loop walks its own copy, so the set() calls below do not disturb it.
    const auto all = defaults.dictionary();
    for (const auto& [key, value] : all.items()) {
        if (!key.starts_with("pellory.") || value.is_null())
            continue;
        // The old prefix has 8 characters, so "pellory.theme" becomes "morvel.theme". The old key
        // stays.
        const std::string newKey = "morvel." + key.substr(8);
        if (!defaults.contains(newKey))
            defaults.set(newKey, value);
    }
}

}

void LegacyRename::run(AppDefaults& defaults, const std::optional<QString>& dataHome)
{
    if (defaults.contains(kDoneFlag))
        return;
    migrateSupportFolder(dataHome);
    migrateDefaults(defaults);
    defaults.set(kDoneFlag, true);
}

}
