/*
 * Looks through the folders under a root, one for each power supply, and reads their small
 * attribute files to find a battery of the computer's own.
 */
#include "platform/session/PowerSupplies.h"

#include <QDir>
#include <QFile>

namespace morvel {

namespace {

QString attribute(const QString& folder, const char* name)
{
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

}

bool PowerSupplies::hasInternalBattery(const QString& root)
{
    const QDir dir(root);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString folder = dir.filePath(entry);
        // A missing scope file reads as an empty string, which isn't Device, so that battery
        // counts.
        if (attribute(folder, "type") == QLatin1String("Battery")
            && attribute(folder, "scope").compare(QLatin1String("Device"), Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

}
